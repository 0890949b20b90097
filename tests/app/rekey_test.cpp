// The rekey can be ended at any point and is completed or undone by the next run;
// kept copies never replace one another; the program and the set-up tool never
// work on the database at once.
#include "app/mainform.h"
#include "apptest.h"
#include "platform/db/clock.h"
#include "platform/db/connection.h"
#include "platform/db/dbcopy.h"
#include "platform/db/filefault.h"
#include "platform/db/installation.h"
#include "platform/db/instancelock.h"
#include "platform/db/query.h"
#include "platform/db/secrets.h"
#include "platform/ui/seams.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <memory>
#include <sqlite3.h>

namespace {
constexpr int kStopped = 75; // the tool's exit code when MARVOLT_SETUP_STOP_AT ended it

bool opensWith(const QString& file, const QString& key) {
    try {
        db::Connection c;
        c.open(file, key);
        return db::DbCopy::quickCheck(c);
    } catch (const std::exception&) {
        return false;
    }
}

using Run = SetupRun;
Run runTool(const QString& programDir, const QString& stopAt = {}) {
    return RunSetupTool(QStringLiteral("rekey"), programDir, stopAt);
}

// The keys of every secrets file the folder keeps (Marvolt.secrets and its copies).
QStringList keptKeys(const QString& dir) {
    QStringList keys;
    for (const QString& f : QDir(dir).entryList({QStringLiteral("Marvolt.secrets*")}, QDir::Files))
        keys << KeyOf(dir + f);
    keys.removeAll(QString());
    return keys;
}

} // namespace

class TstRekeyResumes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Ended after each step, at a page written into the database in the middle
    // of the re-encryption and just before the engine makes it final: the next
    // run leaves a database that opens with the key of Marvolt.secrets, its
    // rows intact, and every kept copy opens with a key kept beside it.
    void endedAnywhereTheNextRunSettlesIt_data() {
        QTest::addColumn<QString>("stopAt");
        const qint64 pages = QFileInfo(QStringLiteral(MARVOLT_BUILT_DB)).size() / 1024;
        for (const char* step : {"1", "2", "3", "4", "5"})
            QTest::newRow((QByteArray("after step ") + step).constData()) << QString::fromLatin1(step);
        QTest::newRow("first page re-encrypted") << QStringLiteral("write:1");
        QTest::newRow("half the pages re-encrypted") << QStringLiteral("write:%1").arg(pages / 2);
        QTest::newRow("before the journal goes") << QStringLiteral("journal");
    }
    void endedAnywhereTheNextRunSettlesIt() {
        QFETCH(QString, stopAt);
        TestEnv env(false);
        const QString dir = env.dir();
        const QString secrets = dir + QStringLiteral("Marvolt.secrets");
        const QString oldKey = KeyOf(secrets);
        {
            db::Connection c;
            c.open(env.dbFile(), oldKey);
            c.exec(QStringLiteral("update cl_sygsmcb set gsmc='before the rekey'"));
        }
        const Run stopped = runTool(dir, stopAt);
        QVERIFY2(stopped.code == kStopped, qPrintable(stopped.out));
        // Marvolt.secrets still holds the old key until the last step.
        QCOMPARE(KeyOf(secrets), oldKey);

        const Run again = runTool(dir);
        QVERIFY2(again.code == 0, qPrintable(again.out));
        const QString key = KeyOf(secrets);
        QVERIFY(opensWith(env.dbFile(), key));
        QCOMPARE(ValueIn(env.dbFile(), key, QStringLiteral("select gsmc from cl_sygsmcb")).toString(),
                 QStringLiteral("before the rekey"));
        QVERIFY(!QFile::exists(secrets + QStringLiteral(".new")));
        // The old key stays beside, and every kept copy opens with a kept key.
        const QStringList keys = keptKeys(dir);
        QVERIFY(keys.contains(oldKey));
        const QStringList copies =
            QDir(dir + QStringLiteral("dat")).entryList({QStringLiteral("derozir.before-rekey-*")}, QDir::Files);
        QVERIFY(!copies.isEmpty());
        for (const QString& copy : copies) {
            QVERIFY2(!copy.contains(QStringLiteral(".part")), qPrintable(copy));
            bool opens = false;
            for (const QString& k : keys)
                opens = opens || opensWith(dir + QStringLiteral("dat/") + copy, k);
            QVERIFY2(opens, qPrintable(copy));
        }
        // And the program starts with it.
        Secrets::load(secrets);
        TFormmain* m = StartMain();
        QVERIFY(m->startupDone());
        QVERIFY(env.prompts.shown().isEmpty());
        m->close();
    }

    // The database got its new key but the secrets file did not: the program says
    // what to do, and the tool's next run completes the rekey with the new key.
    void anUnfinishedRekeyIsExplainedAtStartAndCompleted() {
        TestEnv env(false);
        const QString secrets = env.dir() + QStringLiteral("Marvolt.secrets");
        const QString oldKey = KeyOf(secrets);
        QCOMPARE(runTool(env.dir(), QStringLiteral("5")).code, kStopped);
        const QString newKey = KeyOf(secrets + QStringLiteral(".new"));
        QVERIFY(opensWith(env.dbFile(), newKey));
        Secrets::load(secrets);
        TFormmain* m = StartMain();
        QVERIFY(Shell::terminated());
        QVERIFY(!m->startupDone());
        QCOMPARE(env.prompts.shown().size(), 1);
        QVERIFY(env.prompts.last().startsWith(QStringLiteral("上次更换数据库密钥（scripts/setup rekey）没有完成")));
        m->close();

        const Run done = runTool(env.dir());
        QVERIFY2(done.code == 0, qPrintable(done.out));
        QVERIFY(done.out.contains(QStringLiteral("completed")));
        QCOMPARE(KeyOf(secrets), newKey);
        QVERIFY(keptKeys(env.dir()).contains(oldKey));
    }

    // A new key file that no longer matches anything is never what decides: with
    // neither key opening the database, the tool changes and removes nothing.
    void neitherKeyOpensTheDatabaseNothingIsRemoved() {
        TestEnv env(false);
        const QString secrets = env.dir() + QStringLiteral("Marvolt.secrets");
        QVERIFY(Secrets::write(secrets + QStringLiteral(".new"), Secrets::randomDatabaseKey(), QStringLiteral("1")));
        {
            db::Connection c;
            c.open(env.dbFile(), KeyOf(secrets));
            const QByteArray k = Secrets::randomDatabaseKey().toUtf8();
            QCOMPARE(sqlite3_rekey(c.handle(), k.constData(), k.size()), 0);
        }
        const QStringList before = QDir(env.dir()).entryList(QDir::Files);
        const Run r = runTool(env.dir());
        QCOMPARE(r.code, 1);
        QVERIFY(r.out.contains(QStringLiteral("nothing was changed or removed")));
        QCOMPARE(QDir(env.dir()).entryList(QDir::Files), before);
    }
};

