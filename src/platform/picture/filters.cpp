/*
 * Translates pipe-separated dialog filters into Qt's form and carries pictures between file
 * dialogs, JPEG bytes and a label. The open and save paths run their filter constant through
 * dialogFilter, and an empty file name from the dialog ends them quietly. A PictureError is caught
 * here and shown as a message, so callers see only an empty result, or nothing at all when saving.
 */
#include "filters.h"

#include <QRegularExpression>
#include <QStringList>

namespace picture {

const char *const OpenDialogFilter =
    "All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.jpeg|JPEG Image File (*.jpg)|*.jpg|JPEG Image File "
    "(*.jpeg)|*.jpeg|Bitmaps (*.bmp)||Icons (*.ico)||Enhanced Metafiles (*.emf)||Metafiles (*.wmf)";
const char *const SaveDialogFilter =
    "All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.jpeg;*.bmp|JPEG Image File (*.jpg)|*.jpg|JPEG Image File "
    "(*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp";

QString dialogFilter(const QString &pipeFilter) {
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList out;
    static const QRegularExpression inParens(QStringLiteral("\\(([^)]*)\\)"));
    // Descriptions sit at even indexes, their patterns one after; a last description may lack its
    // partner.
    for (int i = 0; i < parts.size(); i += 2) {
        QString desc = parts[i];
        QString patterns = i + 1 < parts.size() ? parts[i + 1] : QString();
        const QRegularExpressionMatch m = inParens.match(desc);
        // An empty pattern falls back to the text in parentheses: "Bitmaps (*.bmp)||" yields
        // "Bitmaps (*.bmp)".
        if (patterns.trimmed().isEmpty() && m.hasMatch())
            patterns = m.captured(1);
        if (m.hasMatch())
            desc = desc.left(m.capturedStart()).trimmed();
        // Qt separates patterns by spaces and filters by ";;", so "*.jpg;*.jpeg" becomes "*.jpg
        // *.jpeg".
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << desc + QStringLiteral(" (") + patterns.trimmed() + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

} // namespace picture

#include "jpegcodec.h"
#include "platform/ui/prompt.h"
#include "platform/ui/seams.h"

#include <QLabel>
#include <QPixmap>

namespace picture {

// Empty means cancelled or failed to load; *out is assigned only after a successful load, so the
// earlier picture survives both.
QString choosePictureFile(QWidget *parent, Picture *out) {
    const QString file =
        FileDialogs::getOpenFileName(parent, QString(), QString(), dialogFilter(QLatin1String(OpenDialogFilter)));
    if (file.isEmpty())
        return {};
    try {
        *out = loadPictureFile(file);
        return file;
    } catch (const PictureError &e) {
        Prompt::ShowMessage(e.message());
        return {};
    }
}

void savePictureWithDialog(QWidget *parent, const Picture &pic) {
    const QString file =
        FileDialogs::getSaveFileName(parent, QString(), QString(), dialogFilter(QLatin1String(SaveDialogFilter)));
    if (file.isEmpty())
        return;
    try {
        savePictureFile(pic, file);
    } catch (const PictureError &e) {
        Prompt::ShowMessage(e.message());
    }
}

// An empty result means nothing to store, and the user has already been told why.
QByteArray jpegForStorage(const Picture &pic) {
    if (pic.isNull()) {
        Prompt::ShowMessage(QStringLiteral("没有可保存的图片，请重新选择图片。"));
        return {};
    }
    try {
        QByteArray jpeg = pic.toJpeg();
        // An empty encoding without an exception falls through to the general message below.
        if (!jpeg.isEmpty())
            return jpeg;
    } catch (const PictureError &e) {
        Prompt::ShowMessage(e.message());
        return {};
    }
    Prompt::ShowMessage(QStringLiteral("图片无法转换为JPEG格式，不能保存！"));
    return {};
}

void showIn(QLabel *image, const Picture &pic) {
    if (pic.isNull())
        image->clear();
    else
        image->setPixmap(QPixmap::fromImage(pic.image));
}

} // namespace picture
