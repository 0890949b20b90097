// Start-up on a full disk, a read-only file or folder, a folder without a free
// file entry or a lock file that cannot be locked: the operator reads what is
// wrong and what to do, in Chinese, with the engine's text kept in the details;
// a save that cannot make the engine's journal says why; the start-up removes
// debt-statistics rows a killed program left.
#include "app/mainform.h"
#include "apptest.h"
#include "core/global.h"
#include "platform/db/clock.h"
#include "platform/db/connection.h"
#include "platform/db/filefault.h"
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
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <memory>

namespace {
struct DiskFull {
    explicit DiskFull(qint64 bytes) { WholeFile::failWritesAfter(bytes); }
    ~DiskFull() { WholeFile::failWritesAfter(-1); }
};

// Partial files of the program and engine journals left in `folder`.
QStringList leftovers(const QString& folder) {
    QStringList left;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        if (!WholeFile::partialTarget(name).isEmpty() || name.endsWith(QLatin1String("-journal")))
            left << name;
    return left;
}

void plant(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

class TstStartFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The start-up's settings save on a full disk: the file keeps what it had,
    // the operator is told why, and the program goes on.
    void settingsSaveOnAFullDisk() {
        TestEnv env(false);
        const QByteArray before = "[Judge]\r\nstrfd=07\r\nstrtqs=3\r\n\r\n";
        {
            QFile f(env.iniFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before);
        }
        GlobalSettings->LoadSettings();
        TFormmain* m = nullptr;
        {
            DiskFull full(0);
            m = StartMain();
        }
        QVERIFY(m->startupDone());
        QCOMPARE(env.prompts.shown().size(), 1);
        QCOMPARE(env.prompts.shown()[0].kind, Prompt::Kind::Error);
        QVERIFY2(env.prompts.last().startsWith(
                     QStringLiteral("设置文件“%1”保存失败：磁盘空间已满").arg(QDir::toNativeSeparators(env.iniFile()))),
                 qPrintable(env.prompts.last()));
        QCOMPARE(FileBytes(env.iniFile()), before);
        m->Timer1->stop();
        m->close();
    }

    // A database made before schema versions on a file that cannot be written:
    // a Chinese sentence with the cause and what to do; the engine's text only in
    // the details. (The engine's read-only refusal, as a file without write
    // permission gives it: the tests run as a user who may write any file.)
    void upgradeOfAReadOnlyFile() {
        StepsForTest steps({{1, QStringLiteral("pragma query_only=1; create table x_later (iid integer);")}});
        TestEnv env(false);
        {
            db::Connection c;
            c.open(env.dbFile(), Secrets::databasePassword());
            db::Schema::setVersion(c, 0);
        }
        TFormmain* m = StartMain();
        QVERIFY(Shell::terminated());
        QVERIFY(!m->startupDone());
        QCOMPARE(env.prompts.shown().size(), 1);
        const Prompt::Shown& box = env.prompts.shown()[0];
        QCOMPARE(box.kind, Prompt::Kind::Error);
        QCOMPARE(box.text, QStringLiteral("数据文件不能升级，数据未作任何改动，程序将退出。\n"
                                          "数据文件（或它所在的文件夹）是只读的，不能写入升级的内容。"
                                          "请让它可以写入后重新启动程序。"));
        QVERIFY2(box.details.contains(QStringLiteral("readonly")), qPrintable(box.details));
        m->close();
    }

    // An upgrade within the second of an earlier one's copy keeps that copy.
    void upgradeSafetyCopyNeverReplacesAnother() {
        StepsForTest steps({{1, QStringLiteral("create table x_later (iid integer);")}});
        TestEnv env(false);
        {
            db::Connection c;
            c.open(env.dbFile(), Secrets::databasePassword());
            db::Schema::setVersion(c, 0);
        }
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(9, 0, 0)));
        const QString earlier = env.dir() + QStringLiteral("dat/derozir.v0-20240305090000.ivi");
        {
            QFile f(earlier);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier copy");
        }
        TFormmain* m = StartMain();
        QVERIFY(m->startupDone());
        const QString copy = env.dir() + QStringLiteral("dat/derozir.v0-20240305090000-2.ivi");
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("数据文件已从版本0升级到版本1，升级前的数据已保存为：") +
                             QDir::toNativeSeparators(copy)});
        QCOMPARE(FileBytes(earlier), QByteArray("earlier copy"));
        QVERIFY(QFileInfo(copy).size() > 0);
        m->Timer1->stop();
        m->close();
    }

    // Rows of a statistics run that ended with its program killed go at the next
    // start once a day old; rows of a run still open stay.
    void staleDebtStatisticsRowsAreSwept() {
        TestEnv env;
        env.exec(QStringLiteral("insert into x_khqkb(runid,khmc,lxdh,yqkje) values('open-run','甲','1',5)"));
        env.exec(QStringLiteral("insert into x_khqkb(runid,khmc,lxdh,yqkje,cjsj) values('killed','乙','2',6,"
                                "datetime('now','localtime','-25 hours'))"));
        env.exec(QStringLiteral("insert into x_khqkb(runid,khmc,lxdh,yqkje,cjsj) values('killed','丙','3',7,"
                                "datetime('now','localtime','-3 days'))"));
        // The writer's insert (no time given) is stamped by the column's default.
        QCOMPARE(env.count(QStringLiteral("x_khqkb"), QStringLiteral("runid='open-run' and cjsj is not null")), 1);
        db::Connection::main().close();
        TFormmain* m = StartMain();
        QVERIFY(m->startupDone());
        QCOMPARE(env.count(QStringLiteral("x_khqkb")), 1);
        QCOMPARE(env.count(QStringLiteral("x_khqkb"), QStringLiteral("runid='open-run'")), 1);
        m->Timer1->stop();
        m->close();
    }

    // A program that could save nothing says so at start and does not start:
    // dat/ on a read-only disk, without permission, without a free file entry,
    // or the database file itself not writable; the lock file is there, as after
    // any earlier run. Nothing is left behind and the database keeps its bytes.
    void startUpSaysWhenNothingCanBeSaved_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("says");
        QTest::addColumn<QString>("cause");
        const QString folder = QStringLiteral("程序不能启动：不能在数据文件夹“%1”中写入");
        QTest::newRow("read-only disk") << QStringLiteral("read-only") << folder << QStringLiteral("原因：文件夹只读");
        QTest::newRow("no permission for dat/")
            << QStringLiteral("dat") << folder << QStringLiteral("原因：没有写入权限");
        QTest::newRow("no free file entry")
            << QStringLiteral("entries") << folder << QStringLiteral("原因：磁盘上的文件数已达上限");
        QTest::newRow("database file not writable")
            << QStringLiteral("file") << QStringLiteral("程序不能启动：数据文件“%1/derozir.ivi”不能写入。")
            << QStringLiteral("原因：没有写入权限");
    }
    void startUpSaysWhenNothingCanBeSaved() {
        QFETCH(QString, fault);
        QFETCH(QString, says);
        QFETCH(QString, cause);
        SmallDisk disk;
        if (!disk.available())
            QSKIP(qPrintable(disk.why()));
        const std::unique_ptr<TestEnv> env = TestEnvOn(disk);
        const QString dat = env->dir() + QStringLiteral("dat/");
        plant(dat + QStringLiteral("derozir.lock"), {});
        const QByteArray before = FileBytes(env->dbFile());
        // Without permission: for dat/ or for the database file.
        const QString denied = fault == QLatin1String("dat") ? dat : env->dbFile();
        DiskFault failing(disk,
                          fault == QLatin1String("dat") || fault == QLatin1String("file") ? QStringLiteral("permission")
                                                                                          : fault,
                          denied);
        QVERIFY(failing.applied());
        TFormmain* m = StartMain();
        failing.lift();
        QVERIFY(Shell::terminated());
        QVERIFY(!m->startupDone());
        QCOMPARE(env->prompts.shown().size(), 1);
        const QString text = env->prompts.last();
        QVERIFY2(text.startsWith(says.arg(QDir::toNativeSeparators(env->dir() + QStringLiteral("dat")))),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\n") + cause), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("后重新启动程序。")), qPrintable(text));
        QCOMPARE(FileBytes(env->dbFile()), before);
        QCOMPARE(leftovers(dat), QStringList());
        m->close();
    }

    // The lock that tells the program and the set-up commands apart: a file
    // system without file locks is named as such (it is no disk error); a lock
    // file this user may only read still locks; one it may not open is named.
    void lockFileFaultsAreNamed_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("says");
        QTest::addColumn<QString>("setupSays");
        QTest::newRow("no file locks") << QStringLiteral("locks")
                                       << QStringLiteral(
                                              "程序不能启动：不能锁定锁文件“%1”。\n原因：所在的文件系统不支持文件锁")
                                       << QStringLiteral("cannot lock the lock file %1 (所在的文件系统不支持文件锁");
        QTest::newRow("lock file only readable") << QStringLiteral("read-only file") << QString() << QString();
        QTest::newRow("lock file not readable")
            << QStringLiteral("no access") << QStringLiteral("程序不能启动：不能打开锁文件“%1”。\n原因：没有写入权限")
            << QStringLiteral("cannot open the lock file %1 (没有写入权限");
    }
    void lockFileFaultsAreNamed() {
        QFETCH(QString, fault);
        QFETCH(QString, says);
        QFETCH(QString, setupSays);
        TestEnv env(false);
        const QString lock = db::InstanceLock::fileFor(env.dir());
        plant(lock, {});
        const QByteArray secrets = FileBytes(env.dir() + QStringLiteral("Marvolt.secrets"));
        std::unique_ptr<AsOrdinaryUser> user;
        if (fault == QLatin1String("read-only file"))
            QVERIFY(QFile::setPermissions(lock, QFileDevice::ReadOwner));
        if (fault == QLatin1String("no access"))
            QVERIFY(QFile::setPermissions(lock, QFileDevice::Permissions()));
        if (fault != QLatin1String("locks"))
            user = std::make_unique<AsOrdinaryUser>();
        // The set-up command first (each lock attempt meets the fault once).
        if (fault == QLatin1String("locks"))
            FileFault::failCall(FileFault::Call::Lock, ENOLCK);
        QString pw;
        const Installation::Report r = Installation::resetAdmin(env.dir(), &pw);
        if (fault == QLatin1String("locks"))
            FileFault::failCall(FileFault::Call::Lock, ENOLCK);
        TFormmain* m = StartMain();
        FileFault::clearInjections();
        user.reset();
        if (says.isEmpty()) {
            QVERIFY2(r.ok, qPrintable(r.text));
            QVERIFY(m->startupDone());
            QVERIFY(env.prompts.shown().isEmpty());
            m->Timer1->stop();
        } else {
            QVERIFY(!r.ok);
            QVERIFY2(r.text.startsWith(setupSays.arg(lock)), qPrintable(r.text));
            QCOMPARE(FileBytes(env.dir() + QStringLiteral("Marvolt.secrets")), secrets);
            QVERIFY(Shell::terminated());
            QVERIFY(!m->startupDone());
            QCOMPARE(env.prompts.shown().size(), 1);
            QVERIFY2(env.prompts.last().startsWith(says.arg(QDir::toNativeSeparators(lock))),
                     qPrintable(env.prompts.last()));
            QVERIFY(!env.prompts.last().contains(QStringLiteral("磁盘读写错误")));
        }
        m->close();
    }

    // A save after the start when the engine cannot make its journal (no free
    // file entry, the disk turned read-only) or has no room for it: the box says
    // what happened and why, the record stays as it was.
    void saveWithoutRoomForTheJournal_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("says");
        QTest::newRow("no free file entry")
            << QStringLiteral("entries")
            << QStringLiteral("无法打开数据库文件，操作没有完成。\n原因：磁盘上的文件数已达上限");
        QTest::newRow("read-only disk") << QStringLiteral("read-only")
                                        << QStringLiteral("无法打开数据库文件，操作没有完成。\n原因：文件夹只读");
        QTest::newRow("no room") << QStringLiteral("room") << QStringLiteral("磁盘空间已满");
    }
    void saveWithoutRoomForTheJournal() {
        QFETCH(QString, fault);
        QFETCH(QString, says);
        SmallDisk disk;
        if (!disk.available())
            QSKIP(qPrintable(disk.why()));
        const std::unique_ptr<TestEnv> env = TestEnvOn(disk);
        TFormmain* m = StartMain();
        QVERIFY(m->startupDone());
        m->Timer1->stop();
        const QString before = env->scalar(QStringLiteral("select gsmc from cl_sygsmcb")).toString();
        DiskFault failing(disk, fault);
        QVERIFY(failing.applied());
        // As every window's handler runs its statements.
        const bool saved = Prompt::Guarded([] {
            db::Query q;
            q.SQL.Add(QStringLiteral("update cl_sygsmcb set gsmc=:g"));
            q.ParamByName(QStringLiteral("g")).setValue(QString(3000, QLatin1Char('x')));
            q.ExecSQL();
        });
        failing.lift();
        QVERIFY(!saved);
        QCOMPARE(env->prompts.shown().size(), 1);
        QVERIFY2(env->prompts.last().startsWith(says), qPrintable(env->prompts.last()));
        QCOMPARE(env->scalar(QStringLiteral("select gsmc from cl_sygsmcb")).toString(), before);
        QCOMPARE(leftovers(env->dir() + QStringLiteral("dat")), QStringList());
        env->prompts.clear();
        m->close();
    }
};

MARVOLT_TEST(TstStartFaults)
#include "startfaults_test.moc"