class TstKeptCopies : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Two rekeys within one second: both safety copies and both previous keys stay.
    void twoRekeysInOneSecondKeepBoth() {
        TestEnv env(false);
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(9, 0, 0)));
        const QString secrets = env.dir() + QStringLiteral("Marvolt.secrets");
        const QString first = KeyOf(secrets);
        QVERIFY(Installation::rekey(env.dir()).ok);
        const QString second = KeyOf(secrets);
        QVERIFY(Installation::rekey(env.dir()).ok);
        const QString dat = env.dir() + QStringLiteral("dat/");
        QCOMPARE(KeyOf(secrets + QStringLiteral(".20240305090000")), first);
        QCOMPARE(KeyOf(secrets + QStringLiteral(".20240305090000-2")), second);
        QVERIFY(opensWith(dat + QStringLiteral("derozir.before-rekey-20240305090000.ivi"), first));
        QVERIFY(opensWith(dat + QStringLiteral("derozir.before-rekey-20240305090000-2.ivi"), second));
        QVERIFY(opensWith(env.dbFile(), KeyOf(secrets)));
    }

    void keptNamesCountUp() {
        QCOMPARE(db::DbCopy::keptName(QStringLiteral("/d/derozir.v0-1.ivi"), 1), QStringLiteral("/d/derozir.v0-1.ivi"));
        QCOMPARE(db::DbCopy::keptName(QStringLiteral("/d/derozir.v0-1.ivi"), 3),
                 QStringLiteral("/d/derozir.v0-1-3.ivi"));
        QCOMPARE(db::DbCopy::keptName(QStringLiteral("/d/Marvolt.secrets.1"), 2),
                 QStringLiteral("/d/Marvolt.secrets.1-2"));
    }
};

