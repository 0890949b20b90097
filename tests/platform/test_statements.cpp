// Prepared statements kept per connection, date cells read by position in one
// time spec, Locate against each row's own cell, and grid columns resolved per
// result.
#include "platform/db/clock.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/textfmt.h"
#include "platform/ui/querymodel.h"
#include "support/registry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <ctime>

using db::Query;

namespace {
// Sets TZ for the life of the object (the layer must not depend on it).
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneScope() {
        if (had_)
            qputenv("TZ", old_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool had_;
    QByteArray old_;
};
} // namespace

class TstStatements : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    db::Connection con_;

    QString path() const { return dir_.filePath("s.db"); }

private Q_SLOTS:
    void init() {
        QFile::remove(path());
        con_.open(path(), "k1", true);
        con_.exec("create table t (iid integer primary key autoincrement, Name text collate nocase, "
                  "Amount real, Born datetime)");
        con_.exec("insert into t (name, amount, born) values ('a', 1, '2024-03-05 00:00:00'), "
                  "('b', 2, '2024-03-06 09:05:07'), ('c', 3, null)");
    }
    void cleanup() {
        Clock::unpin();
        con_.close();
    }

    // The same text run again binds its new values; a changed text forgets the old ones.
    void sameTextRunsAgainWithNewValues() {
        Query q(&con_);
        QStringList seen;
        for (const char* name : {"a", "B", "c", "zz"}) {
            q.Close();
            q.SQL.Clear();
            q.SQL.Add("select amount from t where name= :NAME");
            q.ParamByName("name").setValue(QString::fromLatin1(name));
            q.Open();
            seen << (q.IsEmpty() ? QStringLiteral("-") : q.FieldByName("amount").AsString());
        }
        QCOMPARE(seen, (QStringList{"1", "2", "3", "-"}));
        // Values of a statement are not carried into the next run of the same text.
        q.Close();
        q.SQL.Clear();
        q.SQL.Add("select amount from t where name= :NAME");
        q.Open();
        QVERIFY(q.IsEmpty());
        // Two queries with one text, the first still open, read their own rows.
        Query a(&con_), b(&con_);
        for (auto [query, name] : {std::pair{&a, "a"}, std::pair{&b, "b"}}) {
            query->SQL.Add("select * from t where name= :n");
            query->ParamByName("n").setValue(QString::fromLatin1(name));
            query->Open();
        }
        QCOMPARE(a.FieldByName("amount").AsFloat(), 1.0);
        QCOMPARE(b.FieldByName("amount").AsFloat(), 2.0);
    }

    // A result once read holds no lock: another connection writes at once.
    void readResultHoldsNoLock() {
        Query q(&con_);
        q.SQL.Add("select * from t order by iid");
        q.Open();
        QCOMPARE(q.RecordCount(), 3);
        db::Connection other;
        other.open(path(), "k1");
        QElapsedTimer t;
        t.start();
        other.exec("insert into t (name) values ('d')");
        QVERIFY2(t.elapsed() < 1000, "the writer waited for a lock");
        Query r(&con_);
        r.SQL.Add("select count(*) as n from t");
        r.Open();
        QCOMPARE(r.FieldByName("n").AsInteger(), 4);
        // A failed statement leaves nothing held either.
        Query bad(&con_);
        bad.SQL.Add("insert into nosuch values (1)");
        QVERIFY_THROWS_EXCEPTION(db::DbError, bad.ExecSQL());
        other.exec("insert into t (name) values ('e')");
    }

    // A kept statement follows a change of its table; many texts do not exhaust the cache.
    void schemaChangesAndManyTexts() {
        Query q(&con_);
        q.SQL.Add("select * from t order by iid");
        q.Open();
        QCOMPARE(q.FieldCount(), 4);
        q.Close();
        con_.exec("alter table t add column Extra text");
        con_.exec("update t set extra = 'x' || iid");
        q.Open();
        QCOMPARE(q.FieldCount(), 5);
        QCOMPARE(q.FieldByName("EXTRA").AsString(), QStringLiteral("x1"));
        for (int i = 0; i < 300; ++i) {
            Query n(&con_);
            n.SQL.Add(QStringLiteral("select %1 + amount as v from t where iid = 1").arg(i));
            n.Open();
            QCOMPARE(n.FieldByName("v").AsInteger(), i + 1);
        }
        q.Open();
        QCOMPARE(q.RecordCount(), 3);
    }

