// Start-up on a full disk or a read-only file: the operator reads what is wrong
// and what to do, in Chinese, with the engine's text kept in the details; the
// start-up removes debt-statistics rows a killed program left.
#include "app/mainform.h"
#include "apptest.h"
#include "core/global.h"
#include "platform/db/clock.h"
#include "platform/db/connection.h"
#include "platform/db/schemaupgrade.h"
#include "platform/db/secrets.h"
#include "platform/db/wholefile.h"
#include "platform/ui/seams.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

namespace {
struct DiskFull {
    explicit DiskFull(qint64 bytes) { WholeFile::failWritesAfter(bytes); }
    ~DiskFull() { WholeFile::failWritesAfter(-1); }
};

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
};

MARVOLT_TEST(TstStartFaults)
#include "startfaults_test.moc"