class TstOneAtATime : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // While a set-up command holds the database the program does not start.
    void programWaitsForTheSetupTool() {
        TestEnv env(false);
        const db::InstanceLock setup(db::InstanceLock::fileFor(env.dir()), db::InstanceLock::Exclusive);
        QVERIFY(setup.held());
        TFormmain* m = StartMain();
        QVERIFY(Shell::terminated());
        QVERIFY(!m->startupDone());
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("设置工具（scripts/setup）正在使用数据文件，程序不能启动。"
                                            "请等它完成后再启动本程序。")});
        QVERIFY(!db::Connection::main().isOpen());
        m->close();
    }

    // While the program runs, reset-admin changes nothing.
    void resetAdminWaitsForTheProgram() {
        TestEnv env(false);
        const QString secrets = env.dir() + QStringLiteral("Marvolt.secrets");
        const QString before = Secrets::fileValue(secrets, QStringLiteral("admin_password"));
        TFormmain* m = StartMain();
        QVERIFY(m->startupDone());
        QString pw;
        const Installation::Report r = Installation::resetAdmin(env.dir(), &pw);
        QVERIFY(!r.ok);
        QVERIFY(r.text.contains(QStringLiteral("close every instance")));
        QVERIFY(pw.isEmpty());
        QCOMPARE(Secrets::fileValue(secrets, QStringLiteral("admin_password")), before);
        m->close();
    }

    // A secrets file others can read: the start-up says why and what to do.
    void readableSecretsFileIsExplained() {
        TestEnv env(false);
        const QString secrets = env.dir() + QStringLiteral("Marvolt.secrets");
        QFile::setPermissions(secrets, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                           QFileDevice::ReadOther);
        Secrets::load(secrets);
        TFormmain* m = StartMain();
        QVERIFY(Shell::terminated());
        QCOMPARE(env.prompts.shown().size(), 1);
        const QString text = env.prompts.last();
        QVERIFY2(text.contains(QStringLiteral("可被其他用户读取")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("chmod 600 ") + QDir::toNativeSeparators(secrets)));
        m->close();
    }
};