    // Date cells keep their wall-clock value whatever the system zone says,
    // also at an hour a daylight-saving change skips; the values read, parsed and
    // taken from the clock are of one kind and compare equal.
    void datesIgnoreTheSystemZone() {
        ZoneScope zone("Europe/Berlin");
        con_.exec("insert into t (name, born) values ('gap', '2024-03-31 02:30:00')");
        Query q(&con_);
        q.SQL.Add("select * from t where name='gap'");
        q.Open();
        QCOMPARE(q.FieldByName("born").AsString(), QStringLiteral("2024-03-31 2:30:00"));
        const QDateTime read = q.FieldByName("born").AsDateTime();
        QCOMPARE(read.time(), QTime(2, 30));
        QCOMPARE(read, StrToDateTime("2024-03-31 2:30"));
        QCOMPARE(read, WallClock(QDate(2024, 3, 31), QTime(2, 30)));
        Clock::pin(WallClock(QDate(2024, 3, 31), QTime(2, 30)));
        QCOMPARE(Clock::now(), read);
        QCOMPARE(Clock::now().time(), QTime(2, 30));
        // Bound back, the value is stored as it was read.
        Query u(&con_);
        u.SQL.Add("select count(*) as n from t where born = :b");
        u.ParamByName("b").setValue(read);
        u.Open();
        QCOMPARE(u.FieldByName("n").AsInteger(), 1);
        // Differences are plain wall-clock differences (no hour lost to the change).
        QCOMPARE(StrToDateTime("2024-03-31 00:00").secsTo(StrToDateTime("2024-03-31 04:00")), 4 * 3600);
    }

