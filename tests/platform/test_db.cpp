/*
 * Four test classes run here, one for the query layer on a real encrypted file and three for text
 * conversion, ini files and secrets. The query tests share a folder and a connection, but each
 * starts with an empty table t, so no test sees another's rows. A statement follows one path: text
 * into SQL, values through ParamByName, then ExecSQL or Open, and after Open the cursor and
 * fields. The ini and secrets tests write a file by hand and check what the classes make of it.
 */
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/inifile.h"
#include "platform/db/query.h"
#include "platform/db/secrets.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "support/registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using db::Query;

// The query layer over a scratch encrypted database.
class TstQuery : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Declared after dir_ and so destroyed before it: the connection object is gone when the
    // folder is removed.
    db::Connection con_;

private Q_SLOTS:
    // Qt Test calls this before each test slot, and cleanup after it.
    void init() {
        // The folder outlives a single test, so the previous file has to go first; otherwise
        // "create table t" would meet a table that is already there.
        QFile::remove(dir_.filePath("t.db"));
        // The last argument allows a new file to be made; without it, opening a missing file
        // throws, as wrongKeyAndMissingFile checks.
        con_.open(dir_.filePath("t.db"), "k1", true);
        // A new file restarts autoincrement, so the first rows get iid 1, 2, 3, which
        // cursorAndLocate counts on. The nocase collation on Name is what textComparesWithoutCase
        // depends on.
        con_.exec("create table t (iid integer primary key autoincrement, Name text collate nocase, "
                  "Amount real, Born datetime, Pic blob)");
    }
    void cleanup() { con_.close(); }

    // Case is ignored in three places: columns in the SQL, parameters (":NaMe" is set as "name")
    // and fields of the result.
    void namesIgnoreCase() {
        Query ins(&con_);
        ins.SQL.Add("insert into t (name, amount) values (:NaMe, :amt)");
        ins.ParamByName("name").setValue(QStringLiteral("张三"));
        ins.ParamByName("AMT").setValue(1.5);
        ins.ExecSQL();
        Query q(&con_);
        q.SQL.Add("select * from t where name=:N");
        q.ParamByName("n").setValue(QStringLiteral("张三"));
        q.Open();
        QCOMPARE(q.RecordCount(), 1);
        QCOMPARE(q.FieldByName("NAME").AsString(), QStringLiteral("张三"));
        QCOMPARE(q.FieldByName("amount").AsFloat(), 1.5);
        // An unknown field name throws instead of reading as an empty value.
        QVERIFY_THROWS_EXCEPTION(db::DbError, q.FieldByName("nosuch"));
    }

    // A date without a time is stored with midnight, so both kinds of value have the same
    // 19-character form.
    void dateTimesStoredInOneForm() {
        Query ins(&con_);
        ins.SQL.Add("insert into t (born) values (:d)");
        ins.ParamByName("d").setValue(QDate(2024, 3, 5));
        ins.ExecSQL();
        ins.SQL.Clear();
        ins.SQL.Add("insert into t (born) values (:d)");
        ins.ParamByName("d").setValue(QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7)));
        ins.ExecSQL();
        Query raw(&con_);
        // The cast yields the stored characters themselves, not the date-time that the query layer
        // makes of a datetime column.
        raw.SQL.Add("select cast(born as text) as b from t order by iid");
        raw.Open();
        QCOMPARE(raw.FieldByName("b").AsString(), QStringLiteral("2024-03-05 00:00:00"));
        raw.Next();
        QCOMPARE(raw.FieldByName("b").AsString(), QStringLiteral("2024-03-05 09:05:07"));
        // Range tests compare with bound date-times.
        Query q(&con_);
        // With fixed-width text, text order is time order: "2024-03-05 00:00:00" sorts before
        // "2024-03-05 09:05:07". The second row equals the bound value and "<" leaves it out,
        // hence one row.
        q.SQL.Add("select * from t where born < :x order by iid");
        q.ParamByName("x").setValue(QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7)));
        q.Open();
        QCOMPARE(q.RecordCount(), 1);
        QCOMPARE(q.FieldByName("born").AsDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        // AsString drops a midnight time, while Value below still holds a full QDateTime.
        QCOMPARE(q.FieldByName("born").AsString(), QStringLiteral("2024-03-05"));
        QCOMPARE(q.FieldByName("born").Value().typeId(), int(QMetaType::QDateTime));
    }

    void blobsAndLastInsert() {
        // The explicit length 8 keeps the zero byte and what follows; taken as a C string, the
        // data would end after two bytes.
        QByteArray bytes("\xff\xd8\x00\x01jpeg", 8);
        Query ins(&con_);
        ins.SQL.Add("insert into t (pic) values (:p)");
        ins.ParamByName("p").setValue(bytes);
        ins.ExecSQL();
        // iid is an integer primary key, so SQLite's row id is the iid of the row just inserted.
        const qint64 id = con_.lastInsertRowId();
        Query q(&con_);
        q.SQL.Add("select pic from t where iid=:i");
        q.ParamByName("i").setValue(id);
        q.Open();
        QCOMPARE(q.FieldByName("pic").AsBytes(), bytes);
    }

    void cursorAndLocate() {
        for (int i = 1; i <= 3; ++i)
            con_.exec(QStringLiteral("insert into t (name, amount) values ('n%1', %1)").arg(i));
        Query q(&con_);
        q.SQL.Add("select * from t order by iid");
        q.Open();
        QStringList seen;
        for (q.First(); !q.Eof(); q.Next()) seen << q.FieldByName("name").AsString();
        QCOMPARE(seen, (QStringList{"n1", "n2", "n3"}));
        // A match moves the cursor, so the next field read comes from row 2.
        QVERIFY(q.Locate("iid", 2));
        QCOMPARE(q.FieldByName("name").AsString(), QStringLiteral("n2"));
        QVERIFY(!q.Locate("iid", 9));
        q.Close();
        QVERIFY(!q.Active());
        // A closed query counts 0 rows instead of failing.
        QCOMPARE(q.RecordCount(), 0);
    }

    // The second SQL text equals the first, so it is the clearing and adding, not a difference in
    // wording, that drops the value.
    void changedSqlForgetsParameters() {
        con_.exec("insert into t (name) values ('a')");
        Query q(&con_);
        q.SQL.Add("select * from t where name=:n");
        q.ParamByName("n").setValue("a");
        q.Open();
        QCOMPARE(q.RecordCount(), 1);
        q.Close();
        q.SQL.Clear();
        q.SQL.Add("select * from t where name=:n");
        // An unbound parameter is null in SQLite, and "name = null" is true for no row, hence 0.
        q.Open(); // the old value is not bound again
        QCOMPARE(q.RecordCount(), 0);
    }

    void errorsCarrySql() {
        Query q(&con_);
        q.SQL.Add("select * from nosuchtable");
        try {
            q.Open();
            QFAIL("no error");
        } catch (const db::DbError& e) {
            // text() includes the statement; message() is checked for the engine's reason, which
            // names the table.
            QVERIFY(e.text().contains("select * from nosuchtable"));
            QVERIFY(e.message().contains("nosuchtable"));
        }
    }

    void transactionRollsBackUnlessCommitted() {
        {
            // The inner blocks matter: leaving the first one destroys the transaction without a
            // commit, which undoes 'x' before 'y' is inserted.
            db::Transaction t(con_);
            con_.exec("insert into t (name) values ('x')");
        }
        {
            db::Transaction t(con_);
            con_.exec("insert into t (name) values ('y')");
            t.commit();
        }
        Query q(&con_);
        q.SQL.Add("select name from t");
        q.Open();
        QCOMPARE(q.RecordCount(), 1);
        QCOMPARE(q.FieldByName("name").AsString(), QStringLiteral("y"));
    }

    void textComparesWithoutCase() {
        con_.exec("insert into t (name) values ('Admin')");
        Query q(&con_);
        // The comparison takes its collation from the name column, so "ADMIN" finds 'Admin'.
        q.SQL.Add("select count(*) as c from t where name=:n");
        q.ParamByName("n").setValue("ADMIN");
        q.Open();
        QCOMPARE(q.FieldByName("c").AsInteger(), 1);
    }

    void wrongKeyAndMissingFile() {
        con_.close();
        db::Connection c;
        QVERIFY_THROWS_EXCEPTION(db::DbError, c.open(dir_.filePath("t.db"), "wrong"));
        QVERIFY(!c.isOpen());
        QVERIFY_THROWS_EXCEPTION(db::DbError, c.open(dir_.filePath("missing.db"), "k1"));
        // SQLite by default creates a file it cannot find, so the refusal must also leave nothing
        // on the disk.
        QVERIFY(!QFile::exists(dir_.filePath("missing.db")));
        QFile junk(dir_.filePath("junk.db"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        QVERIFY_THROWS_EXCEPTION(db::DbError, c.open(dir_.filePath("junk.db"), "k1"));
        QFile check(dir_.filePath("junk.db"));
        QVERIFY(check.open(QIODevice::ReadOnly));
        QCOMPARE(check.readAll(), QByteArray(4096, 'x')); // not touched
        // Opening with the right key shows that the failed attempt did no harm to the file.
        con_.open(dir_.filePath("t.db"), "k1");
    }
};

// Delphi-style text forms of dates and numbers.
class TstTextForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dateTimeToStr_data() {
        QTest::addColumn<QDateTime>("dt");
        QTest::addColumn<QString>("text");
        QTest::newRow("date only") << QDateTime(QDate(2024, 3, 5), QTime(0, 0)) << "2024-03-05";
        QTest::newRow("one-digit hour") << QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7)) << "2024-03-05 9:05:07";
        QTest::newRow("afternoon") << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)) << "2024-12-31 23:59:59";
    }
    void dateTimeToStr() {
        QFETCH(QDateTime, dt);
        QFETCH(QString, text);
        QCOMPARE(DateTimeToStr(dt), text);
        // The round trip holds for the short form too: "2024-03-05" reads back as midnight.
        QCOMPARE(StrToDateTime(text), dt);
    }
    void strToDateTimeRefuses() {
        // Well-formed text with an impossible month, day or hour is refused, not rolled over into
        // the next one. The Def form reports this with an invalid date-time, StrToDateTime with an
        // exception.
        for (const char* s : {"", "2024-13-01", "2024-02-30", "abc", "2024-03-05 25:00:00"})
            QVERIFY2(!StrToDateTimeDef(QString::fromLatin1(s)).isValid(), s);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, StrToDateTime("x"));
    }
    void floatToStr_data() {
        QTest::addColumn<double>("v");
        QTest::addColumn<QString>("text");
        QTest::newRow("int") << 100.0 << "100";
        QTest::newRow("half") << 1.5 << "1.5";
        QTest::newRow("tenth") << 0.1 << "0.1";
        QTest::newRow("neg") << -2.25 << "-2.25";
        QTest::newRow("zero") << 0.0 << "0";
        // Fifteen significant digits are kept, which also lets 0.1 print without its binary
        // remainder.
        QTest::newRow("third") << 1.0 / 3 << "0.333333333333333";
        QTest::newRow("big") << 1e20 << "1E+20";
    }
    void floatToStr() {
        QFETCH(double, v);
        QFETCH(QString, text);
        QCOMPARE(FloatToStr(v), text);
    }
    // The whole text must be an integer; a valid start such as the 12 in "12a" is not enough.
    void integers() {
        QVERIFY(TryStrToInt("123"));
        QVERIFY(TryStrToInt("-5"));
        QVERIFY(!TryStrToInt("12a"));
        QVERIFY(!TryStrToInt(""));
        QVERIFY(!TryStrToInt("1.5"));
    }
};