class TstRekeyBackupLock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // rekey-backup writes under the installation's current key, so it waits for
    // whatever may change that key: a running program instance, another set-up
    // command, a rekey that has not finished. It writes nothing and says why;
    // afterwards it runs and its copy opens with the key of Marvolt.secrets.
    void rekeyBackupWaitsForTheLock_data() {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("says");
        QTest::newRow("a program instance runs") << QStringLiteral("program") << QStringLiteral("close every instance");
        QTest::newRow("a set-up command runs") << QStringLiteral("setup") << QStringLiteral("close every instance");
        QTest::newRow("a rekey runs (the tool)") << QStringLiteral("tool") << QStringLiteral("close every instance");
        QTest::newRow("a rekey has not finished")
            << QStringLiteral("unfinished") << QStringLiteral("an earlier rekey has not finished");
    }
    void rekeyBackupWaitsForTheLock() {
        QFETCH(QString, holder);
        QFETCH(QString, says);
        TestEnv env(false);
        const QString secrets = env.dir() + QStringLiteral("Marvolt.secrets");
        const QString oldKey = KeyOf(secrets);
        const QString in = env.dir() + QStringLiteral("old.ivi");
        QVERIFY(QFile::copy(env.dbFile(), in));
        const QString out = env.dir() + QStringLiteral("restorable.ivi");
        TFormmain* m = nullptr;
        std::unique_ptr<db::InstanceLock> setup;
        if (holder == QLatin1String("program")) {
            m = StartMain();
            QVERIFY(m->startupDone());
            m->Timer1->stop();
        }
        if (holder == QLatin1String("setup") || holder == QLatin1String("tool")) {
            setup =
                std::make_unique<db::InstanceLock>(db::InstanceLock::fileFor(env.dir()), db::InstanceLock::Exclusive);
            QVERIFY(setup->held());
        }
        if (holder == QLatin1String("unfinished"))
            QCOMPARE(runTool(env.dir(), QStringLiteral("3")).code, kStopped);
        QString text;
        if (holder == QLatin1String("tool")) {
            // The tool as the administrator runs it, beside this process's hold.
            QProcess p;
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            e.remove(QStringLiteral("MARVOLT_DB_PASSWORD"));
            p.setProcessEnvironment(e);
            p.start(QStringLiteral(MARVOLT_SETUP_TOOL), {QStringLiteral("rekey-backup"), secrets, in, out, env.dir()});
            QVERIFY(p.waitForFinished(60000));
            QCOMPARE(p.exitCode(), 1);
            text = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        } else {
            const Installation::Report r = Installation::rekeyBackup(env.dir(), in, out, oldKey);
            QVERIFY(!r.ok);
            text = r.text;
        }
        QVERIFY2(text.contains(says), qPrintable(text));
        QVERIFY(!QFileInfo::exists(out));
        QCOMPARE(QDir(env.dir()).entryList({QStringLiteral("restorable.ivi*")}, QDir::Files), QStringList());

        // Once nothing holds it (an unfinished rekey settled by running it again).
        if (m)
            m->close();
        setup.reset();
        if (holder == QLatin1String("unfinished"))
            QCOMPARE(runTool(env.dir()).code, 0);
        const Installation::Report r = Installation::rekeyBackup(env.dir(), in, out, oldKey);
        QVERIFY2(r.ok, qPrintable(r.text));
        QVERIFY(opensWith(out, KeyOf(secrets)));
    }

    // The copy cannot be written: rekey-backup blames the folder, not the backup
    // or its key; a backup that the old key does not open is named as such; the
    // secrets file the build makes cannot be written: the cause is named.
    void setupCommandsNameWhatFailed() {
        TestEnv env(false);
        const QString secrets = env.dir() + QStringLiteral("Marvolt.secrets");
        const QString in = env.dir() + QStringLiteral("old.ivi");
        QVERIFY(QFile::copy(env.dbFile(), in));
        const QString out = env.dir() + QStringLiteral("out/restorable.ivi");
        QVERIFY(QDir().mkpath(env.dir() + QStringLiteral("out")));
        FileFault::failCall(FileFault::Call::Create, EROFS, 0, env.dir() + QStringLiteral("out/"));
        Installation::Report r = Installation::rekeyBackup(env.dir(), in, out, KeyOf(secrets));
        FileFault::clearInjections();
        QVERIFY(!r.ok);
        QVERIFY2(r.text.startsWith(QStringLiteral("cannot write %1").arg(out)), qPrintable(r.text));
        QVERIFY2(r.text.contains(QStringLiteral("文件夹只读")), qPrintable(r.text));
        QVERIFY2(!r.text.contains(QStringLiteral("old key")), qPrintable(r.text));
        QVERIFY(!QFileInfo::exists(out));

        r = Installation::rekeyBackup(env.dir(), in, out, Secrets::randomDatabaseKey());
        QVERIFY(!r.ok);
        QVERIFY2(r.text.contains(QStringLiteral("cannot be read with the old key")), qPrintable(r.text));
        QVERIFY2(r.text.contains(QStringLiteral("数据库密钥不对")), qPrintable(r.text));
        QVERIFY(!QFileInfo::exists(out));

        const QString fresh = env.dir() + QStringLiteral("out/Marvolt.secrets");
        QString pw;
        FileFault::failCall(FileFault::Call::Write, EIO);
        r = Installation::ensureSecrets(fresh, &pw);
        FileFault::clearInjections();
        QVERIFY(!r.ok);
        QVERIFY(pw.isEmpty());
        QVERIFY2(r.text.startsWith(QStringLiteral("cannot write %1: 磁盘读写错误").arg(fresh)), qPrintable(r.text));
        QCOMPARE(QDir(env.dir() + QStringLiteral("out")).entryList(QDir::Files), QStringList());
    }

    // Exactly when the program refuses to start after a rekey was stopped: while
    // the database does not open with the key of Marvolt.secrets (the
    // re-encryption was made final). Stopped earlier, the database still has the
    // old key (a cut-short re-encryption rolled back) and the program starts;
    // the next rekey undoes or completes the stopped one either way.
    void programStartsWhileTheOldKeyOpensTheDatabase_data() {
        QTest::addColumn<QString>("stopAt");
        QTest::addColumn<bool>("starts");
        for (const char* step : {"1", "2", "3"})
            QTest::newRow((QByteArray("after step ") + step).constData()) << QString::fromLatin1(step) << true;
        QTest::newRow("first page re-encrypted") << QStringLiteral("write:1") << true;
        QTest::newRow("before the journal goes") << QStringLiteral("journal") << true;
        QTest::newRow("after step 4") << QStringLiteral("4") << false;
        QTest::newRow("after step 5") << QStringLiteral("5") << false;
    }
    void programStartsWhileTheOldKeyOpensTheDatabase() {
        QFETCH(QString, stopAt);
        QFETCH(bool, starts);
        TestEnv env(false);
        const QString secrets = env.dir() + QStringLiteral("Marvolt.secrets");
        QCOMPARE(runTool(env.dir(), stopAt).code, kStopped);
        Secrets::load(secrets);
        TFormmain* m = StartMain();
        QCOMPARE(m->startupDone(), starts);
        QCOMPARE(Shell::terminated(), !starts);
        if (starts) {
            QVERIFY(env.prompts.shown().isEmpty());
            m->Timer1->stop();
        } else {
            QCOMPARE(env.prompts.shown().size(), 1);
            QVERIFY(env.prompts.last().startsWith(QStringLiteral("上次更换数据库密钥（scripts/setup rekey）没有完成")));
        }
        m->close();
        env.prompts.clear();
        const Run again = runTool(env.dir());
        QVERIFY2(again.code == 0, qPrintable(again.out));
        QVERIFY(opensWith(env.dbFile(), KeyOf(secrets)));
        QVERIFY(!QFileInfo::exists(Installation::pendingSecretsFile(env.dir())));
    }
};

MARVOLT_TEST(TstRekeyResumes)
MARVOLT_TEST(TstKeptCopies)
MARVOLT_TEST(TstOneAtATime)
MARVOLT_TEST(TstRekeyBackupLock)
#include "rekey_test.moc"
