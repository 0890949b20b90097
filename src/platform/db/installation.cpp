#include "installation.h"

#include "clock.h"
#include "connection.h"
#include "dbcopy.h"
#include "dberror.h"
#include "filefault.h"
#include "instancelock.h"
#include "query.h"
#include "secrets.h"
#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The cause of the file call that failed last, and what to do: "磁盘空间已满（...）。请腾出磁盘空间后再试。"
QString lastCause() {
    const FileFault::Fault f = FileFault::last();
    return FileFault::cause(f) + QStringLiteral("。") + FileFault::advice(f.cause);
}

// A secrets file that others may read is taken back to its owner: its values may
// have been seen, which the report says.
bool makePrivate(const QString& file, QString* note) {
    if (!QFileInfo(file).isFile() || Secrets::fileIsPrivate(file))
        return true;
    if (::chmod(QFile::encodeName(file).constData(), 0600) != 0) {
        FileFault::record(errno, file);
        return false;
    }
    *note = QStringLiteral("%1 was readable by other users; it is owner-only now (consider a rekey).\n").arg(file);
    return true;
}
} // namespace

Report ensureSecrets(const QString& secretsFile, QString* newAdminPassword) {
    // Causes are of this run's file calls only.
    FileFault::clear();
    newAdminPassword->clear();
    QString note;
    FileFault::clear();
    if (!makePrivate(secretsFile, &note))
        return fail(QStringLiteral("cannot make %1 owner-only: %2").arg(secretsFile, lastCause()));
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
    FileFault::clear();
    if (!Secrets::write(secretsFile, key, admin)) {
        newAdminPassword->clear();
        return fail(QStringLiteral("cannot write %1: %2").arg(secretsFile, lastCause()));
    }
    note += newKey ? QStringLiteral("A new database key was generated into %1.\n").arg(secretsFile) : QString();
    return {true, note};
}

