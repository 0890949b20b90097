#include "dispatch_fixtures.h"

#include "core/ledger.h"
#include "platform/db/connection.h"
#include "platform/db/secrets.h"

using namespace Qt::StringLiterals;
using namespace DispatchFixture;

namespace {
Ledger::Line Sample(int riid, const QString& fylb, double je, Ledger::Source source = Ledger::Source::Dispatch) {
    Ledger::Line l;
    l.source = source;
    l.riid = riid;
    l.cphm = u"京A1"_s;
    l.fsrq = QDate(2024, 3, 5);
    l.fylb = fylb;
    l.je = je;
    l.jsrxm = u"张三"_s;
    l.czy = u"op1"_s;
    l.sscd = u"一车队"_s;
    return l;
}
QVariant Col(TestEnv& env, const QString& col, int riid, const QString& fylb) {
    return env.scalar(u"select "_s + col + u" from cl_xhmxb where riid= :r and fylb= :f"_s,
                      P({{u"r"_s, riid}, {u"f"_s, fylb}}));
}
} // namespace

class LedgerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A posted line carries every column; the flags follow the kind of line.
    void postWritesColumnsAndFlags() {
        TestEnv env;
        Invariants::skip(QStringLiteral("ledger-owner")); // the service alone, without owner records
        Ledger::Post(Sample(7, u"过路费"_s, 12.5));
        QCOMPARE(Col(env, u"Cphm"_s, 7, u"过路费"_s).toString(), u"京A1"_s);
        QCOMPARE(Col(env, u"Fsrq || ''"_s, 7, u"过路费"_s).toString(), u"2024-03-05 00:00:00"_s);
        QCOMPARE(Col(env, u"Je"_s, 7, u"过路费"_s).toDouble(), 12.5);
        QCOMPARE(Col(env, u"Jsrxm"_s, 7, u"过路费"_s).toString(), u"张三"_s);
        QCOMPARE(Col(env, u"Czy"_s, 7, u"过路费"_s).toString(), u"op1"_s);
        QCOMPARE(Col(env, u"sscd"_s, 7, u"过路费"_s).toString(), u"一车队"_s);
        // A cost line leaves srbz to the column default and writes rsqdh empty.
        QCOMPARE(Col(env, u"srbz"_s, 7, u"过路费"_s).toString(), u"否"_s);
        QCOMPARE(Col(env, u"rsqdh is not null and rsqdh=''"_s, 7, u"过路费"_s).toInt(), 1);

        Ledger::Line income = Sample(7, u"运费收入"_s, 300);
        income.income = true;
        income.emptyRsqdh = false;
        Ledger::Post(income);
        QCOMPARE(Col(env, u"srbz"_s, 7, u"运费收入"_s).toString(), u"是"_s);
        QVERIFY(Col(env, u"rsqdh"_s, 7, u"运费收入"_s).isNull());

        Ledger::Line byDoc = Sample(0, u"维保费"_s, 80, Ledger::Source::Repair);
        byDoc.djh = u"WB24030500100001"_s;
        Ledger::Post(byDoc);
        QCOMPARE(Col(env, u"srbz"_s, 0, u"维保费"_s).toString(), u"否"_s);
        QCOMPARE(Col(env, u"djh"_s, 0, u"维保费"_s).toString(), u"WB24030500100001"_s);
    }

    // The same category posted twice for one source updates its one line, and
    // only its amount; another source with the same riid keeps its line.
    void upsertFindsTheLineBySourceAndCategory() {
        TestEnv env;
        Invariants::skip(QStringLiteral("ledger-owner")); // the service alone, without owner records
        AddLine(env, 7, u"加油费"_s, 200);
        Ledger::Upsert(Sample(7, u"过路费"_s, 10));
        Ledger::Line again = Sample(7, u"过路费"_s, 25);
        again.cphm = u"京B2"_s;
        again.czy = u"op2"_s;
        Ledger::Upsert(again);
        QCOMPARE(Lines(env, 7, u"过路费"_s), 1);
        QCOMPARE(LineAmount(env, 7, u"过路费"_s), 25.0);
        QCOMPARE(Col(env, u"Cphm"_s, 7, u"过路费"_s).toString(), u"京A1"_s);
        QCOMPARE(Col(env, u"Czy"_s, 7, u"过路费"_s).toString(), u"op1"_s);
        QCOMPARE(LineAmount(env, 7, u"加油费"_s), 200.0);
        QCOMPARE(env.count(u"cl_xhmxb"_s), 2);
    }

    // Update changes the line of its source and category, may move it to a new
    // category, and never posts a missing line.
    void updateChangesOnlyItsLine() {
        TestEnv env;
        Invariants::skip(QStringLiteral("ledger-owner")); // the service alone, without owner records
        AddLine(env, 3, u"规费费用"_s, 50);
        AddLine(env, 4, u"规费费用"_s, 60);
        Ledger::Line l = Sample(3, u"规费费用"_s, 55, Ledger::Source::Fee);
        QCOMPARE(Ledger::Update(l), 1);
        QCOMPARE(LineAmount(env, 3, u"规费费用"_s), 55.0);
        QCOMPARE(Col(env, u"Jsrxm"_s, 3, u"规费费用"_s).toString(), u"张三"_s);
        QCOMPARE(LineAmount(env, 4, u"规费费用"_s), 60.0);

        Ledger::Line moved = Sample(3, u"租车收入"_s, 70, Ledger::Source::Fee);
        QCOMPARE(Ledger::Update(moved, u"规费费用"_s), 1);
        QCOMPARE(Lines(env, 3, u"规费费用"_s), 0);
        QCOMPARE(LineAmount(env, 3, u"租车收入"_s), 70.0);

        QCOMPARE(Ledger::Update(Sample(9, u"违章罚款"_s, 5, Ledger::Source::Violation)), 0);
        QCOMPARE(env.count(u"cl_xhmxb"_s), 2);
        QCOMPARE(Ledger::Update(Sample(4, u"规费费用"_s, 61, Ledger::Source::Fee)), 1);
        QCOMPARE(LineAmount(env, 4, u"规费费用"_s), 61.0);
    }

    // Deletes name the category: a refuelling line and a return line with the
    // same riid are kept apart; lines kept by document number go only by djh.
    void deletesKeepOtherSources() {
        TestEnv env;
        Invariants::skip(QStringLiteral("ledger-owner")); // the service alone, without owner records
        AddLine(env, 7, u"加油费"_s, 200);
        for (const QString& c : Ledger::ReturnCategories())
            AddLine(env, 7, c, 1);
        AddLine(env, 8, u"过路费"_s, 9);
        Ledger::Line byDoc = Sample(0, u"维保费"_s, 80, Ledger::Source::Repair);
        byDoc.djh = u"WB1"_s;
        Ledger::Post(byDoc);
        byDoc.djh = u"WB2"_s;
        Ledger::Post(byDoc);

        Ledger::Delete(Ledger::Source::Dispatch, 7, Ledger::ReturnCategories());
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"riid=7"_s), 1);
        QCOMPARE(Lines(env, 7, u"加油费"_s), 1);
        QCOMPARE(Lines(env, 8, u"过路费"_s), 1);

        Ledger::DeleteRepairCost(0, u"WB2"_s);
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"djh='WB2'"_s), 0);
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"djh='WB1'"_s), 1);

        Ledger::Replace(Sample(8, u"过路费"_s, 11));
        QCOMPARE(Lines(env, 8, u"过路费"_s), 1);
        QCOMPARE(LineAmount(env, 8, u"过路费"_s), 11.0);
        QCOMPARE(Col(env, u"Czy"_s, 8, u"过路费"_s).toString(), u"op1"_s);
    }

    void zeroLinesOfTheGivenCategoriesGo() {
        TestEnv env;
        Invariants::skip(QStringLiteral("ledger-owner")); // the service alone, without owner records
        AddLine(env, 5, u"洗车费"_s, 0);
        AddLine(env, 5, u"停车费"_s, 4);
        AddLine(env, 5, u"加油费"_s, 0);
        AddLine(env, 6, u"洗车费"_s, 0);
        Ledger::DeleteZeroLines(Ledger::Source::Dispatch, 5, Ledger::ReturnCategories());
        QCOMPARE(Lines(env, 5, u"洗车费"_s), 0);
        QCOMPARE(Lines(env, 5, u"停车费"_s), 1);
        QCOMPARE(Lines(env, 5, u"加油费"_s), 1);
        QCOMPARE(Lines(env, 6, u"洗车费"_s), 1);
    }

    // The read-back of a new source row is this connection's own row, also when
    // another program inserted a later row in between.
    void insertedRowIidIsOurOwnRow() {
        TestEnv env;
        Invariants::skip(QStringLiteral("ledger-owner")); // the service alone, without owner records
        env.exec(u"insert into cl_ccdjb(cphm) values('京A1')"_s);
        const int mine = Ledger::InsertedRowIid();
        {
            db::Connection other;
            other.open(env.dbFile(), Secrets::databasePassword());
            db::Query q(&other);
            q.SQL.Add(u"insert into cl_ccdjb(cphm) values('京B2')"_s);
            q.ExecSQL();
        }
        QCOMPARE(mine, env.scalar(u"select iid from cl_ccdjb where cphm='京A1'"_s).toInt());
        QCOMPARE(Ledger::InsertedRowIid(), mine);
        QVERIFY(env.scalar(u"select max(iid) from cl_ccdjb"_s).toInt() != mine);
    }
};

MARVOLT_TEST(LedgerTest)
#include "dispatch_ledger_test.moc"
