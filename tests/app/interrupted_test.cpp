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
#include "support/smalldisk.h"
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
#include <functional>
#include <memory>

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
    // ones included (this version's names and the earlier ones of the program's
    // own files); a save in progress elsewhere stays, and so does a template's
    // partial of an earlier version (its name is one an operator's file may have).
    void startUpSweepsDeadPartials() {
        TestEnv env(false);
        const QString d = env.dir();
        plant(d + QStringLiteral("Marvolt.ini.part-marvolt-0a1b2c"));
        plant(d + QStringLiteral("Marvolt.ini.part-0a1b2c"));
        plant(d + QStringLiteral("Marvolt.secrets.part-3d4e5f"));
        plant(d + QStringLiteral("Marvolt.secrets.part-marvolt-3d4e5f"));
        plant(d + QStringLiteral("Marvolt.secrets.kept.part"), 3600);
        QDir(d).mkpath(QStringLiteral("report"));
        plant(d + QStringLiteral("report/st.rmf.part-marvolt-777777"));
        plant(d + QStringLiteral("report/st.rmf.part-777777"));
        WholeFile::Partial elsewhere;
        QVERIFY(elsewhere.create(d + QStringLiteral("Marvolt.ini")));
        TFormmain* m = StartMain();
        QVERIFY(m->startupDone());
        QCOMPARE(partials(d), QStringList{QFileInfo(elsewhere.path()).fileName()});
        QCOMPARE(partials(d + QStringLiteral("report")), QStringList{QStringLiteral("st.rmf.part-777777")});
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
        plant(backup + QStringLiteral("2024030512derozir.ivi.part-marvolt-abcdef"));
        // An operator's file named like one is neither told nor removed.
        plant(backup + QStringLiteral("archive.part-000001"), 3600);
        WholeFile::Partial otherWorkstation;
        QVERIFY(otherWorkstation.create(backup + QStringLiteral("2024030515derozir.ivi")));
        TFormmain* m = StartMain();
        QVERIFY(m->startupDone());
        QCOMPARE(env.prompts.shown().size(), 1);
        const QString text = env.prompts.last();
        QVERIFY2(text.startsWith(QStringLiteral("上次退出时的自动备份没有完成")), qPrintable(text));
        QVERIFY(text.contains(QDir::toNativeSeparators(backup + QStringLiteral("2024030514derozir.ivi.part-0a1b2c"))));
        QVERIFY(text.contains(QDir::toNativeSeparators(backup + QStringLiteral("2024030513derozir.ivi.part"))));
        QVERIFY(text.contains(
            QDir::toNativeSeparators(backup + QStringLiteral("2024030512derozir.ivi.part-marvolt-abcdef"))));
        QVERIFY(!text.contains(QStringLiteral("archive")));
        QVERIFY(QFileInfo::exists(backup + QStringLiteral("archive.part-000001")));
        QCOMPARE(partials(backup),
                 (QStringList{QFileInfo(otherWorkstation.path()).fileName(), QStringLiteral("archive.part-000001")}));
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

namespace {
// Every kind of operation that writes a file of the program, in a program folder
// of its own (on a small disk when one is given), with the files it must leave
// as they were when it fails and the way to run it.
enum class Op { Backup, ExitCopy, Restore, ResetAdmin, Rekey, RekeyBackup, Upgrade, SettingsSave };

const QList<QPair<Op, const char*>>& allOps() {
    static const QList<QPair<Op, const char*>> ops{
        {Op::Backup, "backup into a chosen folder"},
        {Op::ExitCopy, "exit copy"},
        {Op::Restore, "restore"},
        {Op::ResetAdmin, "reset-admin"},
        {Op::Rekey, "rekey"},
        {Op::RekeyBackup, "rekey-backup"},
        {Op::Upgrade, "upgrade at start-up"},
        {Op::SettingsSave, "settings save"},
    };
    return ops;
}

struct Outcome {
    bool ok = false;
    QString text; // what the operator (or whoever ran the set-up command) read
};

class Scene {
public:
    Scene(Op op, SmallDisk* disk) : op_(op), env_(disk ? TestEnvOn(*disk) : std::make_unique<TestEnv>(false)) {
        arrange();
    }
    ~Scene() {
        if (main_)
            main_->close();
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    TestEnv& env() { return *env_; }
    QString dir() const { return env_->dir(); }
    QString dat() const { return dir() + QStringLiteral("dat/"); }
    QString backup() const { return dir() + QStringLiteral("backup/"); }
    QString chosen() const { return dir() + QStringLiteral("chosen/"); }
    QString secrets() const { return dir() + QStringLiteral("Marvolt.secrets"); }

    // The folder the operation writes its files into (where a fault is put).
    QString target() const {
        switch (op_) {
        case Op::Backup:
        case Op::RekeyBackup:
            return chosen();
        case Op::ExitCopy:
            return backup();
        case Op::Restore:
        case Op::Rekey:
        case Op::Upgrade:
            return dat();
        case Op::ResetAdmin:
        case Op::SettingsSave:
            break;
        }
        return dir();
    }
    // The files whose calls an injected fault may hit (the operation's own).
    QString where() const {
        return op_ == Op::Backup || op_ == Op::ExitCopy || op_ == Op::Restore || op_ == Op::Upgrade ? target() : dir();
    }

    Outcome act() {
        Outcome o;
        switch (op_) {
        case Op::Backup: {
            WindowRegistry::open(QStringLiteral("TFormxtbf"));
            TFormxtbf* w = Formxtbf;
            w->RadioButton2->click();
            w->Edit1->setText(chosen());
            env_->prompts.clear();
            w->spb1->click();
            o.text = env_->prompts.last();
            o.ok = o.text == QStringLiteral("数据备份完毕");
            if (Formxtbf)
                Formxtbf->close();
            break;
        }
        case Op::ExitCopy:
            env_->prompts.clear();
            main_->close();
            main_ = nullptr;
            o.ok = env_->prompts.shown().isEmpty();
            o.text = env_->prompts.last();
            break;
        case Op::Restore: {
            WindowRegistry::open(QStringLiteral("TFormxtbf"));
            TFormxtbf* w = Formxtbf;
            w->rb3->click();
            w->Edit2->setText(source_);
            env_->prompts.clear();
            env_->prompts.answer(Prompt::mrYes);
            w->spb2->click();
            o.text = env_->prompts.last();
            o.ok = o.text.startsWith(QStringLiteral("数据已经恢复!"));
            if (Formxtbf)
                Formxtbf->close();
            break;
        }
        case Op::ResetAdmin: {
            QString pw;
            const Installation::Report r = Installation::resetAdmin(dir(), &pw);
            o = {r.ok, r.text};
            break;
        }
        case Op::Rekey: {
            const Installation::Report r = Installation::rekey(dir());
            o = {r.ok, r.text};
            break;
        }
        case Op::RekeyBackup: {
            const Installation::Report r = Installation::rekeyBackup(dir(), source_, out_, key_);
            o = {r.ok, r.text};
            break;
        }
        case Op::Upgrade:
            env_->prompts.clear();
            main_ = StartMain();
            main_->Timer1->stop();
            o.ok = main_->startupDone();
            o.text = env_->prompts.last();
            break;
        case Op::SettingsSave:
            env_->prompts.clear();
            GlobalSettings->StrTqs = QStringLiteral("9");
            o.ok = GlobalSettings->SaveSettingsOrSay();
            o.text = env_->prompts.last();
            break;
        }
        return o;
    }

    // Empty when every file the failed operation must not change is as it was.
    QString keptAsBefore() {
        switch (op_) {
        case Op::Backup:
        case Op::ExitCopy:
        case Op::SettingsSave:
            if (FileBytes(watched_) != before_)
                return watched_ + QStringLiteral(" changed");
            break;
        case Op::Restore:
            if (env_->scalar(QStringLiteral("select gsmc from cl_sygsmcb")).toString() !=
                QLatin1String("after the backup"))
                return QStringLiteral("the database changed");
            break;
        case Op::ResetAdmin: {
            if (FileBytes(secrets()) != before_)
                return QStringLiteral("Marvolt.secrets changed");
            const QString pending = Installation::pendingAdminFile(dir());
            if (!adminLogsInWith(env_->dbFile(), key_, password_) &&
                !(QFileInfo::exists(pending) && adminLogsInWith(env_->dbFile(), key_, adminPasswordOf(pending))))
                return QStringLiteral("admin logs in with no password a file holds");
            break;
        }
        case Op::Rekey: {
            if (FileBytes(secrets()) != before_)
                return QStringLiteral("Marvolt.secrets changed");
            const QString pending = Installation::pendingSecretsFile(dir());
            if (!SoundWith(env_->dbFile(), key_) &&
                !(QFileInfo::exists(pending) && SoundWith(env_->dbFile(), KeyOf(pending))))
                return QStringLiteral("the database opens with no key a file holds");
            break;
        }
        case Op::RekeyBackup:
            if (QFileInfo::exists(out_))
                return out_ + QStringLiteral(" was written");
            break;
        case Op::Upgrade:
            if (ValueIn(env_->dbFile(), key_, QStringLiteral("pragma user_version")).toInt() != 0 ||
                ValueIn(env_->dbFile(), key_, QStringLiteral("select count(*) from sqlite_master where name='x_later'"))
                        .toInt() != 0)
                return QStringLiteral("the database was upgraded");
            break;
        }
        if (op_ != Op::Rekey && !SoundWith(env_->dbFile(), key_))
            return QStringLiteral("the database is not sound");
        return {};
    }

    // Partial files (and journals) of the program left in any of its folders.
    QStringList leftovers() const {
        QStringList left;
        for (const QString& folder : {dir(), dat(), backup(), chosen()})
            for (const QString& name : QDir(folder).entryList(QDir::Files))
                if (!WholeFile::partialTarget(name).isEmpty() || name.endsWith(QLatin1String("-journal")))
                    left << folder + name;
        return left;
    }

    // A set-up command stopped by the fault is settled by running it again.
    void settle() {
        if (op_ == Op::ResetAdmin) {
            QString pw;
            const Installation::Report r = Installation::resetAdmin(dir(), &pw);
            QVERIFY2(r.ok, qPrintable(r.text));
            QVERIFY(adminLogsInWith(env_->dbFile(), KeyOf(secrets()), adminPasswordOf(secrets())));
        }
        if (op_ == Op::Rekey) {
            const Installation::Report r = Installation::rekey(dir());
            QVERIFY2(r.ok, qPrintable(r.text));
            QVERIFY(SoundWith(env_->dbFile(), KeyOf(secrets())));
        }
    }

private:
    void arrange() {
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(14, 10, 0)));
        QVERIFY(QDir().mkpath(backup()) && QDir().mkpath(chosen()));
        // The lock file exists, as after any earlier run: the fault meets the operation's own files.
        plant(dat() + QStringLiteral("derozir.lock"));
        key_ = KeyOf(secrets());
        password_ = adminPasswordOf(secrets());
        switch (op_) {
        case Op::Backup:
            watched_ = chosen() + QStringLiteral("derOzir.ivi");
            writeBytes(watched_, "an earlier backup");
            startMain();
            break;
        case Op::ExitCopy:
            watched_ = backup() + QStringLiteral("2024030514derozir.ivi");
            writeBytes(watched_, "an earlier exit copy of this hour");
            startMain();
            break;
        case Op::Restore:
            startMain();
            env_->loginAs(QStringLiteral("admin"));
            source_ = dir() + QStringLiteral("copy.ivi");
            db::DbCopy::copyTo(db::Connection::main(), source_, key_);
            env_->exec(QStringLiteral("update cl_sygsmcb set gsmc='after the backup'"));
            break;
        case Op::ResetAdmin:
        case Op::Rekey:
            before_ = FileBytes(secrets());
            break;
        case Op::RekeyBackup:
            source_ = dir() + QStringLiteral("old.ivi");
            QVERIFY(QFile::copy(env_->dbFile(), source_));
            out_ = chosen() + QStringLiteral("restorable.ivi");
            break;
        case Op::Upgrade: {
            steps_ = std::make_unique<StepsForTest>(
                QList<db::Schema::Step>{{1, QStringLiteral("create table x_later (iid integer);")}});
            db::Connection c;
            c.open(env_->dbFile(), key_);
            db::Schema::setVersion(c, 0);
            break;
        }
        case Op::SettingsSave:
            watched_ = env_->iniFile();
            writeBytes(watched_, "[Judge]\r\nstrfd=07\r\nstr_tqs=3\r\n\r\n");
            GlobalSettings->LoadSettings();
            break;
        }
        if (!watched_.isEmpty())
            before_ = FileBytes(watched_);
    }
    void startMain() {
        main_ = StartMain();
        QVERIFY(main_->startupDone());
        main_->Timer1->stop();
        env_->prompts.clear();
    }
    static void writeBytes(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    Op op_;
    std::unique_ptr<StepsForTest> steps_;
    std::unique_ptr<TestEnv> env_;
    TFormmain* main_ = nullptr;
    QString watched_;
    QByteArray before_;
    QString key_;
    QString password_;
    QString source_;
    QString out_;
};

// The cause each kind of fault must be named by.
QString causeOf(const QString& fault) {
    if (fault == QLatin1String("room"))
        return QStringLiteral("磁盘空间已满");
    if (fault == QLatin1String("entries"))
        return QStringLiteral("磁盘上的文件数已达上限");
    if (fault == QLatin1String("read-only"))
        return QStringLiteral("文件夹只读");
    if (fault == QLatin1String("permission"))
        return QStringLiteral("没有写入权限");
    return QStringLiteral("磁盘读写错误");
}
} // namespace

class TstEveryFault : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each operation on a real small disk with no room, without a free file entry
    // at each of its new files in turn, read-only and without permission to
    // write its folder: it fails, names the cause, leaves every earlier file as
    // it was and nothing partial behind; a set-up command then runs to the end.
    void onASmallDisk_data() {
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("fault");
        for (const auto& [op, name] : allOps())
            for (const char* fault : {"room", "entries", "read-only", "permission"})
                QTest::newRow((QByteArray(name) + ", " + fault).constData()) << int(op) << QString::fromLatin1(fault);
    }
    void onASmallDisk() {
        QFETCH(int, op);
        QFETCH(QString, fault);
        // Without a free file entry at the first, second, ... new file, until it needs no more.
        const int tries = fault == QLatin1String("entries") ? 12 : 1;
        int failures = 0;
        for (int entries = 0; entries < tries; ++entries) {
            SmallDisk disk;
            if (!disk.available())
                QSKIP(qPrintable(disk.why()));
            Scene scene(Op(op), &disk);
            if (QTest::currentTestFailed())
                return;
            DiskFault failing(disk, fault, scene.target(), entries);
            QVERIFY(failing.applied());
            const Outcome o = scene.act();
            failing.lift();
            if (o.ok) {
                QVERIFY2(fault == QLatin1String("entries") && failures > 0, qPrintable(o.text));
                QCOMPARE(scene.leftovers(), QStringList());
                break;
            }
            ++failures;
            QVERIFY2(o.text.contains(causeOf(fault)), qPrintable(o.text));
            QCOMPARE(scene.keptAsBefore(), QString());
            QCOMPARE(scene.leftovers(), QStringList());
            scene.settle();
        }
        QVERIFY(failures > 0);
    }

    // Each operation with a disk error at each file call of each kind in turn
    // (its first, second, ... new file, write, flush, rename into place, folder
    // sync): it fails and names the cause, leaves every earlier file as it was and
    // nothing partial behind, and a set-up command then runs to the end.
    void diskErrorAtEachStep_data() {
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("call");
        const QList<QPair<FileFault::Call, const char*>> calls{{FileFault::Call::Create, "new file"},
                                                               {FileFault::Call::Write, "write"},
                                                               {FileFault::Call::Sync, "flush"},
                                                               {FileFault::Call::Rename, "rename"},
                                                               {FileFault::Call::FolderSync, "folder sync"}};
        for (const auto& [op, name] : allOps())
            for (const auto& [call, what] : calls)
                QTest::newRow((QByteArray(name) + ", " + what).constData()) << int(op) << int(call);
    }
    void diskErrorAtEachStep() {
        QFETCH(int, op);
        QFETCH(int, call);
        // Writes are many: a sample of them, from the first on.
        QList<int> skips;
        if (FileFault::Call(call) == FileFault::Call::Write)
            skips = {0, 3, 40, 400};
        else
            for (int i = 0; i < 24; ++i)
                skips << i;
        int failures = 0;
        for (int skip : skips) {
            Scene scene(Op(op), nullptr);
            if (QTest::currentTestFailed())
                return;
            FileFault::failCall(FileFault::Call(call), EIO, skip, scene.where());
            const Outcome o = scene.act();
            const bool hit = !FileFault::injectionArmed();
            FileFault::clearInjections();
            if (!hit) {
                QVERIFY2(o.ok, qPrintable(o.text));
                break;
            }
            ++failures;
            QVERIFY2(!o.ok, qPrintable(QStringLiteral("call %1 failed unnoticed: %2").arg(skip).arg(o.text)));
            QVERIFY2(o.text.contains(causeOf({})), qPrintable(o.text));
            QCOMPARE(scene.keptAsBefore(), QString());
            QCOMPARE(scene.leftovers(), QStringList());
            scene.settle();
        }
        QVERIFY(failures > 0);
    }
};

