// Copies of the database (the backup, the exit copy, the safety copies of an
// upgrade, a restore and a rekey) failing at each of their steps: the files that
// were there keep their bytes, nothing of the copy stays, the message names the
// cause. A program that starts while another one copies the database waits for
// it; a refused upgrade and a failed rekey keep no copy of the unchanged
// database; a killed exit copy is told by the next start-up that completes.
#include "admin/ts.h"
#include "admin/xtbf.h"
#include "app/copywait.h"
#include "app/mainform.h"
#include "app/upgradewindow.h"
#include "apptest.h"
#include "core/global.h"
#include "core/windowregistry.h"
#include "platform/db/clock.h"
#include "platform/db/connection.h"
#include "platform/db/dbcopy.h"
#include "platform/db/filefault.h"
#include "platform/db/installation.h"
#include "platform/db/schemaupgrade.h"
#include "platform/db/secrets.h"
#include "platform/db/transaction.h"
#include "platform/db/wholefile.h"
#include "platform/ui/seams.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sqlite3.h>
#include <thread>

namespace {
void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Database files of a folder other than the live one, and partial files.
QStringList copiesIn(const QString& dir) {
    QStringList l = QDir(dir).entryList({QStringLiteral("*.ivi*"), QStringLiteral("*-journal")}, QDir::Files);
    l.removeAll(QStringLiteral("derozir.ivi"));
    return l;
}

// A database one step older than the steps of the test.
void makeOlder(TestEnv& env) {
    db::Connection c;
    c.open(env.dbFile(), Secrets::databasePassword());
    db::Schema::setVersion(c, 0);
}

// A fault of the copies for the life of the object: a step failing with a system
// error, or every whole-file write running out of disk.
struct Fault {
    Fault(int step, int err, qint64 after) : whole(step < 0) {
        if (whole)
            WholeFile::failWritesAfter(after, err);
        else
            db::DbCopy::failAt(db::DbCopy::Step(step), err, after);
    }
    ~Fault() {
        WholeFile::failWritesAfter(-1);
        db::DbCopy::failAt(db::DbCopy::Step::Create, 0);
    }
    bool whole;
};

QString textOf(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

// The program started as the operator starts it; its login waits.
TFormmain* started() {
    TFormmain* m = StartMain();
    m->Timer1->stop();
    return m;
}

// A copy made by another program: a connection of its own on a thread of its own,
// held (with the database in its read transaction) until the test lets it go.
class OtherCopy {
public:
    OtherCopy(const QString& dbFile, const QString& target) {
        db::DbCopy::setHoldHook([this] {
            if (std::this_thread::get_id() != id_)
                return; // the starting program's own copies go on
            held_.release();
            go_.acquire();
        });
        thread_ = std::thread([this, dbFile, target] {
            id_ = std::this_thread::get_id();
            ready_.release();
            try {
                db::Connection c;
                c.open(dbFile, Secrets::databasePassword());
                db::DbCopy::copyTo(c, target, Secrets::databasePassword(), db::DbCopy::Proof::Complete);
                done_ = true;
            } catch (const std::exception&) {
                held_.release(); // never held: nobody waits for nothing
            }
        });
        ready_.acquire();
    }
    ~OtherCopy() {
        release();
        if (thread_.joinable())
            thread_.join();
        db::DbCopy::setHoldHook({});
    }
    // Blocks until the copy holds the database.
    void waitHeld() { held_.acquire(); }
    void release() {
        if (!released_) {
            released_ = true;
            go_.release();
        }
    }
    bool finished() {
        release();
        if (thread_.joinable())
            thread_.join();
        return done_;
    }

private:
    QSemaphore ready_, held_, go_;
    std::thread thread_;
    std::thread::id id_;
    bool released_ = false;
    bool done_ = false;
};

const QString kRestoreFailed =
    QStringLiteral("出错!系统恢复数据时,应关闭所有数据表,建议您先退出本系统,再登录进行恢复!\n原因：");
const QString kHeldTooLong = QStringLiteral("其他工作站正在备份（复制）数据文件，等了一分钟仍未完成，程序将退出。\n"
                                            "原因：数据文件正被其他工作站的备份占用，备份读完数据文件之前不能写入。\n"
                                            "请等其他工作站的备份完成后重新启动本程序；如果没有工作站在备份，"
                                            "请关闭其他工作站上停止响应的本程序后再启动。");
} // namespace

class TstCopyFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachCopyFailingAtEachStep_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("step"); // a DbCopy::Step, or -1: every whole-file write
        QTest::addColumn<int>("err");
        QTest::addColumn<qint64>("after");
        QTest::addColumn<QString>("cause");
        using S = db::DbCopy::Step;
        const struct {
            const char* name;
            int step;
            int err;
            qint64 after;
            const char* cause;
        } faults[] = {
            {"read-only folder", int(S::Create), EROFS, 0, "文件夹只读"},
            {"folder without permission", int(S::Create), EACCES, 0, "没有写入权限"},
            {"disk full half-way", int(S::Write), ENOSPC, 20000, "磁盘空间已满"},
            {"disk full, every file", -1, ENOSPC, 20000, "磁盘空间已满"},
            {"write error", int(S::Write), EIO, 0, "磁盘读写错误"},
            {"read error", int(S::Read), EIO, 8192, "磁盘读写错误"},
            {"flush error", int(S::Sync), EIO, 0, "磁盘读写错误"},
            {"read-back error", int(S::Verify), EIO, 0, "磁盘读写错误"},
            {"rename error", int(S::Rename), EIO, 0, "磁盘读写错误"},
        };
        for (const char* kind : {"backup", "exit copy", "upgrade", "restore", "rekey"})
            for (const auto& f : faults)
                QTest::addRow("%s, %s", kind, f.name)
                    << QString::fromLatin1(kind) << f.step << f.err << f.after << QString::fromUtf8(f.cause);
    }
    void eachCopyFailingAtEachStep() {
        QFETCH(QString, kind);
        QFETCH(int, step);
        QFETCH(int, err);
        QFETCH(qint64, after);
        QFETCH(QString, cause);
        std::optional<StepsForTest> steps;
        if (kind == QLatin1String("upgrade"))
            steps.emplace(QList<db::Schema::Step>{{1, QStringLiteral("create table x_later (iid integer);")}});
        TestEnv env(false);
        const QString key = Secrets::databasePassword();
        const QString dat = env.dir() + QStringLiteral("dat/");
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(14, 10, 0)));
        if (kind == QLatin1String("backup")) {
            env.connect();
            env.loginAs(QStringLiteral("admin"));
            const QString folder = env.dir() + QStringLiteral("mine");
            QVERIFY(QDir().mkpath(folder));
            write(BackupFileIn(folder), "an older backup");
            WindowRegistry::open(QStringLiteral("TFormxtbf"));
            TFormxtbf* w = Formxtbf;
            w->RadioButton2->click();
            w->Edit1->setText(folder);
            {
                Fault fault(step, err, after);
                w->spb1->click();
            }
            QVERIFY2(env.prompts.last().startsWith(QStringLiteral("数据备份出错，请确定退出了所有应用程序！\n原因：") +
                                                   cause),
                     qPrintable(env.prompts.last()));
            QCOMPARE(FileBytes(BackupFileIn(folder)), QByteArray("an older backup"));
            QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("derOzir.ivi")});
            QVERIFY(Formxtbf);
            QCOMPARE(env.scalar(QStringLiteral("select count(*) from userk")).toInt(), 1);
        } else if (kind == QLatin1String("exit copy")) {
            const QString folder = env.dir() + QStringLiteral("backup/");
            QVERIFY(QDir().mkpath(folder));
            const QString copy = folder + QStringLiteral("2024030514derozir.ivi");
            write(copy, "this hour's earlier copy");
            TFormmain* m = started();
            QVERIFY(m->startupDone());
            {
                Fault fault(step, err, after);
                m->close();
            }
            QCOMPARE(env.prompts.shown().size(), 1);
            QCOMPARE(env.prompts.shown()[0].kind, Prompt::Kind::Error);
            const QString text = env.prompts.last();
            QVERIFY2(text.startsWith(QStringLiteral("退出时的自动备份没有完成")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("原因：") + cause), qPrintable(text));
            QCOMPARE(FileBytes(copy), QByteArray("this hour's earlier copy"));
            QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("2024030514derozir.ivi")});
        } else if (kind == QLatin1String("upgrade")) {
            makeOlder(env);
            const QByteArray before = FileBytes(env.dbFile());
            TFormmain* m = nullptr;
            {
                Fault fault(step, err, after);
                m = StartMain();
            }
            QVERIFY(Shell::terminated());
            QVERIFY(!m->startupDone());
            QCOMPARE(env.prompts.shown().size(), 1);
            const QString text = env.prompts.last();
            QVERIFY2(text.startsWith(QStringLiteral("数据文件不能升级，数据未作任何改动，程序将退出。\n") + cause),
                     qPrintable(text));
            QCOMPARE(FileBytes(env.dbFile()), before);
            m->close();
        } else if (kind == QLatin1String("restore")) {
            env.connect();
            env.loginAs(QStringLiteral("admin"));
            const QString source = env.dir() + QStringLiteral("copy.ivi");
            db::DbCopy::copyTo(db::Connection::main(), source, key);
            env.exec(QStringLiteral("update cl_sygsmcb set gsmc='after the backup'"));
            WindowRegistry::open(QStringLiteral("TFormxtbf"));
            TFormxtbf* w = Formxtbf;
            w->rb3->click();
            w->Edit2->setText(source);
            env.prompts.answer(Prompt::mrYes);
            {
                Fault fault(step, err, after);
                w->spb2->click();
            }
            QVERIFY2(env.prompts.last().startsWith(kRestoreFailed + cause), qPrintable(env.prompts.last()));
            QCOMPARE(env.scalar(QStringLiteral("select gsmc from cl_sygsmcb")).toString(),
                     QStringLiteral("after the backup"));
        } else {
            const QString secrets = env.dir() + QStringLiteral("Marvolt.secrets");
            const QByteArray beforeSecrets = FileBytes(secrets);
            Installation::Report r;
            {
                Fault fault(step, err, after);
                r = Installation::rekey(env.dir());
            }
            QVERIFY(!r.ok);
            QVERIFY2(r.text.contains(QStringLiteral("the key is unchanged")), qPrintable(r.text));
            QVERIFY2(r.text.contains(textOf(err)), qPrintable(r.text));
            QCOMPARE(FileBytes(secrets), beforeSecrets);
            QCOMPARE(QDir(env.dir()).entryList({QStringLiteral("*.part*")}, QDir::Files), QStringList());
        }
        // Nothing of the copy beside the database, which is sound.
        QCOMPARE(copiesIn(dat), QStringList());
        db::Connection::main().close();
        QVERIFY(SoundWith(env.dbFile(), key));
        QCOMPARE(env.unexpected(), QString());
    }
};

