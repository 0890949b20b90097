// Saves and copies stopped or failing at any step: the settings file is old or
// new as a whole, admin always logs in with the password a secrets file holds,
// the database opens with the key of Marvolt.secrets and is sound, files that
// existed keep their bytes, nothing partial survives the next run or start, and
// every failure names its cause.
#include "admin/xtbf.h"
#include "app/mainform.h"
#include "apptest.h"
#include "core/global.h"
#include "core/windowregistry.h"
#include "platform/db/clock.h"
#include "platform/db/connection.h"
#include "platform/db/dbcopy.h"
#include "platform/db/filefault.h"
#include "platform/db/inifile.h"
#include "platform/db/installation.h"
#include "platform/db/instancelock.h"
#include "platform/db/query.h"
#include "platform/db/schemaupgrade.h"
#include "platform/db/secrets.h"
#include "platform/db/wholefile.h"
#include "platform/ui/seams.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cstring>

namespace {
constexpr int kStopped = 75; // the tool's exit code when MARVOLT_SETUP_STOP_AT ended it

// The engine's writes to matching files fail like a full disk, for the life of the object.
struct EngineDiskFull {
    EngineDiskFull(qint64 bytes, const QString& where, int err = ENOSPC) {
        FileFault::failEngineWritesAfter(bytes, err, where);
    }
    ~EngineDiskFull() { FileFault::failEngineWritesAfter(-1); }
};
struct DiskFull {
    explicit DiskFull(qint64 bytes) { WholeFile::failWritesAfter(bytes); }
    ~DiskFull() { WholeFile::failWritesAfter(-1); }
};
// A step of the database copies fails with a system error (0: none), for the life of the object.
struct CopyFault {
    CopyFault(db::DbCopy::Step step, int err, qint64 after = 0) { db::DbCopy::failAt(step, err, after); }
    ~CopyFault() { db::DbCopy::failAt(db::DbCopy::Step::Create, 0); }
};
void plant(const QString& path, qint64 ageSecs = 0) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("partial");
    QVERIFY(f.flush());
    if (ageSecs)
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSecs), QFileDevice::FileModificationTime));
}

QString adminPasswordOf(const QString& secrets) {
    return Secrets::fileValue(secrets, QStringLiteral("admin_password"));
}

bool adminLogsInWith(const QString& dbFile, const QString& key, const QString& password) {
    const QString hash =
        ValueIn(dbFile, key, QStringLiteral("select pd from userk where lower(dm)='admin'")).toString();
    return !password.isEmpty() && PasswordHash::verify(hash, password);
}

// Temporary and partial files of every kind the program and the tool write.
QStringList partials(const QString& dir) {
    return QDir(dir).entryList({QStringLiteral("*.part*"), QStringLiteral("*.restore*"), QStringLiteral("*-journal"),
                                QStringLiteral("Marvolt.secrets.new"), QStringLiteral("Marvolt.secrets.reset")},
                               QDir::Files);
}

using Run = SetupRun;
Run runTool(const QString& cmd, const QString& programDir, const QString& stopAt = {}) {
    return RunSetupTool(cmd, programDir, stopAt);
}

} // namespace