// The ini file as the profile routines read and write it.
class TstIniFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void garbageAndCase() {
        QTemporaryDir d;
        const QString p = d.filePath("a.ini");
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Lines without a key or an equals sign must not disturb their neighbours. key0 stands
        // before any section, so asking for it in judge gives the default, and the blanks around
        // kwt are trimmed.
        f.write("garbage line\nkey0=before any section\n[judge]\nStr_Tqs=5\n???\n=novalue\nstrjczy = kwt \n[other]\nx=1\n");
        f.close();
        IniFile ini(p);
        QCOMPARE(ini.ReadString("JUDGE", "str_tqs", "0"), QStringLiteral("5"));
        QCOMPARE(ini.ReadString("judge", "strjczy", ""), QStringLiteral("kwt"));
        QCOMPARE(ini.ReadString("judge", "key0", "def"), QStringLiteral("def"));
        QCOMPARE(ini.ReadString("judge", "missing", "def"), QStringLiteral("def"));
        QVERIFY(ini.WriteString("Judge", "strautopath", "/tmp/b"));
        // A second object on the same path shows that the write reached the file and left the
        // other section intact.
        IniFile again(p);
        QCOMPARE(again.ReadString("judge", "strautopath", ""), QStringLiteral("/tmp/b"));
        QCOMPARE(again.ReadString("other", "x", ""), QStringLiteral("1"));
        QFile g(p);
        QVERIFY(g.open(QIODevice::ReadOnly));
        const QByteArray text = g.readAll();
        QVERIFY(text.contains("[judge]"));
        QVERIFY(!text.contains("[Judge]")); // the existing spelling is kept
    }
};