class TstWaitForCopies : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Another workstation copies the database (a backup held at its read): a
    // program starting then, with leave to close and stale working rows to
    // sweep, shows that it waits, and starts once the copy is done.
    void startWaitsForAnotherWorkstationsCopy() {
        TestEnv env;
        const QDateTime now(QDate(2024, 3, 5), QTime(10, 0, 0));
        Clock::pin(now);
        env.exec("insert into cl_cldab (cphm, dqzt) values ('A1', '其它')");
        env.exec("insert into cl_bsjb (cphm, jssj, wjbz) values ('A1', :e, '否')", {{"e", now.addSecs(-60)}});
        env.exec(QStringLiteral("insert into x_khqkb(runid,khmc,lxdh,yqkje,cjsj) values('killed','乙','2',6,"
                                "datetime('now','localtime','-3 days'))"));
        db::Connection::main().close();
        const QString otherBackup = env.dir() + QStringLiteral("other/derOzir.ivi");
        QVERIFY(QDir().mkpath(env.dir() + QStringLiteral("other")));
        OtherCopy other(env.dbFile(), otherBackup);
        other.waitHeld();
        QVERIFY(db::DbCopy::copyUnderWay(env.dbFile()));
        QStringList seen;
        CopyWait::onWaiting([&] {
            if (seen.isEmpty())
                seen << (tsfm()->isVisible() ? tsfm()->Label1->text() : QStringLiteral("<no message>"));
            // Still held while the program waits: no step of it has written.
            if (!QTest::currentTestFailed() && seen.size() == 1) {
                seen << QString::number(
                    ValueIn(env.dbFile(), Secrets::databasePassword(), "select count(*) from x_khqkb").toInt());
                other.release();
            }
        });
        TFormmain* m = started();
        CopyWait::onWaiting({});
        QCOMPARE(seen, (QStringList{QStringLiteral("正在等待其他工作站完成备份…"), QStringLiteral("1")}));
        QVERIFY(m->startupDone());
        QVERIFY(!Shell::terminated());
        QVERIFY(tsfm()->isHidden());
        QCOMPARE(env.prompts.shown().size(), 0);
        QCOMPARE(env.scalar("select wjbz from cl_bsjb where cphm='A1'").toString(), QStringLiteral("是"));
        QCOMPARE(env.scalar("select dqzt from cl_cldab where cphm='A1'").toString(), QStringLiteral("可用"));
        QCOMPARE(env.count(QStringLiteral("x_khqkb")), 0);
        // The other copy is the database as it was before this program started.
        QVERIFY(other.finished());
        QCOMPARE(ValueIn(otherBackup, Secrets::databasePassword(), "select wjbz from cl_bsjb").toString(),
                 QStringLiteral("否"));
        QCOMPARE(env.unexpected(), QString());
    }

    // A copy that holds the file for more than a minute: the program ends with a
    // message that names the cause and what to do, nothing of the engine, and
    // has written nothing.
    void copyHeldOverAMinuteEndsTheStart() {
        TestEnv env;
        const QDateTime now(QDate(2024, 3, 5), QTime(10, 0, 0));
        Clock::pin(now);
        env.exec("insert into cl_cldab (cphm, dqzt) values ('A1', '其它')");
        env.exec("insert into cl_bsjb (cphm, jssj, wjbz) values ('A1', :e, '否')", {{"e", now.addSecs(-60)}});
        db::Connection::main().close();
        const QByteArray before = FileBytes(env.dbFile());
        OtherCopy other(env.dbFile(), env.dir() + QStringLiteral("other.ivi"));
        other.waitHeld();
        int rounds = 0;
        CopyWait::onWaiting([&] {
            // A minute later by the program's clock, the copy still holding the file.
            if (rounds++ == 0)
                Clock::pin(now.addSecs(61));
        });
        TFormmain* m = started();
        CopyWait::onWaiting({});
        QVERIFY(Shell::terminated());
        QVERIFY(!m->startupDone());
        QCOMPARE(env.prompts.shown().size(), 1);
        QCOMPARE(env.prompts.shown()[0].kind, Prompt::Kind::Error);
        QCOMPARE(env.prompts.last(), kHeldTooLong);
        QCOMPARE(env.prompts.shown()[0].details, QString());
        QVERIFY(tsfm()->isHidden());
        QVERIFY(other.finished());
        m->close();
        QCOMPARE(FileBytes(env.dbFile()), before);
        env.connect();
        QCOMPARE(env.scalar("select wjbz from cl_bsjb where cphm='A1'").toString(), QStringLiteral("否"));
    }

    // A write that a copy keeps out past the engine's wait fails as a whole and
    // leaves its connection outside any transaction: the next write commits.
    void writeKeptOutByACopyLeavesNothingOpen() {
        TestEnv env;
        env.exec("insert into cl_sscdb (sscd) values ('一队')");
        db::Connection writer;
        writer.open(env.dbFile(), Secrets::databasePassword());
        sqlite3_busy_timeout(writer.handle(), 100);
        {
            OtherCopy other(env.dbFile(), env.dir() + QStringLiteral("other.ivi"));
            other.waitHeld();
            bool refused = false;
            try {
                db::Transaction t(writer);
                writer.exec(QStringLiteral("update cl_sscdb set sscd='二队'"));
                t.commit();
            } catch (const db::DbError& e) {
                refused = (e.code() & 0xff) == SQLITE_BUSY;
            }
            QVERIFY(refused);
            QVERIFY(writer.autocommit());
            QVERIFY(other.finished());
        }
        {
            db::Transaction t(writer);
            writer.exec(QStringLiteral("update cl_sscdb set sscd='三队' where sscd='一队'"));
            t.commit();
        }
        QVERIFY(writer.autocommit());
        writer.close();
        QCOMPARE(ValueIn(env.dbFile(), Secrets::databasePassword(),
                         "select group_concat(sscd) from cl_sscdb "
                         "where sscd in ('一队','二队','三队')")
                     .toString(),
                 QStringLiteral("三队"));
    }

    // A copy that begins after the start-up looked (while its upgrade runs) keeps
    // the upgrade's commit out: the upgrade is undone with its safety copy, waits
    // for the copy and runs again; one safety copy stays, the one the message names.
    void copyBeginningDuringTheUpgradeIsWaitedFor() {
        StepsForTest steps({{1, QStringLiteral("create table x_later (iid integer);")}});
        TestEnv env(false);
        makeOlder(env);
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(9, 0, 0)));
        std::unique_ptr<OtherCopy> other;
        int windows = 0;
        StartupUpgrade::onShown([&](TFormsjsj*) {
            if (windows++ == 0) {
                other = std::make_unique<OtherCopy>(env.dbFile(), env.dir() + QStringLiteral("other.ivi"));
                other->waitHeld();
            }
        });
        bool waited = false;
        CopyWait::onWaiting([&] {
            waited = true;
            if (other)
                other->release();
        });
        TFormmain* m = started();
        StartupUpgrade::onShown({});
        CopyWait::onWaiting({});
        QVERIFY(waited);
        QCOMPARE(windows, 2);
        QVERIFY(m->startupDone());
        const QString safety = env.dir() + QStringLiteral("dat/derozir.v0-20240305090000.ivi");
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("数据文件已从版本0升级到版本1，升级前的数据已保存为：") +
                             QDir::toNativeSeparators(safety)});
        QCOMPARE(copiesIn(env.dir() + QStringLiteral("dat")), QStringList{QFileInfo(safety).fileName()});
        QCOMPARE(ValueIn(safety, Secrets::databasePassword(), "pragma user_version").toInt(), 0);
        QCOMPARE(db::Schema::version(db::Connection::main()), 1);
        QVERIFY(other->finished());
        m->close();
    }
};