class TstSweepPlaces : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Files of the operator named like partial files (of this version or of an
    // earlier one), in every folder, survive every sweep with their bytes; what a
    // killed run of the program left goes, only in the program's own folders
    // that the action sweeps, never in a folder the operator chose.
    void operatorsFilesSurviveEverySweep_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("swept");
        const QString program = QStringLiteral("program"), dat = QStringLiteral("dat"),
                      report = QStringLiteral("report"), backup = QStringLiteral("backup");
        QTest::newRow("start-up") << QStringLiteral("start-up") << QStringList{program, dat, report, backup};
        QTest::newRow("rekey") << QStringLiteral("rekey") << QStringList{program, dat};
        QTest::newRow("reset-admin") << QStringLiteral("reset-admin") << QStringList{program};
        QTest::newRow("restore") << QStringLiteral("restore") << QStringList{program, dat, report, backup};
        QTest::newRow("backup into a chosen folder")
            << QStringLiteral("backup") << QStringList{program, dat, report, backup};
        QTest::newRow("export into a chosen folder") << QStringLiteral("export") << QStringList();
        QTest::newRow("settings save") << QStringLiteral("settings") << QStringList();
        QTest::newRow("rekey-backup") << QStringLiteral("rekey-backup") << QStringList();
    }
    void operatorsFilesSurviveEverySweep() {
        QFETCH(QString, action);
        QFETCH(QStringList, swept);
        TestEnv env(false);
        const QMap<QString, QString> folders{{QStringLiteral("program"), env.dir()},
                                             {QStringLiteral("dat"), env.dir() + QStringLiteral("dat/")},
                                             {QStringLiteral("report"), env.dir() + QStringLiteral("report/")},
                                             {QStringLiteral("backup"), env.dir() + QStringLiteral("backup/")},
                                             {QStringLiteral("chosen"), env.dir() + QStringLiteral("chosen/")}};
        const QStringList operators{
            QStringLiteral("archive.part-000001"),   QStringLiteral("archive.part-000001-journal"),
            QStringLiteral("photo.jpg.part-abcdef"), QStringLiteral("notes.ivi.part"),
            QStringLiteral("old.ivi.restore"),       QStringLiteral("st.rmf.part-0a1b2c"),
            QStringLiteral("book.xls.part-marvolt"), QStringLiteral("Marvolt.ini.bak.part-123456")};
        // What killed runs of the program left: this version's names and an earlier one's.
        const QStringList programs{QStringLiteral("Marvolt.ini.part-marvolt-0a1b2c"),
                                   QStringLiteral("derozir.ivi.part-3d4e5f")};
        for (const QString& folder : folders) {
            QVERIFY(QDir().mkpath(folder));
            for (const QString& name : operators + programs)
                plant(folder + name, 3600);
        }
        // The operator's bytes are the name's own.
        for (const QString& folder : folders)
            for (const QString& name : operators) {
                QFile f(folder + name);
                QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(name.toUtf8());
            }
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(9, 0, 0)));
        TFormmain* m = nullptr;
        if (action != QLatin1String("rekey") && action != QLatin1String("reset-admin") &&
            action != QLatin1String("rekey-backup") && action != QLatin1String("settings") &&
            action != QLatin1String("export")) {
            m = StartMain();
            QVERIFY(m->startupDone());
            m->Timer1->stop();
        }
        if (action == QLatin1String("rekey")) {
            const Installation::Report r = Installation::rekey(env.dir());
            QVERIFY2(r.ok, qPrintable(r.text));
        } else if (action == QLatin1String("reset-admin")) {
            QString pw;
            const Installation::Report r = Installation::resetAdmin(env.dir(), &pw);
            QVERIFY2(r.ok, qPrintable(r.text));
        } else if (action == QLatin1String("rekey-backup")) {
            QVERIFY(QFile::copy(env.dbFile(), env.dir() + QStringLiteral("old.ivi")));
            const Installation::Report r =
                Installation::rekeyBackup(env.dir(), env.dir() + QStringLiteral("old.ivi"),
                                          folders[QStringLiteral("chosen")] + QStringLiteral("new.ivi"),
                                          KeyOf(env.dir() + QStringLiteral("Marvolt.secrets")));
            QVERIFY2(r.ok, qPrintable(r.text));
        } else if (action == QLatin1String("settings")) {
            GlobalSettings->StrTqs = QStringLiteral("9");
            QVERIFY(GlobalSettings->SaveSettingsOrSay());
        } else if (action == QLatin1String("export")) {
            QString error;
            QVERIFY2(WholeFile::save(folders[QStringLiteral("chosen")] + QStringLiteral("list.xls"), QByteArray("x"),
                                     &error),
                     qPrintable(error));
        } else if (action == QLatin1String("backup") || action == QLatin1String("restore")) {
            env.loginAs(QStringLiteral("admin"));
            WindowRegistry::open(QStringLiteral("TFormxtbf"));
            TFormxtbf* w = Formxtbf;
            if (action == QLatin1String("backup")) {
                w->RadioButton2->click();
                w->Edit1->setText(folders[QStringLiteral("chosen")]);
                w->spb1->click();
                QCOMPARE(env.prompts.last(), QStringLiteral("数据备份完毕"));
            } else {
                const QString source = folders[QStringLiteral("chosen")] + QStringLiteral("copy.ivi");
                db::DbCopy::copyTo(db::Connection::main(), source, Secrets::databasePassword());
                w->rb3->click();
                w->Edit2->setText(source);
                env.prompts.answer(Prompt::mrYes);
                w->spb2->click();
                QVERIFY2(env.prompts.last().startsWith(QStringLiteral("数据已经恢复!")),
                         qPrintable(env.prompts.last()));
            }
        }
        for (auto it = folders.begin(); it != folders.end(); ++it) {
            for (const QString& name : operators) {
                QCOMPARE(FileBytes(it.value() + name), name.toUtf8());
            }
            for (const QString& name : programs)
                QVERIFY2(QFileInfo::exists(it.value() + name) != swept.contains(it.key()),
                         qPrintable(it.key() + QLatin1Char('/') + name));
        }
        if (m)
            m->close();
    }
};

MARVOLT_TEST(TstSettingsSave)
MARVOLT_TEST(TstResetAdmin)
MARVOLT_TEST(TstInterruptedCopies)
MARVOLT_TEST(TstEveryFault)
MARVOLT_TEST(TstSweepPlaces)
#include "interrupted_test.moc"