class TstSettingsSave : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The save fails after every count of bytes until it fits: until then the file
    // is the old one, byte for byte, and the box says so; then all keys are new.
    void settingsFileIsOldOrNewAsAWhole() {
        TestEnv env(false);
        const QByteArray before = "[Judge]\r\nstrfd=07\r\nstr_tqs=3\r\nstrjczy=zhang\r\n\r\n[other]\r\nx=1\r\n\r\n";
        QFile f(env.iniFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(before);
        f.close();
        GlobalSettings->LoadSettings();
        GlobalSettings->StrTqs = QStringLiteral("9");
        GlobalSettings->StrJczy = QStringLiteral("li");
        GlobalSettings->StrAutoPath = QStringLiteral("/somewhere/else");
        bool saved = false;
        int failures = 0;
        for (qint64 room = 0; !saved && room < 4096; room += 13) {
            DiskFull full(room);
            saved = GlobalSettings->SaveSettingsOrSay();
            if (!saved) {
                ++failures;
                QCOMPARE(FileBytes(env.iniFile()), before);
                // The Part's words, then what to do about the cause.
                QVERIFY2(env.prompts.last().contains(QStringLiteral("原有的设置文件保持不变。")) &&
                             env.prompts.last().endsWith(QStringLiteral("请腾出磁盘空间后再试。")),
                         qPrintable(env.prompts.last()));
            }
            QCOMPARE(partials(env.dir()), QStringList());
        }
        QVERIFY(saved);
        QVERIFY(failures > 10);
        const IniFile after(env.iniFile());
        QCOMPARE(after.ReadString("judge", "str_tqs", ""), QStringLiteral("9"));
        QCOMPARE(after.ReadString("judge", "strjczy", ""), QStringLiteral("li"));
        QCOMPARE(after.ReadString("judge", "strautopath", ""), QStringLiteral("/somewhere/else"));
        QCOMPARE(after.ReadString("judge", "strfd", ""), QStringLiteral("07"));
        QCOMPARE(after.ReadString("other", "x", ""), QStringLiteral("1"));
        env.prompts.clear();
    }

    // What killed saves left beside the program goes at start-up, key-holding
    // ones included; a save in progress elsewhere stays.
    void startUpSweepsDeadPartials() {
        TestEnv env(false);
        const QString d = env.dir();
        plant(d + QStringLiteral("Marvolt.ini.part-0a1b2c"));
        plant(d + QStringLiteral("Marvolt.secrets.part-3d4e5f"));
        plant(d + QStringLiteral("Marvolt.secrets.kept.part"), 3600);
        QDir(d).mkpath(QStringLiteral("report"));
        plant(d + QStringLiteral("report/st.rmf.part-777777"));
        WholeFile::Partial elsewhere;
        QVERIFY(elsewhere.create(d + QStringLiteral("Marvolt.ini")));
        TFormmain* m = StartMain();
        QVERIFY(m->startupDone());
        QCOMPARE(partials(d), QStringList{QFileInfo(elsewhere.path()).fileName()});
        QCOMPARE(partials(d + QStringLiteral("report")), QStringList());
        QVERIFY(env.prompts.shown().isEmpty());
        m->Timer1->stop();
        m->close();
    }
};