class TstCopyIsWhole : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Another program was killed half-way through rewriting the file (its journal
    // is hot). A backup by a program that had the file open already is the
    // database as it was before that write: the copy's read settles the journal
    // first and never copies a half-written file.
    void copyAfterAKilledWriterIsTheDatabaseAsItWas() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        env.exec(QStringLiteral("update cl_sygsmcb set gsmc='before the killed write'"));
        const QString key = Secrets::databasePassword();
        const qint64 pages = QFileInfo(env.dbFile()).size() / 1024;
        const SetupRun killed =
            RunSetupTool(QStringLiteral("rekey"), env.dir(), QStringLiteral("write:%1").arg(pages / 2));
        QVERIFY2(killed.code == 75, qPrintable(killed.out));
        QVERIFY(QFileInfo::exists(env.dbFile() + QStringLiteral("-journal")));
        const QString folder = env.dir() + QStringLiteral("mine");
        QVERIFY(QDir().mkpath(folder));
        WindowRegistry::open(QStringLiteral("TFormxtbf"));
        TFormxtbf* w = Formxtbf;
        w->RadioButton2->click();
        w->Edit1->setText(folder);
        w->spb1->click();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("数据备份完毕")});
        QVERIFY(!QFileInfo::exists(env.dbFile() + QStringLiteral("-journal")));
        QVERIFY(SoundWith(BackupFileIn(folder), key));
        QCOMPARE(ValueIn(BackupFileIn(folder), key, QStringLiteral("select gsmc from cl_sygsmcb")).toString(),
                 QStringLiteral("before the killed write"));
        QCOMPARE(env.unexpected(), QString());
    }
};

