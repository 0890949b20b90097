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