class TstResetAdmin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Ended after each step and inside the database write: admin logs in with a
    // password one of the files holds; the program names the pending file; the
    // next run settles it and admin logs in with the password of Marvolt.secrets.
    void endedAnywhereTheNextRunSettlesIt_data() {
        QTest::addColumn<QString>("stopAt");
        QTest::newRow("new password written beside") << QStringLiteral("1");
        QTest::newRow("inside the database write") << QStringLiteral("write:1");
        QTest::newRow("database changed") << QStringLiteral("2");
    }
    void endedAnywhereTheNextRunSettlesIt() {
        QFETCH(QString, stopAt);
        TestEnv env(false);
        const QString dir = env.dir();
        const QString secrets = dir + QStringLiteral("Marvolt.secrets");
        const QString pending = Installation::pendingAdminFile(dir);
        const QString key = KeyOf(secrets);
        const QString oldPassword = adminPasswordOf(secrets);
        QVERIFY(adminLogsInWith(env.dbFile(), key, oldPassword));

        const Run stopped = runTool(QStringLiteral("reset-admin"), dir, stopAt);
        QVERIFY2(stopped.code == kStopped, qPrintable(stopped.out));
        QCOMPARE(adminPasswordOf(secrets), oldPassword);
        QVERIFY(QFileInfo::exists(pending));
        QCOMPARE(QFile::permissions(pending) & 0x0077, QFileDevice::Permissions());
        QVERIFY(adminLogsInWith(env.dbFile(), key, oldPassword) ||
                adminLogsInWith(env.dbFile(), key, adminPasswordOf(pending)));
        // The program does not start meanwhile and names the file.
        TFormmain* m = StartMain();
        QVERIFY(Shell::terminated());
        QVERIFY(!m->startupDone());
        QCOMPARE(env.prompts.shown().size(), 1);
        QVERIFY2(env.prompts.last().contains(QDir::toNativeSeparators(pending)), qPrintable(env.prompts.last()));
        m->close();
        env.prompts.clear();

        const Run again = runTool(QStringLiteral("reset-admin"), dir);
        QVERIFY2(again.code == 0, qPrintable(again.out));
        const QString password = adminPasswordOf(secrets);
        QVERIFY(again.out.contains(password));
        QCOMPARE(KeyOf(secrets), key);
        QVERIFY(SoundWith(env.dbFile(), key));
        QVERIFY(adminLogsInWith(env.dbFile(), key, password));
        QCOMPARE(partials(dir), QStringList());
        QCOMPARE(partials(dir + QStringLiteral("dat")), QStringList());
        QCOMPARE(QFile::permissions(secrets) & 0x0077, QFileDevice::Permissions());
    }

    // A write that fails (the pending file, or the database) changes nothing and says why.
    void failingWritesChangeNothing_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("no room for the pending file") << 0;
        QTest::newRow("pending file cut short") << 1;
        QTest::newRow("no room in the database") << 2;
    }
    void failingWritesChangeNothing() {
        QFETCH(int, how);
        TestEnv env(false);
        const QString dir = env.dir();
        const QString secrets = dir + QStringLiteral("Marvolt.secrets");
        const QByteArray before = FileBytes(secrets);
        const QString oldPassword = adminPasswordOf(secrets);
        QString pw;
        Installation::Report r;
        {
            DiskFull full(how == 0 ? 0 : how == 1 ? 60 : -1);
            EngineDiskFull engine(how == 2 ? 0 : -1, QStringLiteral("dat/derozir.ivi"));
            r = Installation::resetAdmin(dir, &pw);
        }
        QVERIFY(!r.ok);
        QVERIFY(pw.isEmpty());
        QVERIFY2(r.text.contains(QStringLiteral("磁盘空间已满")), qPrintable(r.text));
        QVERIFY2(r.text.contains(QStringLiteral("nothing was changed")), qPrintable(r.text));
        QCOMPARE(FileBytes(secrets), before);
        QVERIFY(adminLogsInWith(env.dbFile(), KeyOf(secrets), oldPassword));
        QVERIFY(SoundWith(env.dbFile(), KeyOf(secrets)));
        QCOMPARE(partials(dir), QStringList());
        QCOMPARE(partials(dir + QStringLiteral("dat")), QStringList());
    }

    // Without its lock file neither set-up command nor the program goes ahead,
    // and each says why.
    void noLockFileNoWork() {
        TestEnv env(false);
        const QString secrets = env.dir() + QStringLiteral("Marvolt.secrets");
        const QByteArray before = FileBytes(secrets);
        QVERIFY(QDir().mkpath(db::InstanceLock::fileFor(env.dir()))); // a folder where the lock file goes
        QString pw;
        for (const Installation::Report& r :
             {Installation::resetAdmin(env.dir(), &pw), Installation::rekey(env.dir())}) {
            QVERIFY(!r.ok);
            QVERIFY2(r.text.contains(QStringLiteral("cannot create the lock file")), qPrintable(r.text));
        }
        QCOMPARE(FileBytes(secrets), before);
        TFormmain* m = StartMain();
        QVERIFY(Shell::terminated());
        QVERIFY(!m->startupDone());
        QCOMPARE(env.prompts.shown().size(), 1);
        const QString text = env.prompts.last();
        QVERIFY2(
            text.startsWith(
                QStringLiteral("程序不能启动：不能创建锁文件“%1”。\n原因：").arg(db::InstanceLock::fileFor(env.dir()))),
            qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("data error")));
        m->close();
    }
};