    // The stored form is read by position; other accepted forms still read; the rest is no date.
    void storedCells_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QDateTime>("value");
        QTest::newRow("midnight") << QByteArray("2024-03-05 00:00:00") << "2024-03-05" << WallClock(QDate(2024, 3, 5));
        QTest::newRow("time") << QByteArray("2024-12-31 23:59:59") << "2024-12-31 23:59:59"
                              << WallClock(QDate(2024, 12, 31), QTime(23, 59, 59));
        QTest::newRow("one-digit hour") << QByteArray("2024-03-05 09:05:07") << "2024-03-05 9:05:07"
                                        << WallClock(QDate(2024, 3, 5), QTime(9, 5, 7));
        QTest::newRow("date alone") << QByteArray("2024-3-5") << "2024-03-05" << WallClock(QDate(2024, 3, 5));
        QTest::newRow("slashes, T") << QByteArray(" 2024/03/05T9:05 ") << "2024-03-05 9:05:00"
                                    << WallClock(QDate(2024, 3, 5), QTime(9, 5));
        QTest::newRow("fraction") << QByteArray("2024-03-05 09:05:07.250") << "2024-03-05 9:05:07"
                                  << WallClock(QDate(2024, 3, 5), QTime(9, 5, 7));
        QTest::newRow("no such day") << QByteArray("2024-02-30 00:00:00") << "2024-02-30 00:00:00" << QDateTime();
        QTest::newRow("hour 24") << QByteArray("2024-02-03 24:00:00") << "2024-02-03 24:00:00" << QDateTime();
        QTest::newRow("text") << QByteArray("明天") << "明天" << QDateTime();
        QTest::newRow("empty") << QByteArray("") << "" << QDateTime();
        QTest::newRow("five-digit year") << QByteArray("20240-03-05") << "20240-03-05" << QDateTime();
        QTest::newRow("three-digit month") << QByteArray("2024-003-05") << "2024-003-05" << QDateTime();
        QTest::newRow("T without time") << QByteArray("2024-03-05T") << "2024-03-05T" << QDateTime();
    }
    void storedCells() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, shown);
        QFETCH(QDateTime, value);
        QCOMPARE(StoredDateTimeToStr(stored.constData(), int(stored.size())), shown);
        QCOMPARE(StoredDateTime(stored.constData(), int(stored.size())), value);
        QCOMPARE(StrToDateTimeDef(QString::fromUtf8(stored)), value);
        if (value.isValid())
            QCOMPARE(StorageDateTime(value.date(), value.time()),
                     value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }

    // The engine normalises date cells for set-based copies.
    void storedDateTimeInSql() {
        Query q(&con_);
        q.SQL.Add("select storeddatetime('2024-3-5') as a, storeddatetime('') as b, storeddatetime(5) as c,"
                  " storeddatetime('2024-03-05 09:05:07') as d, storeddatetime(null) as e");
        q.Open();
        QCOMPARE(q.FieldByName("a").AsString(), QStringLiteral("2024-03-05 00:00:00"));
        QVERIFY(q.FieldByName("b").IsNull());
        QVERIFY(q.FieldByName("c").IsNull());
        QCOMPARE(q.FieldByName("d").AsString(), QStringLiteral("2024-03-05 09:05:07"));
        QVERIFY(q.FieldByName("e").IsNull());
        Query bad(&con_);
        bad.SQL.Add("select storeddatetime('2024-02-30') as x");
        try {
            bad.Open();
            QFAIL("no error");
        } catch (const db::DbError& e) {
            QVERIFY(e.message().contains("'2024-02-30' is not a valid date and time"));
        }
    }

    // Locate compares each row's own cell, not the current row's.
    void locateLooksAtEachRow() {
        Query q(&con_);
        q.SQL.Add("select * from t order by iid");
        q.Open();
        q.Last();
        QVERIFY(q.Locate("name", QStringLiteral("c")));
        QCOMPARE(q.RecNo(), 3);
        QVERIFY(q.Locate("born", QDate(2024, 3, 6)) == false); // that day has a time of day
        QVERIFY(q.Locate("born", WallClock(QDate(2024, 3, 6), QTime(9, 5, 7))));
        QCOMPARE(q.FieldByName("name").AsString(), QStringLiteral("b"));
        QVERIFY(q.Locate("born", QDate(2024, 3, 5)));
        QCOMPARE(q.RecNo(), 1);
        QVERIFY(q.Locate("born", QStringLiteral("2024-03-06 9:05:07")));
        QCOMPARE(q.RecNo(), 2);
        QVERIFY(q.Locate("born", QVariant()));
        QCOMPARE(q.RecNo(), 3);
        QVERIFY(q.Locate("amount", 2));
        QCOMPARE(q.RecNo(), 2);
        QVERIFY(!q.Locate("name", QStringLiteral("zz")));
    }

    // Declared grid columns follow the fields by name when the result's column order changes.
    void gridColumnsFollowEachResult() {
        Query q(&con_);
        QueryModel m(&q);
        GridColumn name, born;
        name.field = "NAME";
        born.field = "born";
        m.setColumns({born, name});
        q.SQL.Add("select name, born from t order by iid");
        q.Open();
        QCOMPARE(m.displayText(1, 0), QStringLiteral("2024-03-06 9:05:07"));
        QCOMPARE(m.displayText(1, 1), QStringLiteral("b"));
        q.Close();
        q.SQL.Clear();
        q.SQL.Add("select born, amount, name from t order by iid");
        q.Open();
        QCOMPARE(m.displayText(0, 0), QStringLiteral("2024-03-05"));
        QCOMPARE(m.displayText(0, 1), QStringLiteral("a"));
        q.Close();
        q.SQL.Clear();
        q.SQL.Add("select amount from t order by iid");
        q.Open();
        QCOMPARE(m.displayText(0, 0), QString()); // the field is not in this result
    }
};

MARVOLT_TEST(TstStatements)
#include "test_statements.moc"
