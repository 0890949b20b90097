// The comprehensive status query's rebuild (one INSERT...SELECT over the
// vehicles with their institution, policy and inspection) against the raw
// engine running that same statement, at 2,000 and 20,000 vehicles.
//   build/bench/status_bench   (uses a copy of build/program/dat/derozir.ivi)
#include "benchutil.h"
#include "core/kit/search.h"
#include "platform/db/textfmt.h"
#include "reports/zhqkcx.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace {
// Replaces the seeded tables' rows with a set that depends only on the count, so runs can be
// compared. 2,000 vehicles get 200 institutions, 4,000 policies and 4,000 inspections.
void seed(int vehicles) {
    bench::exec("delete from cl_cldab; delete from jf_dwmcb; delete from cl_bxjlb; delete from cl_yjjlb;");
    bench::exec("begin");
    const QString n = QString::number(vehicles);
    auto run = [](const QString& sql) { bench::exec(sql.toUtf8().constData()); };
    run(u"with recursive s(i) as (select 1 union all select i+1 from s where i<"_s + QString::number(vehicles / 10) +
        u") insert into jf_dwmcb(dwmc,pyzjh,rs,cls,lxdh,lb,zgbm,cjrs,kjrs,gzrs,sycls,dwdjh,id,fid)"
        u" select '单位'||i,'DW'||i,10+i%7,3,'0571-'||i,'行政','局'||(i%9),1,2,7,2,'D'||i,i,i%5 from s"_s);
    // Plates are padded to six digits: i=42 gives '京A000042'. The institution is
    // 1+i%(vehicles/10), so at 2,000 vehicles it runs from D1 to D200, and each vehicle has a
    // matching row in jf_dwmcb.
    run(u"with recursive s(i) as (select 1 union all select i+1 from s where i<"_s + n +
        u") insert into cl_cldab(Cphm,Clpp,Clys,Cllx,Gmjg,Gmrq,dwdjh,dwmc,zgbm,Dqzt,Clyh,Cslc,sclc,ftjrs,Bz)"
        u" select '京A'||substr('00000'||i,-6),'大众','白',"
        u" case i%5 when 0 then '轿车' when 1 then '越野车' when 2 then '商务车' when 3 then '救护车' else '面包车' "
        u"end,"
        u" 100000+i,'2020-01-01 00:00:00','D'||(1+i%"_s +
        QString::number(vehicles / 10) + u"),'单位'||(1+i%"_s + QString::number(vehicles / 10) +
        u"),'局'||(i%9),'可用',8.5,1000+i,2000,5,'备注'||i from s"_s);
    // Two policies a vehicle (one in the window, one before it) and two inspections.
    run(u"insert into cl_bxjlb(Cphm,Bsdh,Tbrq,Bszl,Bsgsmc,Tbje,Dqrq,qzje,cxje)"
        u" select Cphm,'BD'||iid,'2024-03-01 00:00:00','商业险','人保',2000,'2025-03-01 00:00:00',500,800 from cl_cldab"
        u" union all select Cphm,'BE'||iid,'2023-01-01 00:00:00','商业险','平安',1500,'2024-01-01 00:00:00',400,700"
        u" from cl_cldab"_s);
    run(u"insert into cl_yjjlb(Cphm,Njrq,Njfy,Dqrq) select Cphm,'2023-03-01 00:00:00',150,'2024-03-01 00:00:00'"
        u" from cl_cldab union all select Cphm,'2024-03-01 00:00:00',200,'2025-03-01 00:00:00' from cl_cldab"_s);
    bench::exec("commit");
    // Gathers statistics on the new rows, so the query planner does not choose by the sizes of the
    // previous set.
    bench::exec("analyze");
}
} // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Declared ahead of the database work, so the folder is removed only when main returns, after
    // the connection is closed.
    QTemporaryDir tmp;
    bench::openProgramCopy(tmp);
    const QDateTime d0 = WallClock(QDate(2023, 6, 1)), d1 = WallClock(QDate(2024, 6, 1));
    for (const int vehicles : {2000, 20000}) {
        seed(vehicles);
        TFormzhqkcx w;
        // Bound to "%" on both sides, the filter lets through all the seeded plates.
        const QString filter = u" where cphm like :cphm "_s;
        const QString sql = Search::escapeLikes(StatusRowsSql(filter, true));
        bench::Raw del(u"delete from cl_zhqkb where runid= :prev or runid< :stale "_s);
        bench::Raw ins(sql);
        // Each raw round deletes the rows under the current key and inserts under the next: the
        // first removes 1 and writes 2, the second removes 2 and writes 3. Raw results therefore
        // never pile up.
        qint64 rawKey = 1;
        long long rows = 0;
        const bench::Pair p = bench::bestOfPairs(
            5,
            [&] {
                w.rebuild(filter, {{u"cphm"_s, u"%"_s}}, d0, d1, true);
            },
            [&] {
                bench::exec("begin");
                del.bind(":prev", rawKey);
                del.bind(":stale", bench::staleKey());
                del.run();
                ++rawKey;
                ins.bind(":runid", rawKey);
                ins.bind(":cphm", QByteArray("%"));
                // The same window as d0 and d1, written as text; change them together or the two
                // sides stop doing equal work.
                ins.bind(":rq0", QByteArray("2023-06-01 00:00:00"));
                ins.bind(":rq1", QByteArray("2024-06-01 00:00:00"));
                ins.run();
                // Counts the latest insert, update or delete, so it has to be read before another
                // one runs.
                rows = sqlite3_changes(bench::handle());
                bench::exec("commit");
            });
        char what[80];
        std::snprintf(what, sizeof what, "status rebuild, %d vehicles (%lld rows)", vehicles, rows);
        bench::report(what, p, 1.5);
        // Leaves no result rows behind for the next size, where rawKey starts at 1 again.
        bench::exec("delete from cl_zhqkb");
    }
    delete dbhouse;
    db::Connection::main().close();
    return 0;
}
