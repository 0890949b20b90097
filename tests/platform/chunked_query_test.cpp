// A query that reads its rows in chunks (lists of a whole history): the rows,
// their order, names and types are those of a query read at once, whatever
// reads them (a grid's scrolling, the cursor, RecordCount, Locate, sorting), and
// no statement stays open between chunks.
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/querymodel.h"
#include "support/registry.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using db::Query;

namespace {
// Every row as "iid:name:born" in the query's order, read with the cursor.
QStringList Rows(Query& q) {
    QStringList out;
    for (q.First(); !q.Eof(); q.Next())
        out << q.FieldByName("iid").AsString() + ":" + q.FieldByName("name").AsString() + ":" +
                   q.FieldByName("born").AsString();
    return out;
}
} // namespace

class TstChunkedQuery : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    db::Connection con_;

    // Rows as read at once, for comparison.
    QStringList whole(const QString& sql) {
        Query q(&con_);
        q.OpenWith(sql);
        return Rows(q);
    }

private Q_SLOTS:
    void init() {
        QFile::remove(dir_.filePath("c.db"));
        con_.open(dir_.filePath("c.db"), "k1", true);
        con_.exec("create table t (iid integer primary key autoincrement, Name text collate nocase, Born datetime);"
                  "with recursive s(i) as (select 1 union all select i+1 from s where i<1000) "
                  "insert into t(Name, Born) select 'n'||(i%37), '2024-01-01 '||substr('0'||(i%24),-2)||':00:00' "
                  "from s;");
    }
    void cleanup() { con_.close(); }

    // By iid and by position: the first chunk, then everything through each
    // way of reading on, equal to the rows read at once.
    void readsOnAsNeeded_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("by iid") << "select * from t  order by iid ";
        QTest::newRow("by position") << "select * from t order by name, iid";
    }
    void readsOnAsNeeded() {
        QFETCH(QString, sql);
        const QStringList expected = whole(sql);
        QCOMPARE(expected.size(), 1000);
        struct Way {
            const char* name;
            std::function<void(Query&)> read;
        };
        const Way ways[] = {
            {"cursor", [](Query& q) { (void)Rows(q); }},
            {"RecordCount", [](Query& q) { QCOMPARE(q.RecordCount(), 1000); }},
            {"Last", [](Query& q) { q.Last(); }},
            {"Locate", [](Query& q) { QVERIFY(q.Locate("iid", 990)); }},
            {"setRecNo", [](Query& q) { q.setRecNo(1000); }},
        };
        for (const Way& w : ways) {
            Query q(&con_);
            q.setChunkRows(100);
            q.OpenWith(sql);
            QCOMPARE(q.loadedRows(), 100);
            QVERIFY(q.canFetchMore());
            QVERIFY(q.FieldByName("born").isDateTime()); // names and types as read at once
            QCOMPARE(q.FieldByName("born").AsDateTime().date(), QDate(2024, 1, 1));
            // The count without reading the rows.
            QCOMPARE(q.totalRows(), 1000);
            QCOMPARE(q.loadedRows(), 100);
            w.read(q);
            // Last on a list read by iid reads the last chunk by key and nothing before it.
            const bool last = QByteArray(w.name) == "Last";
            const bool byKey = last && sql.contains("order by iid");
            QVERIFY2(q.loadedRows() == (byKey ? 100 : 1000) || QByteArray(w.name) == "Locate", w.name);
            if (last)
                QCOMPARE(q.FieldByName("iid").AsString() + ":" + q.FieldByName("name").AsString() + ":" +
                             q.FieldByName("born").AsString(),
                         expected.last());
            q.fetchAll();
            QVERIFY(!q.canFetchMore());
            QCOMPARE(Rows(q), expected);
        }
    }

    // A grid shows the rows read; scrolling asks for the next ones, which arrive
    // as inserted rows (no reset), and sorting by a title sorts every row.
    void gridFetchesAsItScrolls() {
        Query q(&con_);
        q.setChunkRows(100);
        DBGrid grid;
        grid.bind(&q);
        q.OpenWith("select * from t  order by iid ");
        QueryModel* m = grid.queryModel();
        QCOMPARE(m->rowCount(), 100);
        QVERIFY(m->canFetchMore({}));
        QSignalSpy inserted(m, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(m, &QAbstractItemModel::modelReset);
        m->fetchMore({});
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(reset.size(), 0);
        QVERIFY(m->rowCount() > 100);
        QCOMPARE(m->displayText(150, 0), QStringLiteral("151"));
        grid.sortByColumn(0, false); // iid ascending again: every row
        grid.sortByColumn(0, false); // descending
        QCOMPARE(m->rowCount(), 1000);
        QCOMPARE(m->displayText(0, 0), QStringLiteral("1000"));
        // Clicking a row beyond those read reads on to it.
        q.setChunkRows(100);
        q.OpenWith("select * from t where iid <= 500 order by name");
        grid.clickRow(450);
        QCOMPARE(q.currentRow(), 450);
    }

    // Between chunks the table changes (other workstations): rows added after
    // the last read show at the end, a deleted row that was not read yet is
    // missing, no row shows twice.
    void changesBetweenChunks() {
        Query q(&con_);
        q.setChunkRows(100);
        q.OpenWith("select * from t  order by iid ");
        con_.exec("delete from t where iid = 500; insert into t(Name, Born) values ('new', null);");
        QCOMPARE(q.RecordCount(), 1000);
        QStringList ids;
        for (q.First(); !q.Eof(); q.Next())
            ids << q.FieldByName("iid").AsString();
        QCOMPARE(ids.removeDuplicates(), 0);
        QVERIFY(!ids.contains("500"));
        QCOMPARE(ids.last(), QStringLiteral("1001"));
    }

    // No statement holds the database between chunks: another connection writes.
    void holdsNoLockBetweenChunks() {
        Query q(&con_);
        q.setChunkRows(100);
        q.OpenWith("select * from t  order by iid ");
        QVERIFY(q.canFetchMore());
        db::Connection other;
        other.open(dir_.filePath("c.db"), "k1");
        other.exec("begin immediate; update t set name='x' where iid=999; commit;");
        q.Last();
        QCOMPARE(q.FieldByName("iid").AsInteger(), 1000);
        QVERIFY(q.Locate("iid", 999));
        QCOMPARE(q.FieldByName("name").AsString(), QStringLiteral("x"));
    }

    // A list read from its end: the last chunk, on its last row; the rows
    // before it come in front as the grid reaches its top, the current record
    // staying current; whatever needs every row reads them all.
    void readFromTheEnd() {
        Query q(&con_);
        q.setChunkRows(100);
        q.setReadFromEnd(true);
        DBGrid grid;
        grid.bind(&q);
        grid.resize(400, 300);
        grid.show();
        q.OpenWith("select * from t     order by iid ");
        q.Last();
        QCOMPARE(q.loadedRows(), 100);
        QCOMPARE(q.FieldByName("iid").AsInteger(), 1000);
        QVERIFY(q.canFetchEarlier());
        QCOMPARE(q.totalRows(), 1000);
        QueryModel* m = grid.queryModel();
        QCOMPARE(m->displayText(0, 0), QStringLiteral("901"));
        grid.verticalScrollBar()->setValue(0); // the operator scrolls to the top
        QVERIFY(q.loadedRows() > 100);
        QCOMPARE(m->rowCount(), q.loadedRows());
        QCOMPARE(q.FieldByName("iid").AsInteger(), 1000);
        QCOMPARE(m->displayText(q.loadedRows() - 100, 0), QStringLiteral("901"));
        // Every row, in order, for whatever needs them.
        QCOMPARE(Rows(q), whole("select * from t order by iid"));
        QVERIFY(!q.canFetchEarlier());
    }

    // A save adds its row: with every row read, the new one is read at the end;
    // with rows still unread, the count is taken again.
    void newRowsAfterASave() {
        const QString sql = "select * from t where born >= :d order by iid ";
        const QVariantMap values{{"d", QDateTime(QDate(2024, 1, 1), QTime(12, 0))}};
        Query q(&con_);
        q.setChunkRows(1000);
        q.OpenWith(sql, values);
        const int before = q.RecordCount();
        QVERIFY(!q.canFetchMore());
        QVERIFY(q.isOpenWith(sql, values));
        QVERIFY(!q.isOpenWith(sql, {{"d", QDateTime(QDate(2024, 1, 2), QTime(0, 0))}}));
        con_.exec("insert into t(Name, Born) values ('saved', '2024-01-01 13:00:00')");
        q.readNewRows();
        QCOMPARE(q.loadedRows(), before + 1);
        q.Last();
        QCOMPARE(q.FieldByName("name").AsString(), QStringLiteral("saved"));

        q.setChunkRows(10);
        q.OpenWith(sql, values);
        QCOMPARE(q.totalRows(), before + 1);
        con_.exec("insert into t(Name, Born) values ('saved2', '2024-01-01 14:00:00')");
        q.readNewRows();
        QCOMPARE(q.loadedRows(), 10);
        QCOMPARE(q.totalRows(), before + 2);
        q.Last();
        QCOMPARE(q.FieldByName("name").AsString(), QStringLiteral("saved2"));
    }
};
MARVOLT_TEST(TstChunkedQuery)
#include "chunked_query_test.moc"