namespace {
std::function<void(int)>& stepHook() {
    static std::function<void(int)> h;
    return h;
}
void stepDone(int step) {
    if (stepHook())
        stepHook()(step);
}

// The key opens the file and the file is sound. A first open after a killed
// re-encryption rolls it back through the engine's journal.
bool opensWith(const QString& file, const QString& key) {
    if (key.isEmpty())
        return false;
    try {
        db::Connection c;
        c.open(file, key);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Some kept secrets file beside `secrets` (Marvolt.secrets.<time>[-n]) holds `key`.
bool keyIsKept(const QString& secrets, const QString& key) {
    const QFileInfo fi(secrets);
    const QDir dir = fi.absoluteDir();
    for (const QString& name : dir.entryList({fi.fileName() + QStringLiteral(".2*")}, QDir::Files))
        if (!name.contains(QStringLiteral(".part")) &&
            Secrets::fileValue(dir.filePath(name), QStringLiteral("db_password")) == key)
            return true;
    return false;
}

// Keeps the previous secrets beside the file under a name no other file has.
QString keepSecrets(const QString& secrets, const QString& key, const QString& admin) {
    WholeFile::Partial part;
    if (!part.create(secrets + QStringLiteral(".kept"), 0600))
        return {};
    const QByteArray text = Secrets::fileText(key, admin);
    if (!WholeFile::writeAll(part.fd(), text.constData(), text.size()))
        return {};
    if (const int err = FileFault::injected(FileFault::Call::Sync, part.path()); err || ::fsync(part.fd()) != 0) {
        FileFault::record(err ? err : errno, part.path());
        return {};
    }
    const QString kept = db::DbCopy::renameKept(part.path(), secrets + QLatin1Char('.') + stamp());
    if (!kept.isEmpty())
        part.kept();
    return kept;
}

// What killed runs of a rekey left: partial copies and partial secrets files.
void removeRekeyLeftovers(const QString& programDir) {
    // Secrets first: a partial one may hold a key.
    WholeFile::sweep(dirOf(programDir));
    WholeFile::sweep(dirOf(programDir) + QStringLiteral("dat"));
}

// An earlier rekey ended after writing the new key beside the old one: the key
// that opens the database now says how far it got. `undone` tells the caller
// that the database still has the old key and a new rekey may start.
Report resolvePending(const QString& programDir, const QString& oldKey, const QString& admin, bool* undone) {
    *undone = false;
    const QString secrets = secretsIn(programDir);
    const QString pending = pendingSecretsFile(programDir);
    const QString dbFile = databaseIn(programDir);
    const QString newKey = Secrets::fileValue(pending, QStringLiteral("db_password"));
    // The old key first: opening with it rolls back a re-encryption that was cut short.
    if (opensWith(dbFile, oldKey)) {
        // The new key opens nothing (only the database would have had it).
        if (!QFile::remove(pending))
            return fail(QStringLiteral("an earlier rekey had not finished and the database still has its old key, "
                                       "but %1 cannot be removed (%2); nothing was changed")
                            .arg(pending, FileFault::cause(FileFault::fromErrno(errno, pending))));
        *undone = true;
        return {true, QStringLiteral("An earlier rekey had not finished; the database still had its old key, so "
                                     "that rekey was undone.\n")};
    }
    if (!Secrets::fileIsPrivate(pending))
        return fail(QStringLiteral("%1 can be read by other users, so its key is not used: run chmod 600 %1 and run "
                                   "the rekey again; nothing was changed")
                        .arg(pending));
    if (!opensWith(dbFile, newKey))
        return fail(QStringLiteral("neither the key in %1 nor the one in %2 opens %3; nothing was changed or removed. "
                                   "Restore the database from a backup made with one of the kept secrets files.")
                        .arg(secrets, pending, dbFile));
    bool sound = false;
    try {
        db::Connection c;
        c.open(dbFile, newKey);
        sound = db::DbCopy::quickCheck(c);
    } catch (const std::exception&) {
    }
    // The old key may still open the safety copies and older backups: it stays beside.
    QString kept;
    if (!oldKey.isEmpty() && !keyIsKept(secrets, oldKey)) {
        kept = keepSecrets(secrets, oldKey, admin);
        if (kept.isEmpty())
            return fail(QStringLiteral("cannot keep the previous key of %1 beside it: %2 Nothing was changed.")
                            .arg(secrets, lastCause()));
    }
    if (!db::DbCopy::replaceFile(pending, secrets))
        return fail(QStringLiteral("the database has the key of %1, but it could not be renamed to %2: %3 Run the "
                                   "rekey again to complete it.")
                        .arg(pending, secrets, lastCause()));
    QString text = QStringLiteral("An earlier rekey had not finished; the database had its new key, so that rekey was "
                                  "completed: %1 holds the key now.\n")
                       .arg(secrets);
    if (!kept.isEmpty())
        text += QStringLiteral("The old secrets (needed for backups made before now): %1\n").arg(kept);
    if (!sound)
        return fail(text + QStringLiteral("The database does not pass quick_check: restore it from a backup."));
    return {true, text};
}
} // namespace

void setStepHook(std::function<void(int step)> hook) {
    stepHook() = std::move(hook);
}

void setRekeyStepHook(std::function<void(int step)> hook) {
    setStepHook(std::move(hook));
}

QString pendingSecretsFile(const QString& programDir) {
    return secretsIn(programDir) + QStringLiteral(".new");
}

QString pendingAdminFile(const QString& programDir) {
    return secretsIn(programDir) + QStringLiteral(".reset");
}

namespace {
// The set-up command's hold on the database: no program instance runs meanwhile.
// Not taken (an instance runs, or the lock file cannot be made): why, for the report.
QString refusalWithoutLock(const db::InstanceLock& alone) {
    if (alone.conflict())
        return QStringLiteral("the program (or another set-up command) is using this database: close every "
                              "instance first");
    const FileFault::Fault f = alone.fault();
    return QStringLiteral("%1 (%2。%3): nothing was changed")
        .arg(alone.failureInEnglish(), FileFault::cause(f), FileFault::advice(f.cause));
}

// The administrator's stored password hash, empty when there is no "admin" row.
QString adminHash(db::Connection& c) {
    db::Query q(&c);
    q.SQL.Add(QStringLiteral("select pd from userk where lower(dm)='admin'"));
    q.Open();
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

QString failure(const std::exception& e, const QString& folder = {}) {
    const auto* d = dynamic_cast<const db::DbError*>(&e);
    const FileFault::Fault f = FileFault::classify(d ? d->code() : 0, folder);
    if (f.cause == FileFault::Cause::None || (f.cause == FileFault::Cause::Other && !f.err))
        return QString::fromUtf8(e.what());
    return QString::fromUtf8(e.what()) +
           QStringLiteral(" (%1。%2)").arg(FileFault::cause(f), FileFault::advice(f.cause));
}
} // namespace

Report resetAdmin(const QString& programDir, QString* newAdminPassword) {
    // Causes are of this run's file calls only.
    FileFault::clear();
    newAdminPassword->clear();
    const db::InstanceLock alone(db::InstanceLock::fileFor(programDir), db::InstanceLock::Exclusive);
    if (!alone.held())
        return fail(refusalWithoutLock(alone));
    if (QFileInfo::exists(pendingSecretsFile(programDir)))
        return fail(QStringLiteral("an earlier rekey has not finished: run the rekey again first"));
    const QString secrets = secretsIn(programDir);
    const QString pending = pendingAdminFile(programDir);
    // Partial files of killed saves (one may hold the key and a password) go first.
    WholeFile::sweep(dirOf(programDir));
    QString note;
    FileFault::clear();
    if (!makePrivate(secrets, &note) || !makePrivate(pending, &note))
        return fail(QStringLiteral("cannot make %1 owner-only: %2").arg(secrets, lastCause()));
    const QString fileKey = Secrets::fileValue(secrets, QStringLiteral("db_password"));
    if (fileKey.isEmpty())
        return fail(QStringLiteral("%1 holds no database key; build the program first").arg(secrets));
    const QString key = qEnvironmentVariableIsEmpty("MARVOLT_DB_PASSWORD") ? fileKey : Secrets::databasePassword();
    const QString db = databaseIn(programDir);
    const bool haveDb = QFileInfo::exists(db);
    try {
        db::Connection c;
        if (haveDb)
            c.open(db, key);
        // An earlier run ended after writing its password beside the secrets: the
        // database says how far it got. Its password is admin's: that run is
        // completed. Otherwise the database never had it and it goes.
        if (QFileInfo::exists(pending)) {
            const QString earlier = Secrets::fileValue(pending, QStringLiteral("admin_password"));
            if (!earlier.isEmpty() && (!haveDb || PasswordHash::verify(adminHash(c), earlier))) {
                FileFault::clear();
                if (!db::DbCopy::replaceFile(pending, secrets))
                    return fail(QStringLiteral("admin's password is the one in %1, but it could not be renamed to %2: "
                                               "%3 Run reset-admin again.")
                                    .arg(pending, secrets, lastCause()));
                *newAdminPassword = earlier;
                return {true, note + QStringLiteral("An earlier reset-admin had not finished; it was completed.\n")};
            }
            if (!QFile::remove(pending))
                return fail(QStringLiteral("cannot remove %1 of an earlier reset-admin (%2)")
                                .arg(pending, FileFault::cause(FileFault::fromErrno(errno, pending))));
            note += QStringLiteral("An earlier reset-admin had not finished before the database changed; it was "
                                   "undone.\n");
        }
        // 1. The new password beside the secrets, 2. into the database, 3. the
        // pending file over the secrets: at every moment one of the two files holds
        // the password that logs admin in.
        const QString password = Secrets::randomAdminPassword();
        FileFault::clear();
        if (!Secrets::write(pending, fileKey, password))
            return fail(note + QStringLiteral("cannot write %1 (%2): nothing was changed").arg(pending, lastCause()));
        stepDone(1);
        if (haveDb) {
            try {
                db::Query q(&c);
                q.SQL.Add(QStringLiteral("update userk set pd=:pd where lower(dm)='admin'"));
                q.ParamByName(QStringLiteral("pd")).setValue(PasswordHash::hash(password));
                q.ExecSQL();
            } catch (const std::exception& e) {
                const QString why = failure(e, dirOf(programDir) + QStringLiteral("dat"));
                QFile::remove(pending);
                return fail(note + QStringLiteral("the database cannot be changed, nothing was changed: %1").arg(why));
            }
            c.close();
        }
        stepDone(2);
        FileFault::clear();
        if (!db::DbCopy::replaceFile(pending, secrets))
            return fail(note + QStringLiteral("admin's new password is in %1, but it could not be renamed to %2: %3 "
                                              "Run reset-admin again to complete it.")
                                   .arg(pending, secrets, lastCause()));
        stepDone(3);
        *newAdminPassword = password;
        return {true, note};
    } catch (const std::exception& e) {
        return fail(note + QStringLiteral("the database cannot be opened, nothing was changed: %1")
                               .arg(failure(e, dirOf(programDir) + QStringLiteral("dat"))));
    }
}

Report rekey(const QString& programDir) {
    // Causes are of this run's file calls only.
    FileFault::clear();
    if (!qEnvironmentVariableIsEmpty("MARVOLT_DB_PASSWORD"))
        return fail(QStringLiteral("the database key in use comes from MARVOLT_DB_PASSWORD; a rekey changes the key "
                                   "of the secrets file: unset the variable first"));
    const db::InstanceLock alone(db::InstanceLock::fileFor(programDir), db::InstanceLock::Exclusive);
    if (!alone.held())
        return fail(refusalWithoutLock(alone));
    if (QFileInfo::exists(pendingAdminFile(programDir)))
        return fail(QStringLiteral("an earlier reset-admin has not finished: run reset-admin again first"));
    const QString secrets = secretsIn(programDir);
    const QString dbFile = databaseIn(programDir);
    if (QFileInfo(secrets).isFile() && !Secrets::fileIsPrivate(secrets))
        return fail(QStringLiteral("%1 can be read by other users, so its key is not used: run chmod 600 %1 "
                                   "(and consider the key seen)")
                        .arg(secrets));
    const QString oldKey = Secrets::fileValue(secrets, QStringLiteral("db_password"));
    const QString admin = Secrets::fileValue(secrets, QStringLiteral("admin_password"));
    removeRekeyLeftovers(programDir);
    FileFault::clear();
    QString note;
    const QString pending = pendingSecretsFile(programDir);
    if (QFileInfo::exists(pending)) {
        bool undone = false;
        const Report r = resolvePending(programDir, oldKey, admin, &undone);
        if (!undone)
            return r;
        note = r.text;
    }
    if (oldKey.isEmpty())
        return fail(QStringLiteral("%1 holds no database key").arg(secrets));
    const QString when = stamp();
    const QString newKey = Secrets::randomDatabaseKey();
    QString safety;
    QString oldSecrets;
    bool pendingWritten = false;
    try {
        db::Connection c;
        c.open(dbFile, oldKey);
        if (!db::DbCopy::quickCheck(c))
            return fail(note + QStringLiteral("%1 does not pass quick_check").arg(dbFile));
        // The database passed quick_check just now and no program changes it meanwhile.
        safety =
            db::DbCopy::copyToKept(c, dirOf(programDir) + QStringLiteral("dat/derozir.before-rekey-%1.ivi").arg(when),
                                   oldKey, db::DbCopy::Proof::Complete);
        stepDone(1);
        FileFault::clear();
        oldSecrets = keepSecrets(secrets, oldKey, admin);
        if (oldSecrets.isEmpty())
            throw db::DbError(QStringLiteral("cannot keep the secrets beside %1").arg(secrets));
        stepDone(2);
        FileFault::clear();
        if (!Secrets::write(pending, newKey, admin))
            throw db::DbError(QStringLiteral("cannot write %1").arg(pending));
        pendingWritten = true;
        stepDone(3);
        const QByteArray k = newKey.toUtf8();
        const int rc = sqlite3_rekey(c.handle(), k.constData(), k.size());
        if (rc != SQLITE_OK)
            throw db::DbError(QString::fromUtf8(sqlite3_errmsg(c.handle())), QStringLiteral("rekey"), rc);
        c.close();
        stepDone(4);
        c.open(dbFile, newKey);
        if (!db::DbCopy::quickCheck(c))
            throw db::DbError(QStringLiteral("the rekeyed database does not pass quick_check"));
        c.close();
        stepDone(5);
    } catch (const std::exception& e) {
        const QString why = failure(e, dirOf(programDir) + QStringLiteral("dat"));
        // The key unchanged, the safety copy is the database as it is: it goes
        // rather than fill a disk that may be full already.
        auto dropSafetyCopy = [&] {
            if (!safety.isEmpty() && QFile::remove(safety))
                db::DbCopy::syncPath(QFileInfo(safety).absolutePath());
        };
        if (!pendingWritten) {
            dropSafetyCopy();
            return fail(note + QStringLiteral("rekey failed, the key is unchanged: %1").arg(why));
        }
        // Whatever opens the database now decides: never a key on disk that opens nothing.
        bool undone = false;
        const Report r = resolvePending(programDir, oldKey, admin, &undone);
        if (undone) {
            dropSafetyCopy();
            return fail(note + QStringLiteral("rekey failed, the key is unchanged: %1").arg(why));
        }
        return fail(note + QStringLiteral("rekey failed after the database got its new key: %1\n%2"
                                          "Copy made before, under the old key: %3\n")
                               .arg(why, r.text, safety));
    }
    FileFault::clear();
    if (!db::DbCopy::replaceFile(pending, secrets))
        return fail(QStringLiteral("the database has its new key, but %1 could not be renamed to %2: %3 Run the "
                                   "rekey again to complete it.")
                        .arg(pending, secrets, lastCause()));
    return {true, note + QStringLiteral("The database has a new key (in %1).\n"
                                        "Copy made before, under the old key: %2\n"
                                        "The old secrets (needed for backups made before now): %3\n")
                             .arg(secrets, safety, oldSecrets)};
}

Report rekeyBackup(const QString& programDir, const QString& in, const QString& out, const QString& oldKey) {
    // Causes are of this run's file calls only.
    FileFault::clear();
    if (oldKey.isEmpty())
        return fail(QStringLiteral("the old key is needed"));
    // The key the copy gets must be the one the installation keeps: no rekey may
    // change it meanwhile, none may have been left half done.
    const db::InstanceLock alone(db::InstanceLock::fileFor(programDir), db::InstanceLock::Exclusive);
    if (!alone.held())
        return fail(refusalWithoutLock(alone));
    if (QFileInfo::exists(pendingSecretsFile(programDir)))
        return fail(QStringLiteral("an earlier rekey has not finished, so the current key is not settled: run the "
                                   "rekey again first; nothing was written"));
    const QString secrets = secretsIn(programDir);
    const QString newKey = qEnvironmentVariableIsEmpty("MARVOLT_DB_PASSWORD")
                               ? Secrets::fileValue(secrets, QStringLiteral("db_password"))
                               : qEnvironmentVariable("MARVOLT_DB_PASSWORD");
    if (newKey.isEmpty())
        return fail(
            QStringLiteral("%1 holds no database key (or others may read it); nothing was written").arg(secrets));
    if (QFileInfo::exists(out))
        return fail(QStringLiteral("%1 exists already").arg(out));
    db::Connection c;
    try {
        c.open(in, oldKey);
        if (!db::DbCopy::quickCheck(c))
            return fail(QStringLiteral("%1 does not pass quick_check").arg(in));
    } catch (const std::exception& e) {
        return fail(QStringLiteral("%1 cannot be read with the old key: %2").arg(in, failure(e)));
    }
    // Read with the old key: what fails now is the writing of the copy.
    try {
        FileFault::clear();
        db::DbCopy::copyTo(c, out, newKey);
    } catch (const std::exception& e) {
        return fail(QStringLiteral("cannot write %1: %2").arg(out, failure(e, QFileInfo(out).absolutePath())));
    }
    return {true, QStringLiteral("%1 is readable with the current key; restore it in 数据备份恢复.\n").arg(out)};
}

} // namespace Installation
