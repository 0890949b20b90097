// The error box of a failed statement and the modal seam's bookkeeping of
// intercepts.
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/ui/prompt.h"
#include "platform/ui/seams.h"
#include "support/registry.h"

#include <QDialog>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

class TstErrorBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What the operator reads follows the engine's result code (extended codes too).
    void saysWhatHappened_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("start");
        QTest::newRow("full") << SQLITE_FULL << u"磁盘空间已满"_s;
        QTest::newRow("read-only") << SQLITE_READONLY << u"数据库文件是只读的"_s;
        QTest::newRow("read-only, extended") << (SQLITE_READONLY | (1 << 8)) << u"数据库文件是只读的"_s;
        QTest::newRow("busy") << SQLITE_BUSY << u"数据库文件正被其他程序锁定"_s;
        QTest::newRow("locked") << SQLITE_LOCKED << u"数据库文件正被其他程序锁定"_s;
        QTest::newRow("corrupt") << SQLITE_CORRUPT << u"数据库文件已损坏"_s;
        QTest::newRow("not a database") << SQLITE_NOTADB << u"数据库文件已损坏"_s;
        QTest::newRow("disk i/o") << (SQLITE_IOERR | (3 << 8)) << u"读写数据库文件时发生磁盘错误"_s;
        QTest::newRow("constraint") << SQLITE_CONSTRAINT << u"数据不符合数据库的约束条件"_s;
        QTest::newRow("anything else") << SQLITE_ERROR << u"数据库操作失败"_s;
    }
    void saysWhatHappened() {
        QFETCH(int, code);
        QFETCH(QString, start);
        Prompt::Recorder rec;
        Prompt::DbErrorBox(db::DbError(u"engine says no"_s, u"insert into t values(1)"_s, code));
        QCOMPARE(rec.shown().size(), 1);
        const Prompt::Shown& s = rec.shown().first();
        QCOMPARE(s.kind, Prompt::Kind::Error);
        QVERIFY2(s.text.startsWith(start), qPrintable(s.text));
        QVERIFY(!s.text.contains(u"engine says no"_s));
        QVERIFY(s.details.contains(u"engine says no"_s));
        QVERIFY(s.details.contains(u"insert into t values(1)"_s));
    }

    // An error that is not the engine's (a text that is no number) keeps its own text.
    void conversionErrorKeepsItsText() {
        Prompt::Recorder rec;
        const bool ok = Prompt::Guarded([] { throw db::DbError(u"'12a' is not a valid integer value"_s); });
        QVERIFY(!ok);
        QCOMPARE(rec.shown().size(), 1);
        QCOMPARE(rec.shown().first().kind, Prompt::Kind::Error);
        QCOMPARE(rec.shown().first().text, u"'12a' is not a valid integer value"_s);
    }

    // A statement on a full file, run through Guarded: the box, no exception, and
    // the work after the statement is not done.
    void guardedWorkStopsAtTheError() {
        QTemporaryDir dir;
        db::Connection& c = db::Connection::main();
        c.open(dir.filePath(u"g.db"_s), u"k"_s, true);
        c.exec(u"create table t (v text)"_s);
        c.exec(u"pragma max_page_count=2"_s);
        Prompt::Recorder rec;
        bool after = false;
        const bool ok = Prompt::Guarded([&] {
            db::Query q;
            q.SQL.Add(u"insert into t values(:v)"_s);
            q.ParamByName(u"v"_s).setValue(QString(20000, QLatin1Char('x')));
            q.ExecSQL();
            after = true;
        });
        c.close();
        QVERIFY(!ok);
        QVERIFY(!after);
        QCOMPARE(rec.shown().size(), 1);
        QVERIFY(rec.shown().first().text.startsWith(u"磁盘空间已满"_s));
    }

    // An intercept can be withdrawn until a window uses it; the ones left are listed.
    void interceptsAreTracked() {
        Modal::clearIntercepts();
        const int a = Modal::intercept(u"QDialog"_s, [](QDialog*) {});
        const int b = Modal::intercept(u"QDialog"_s, [](QDialog* d) { d->accept(); });
        QCOMPARE(Modal::pendingIntercepts(), (QStringList{u"QDialog"_s, u"QDialog"_s}));
        QVERIFY(Modal::withdraw(a));
        QVERIFY(!Modal::withdraw(a));
        QDialog d;
        QCOMPARE(Modal::exec(&d), int(QDialog::Accepted)); // b answered
        QVERIFY(!Modal::withdraw(b));
        QVERIFY(Modal::pendingIntercepts().isEmpty());
        Modal::clearIntercepts();
    }
};

MARVOLT_TEST(TstErrorBox)
#include "errorbox_test.moc"
