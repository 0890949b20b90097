/*
 * Builds the program's folder and file paths on each call, from the folder last set or, when that
 * is empty, from the executable's directory.
 */
#include "paths.h"

#include <QCoreApplication>

namespace {
QString& overridden() {
    static QString p;
    return p;
}
} // namespace

namespace ProgramDir {
QString path() {
    QString p = overridden().isEmpty() ? QCoreApplication::applicationDirPath() : overridden();
    // A folder set without its slash works too.
    if (!p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
    return p;
}
void set(const QString& dir) { overridden() = dir; }
QString databaseFile() { return path() + QStringLiteral("dat/derozir.ivi"); }
QString secretsFile() { return path() + QStringLiteral("Marvolt.secrets"); }
} // namespace ProgramDir
