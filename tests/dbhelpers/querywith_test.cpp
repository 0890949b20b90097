#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "support/registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using db::Query;

// The one-call forms of the query component over a scratch database.
class TstQueryWith : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    db::Connection con_;

private Q_SLOTS:
    void init() {
        QFile::remove(dir_.filePath("w.db"));
        con_.open(dir_.filePath("w.db"), "k1", true);
        con_.exec("create table t (iid integer primary key autoincrement, name text collate nocase, amount real, "
                  "born datetime)");
    }
    void cleanup() { con_.close(); }

    // Names bind without regard to case and with or without the colon; the
    // count of changed rows comes back; values reach SQL as values.
    void bindsByNameAndCountsRows() {
        Query q(&con_);
        QCOMPARE(q.ExecWith("insert into t (name, amount, born) values (:NaMe, :amt, :born)",
                            {{"name", QStringLiteral("张三")}, {":AMT", 1.5}, {"Born", QDate(2024, 3, 5)}}),
                 1);
        QCOMPARE(q.ExecWith("insert into t (name, amount) values (:name, :amt)",
                            {{"name", QStringLiteral("x'); drop table t; --")}, {"amt", 2}}),
                 1);
        QCOMPARE(q.ExecWith("update t set amount = amount + 1"), 2);
        q.OpenWith("select * from t where name = :N and born < :d",
                   {{"n", QStringLiteral("张三")}, {"D", QDateTime(QDate(2024, 3, 5), QTime(1, 0))}});
        QCOMPARE(q.RecordCount(), 1);
        QCOMPARE(q.FieldByName("amount").AsFloat(), 2.5);
        QCOMPARE(q.FieldByName("born").AsDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        q.OpenWith("select name from t order by iid");
        QCOMPARE(q.RecordCount(), 2);
        q.Last();
        QCOMPARE(q.FieldByName("name").AsString(), QStringLiteral("x'); drop table t; --"));
    }

    // A value of the previous statement is not carried into the next one: a
    // parameter left out is NULL, whether the text came from the long form or
    // from an earlier call.
    void forgetsEarlierValues() {
        Query q(&con_);
        q.ExecWith("insert into t (name) values (:name)", {{"name", QStringLiteral("a")}});
        q.SQL.Clear();
        q.SQL.Add("select * from t where name = :name");
        q.ParamByName("name").setValue(QStringLiteral("a"));
        q.Open();
        QCOMPARE(q.RecordCount(), 1);
        q.OpenWith("select * from t where name = :name");
        QCOMPARE(q.RecordCount(), 0);
        q.OpenWith("select :name is null as n");
        QCOMPARE(q.FieldByName("n").AsInteger(), 1);
    }

    // An open result is closed first, also when the next statement fails; the
    // error names the statement.
    void closesBeforeRunning() {
        Query q(&con_);
        q.ExecWith("insert into t (name) values ('a')");
        q.OpenWith("select * from t");
        QVERIFY(q.Active());
        QCOMPARE(q.ExecWith("delete from t where name = :n", {{"n", QStringLiteral("A")}}), 1);
        QVERIFY(!q.Active());
        q.OpenWith("select * from t");
        try {
            q.OpenWith("select * from nosuch where x = :x", {{"x", 1}});
            QFAIL("no error");
        } catch (const db::DbError& e) {
            QVERIFY(e.sql().contains("nosuch"));
        }
        QVERIFY(!q.Active());
    }
};
MARVOLT_TEST(TstQueryWith)
#include "querywith_test.moc"