class TstNoCopyLeftBehind : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Three refused starts keep no copy of the unchanged database.
    void refusedUpgradesKeepNoCopy() {
        StepsForTest steps({{1, QStringLiteral("create table x_later (iid integer);")},
                            {2, QStringLiteral("insert into no_such_table values (1);")}});
        TestEnv env(false);
        makeOlder(env);
        const QByteArray before = FileBytes(env.dbFile());
        for (int start = 0; start < 3; ++start) {
            Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(9, 0, start)));
            TFormmain* m = StartMain();
            QVERIFY(Shell::terminated());
            QVERIFY(env.prompts.last().startsWith(QStringLiteral("数据文件不能升级，数据未作任何改动，程序将退出。")));
            QVERIFY(!env.prompts.last().contains(QStringLiteral("升级前的数据已保存为")));
            m->close();
            delete m;
            Shell::reset();
        }
        QCOMPARE(FileBytes(env.dbFile()), before);
        QCOMPARE(copiesIn(env.dir() + QStringLiteral("dat")), QStringList());
    }

    // Two programs starting at once both find the database old: the one that
    // writes second finds it upgraded under its write lock, runs no step again
    // and keeps no copy of its own.
    void upgradeFindsTheOtherProgramsUpgradeDone() {
        StepsForTest steps({{1, QStringLiteral("create table x_later (iid integer);")}});
        TestEnv env(false);
        makeOlder(env);
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(9, 0, 0)));
        const QString key = Secrets::databasePassword();
        db::Connection mine;
        mine.open(env.dbFile(), key);
        bool otherRan = false;
        const db::Schema::Result r = db::Schema::upgrade(mine, key, [&](db::Schema::Stage stage, int, int) {
            if (stage != db::Schema::Stage::Copy || otherRan)
                return;
            otherRan = true;
            db::Connection other;
            other.open(env.dbFile(), key);
            QCOMPARE(int(db::Schema::upgrade(other, key).outcome), int(db::Schema::Outcome::Upgraded));
        });
        QVERIFY(otherRan);
        QCOMPARE(int(r.outcome), int(db::Schema::Outcome::Current));
        QCOMPARE(db::Schema::version(mine), 1);
        QCOMPARE(copiesIn(env.dir() + QStringLiteral("dat")),
                 QStringList{QStringLiteral("derozir.v0-20240305090000.ivi")});
    }

    // A failed step that leaves the database other than it was (here a step that
    // commits part of itself) keeps the safety copy, and the message names it.
    void upgradeThatChangedTheDatabaseKeepsItsCopy() {
        StepsForTest steps({{1, QStringLiteral("commit; pragma user_version = 5; begin; "
                                               "insert into no_such_table values (1);")}});
        TestEnv env(false);
        makeOlder(env);
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(9, 0, 0)));
        TFormmain* m = StartMain();
        QVERIFY(Shell::terminated());
        const QString safety = env.dir() + QStringLiteral("dat/derozir.v0-20240305090000.ivi");
        const QString text = env.prompts.last();
        QVERIFY2(text.startsWith(QStringLiteral("数据文件不能升级，程序将退出。\n")), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("\n升级前的数据已保存为：") + QDir::toNativeSeparators(safety)),
                 qPrintable(text));
        QCOMPARE(ValueIn(safety, Secrets::databasePassword(), "pragma user_version").toInt(), 0);
        m->close();
    }

    // A restored backup of an older program whose upgrade fails: the restore's
    // copy of the replaced database stays (its message names it), the failed
    // upgrade keeps no copy of its own.
    void failedUpgradeAfterARestoreKeepsNoCopy() {
        StepsForTest steps({{1, QStringLiteral("insert into no_such_table values (1);")}});
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        const QString key = Secrets::databasePassword();
        db::Schema::setVersion(db::Connection::main(), 0);
        const QString backup = env.dir() + QStringLiteral("older.ivi");
        db::DbCopy::copyTo(db::Connection::main(), backup, key);
        db::Schema::setVersion(db::Connection::main(), 1);
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(14, 10, 7)));
        WindowRegistry::open(QStringLiteral("TFormxtbf"));
        TFormxtbf* w = Formxtbf;
        w->rb3->click();
        w->Edit2->setText(backup);
        env.prompts.answer(Prompt::mrYes);
        w->spb2->click();
        const QString safety = QStringLiteral("derozir.before-restore-20240305141007.ivi");
        const QString text = env.prompts.last();
        QVERIFY2(text.startsWith(QStringLiteral("数据已经恢复!\n原有的数据已保存为：")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("恢复的数据未能升级到本程序的版本")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("升级前的数据已保存为")));
        QCOMPARE(copiesIn(env.dir() + QStringLiteral("dat")), QStringList{safety});
        QCOMPARE(db::Schema::version(db::Connection::main()), 0);
    }

    // A rekey that fails with the key unchanged keeps no copy of the database.
    void failedRekeyKeepsNoCopy_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("re-encryption out of disk") << QStringLiteral("journal");
        QTest::newRow("old secrets cannot be kept") << QStringLiteral("secrets");
    }
    void failedRekeyKeepsNoCopy() {
        QFETCH(QString, where);
        TestEnv env(false);
        const QString secrets = env.dir() + QStringLiteral("Marvolt.secrets");
        const QString key = KeyOf(secrets);
        const QByteArray before = FileBytes(secrets);
        Installation::Report r;
        if (where == QLatin1String("journal")) {
            FileFault::failEngineWritesAfter(QFileInfo(env.dbFile()).size() / 2, ENOSPC,
                                             QStringLiteral("dat/derozir.ivi-journal"));
            r = Installation::rekey(env.dir());
            FileFault::failEngineWritesAfter(-1);
        } else {
            // Room for the safety copy, none for the kept secrets.
            WholeFile::failWritesAfter(QFileInfo(env.dbFile()).size(), ENOSPC);
            r = Installation::rekey(env.dir());
            WholeFile::failWritesAfter(-1);
        }
        QVERIFY(!r.ok);
        QVERIFY2(r.text.contains(QStringLiteral("the key is unchanged")), qPrintable(r.text));
        QCOMPARE(FileBytes(secrets), before);
        QCOMPARE(copiesIn(env.dir() + QStringLiteral("dat")), QStringList());
        QVERIFY(SoundWith(env.dbFile(), key));
    }

    // An exit copy cut short by a kill is told by the start-up that completes,
    // also when the start-up before it ended early.
    void killedExitCopyIsToldByTheStartThatCompletes_data() {
        QTest::addColumn<QString>("interruption");
        QTest::newRow("refused upgrade") << QStringLiteral("upgrade");
        QTest::newRow("database missing") << QStringLiteral("missing");
        QTest::newRow("copy held over a minute") << QStringLiteral("copy");
    }
    void killedExitCopyIsToldByTheStartThatCompletes() {
        QFETCH(QString, interruption);
        TestEnv env(false);
        const QString backup = env.dir() + QStringLiteral("backup/");
        QVERIFY(QDir().mkpath(backup));
        const QString killed = backup + QStringLiteral("2024030514derozir.ivi.part-0a1b2c");
        write(killed, "partial");
        {
            std::unique_ptr<StepsForTest> failing;
            std::unique_ptr<OtherCopy> other;
            const QString moved = env.dir() + QStringLiteral("away.ivi");
            if (interruption == QLatin1String("upgrade")) {
                failing = std::make_unique<StepsForTest>(
                    QList<db::Schema::Step>{{1, QStringLiteral("insert into no_such_table values (1);")}});
                makeOlder(env);
            } else if (interruption == QLatin1String("missing")) {
                QVERIFY(QFile::rename(env.dbFile(), moved));
            } else {
                other = std::make_unique<OtherCopy>(env.dbFile(), env.dir() + QStringLiteral("other.ivi"));
                other->waitHeld();
                CopyWait::onWaiting([] { Clock::pin(Clock::now().addSecs(61)); });
            }
            TFormmain* m = StartMain();
            CopyWait::onWaiting({});
            QVERIFY(Shell::terminated());
            QVERIFY(!m->startupDone());
            QVERIFY(QFileInfo::exists(killed));
            QVERIFY(!env.prompts.last().contains(QStringLiteral("上次退出时的自动备份没有完成")));
            m->close();
            delete m;
            if (interruption == QLatin1String("missing"))
                QVERIFY(QFile::rename(moved, env.dbFile()));
            if (failing) {
                // The program that can upgrade it comes next: here, the database as built.
                failing.reset();
                db::Connection c;
                c.open(env.dbFile(), Secrets::databasePassword());
                db::Schema::setVersion(c, db::Schema::programVersion());
            }
            if (other)
                QVERIFY(other->finished());
        }
        Shell::reset();
        Clock::unpin();
        env.prompts.clear();
        TFormmain* m = started();
        QVERIFY(m->startupDone());
        QCOMPARE(env.prompts.texts().size(), 1);
        QVERIFY2(env.prompts.last().startsWith(QStringLiteral("上次退出时的自动备份没有完成")),
                 qPrintable(env.prompts.last()));
        QVERIFY(env.prompts.last().contains(QDir::toNativeSeparators(killed)));
        QVERIFY(!QFileInfo::exists(killed));
        m->close();
    }
};

MARVOLT_TEST(TstCopyFaults)
MARVOLT_TEST(TstWaitForCopies)
MARVOLT_TEST(TstCopyIsWhole)
MARVOLT_TEST(TstNoCopyLeftBehind)
#include "copies_test.moc"
