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
    for (int i = 0; i < parts.size(); i += 2) {
        QString desc = parts[i];
        QString patterns = i + 1 < parts.size() ? parts[i + 1] : QString();
        const QRegularExpressionMatch m = inParens.match(desc);
        if (patterns.trimmed().isEmpty() && m.hasMatch())
            patterns = m.captured(1);
        if (m.hasMatch())
            desc = desc.left(m.capturedStart()).trimmed();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << desc + QStringLiteral(" (") + patterns.trimmed() + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

} // namespace picture

#include "jpegcodec.h"
#include "platform/ui/prompt.h"
#include "platform/ui/seams.h"

namespace picture {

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

} // namespace picture
