#include "installation.h"

#include "clock.h"
#include "connection.h"
#include "dbcopy.h"
#include "dberror.h"
#include "instancelock.h"
#include "query.h"
#include "secrets.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace Installation {

namespace {
QString dirOf(const QString& programDir) {
    return programDir.endsWith(QLatin1Char('/')) ? programDir : programDir + QLatin1Char('/');
}
QString secretsIn(const QString& programDir) {
    return dirOf(programDir) + QStringLiteral("Marvolt.secrets");
}
QString databaseIn(const QString& programDir) {
    return dirOf(programDir) + QStringLiteral("dat/derozir.ivi");
}
QString stamp() {
    return Clock::now().toString(QStringLiteral("yyyyMMddHHmmss"));
}

Report fail(const QString& why) {
    return {false, why};
}

// A secrets file that others may read is taken back to its owner: its values may
// have been seen, which the report says.
bool makePrivate(const QString& file, QString* note) {
    if (!QFileInfo(file).isFile() || Secrets::fileIsPrivate(file))
        return true;
    if (!QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    *note = QStringLiteral("%1 was readable by other users; it is owner-only now (consider a rekey).\n").arg(file);
    return true;
}
} // namespace

Report ensureSecrets(const QString& secretsFile, QString* newAdminPassword) {
    newAdminPassword->clear();
    QString note;
    if (!makePrivate(secretsFile, &note))
        return fail(QStringLiteral("cannot make %1 owner-only").arg(secretsFile));
    QString key = Secrets::fileValue(secretsFile, QStringLiteral("db_password"));
    QString admin = Secrets::fileValue(secretsFile, QStringLiteral("admin_password"));
    if (!key.isEmpty() && !admin.isEmpty())
        return {true, note};
    const bool newKey = key.isEmpty();
    if (newKey)
        key = Secrets::randomDatabaseKey();
    if (admin.isEmpty()) {
        admin = Secrets::randomAdminPassword();
        *newAdminPassword = admin;
    }
    if (!Secrets::write(secretsFile, key, admin)) {
        newAdminPassword->clear();
        return fail(QStringLiteral("cannot write %1").arg(secretsFile));
    }
    note += newKey ? QStringLiteral("A new database key was generated into %1.\n").arg(secretsFile) : QString();
    return {true, note};
}

Report resetAdmin(const QString& programDir, QString* newAdminPassword) {
    newAdminPassword->clear();
    const QString secrets = secretsIn(programDir);
    QString note;
    if (!makePrivate(secrets, &note))
        return fail(QStringLiteral("cannot make %1 owner-only").arg(secrets));
    Secrets::load(secrets);
    const QString fileKey = Secrets::fileValue(secrets, QStringLiteral("db_password"));
    if (fileKey.isEmpty())
        return fail(QStringLiteral("%1 holds no database key; build the program first").arg(secrets));
    const QString password = Secrets::randomAdminPassword();
    const QString db = databaseIn(programDir);
    if (QFileInfo::exists(db)) {
        try {
            db::Connection c;
            c.open(db, Secrets::databasePassword());
            db::Query q(&c);
            q.SQL.Add(QStringLiteral("update userk set pd=:pd where lower(dm)='admin'"));
            q.ParamByName(QStringLiteral("pd")).setValue(PasswordHash::hash(password));
            q.ExecSQL();
        } catch (const std::exception& e) {
            return fail(QStringLiteral("the database cannot be changed: %1").arg(QString::fromUtf8(e.what())));
        }
    }
    if (!Secrets::write(secrets, fileKey, password))
        return fail(QStringLiteral("cannot write %1").arg(secrets));
    *newAdminPassword = password;
    return {true, note};
}

Report rekey(const QString& programDir) {
    if (!qEnvironmentVariableIsEmpty("MARVOLT_DB_PASSWORD"))
        return fail(QStringLiteral("the database key in use comes from MARVOLT_DB_PASSWORD; a rekey changes the key "
                                   "of the secrets file: unset the variable first"));
    const db::InstanceLock alone(db::InstanceLock::fileFor(programDir), db::InstanceLock::Exclusive);
    if (!alone.held())
        return fail(QStringLiteral("the program is running on this database: close every instance first"));
    const QString secrets = secretsIn(programDir);
    const QString dbFile = databaseIn(programDir);
    const QString oldKey = Secrets::fileValue(secrets, QStringLiteral("db_password"));
    const QString admin = Secrets::fileValue(secrets, QStringLiteral("admin_password"));
    if (oldKey.isEmpty())
        return fail(QStringLiteral("%1 holds no database key (or is not owner-only)").arg(secrets));
    const QString when = stamp();
    const QString safety = dirOf(programDir) + QStringLiteral("dat/derozir.before-rekey-%1.ivi").arg(when);
    const QString oldSecrets = secrets + QLatin1Char('.') + when;
    const QString newSecrets = secrets + QStringLiteral(".new");
    const QString newKey = Secrets::randomDatabaseKey();
    try {
        db::Connection c;
        c.open(dbFile, oldKey);
        if (!db::DbCopy::quickCheck(c))
            return fail(QStringLiteral("%1 does not pass quick_check").arg(dbFile));
        db::DbCopy::copyTo(c, safety, oldKey);
        if (!Secrets::write(oldSecrets, oldKey, admin) || !Secrets::write(newSecrets, newKey, admin))
            return fail(QStringLiteral("cannot write the secrets files beside %1").arg(secrets));
        const QByteArray k = newKey.toUtf8();
        const int rc = sqlite3_rekey(c.handle(), k.constData(), k.size());
        if (rc != SQLITE_OK)
            throw db::DbError(QString::fromUtf8(sqlite3_errmsg(c.handle())), QStringLiteral("rekey"), rc);
        c.close();
        c.open(dbFile, newKey);
        if (!db::DbCopy::quickCheck(c))
            throw db::DbError(QStringLiteral("the rekeyed database does not pass quick_check"));
        c.close();
    } catch (const std::exception& e) {
        QFile::remove(newSecrets);
        return fail(QStringLiteral("rekey failed, the key is unchanged: %1").arg(QString::fromUtf8(e.what())));
    }
    if (!db::DbCopy::replaceFile(newSecrets, secrets))
        return fail(QStringLiteral("the database has its new key, but %1 could not be renamed to %2: rename it by hand")
                        .arg(newSecrets, secrets));
    return {true, QStringLiteral("The database has a new key (in %1).\n"
                                 "Copy made before, under the old key: %2\n"
                                 "The old secrets (needed for backups made before now): %3\n")
                      .arg(secrets, safety, oldSecrets)};
}

Report rekeyBackup(const QString& in, const QString& out, const QString& oldKey, const QString& newKey) {
    if (oldKey.isEmpty() || newKey.isEmpty())
        return fail(QStringLiteral("both keys are needed"));
    if (QFileInfo::exists(out))
        return fail(QStringLiteral("%1 exists already").arg(out));
    try {
        db::Connection c;
        c.open(in, oldKey);
        if (!db::DbCopy::quickCheck(c))
            return fail(QStringLiteral("%1 does not pass quick_check").arg(in));
        db::DbCopy::copyTo(c, out, newKey);
    } catch (const std::exception& e) {
        return fail(QStringLiteral("%1 cannot be read with the old key: %2").arg(in, QString::fromUtf8(e.what())));
    }
    return {true, QStringLiteral("%1 is readable with the current key; restore it in 数据备份恢复.\n").arg(out)};
}

} // namespace Installation
