// Builds the shipped database file from the schema scripts: creates the
// owner-only file encrypted with the installation's key, runs each script in
// order and stamps the schema version the program expects.
#include "platform/db/connection.h"
#include "platform/db/dbcopy.h"
#include "platform/db/dberror.h"
#include "platform/db/schemaupgrade.h"
#include "platform/db/secrets.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name, OUT, SECRETS and at least one script make four. Exit code 2 means wrong
    // arguments or secrets, 1 a failed build.
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: mkdb OUT.ivi SECRETS.ini SCRIPT.sql...\n");
        return 2;
    }
    const QString out = args[1];
    Secrets::load(args[2]);
    const QString key = Secrets::databasePassword();
    const QString admin = Secrets::adminFactoryPassword();
    if (key.isEmpty() || admin.isEmpty()) {
        std::fprintf(stderr, "mkdb: the secrets file %s must be owner-only and name both secrets\n",
                     qPrintable(args[2]));
        return 2;
    }
    // Built beside the target, so an existing OUT stays in place until the new database is
    // complete.
    const QString tmp = out + QStringLiteral(".new");
    QFile::remove(tmp);
    if (!db::DbCopy::createPrivateFile(tmp)) {
        std::fprintf(stderr, "mkdb: cannot create %s\n", qPrintable(tmp));
        return 1;
    }
    try {
        db::Connection c;
        c.open(tmp, key, true);
        // One transaction spans all the scripts and the version stamp. A script must not hold a
        // "begin" of its own, as SQLite does not nest them.
        c.exec(QStringLiteral("begin"));
        for (int i = 3; i < args.size(); ++i) {
            QFile f(args[i]);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "mkdb: cannot read %s\n", qPrintable(args[i]));
                return 1;
            }
            QString sql = QString::fromUtf8(f.readAll());
            if (sql.contains(QLatin1String("{{ADMIN_PASSWORD_HASH}}")))
                sql.replace(QLatin1String("{{ADMIN_PASSWORD_HASH}}"), PasswordHash::hash(admin));
            c.exec(sql);
        }
        db::Schema::setVersion(c, db::Schema::programVersion());
        c.exec(QStringLiteral("commit"));
        // Closed before the file is renamed below.
        c.close();
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "mkdb: %s\n", e.what());
        // The connection went out of scope with the try block, so the unfinished file is no longer
        // held by it.
        QFile::remove(tmp);
        return 1;
    }
    // QFile::rename does not overwrite, so the old file has to go first.
    QFile::remove(out);
    if (!QFile::rename(tmp, out))
        return 1;
    return 0;
}
