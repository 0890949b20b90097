// The cost cross table and the profit statistics over 1,000,000 ledger rows
// (500 vehicles x 15 categories, costs and income), each window's whole build
// against the raw engine running the same statements; then the page cache:
// the same statistics with the engine's default cache (2 MiB), 64 MiB and the
// program's 256 MiB.
//   build/bench/ledger_bench   (uses a copy of build/program/dat/derozir.ivi)
#include "benchutil.h"
#include "core/kit/search.h"
#include "reports/srlrtj.h"
#include "reports/xhmxcx.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

namespace {
// Fills a copied database with generated cost rows inside one transaction, then times two report
// windows against hand-bound statements that do the same deletes, inserts and selects. The raw
// sides write their results under a run key from one shared counter and remove the previous key's
// rows before inserting, so raw results don't pile up between rounds. The last part runs the
// profit statements again on reopened connections, with a different page cache size for each.
// Seeding has to be committed before a window or raw statement is timed.
constexpr int kRows = 1000000;

// Row i gets vehicle i%500 and category (i/500)%15, so the category changes after a full round of
// vehicles and the pattern repeats every 7,500 rows. The income flag depends on i%10, which is
// also the last digit of the vehicle number: the 50 vehicles ending in 0 carry income, the other
// 450 carry costs.
void seed() {
    bench::exec("begin");
    // 15 categories: the cross table's 14 and one of its own; one row in ten is income.
    bench::exec("create temp table cats(n integer primary key, c text)");
    // The position in this array becomes the key n that the insert below looks up, so the order
    // decides which rows get which category.
    const char* cats[] = {"公里补贴", "差旅补贴", "加班补贴", "过路费",   "洗车费",   "停车费", "加水费", "其它费用",
                          "加油费",   "规费费用", "违章罚款", "年检费用", "投保费用", "维保费", "自定义"};
    for (int i = 0; i < 15; ++i)
        bench::exec(QStringLiteral("insert into temp.cats values(%1,'%2')")
                        .arg(i)
                        .arg(QString::fromUtf8(cats[i]))
                        .toUtf8()
                        .constData());
    // The recursion adds i+1 while i is below the bound, so the bound is kRows - 1 and i runs from
    // 0 to 999,999. Row 7,523, for example, becomes vehicle 京A0023, category 0 (7523/500 = 15,
    // 15%15 = 0), amount 544/4.0 = 136, month 12 and flag 否.
    bench::exec(QStringLiteral("with recursive s(i) as (select 0 union all select i+1 from s where i<%1)"
                               " insert into cl_xhmxb(Cphm,Fylb,Je,Fsrq,srbz,sscd,czy,Jsrxm)"
                               " select '京A'||substr('0000'||(i%500),-4),(select c from temp.cats where n=(i/500)%15),"
                               " (i%997)/4.0,'2024-'||substr('0'||(1+i%12),-2)||'-15 00:00:00',"
                               " case when i%10=0 then '是' else '否' end,'第一车队','001','张三' from s")
                    .arg(kRows - 1)
                    .toUtf8()
                    .constData());
    bench::exec("commit");
    // Runs after the rows are in, so the planner's statistics describe the full ledger and not the
    // nearly empty table.
    bench::exec("analyze");
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that line. The offscreen plugin needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    bench::openProgramCopy(tmp);
    seed();

    // Cross table: the window's build (delete, one INSERT...SELECT, the list) against the same statements raw.
    TFormxhmxcx cross;
    // The same range is bound by hand in rawCross. The seeded dates run from 2024-01-15 to
    // 2024-12-15, so the whole ledger lies inside it and the date filter drops nothing.
    cross.Edit4->setText(QStringLiteral("2024-01-01"));
    cross.Edit5->setText(QStringLiteral("2024-12-31"));
    cross.ComboBox1->setEditText(QString());
    // The inner select sums one row per vehicle and category; the outer one turns those rows into
    // columns. A case without a match gives null, which max skips, so a column picks out its
    // single sum. A missing category becomes 0 in the first eight columns and stays null in the
    // last six. The category 自定义 is read but lands in no column.
    const QString crossSql = Search::escapeLikes(QStringLiteral(
        "insert into x_clfyhb(runid,cphm,glbt,ccbt,jbbt,glfy,xcfy,tcfy,jsfy,qtfy,jyfy,gffy,wzfk,njfy,tbfy,wbfy)"
        " select :runid,cphm,"
        "ifnull(max(case when fylb='公里补贴' then ifnull(je,0) end),0),"
        "ifnull(max(case when fylb='差旅补贴' then ifnull(je,0) end),0),"
        "ifnull(max(case when fylb='加班补贴' then ifnull(je,0) end),0),"
        "ifnull(max(case when fylb='过路费' then ifnull(je,0) end),0),"
        "ifnull(max(case when fylb='洗车费' then ifnull(je,0) end),0),"
        "ifnull(max(case when fylb='停车费' then ifnull(je,0) end),0),"
        "ifnull(max(case when fylb='加水费' then ifnull(je,0) end),0),"
        "ifnull(max(case when fylb='其它费用' then ifnull(je,0) end),0),"
        "max(case when fylb='加油费' then ifnull(je,0) end),"
        "max(case when fylb='规费费用' then ifnull(je,0) end),"
        "max(case when fylb='违章罚款' then ifnull(je,0) end),"
        "max(case when fylb='年检费用' then ifnull(je,0) end),"
        "max(case when fylb='投保费用' then ifnull(je,0) end),"
        "max(case when fylb='维保费' then ifnull(je,0) end)"
        " from (select cphm,fylb,sum(je) as je  from cl_xhmxb where cphm like :cphm  and fsrq>= :rq0  and fsrq<= :rq1 "
        " and srbz= :srbz group by cphm,fylb ) group by cphm order by cphm"));
    bench::Raw crossDel(QStringLiteral("delete from x_clfyhb where runid= :prev or runid< :stale "));
    bench::Raw crossIns(crossSql);
    bench::Raw crossList(QStringLiteral("select * from x_clfyhb where runid= :runid order by cphm "));
    // Shared by rawCross and rawProfit, which both raise it between their delete and their insert.
    // The old value names the rows to remove, the new one the rows being written.
    qint64 key = 1;
    // Delete and insert share one transaction, so a round pays for a single commit. The list is
    // read after it, from the committed rows.
    auto rawCross = [&] {
        bench::exec("begin");
        crossDel.bind(":prev", key);
        crossDel.bind(":stale", bench::staleKey());
        crossDel.run();
        ++key;
        crossIns.bind(":runid", key);
        crossIns.bind(":cphm", QByteArray("%"));
        crossIns.bind(":rq0", QByteArray("2024-01-01 00:00:00"));
        crossIns.bind(":rq1", QByteArray("2024-12-31 00:00:00"));
        crossIns.bind(":srbz", QByteArray("否"));
        crossIns.run();
        bench::exec("commit");
        crossList.bind(":runid", key);
        crossList.run();
    };
    bench::report("cross table, 1M ledger rows",
                  bench::bestOfPairs(
                      3, [&] { cross.spSkinButton6Click(); }, rawCross),
                  1.5);

    // Profit: the window's query (delete, two INSERT...SELECTs, the sum and the list) against the same raw.
    TFormsrlrtj profit;
    profit.Edit4->setText(QStringLiteral("2024-01-01"));
    profit.Edit5->setText(QStringLiteral("2024-12-31"));
    profit.ComboBox1->setEditText(QString());
    // Costs are stored negated and income as it is, so a plain sum over one run gives the profit:
    // income 300 and cost 120 become rows of 300 and -120, and the sum is 180. The ifnull sits
    // inside the minus, so a group without amounts gives 0.
    auto profitSql = [](bool income) {
        return Search::escapeLikes(
            QStringLiteral(
                "insert into cl_tmpxhmxb(runid,Cphm,Fylb,Je ) select :runid,ifnull(cphm,''),ifnull(fylb,''),") +
            (income ? QStringLiteral("ifnull(sum(je),0)") : QStringLiteral("-ifnull(sum(je),0)")) +
            QStringLiteral(" from cl_xhmxb where cphm like :cphm  and fsrq>= :rq0  and fsrq<= :rq1 ") +
            (income ? QStringLiteral(" and  srbz= :srbz ") : QStringLiteral(" and srbz= :srbz ")) +
            QStringLiteral("   group by cphm,fylb order by cphm "));
    };
    bench::Raw pDel(QStringLiteral("delete from cl_tmpxhmxb where runid= :prev or runid< :stale "));
    bench::Raw pCost(profitSql(false)), pIncome(profitSql(true));
    bench::Raw pSum(QStringLiteral("select sum(je) as expr1001 from cl_tmpxhmxb where runid= :runid "));
    bench::Raw pList(QStringLiteral("select * from cl_tmpxhmxb where runid= :runid order by Cphm "));
    // Both inserts use the same new key; that is what lets pSum net costs against income in one
    // select.
    auto rawProfit = [&] {
        bench::exec("begin");
        pDel.bind(":prev", key);
        pDel.bind(":stale", bench::staleKey());
        pDel.run();
        ++key;
        for (bench::Raw* r : {&pCost, &pIncome}) {
            r->bind(":runid", key);
            r->bind(":cphm", QByteArray("%"));
            r->bind(":rq0", QByteArray("2024-01-01 00:00:00"));
            r->bind(":rq1", QByteArray("2024-12-31 00:00:00"));
            // The address tells which statement is being bound: the one that negates its sums must
            // get the cost flag 否, the other the income flag 是.
            r->bind(":srbz", QByteArray(r == &pCost ? "否" : "是"));
            r->run();
        }
        bench::exec("commit");
        pSum.bind(":runid", key);
        pSum.run();
        pList.bind(":runid", key);
        pList.run();
    };
    bench::report("profit statistics, 1M ledger rows",
                  bench::bestOfPairs(
                      3, [&] { profit.spSkinButton2Click(); }, rawProfit),
                  1.5);

    // The page cache: the profit statistics (raw) on a freshly opened connection, first and second run, per size.
    const QString file = db::Connection::main().path();
    // SQLite reads a negative cache_size as KiB and a positive one as pages, so -65536 is 64 MiB
    // and -262144 is 256 MiB whatever the page size.
    for (const char* size : {"-2000", "-65536", "-262144"}) {
        // Closing drops the connection's page cache, so the first run at each size starts with an
        // empty one. The operating system's own file cache is not emptied by this.
        db::Connection::main().close();
        db::Connection::main().open(file, Secrets::databasePassword());
        // The setting belongs to the open connection and is lost on closing, so it has to follow
        // every open.
        bench::exec(QByteArray("pragma cache_size=").append(size).constData());
        // Deletes without a key, unlike pDel. That is why both rounds below can insert under the
        // fixed key 1.
        bench::Raw del(QStringLiteral("delete from cl_tmpxhmxb"));
        bench::Raw cost(profitSql(false)), income(profitSql(true));
        double first = 0, second = 0;
        // Round 0 has to bring the pages in; round 1 finds as many of them as the cache size let
        // stay.
        for (int round = 0; round < 2; ++round) {
            const double ms = bench::timed([&] {
                bench::exec("begin");
                del.run();
                for (bench::Raw* r : {&cost, &income}) {
                    r->bind(":runid", qint64(1));
                    r->bind(":cphm", QByteArray("%"));
                    r->bind(":rq0", QByteArray("2024-01-01 00:00:00"));
                    r->bind(":rq1", QByteArray("2024-12-31 00:00:00"));
                    r->bind(":srbz", QByteArray(r == &cost ? "否" : "是"));
                    r->run();
                }
                bench::exec("commit");
            });
            (round ? second : first) = ms;
        }
        std::printf("cache_size %-7s profit statistics: first run %8.1f ms, second run %8.1f ms\n", size, first,
                    second);
    }
    return 0;
}