// Secrets are read only from an owner-only file; passwords are kept as hashes.
class TstSecrets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ownerOnlyFile() {
        // The environment variable takes precedence over the file, so it must be unset for the
        // file's value to show.
        qunsetenv("MARVOLT_DB_PASSWORD");
        QTemporaryDir d;
        const QString p = d.filePath("s.ini");
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[secrets]\ndb_password=abc\nadmin_password=7\n");
        f.close();
        // One read bit for others is enough for the file to be refused: the password stays empty
        // although the file holds one.
        QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        Secrets::load(p);
        QVERIFY(Secrets::databasePassword().isEmpty());
        QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        Secrets::load(p);
        QCOMPARE(Secrets::databasePassword(), QStringLiteral("abc"));
        QCOMPARE(Secrets::adminFactoryPassword(), QStringLiteral("7"));
        // The variable is looked up on each call, so it takes effect without another load.
        qputenv("MARVOLT_DB_PASSWORD", "fromenv");
        QCOMPARE(Secrets::databasePassword(), QStringLiteral("fromenv"));
        qunsetenv("MARVOLT_DB_PASSWORD");
    }
    void hashes() {
        const QString h = PasswordHash::hash("1234");
        // An Argon2 string carries its own salt and cost settings, so verify needs just the string
        // and the password.
        QVERIFY(h.startsWith("$argon2id$"));
        QVERIFY(!h.contains("1234"));
        QVERIFY(PasswordHash::verify(h, "1234"));
        QVERIFY(!PasswordHash::verify(h, "1235"));
        // An empty stored hash matches nothing, not even an empty password.
        QVERIFY(!PasswordHash::verify("", ""));
        QVERIFY(!PasswordHash::verify("1234", "1234")); // a clear-text value is never accepted
    }
};

MARVOLT_TEST(TstQuery)
MARVOLT_TEST(TstTextForms)
MARVOLT_TEST(TstIniFile)
MARVOLT_TEST(TstSecrets)
#include "test_db.moc"