class TstInterruptedCopies : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A full disk during the exit copy: the operator is told why, this hour's
    // earlier copy keeps its bytes, nothing partial stays.
    void exitCopyOnAFullDiskIsTold() {
        TestEnv env(false);
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(14, 10, 0)));
        TFormmain* m = StartMain();
        m->Timer1->stop();
        m->close();
        const QString copy = env.dir() + QStringLiteral("backup/2024030514derozir.ivi");
        const QByteArray earlier = FileBytes(copy);
        QVERIFY(earlier.size() > 0);
        QVERIFY(env.prompts.shown().isEmpty());

        m = StartMain();
        m->Timer1->stop();
        db::Connection::main().exec(QStringLiteral("update cl_sygsmcb set gsmc='later'"));
        {
            DiskFull full(30000);
            m->close();
        }
        QCOMPARE(env.prompts.shown().size(), 1);
        QCOMPARE(env.prompts.shown()[0].kind, Prompt::Kind::Error);
        const QString text = env.prompts.last();
        QVERIFY2(text.startsWith(QStringLiteral("退出时的自动备份没有完成")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("原因：磁盘空间已满")), qPrintable(text));
        QCOMPARE(FileBytes(copy), earlier);
        QCOMPARE(QDir(env.dir() + QStringLiteral("backup")).entryList(QDir::Files),
                 QStringList{QStringLiteral("2024030514derozir.ivi")});
        QVERIFY(SoundWith(env.dbFile(), Secrets::databasePassword()));
    }

    // An exit copy whose program was killed is told at the next start and goes;
    // another workstation's exit copy in progress is left alone.
    void killedExitCopyIsToldAtTheNextStart() {
        TestEnv env(false);
        const QString backup = env.dir() + QStringLiteral("backup/");
        QVERIFY(QDir().mkpath(backup));
        plant(backup + QStringLiteral("2024030514derozir.ivi.part-0a1b2c"));
        plant(backup + QStringLiteral("2024030514derozir.ivi.part-0a1b2c-journal"));
        plant(backup + QStringLiteral("2024030513derozir.ivi.part"), 3600);
        WholeFile::Partial otherWorkstation;
        QVERIFY(otherWorkstation.create(backup + QStringLiteral("2024030515derozir.ivi")));
        TFormmain* m = StartMain();
        QVERIFY(m->startupDone());
        QCOMPARE(env.prompts.shown().size(), 1);
        const QString text = env.prompts.last();
        QVERIFY2(text.startsWith(QStringLiteral("上次退出时的自动备份没有完成")), qPrintable(text));
        QVERIFY(text.contains(QDir::toNativeSeparators(backup + QStringLiteral("2024030514derozir.ivi.part-0a1b2c"))));
        QVERIFY(text.contains(QDir::toNativeSeparators(backup + QStringLiteral("2024030513derozir.ivi.part"))));
        QCOMPARE(partials(backup), QStringList{QFileInfo(otherWorkstation.path()).fileName()});
        m->Timer1->stop();
        m->close();
    }

    // A restore that runs out of disk leaves the database as it was, keeps no
    // part of anything and names the cause.
    void restoreOnAFullDiskChangesNothing_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("incoming copy") << QStringLiteral("no engine write");
        QTest::newRow("safety copy") << QStringLiteral("before-restore");
    }
    void restoreOnAFullDiskChangesNothing() {
        QFETCH(QString, where);
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        const QString source = env.dir() + QStringLiteral("copy.ivi");
        db::DbCopy::copyTo(db::Connection::main(), source, Secrets::databasePassword());
        env.exec(QStringLiteral("update cl_sygsmcb set gsmc='after the backup'"));
        WindowRegistry::open(QStringLiteral("TFormxtbf"));
        TFormxtbf* w = Formxtbf;
        QVERIFY(w);
        w->rb3->click();
        w->Edit2->setText(source);
        env.prompts.answer(Prompt::mrYes);
        {
            DiskFull incoming(where.startsWith(QLatin1String("no")) ? 4096 : -1);
            CopyFault safety(db::DbCopy::Step::Write, where.startsWith(QLatin1String("no")) ? 0 : ENOSPC, 20000);
            w->spb2->click();
        }
        const QString text = env.prompts.last();
        QVERIFY2(
            text.startsWith(QStringLiteral("出错!系统恢复数据时,应关闭所有数据表,建议您先退出本系统,再登录进行恢复!"
                                           "\n原因：磁盘空间已满")),
            qPrintable(text));
        QCOMPARE(env.scalar(QStringLiteral("select gsmc from cl_sygsmcb")).toString(),
                 QStringLiteral("after the backup"));
        QCOMPARE(QDir(env.dir() + QStringLiteral("dat")).entryList(QDir::Files),
                 (QStringList{QStringLiteral("derozir.copy.lock"), QStringLiteral("derozir.ivi"),
                              QStringLiteral("derozir.restore.lock")}));
        QVERIFY(SoundWith(env.dbFile(), Secrets::databasePassword()));
    }

    // The upgrade's safety copy finds no room (not even for the engine's journal,
    // or half-way): the message says the disk is full, the database keeps its
    // version and bytes, no part of the copy stays.
    void upgradeOutOfSpaceForItsSafetyCopy_data() {
        QTest::addColumn<qint64>("room");
        QTest::newRow("no room at all") << qint64(0);
        QTest::newRow("half-way") << qint64(50000);
    }
    void upgradeOutOfSpaceForItsSafetyCopy() {
        QFETCH(qint64, room);
        StepsForTest steps({{1, QStringLiteral("create table x_later (iid integer);")}});
        TestEnv env(false);
        {
            db::Connection c;
            c.open(env.dbFile(), Secrets::databasePassword());
            db::Schema::setVersion(c, 0);
        }
        const QByteArray before = FileBytes(env.dbFile());
        TFormmain* m = nullptr;
        {
            DiskFull full(room);
            m = StartMain();
        }
        QVERIFY(Shell::terminated());
        QVERIFY(!m->startupDone());
        QCOMPARE(env.prompts.shown().size(), 1);
        const QString text = env.prompts.last();
        QVERIFY2(text.startsWith(QStringLiteral("数据文件不能升级，数据未作任何改动，程序将退出。\n磁盘空间已满（")),
                 qPrintable(text));
        QVERIFY(text.endsWith(QStringLiteral("请腾出磁盘空间后重新启动程序。")));
        QCOMPARE(FileBytes(env.dbFile()), before);
        QCOMPARE(QDir(env.dir() + QStringLiteral("dat")).entryList(QDir::Files),
                 (QStringList{QStringLiteral("derozir.copy.lock"), QStringLiteral("derozir.ivi"),
                              QStringLiteral("derozir.lock")}));
        m->close();
    }

    // Safety copies of upgrades, restores and rekeys that a kill cut short go at
    // the next start.
    void killedSafetyCopiesGoAtStart() {
        TestEnv env(false);
        const QString dat = env.dir() + QStringLiteral("dat/");
        plant(dat + QStringLiteral("derozir.v0-20240305090000.ivi.part-0a1b2c"));
        plant(dat + QStringLiteral("derozir.v0-20240305090000.ivi.part-0a1b2c-journal"));
        plant(dat + QStringLiteral("derozir.v0-20240301090000.ivi.part"), 3600);
        plant(dat + QStringLiteral("derozir.v0-20240301090000.ivi.part-journal"), 3600);
        plant(dat + QStringLiteral("derozir.before-rekey-20240301090000.ivi.part-abcdef"));
        plant(dat + QStringLiteral("derozir.ivi.restore.part-123456"));
        TFormmain* m = StartMain();
        QVERIFY(m->startupDone());
        QCOMPARE(partials(dat), QStringList());
        QVERIFY(env.prompts.shown().isEmpty());
        m->Timer1->stop();
        m->close();
    }

    // A rekey whose re-encryption runs out of disk: the cause is named, the key
    // stays, the database opens with the key of Marvolt.secrets and is sound.
    void rekeyOnAFullDisk() {
        TestEnv env(false);
        const QString secrets = env.dir() + QStringLiteral("Marvolt.secrets");
        const QString key = KeyOf(secrets);
        const QByteArray beforeSecrets = FileBytes(secrets);
        Installation::Report r;
        {
            // The re-encryption overwrites pages in place; what needs new room is its journal.
            EngineDiskFull full(QFileInfo(env.dbFile()).size() / 2, QStringLiteral("dat/derozir.ivi-journal"));
            r = Installation::rekey(env.dir());
        }
        QVERIFY(!r.ok);
        QVERIFY2(r.text.contains(QStringLiteral("the key is unchanged")), qPrintable(r.text));
        QVERIFY2(r.text.contains(QStringLiteral("磁盘空间已满")), qPrintable(r.text));
        QCOMPARE(FileBytes(secrets), beforeSecrets);
        QVERIFY(SoundWith(env.dbFile(), key));
        QVERIFY(adminLogsInWith(env.dbFile(), key, adminPasswordOf(secrets)));
        QCOMPARE(partials(env.dir()), QStringList());
        QCOMPARE(partials(env.dir() + QStringLiteral("dat")), QStringList());
    }
};

MARVOLT_TEST(TstSettingsSave)
MARVOLT_TEST(TstResetAdmin)
MARVOLT_TEST(TstInterruptedCopies)
#include "interrupted_test.moc"
