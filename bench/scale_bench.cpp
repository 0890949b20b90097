// Everyday actions on a large office's database after one year and after five
// years (2,000 vehicles, 1,500 drivers and per year 60,000 dispatches, 100,000
// refuellings, 20,000 repair orders with 60,000 parts lines, 200,000 cost-ledger
// lines, 11,000 due rows, 4,000 debts): each action through its window, beside
// the raw statements it needs. An action on a screenful should cost at five years
// no more than 1.5x its cost at one year; a statistic over one year no more than
// half of the same statistic over five years.
// Long work at five years: the cost detail's time to its first feedback and
// to 取消, the 7,000-page dispatch detail preview's first page and memory,
// Ctrl+End on the dispatch list, and the upgrade at start-up beside a file copy
// and the engine doing the same steps. Copies of the database at five years
// (backup, exit copy, the safety copies) beside a plain copy of the file's bytes
// with its fsync: each no more than 1.3x that.
//   build/bench/scale_bench [--upgrade-only] [--copies-only]
//   (uses copies of build/program/dat/derozir.ivi)
#include "admin/xtbf.h"
#include "app/upgradewindow.h"
#include "benchutil.h"
#include "core/global.h"
#include "core/kit/search.h"
#include "platform/db/clock.h"
#include "platform/db/dbcopy.h"
#include "platform/db/planstats.h"
#include "platform/db/query.h"
#include "platform/db/remote.h"
#include "platform/db/schemaupgrade.h"
#include "platform/report/reportpreview.h"
#include "platform/ui/longwork.h"
#include "platform/ui/prompt.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "reports/ccmxcx.h"
#include "reports/fyhzcx.h"
#include "reports/qktj.h"
#include "reports/xhmxcx.h"
#include "upkeep/qcgl.h"
#include "vehicleuse/ccdj.h"
#include "vehicleuse/cjcx.h"
#include "vehicleuse/jyjlcx.h"
#include "vehicleuse/xzjyjl.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace {

// Generates an office database for one and for five years, drives the real windows on it and times
// each action beside hand-bound statements. main pins the clock to this last generated day, so
// ranges counted back from today meet data. measure runs the everyday actions and hands over to
// longWork, which at five years goes on to upgradeAtStart and copies; the flags reach those two
// directly. Figures pass through put into a Results map, while the shared order and rawText keep
// what the final table needs. Action names are the keys that join the two sizes, so they must be
// spelled alike everywhere.
const QDate kToday(2025, 12, 31);

// Runs one generating statement over `n` numbered rows (s.i = 0 .. n-1).
void fill(int n, const QString& insert) {
    // The bound is n - 1 because the recursion adds i+1 while i is below it. The first row is
    // selected unconditionally, so even n = 0 yields row 0. The insert text must end in a select
    // from s.
    bench::exec(
        (QStringLiteral("with recursive s(i) as (select 0 union all select i+1 from s where i<%1) ").arg(n - 1) +
         insert)
            .toUtf8()
            .constData());
}

// The date of row i of n spread over `days` days ending today, as stored.
QString dayOf(int n, int days, const char* time = " 00:00:00") {
    // Returns SQL text, not a date: the engine works it out per row with integer division. For n =
    // 60,000 and 365 days, row 0 falls on 2025-01-01, row 30,000 gets 182 days more and falls on
    // 2025-07-02, and the last row gets 364 and falls on 2025-12-31. Dates never go down as i
    // rises, so rows inserted in order of i are also in order of date.
    return QStringLiteral("date('%1', '-%2 days', '+'||(i*%3/%4)||' days')||'%5'")
        .arg(kToday.toString(QStringLiteral("yyyy-MM-dd")))
        .arg(days - 1)
        .arg(days)
        .arg(n)
        .arg(QLatin1String(time));
}

// The 2,000 vehicles and 1,500 drivers stay the same for any number of years, while the event
// tables grow with it. A vehicle thus has five times the history at five years. All rows go in
// under one transaction.
void generate(int years) {
    const int days = 365 * years;
    bench::exec("begin");
    fill(2000, QStringLiteral("insert into cl_cldab(Cphm,Clpp,Cllx,Dqzt,Sscd,Jsyxm,sclc,Sfty) select "
                              "'京A'||substr('0000'||i,-4),'解放','货车','可用','第一车队','司机'||(i%1500),1000,'否' "
                              "from s"));
    fill(1500, QStringLiteral("insert into cl_jsyb(Pyzjh,Ygxm,Bmmc,Xb) select 'sj'||i,'司机'||i,'车队','男' from s"));
    const int dispatches = 60000 * years;
    // Departure, return and document day are three dayOf expressions over the same n and days, so
    // they fall on the same day and differ in the time. The document day is stored at midnight,
    // the form in which the range bounds are bound later.
    fill(dispatches,
         QStringLiteral(
             "insert into cl_ccdjb(sqdh,cphm,Ycbm,Ccsj,Ycrxm,Sxry,Jsrxm,Toaddr,Ccyy,Cclc,Yjhcsj,Ccbz,Czy,sscd,"
             "drq,rsqdh,yclx,Hcsj,wldw,Hclc,Bcxc,Ccts,Yfsr) select null,'京A'||substr('0000'||(i%2000),-4),"
             "'财务处',%1,'用车人'||(i%700),'2','司机'||(i%1500),'市政府','开会',1000,%2,'','admin',"
             "'第一车队',%3,'SQ'||i,'职员',%2,'华联',1080,80,1,0 from s")
             .arg(dayOf(dispatches, days, " 08:30:00"), dayOf(dispatches, days, " 18:00:00"), dayOf(dispatches, days)));
    const int refuellings = 100000 * years;
    fill(refuellings,
         QStringLiteral("insert into cl_jyjlb(Cphm,Yqzmc,Jydrq,Fkfs,Ykbh,Ylbh,Dj,Je,Jyl,Bclc,Sclc,jyJsr,Bz,"
                        "sscd) select '京A'||substr('0000'||(i%2000),-4),'中石化一站',%1,'现金','','93',"
                        "7.5,300,40,1000+i,900+i,'司机'||(i%1500),'','第一车队' from s")
             .arg(dayOf(refuellings, days, " 09:00:00")));
    const int orders = 20000 * years;
    fill(orders, QStringLiteral("insert into cl_wbjlb(djh,Cphm,Xlcmc,Sxrq,Jsr,Sxyy,sscd,wxlb,qcrq,wbfy,wblc) select "
                                "'WB'||i,'京A'||substr('0000'||(i%2000),-4),'修理厂',%1,'司机'||(i%1500),'保养',"
                                "'第一车队','保养',%1,500,1000 from s")
                     .arg(dayOf(orders, days)));
    // i/3 gives an order three lines: rows 6, 7 and 8 all belong to WB2 and its vehicle 2.
    // Spreading 3 * orders rows over the same days keeps a line on its order's day or the one
    // after.
    fill(3 * orders,
         QStringLiteral("insert into cl_wbpjb(riid,cphm,wxxm,pjbm,Pjmc,Xhgg,dw,Dj,Sl,Clf,Gsf,Hjje,djrq,djh) "
                        "select 0,'京A'||substr('0000'||((i/3)%2000),-4),'更换','PJ'||(i%300),'配件'||(i%300),"
                        "'标准','个',50,2,100,60,160,%1,'WB'||(i/3) from s")
             .arg(dayOf(3 * orders, days)));
    const int lines = 200000 * years;
    // A lookup table for the category names, kept in the temp schema so that it never becomes part
    // of the measured file.
    bench::exec("create temp table cats(n integer primary key, c text)");
    const char* cats[] = {"公里补贴", "差旅补贴", "加班补贴", "过路费",   "洗车费",   "停车费", "加水费",  "其它费用",
                          "加油费",   "规费费用", "违章罚款", "年检费用", "投保费用", "维保费", "运费收入"};
    for (int i = 0; i < 15; ++i)
        bench::exec(QStringLiteral("insert into temp.cats values(%1,'%2')")
                        .arg(i)
                        .arg(QString::fromUtf8(cats[i]))
                        .toUtf8()
                        .constData());
    // Category i%15 = 14 is the income category, and the flag below tests the same number, so
    // reordering the names would break the match. Vehicle i%2000 and category i%15 share the
    // factor 5, so a vehicle meets three of the fifteen categories; vehicle 7, for instance, meets
    // 2, 7 and 12.
    fill(lines, QStringLiteral("insert into cl_xhmxb(riid,Cphm,Fsrq,Fylb,Je,Jsrxm,Czy,sscd,srbz,lyb) select i,"
                               "'京A'||substr('0000'||(i%2000),-4),%1,(select c from temp.cats where n=i%15),"
                               "(i%997)/4.0,'司机'||(i%1500),'admin','第一车队',"
                               "case when i%15=14 then '是' else '否' end,'cl_ccdjb' from s")
                    .arg(dayOf(lines, days)));
    bench::exec("drop table temp.cats");
    // The yearly 11,000 rows are split over three due tables: 3,666 each for one year and 18,333
    // each for five, after integer division.
    const int due = 11000 * years / 3;
    fill(due,
         QStringLiteral("insert into cl_bydqb(Cphm,xcbyrq,Sfcl,riid,djh) select '京A'||substr('0000'||(i%2000),-4),"
                        "%1,'是',i,'WB'||i from s")
             .arg(dayOf(due, days)));
    fill(due, QStringLiteral("insert into cl_njdqb(Cphm,Xcnjrq,Sfcl,riid) select '京A'||substr('0000'||(i%2000),-4),"
                             "%1,'是',i from s")
                  .arg(dayOf(due, days)));
    fill(due, QStringLiteral("insert into cl_bxdqb(Cphm,Dqrq,Sfcl,riid) select '京A'||substr('0000'||(i%2000),-4),"
                             "%1,'是',i from s")
                  .arg(dayOf(due, days)));
    const int debts = 4000 * years;
    fill(debts, QStringLiteral("insert into x_khqkmxb(zddh,khmc,lxdh,qkje,yhkje,whkje,djrq,czy) select 'QK'||i,"
                               "'客户'||(i%2000),'138'||(i%2000),1000,400,600,%1,'admin' from s")
                    .arg(dayOf(debts, days)));
    // Repayment HKi belongs to debt QKi and its 400 equals the repaid amount in the debt row, so
    // 1000 = 400 + 600 holds between the two tables.
    fill(debts, QStringLiteral("insert into x_hkb(zddh,qkdh,khmc,lxdh,hkje,djrq,czy) select 'HK'||i,'QK'||i,"
                               "'客户'||(i%2000),'138'||(i%2000),400,%1,'admin' from s")
                    .arg(dayOf(debts, days)));
    bench::exec("commit");
    // As the program leaves it at exit: statistics for the planner.
    db::PlanStats::refresh(db::Connection::main());
}

// Resident memory of this process, MB.
double residentMb() {
    long pages = 0, resident = 0;
    // The second number in statm is the resident size in pages, so it is multiplied by the page
    // size: 50,000 pages of 4,096 bytes give 204.8 MB. If the file can't be opened or parsed the
    // result is 0.
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

// Holds milliseconds for both sides, except in the preview's memory entry, which puts MB in
// program and 0 in raw.
struct Row {
    double program = 0, raw = 0;
};
using Results = QMap<QString, Row>;
// QMap sorts by key, so the order in which actions were first measured is kept here. It is shared
// by both database sizes: actions that exist only at five years come after those of the one-year
// pass.
QStringList order;
QMap<QString, QString> rawText;

// Stores by action name, so putting the same name again replaces the figures but keeps its place
// in the order. The flush shows a line at once, which matters in a run this long.
void put(Results& r, const QString& action, const bench::Pair& p, const QString& raw) {
    if (!order.contains(action))
        order << action;
    r[action] = {p.program, p.raw};
    rawText[action] = raw;
    std::printf("  %-34s program %8.1f ms  raw %8.1f ms\n", qPrintable(action), p.program, p.raw);
    std::fflush(stdout);
}

// With MARVOLT_BENCH_PLANS set, the engine's plan of each raw statement.
void plan(const bench::Raw& r) {
    if (qEnvironmentVariableIsEmpty("MARVOLT_BENCH_PLANS"))
        return;
    // Takes the text back from the prepared statement, so the plan printed belongs to the very
    // statement that is timed. Its parameters stay unbound, since explaining does not run it.
    const QString sql = QString::fromUtf8(sqlite3_sql(r.stmt()));
    bench::Raw eqp(QStringLiteral("explain query plan ") + sql);
    std::printf("    plan of %s\n", qPrintable(sql.simplified().left(160)));
    // Column 3 of an explain query plan row is the readable detail; the ones before it are node
    // numbers.
    while (sqlite3_step(eqp.stmt()) == SQLITE_ROW)
        std::printf("      %s\n", reinterpret_cast<const char*>(sqlite3_column_text(eqp.stmt(), 3)));
    sqlite3_reset(eqp.stmt());
}

// Dates are stored as text, so the comparison is a text comparison and the bounds must have
// exactly the stored layout, time part included. Both ends are bound at midnight.
void bindRange(bench::Raw& r, const QDate& from, const QDate& to) {
    r.bind(":rq0", from.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8());
    r.bind(":rq1", to.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8());
}

void longWork(Results& res, int years);
void upgradeAtStart(Results& res);
void copies(Results& res);

// The file's bytes copied as a plain program copies them: read, write, fsync.
void plainCopy(const QString& from, const QString& to) {
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // A copy that can't be made would leave a meaningless baseline, so the program ends here. The
    // same goes for a short write below.
    if (in < 0 || out < 0) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(from));
        std::exit(1);
    }
    // Moves 4 MiB per read. The buffer needs no clearing, because only the n bytes just read are
    // written out again.
    QByteArray buf(4 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in, buf.data(), size_t(buf.size()));
        if (n <= 0)
            break;
        if (::write(out, buf.constData(), size_t(n)) != n) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(to));
            std::exit(1);
        }
    }
    ::fsync(out);
    ::close(out);
    ::close(in);
}

Results measure(int years) {
    Results res;
    // Runs for a pair of sides; the best one counts, so a single disturbed run does not decide the
    // figure.
    constexpr int kRuns = 5;
    // Has to exist before the first window opens and live as long as the last one, because saves
    // and backups ask or tell things while they are timed. Prompts nobody answered in advance are
    // listed at the end.
    Prompt::Recorder prompts; // the print question after a save is answered No
    CurrentOperatorCode = QStringLiteral("admin");

    // 出车信息管理: opening the list.
    {
        // The raw side uses the program's own statement builders for the same select, so it is
        // measured on the chunk and count statements that go with that list.
        bench::Raw chunk(db::Query::chunkStatement(QStringLiteral("select * from cl_ccdjb  order by iid ")));
        bench::Raw count(db::Query::countStatement(QStringLiteral("select * from cl_ccdjb  order by iid ")));
        plan(chunk);
        plan(count);
        // Closing and deleting the window are timed too. processEvents lets work that was only
        // queued by show happen inside the measurement.
        auto program = [] {
            auto* w = new TFormcjcx();
            w->show();
            QApplication::processEvents();
            w->close();
            delete w;
        };
        auto raw = [&] {
            // Chunks are read after a given iid, so the smallest 64-bit integer starts at the very
            // first row.
            chunk.bind(":mvchunkafter", std::numeric_limits<qint64>::min());
            chunk.bind(":mvchunkrows", qint64(db::Query::kListChunk));
            chunk.run();
            count.run();
        };
        put(res, QStringLiteral("open dispatch list"), bench::bestOfPairs(kRuns, program, raw),
            QStringLiteral("256 rows by iid + count(*)"));
    }
    // 加油信息查询: opening the list with its totals.
    {
        const QString list = QStringLiteral("select * from cl_jyjlb  where cphm like :cphm   order by iid ");
        bench::Raw chunk(db::Query::chunkStatement(list));
        // One scan delivers the count and both sums, so the raw side does not pay for three
        // passes.
        bench::Raw sums(QStringLiteral("select count(*) as expr1000,sum(jyl) as expr1001,sum(je) as expr1002 from "
                                       "cl_jyjlb  where cphm like :cphm  "));
        plan(chunk);
        plan(sums);
        auto program = [] {
            auto* w = new TFormjyjlcx();
            w->show();
            QApplication::processEvents();
            w->close();
            delete w;
        };
        auto raw = [&] {
            chunk.bind(":cphm", QByteArray("%"));
            chunk.bind(":mvchunkafter", std::numeric_limits<qint64>::min());
            chunk.bind(":mvchunkrows", qint64(db::Query::kListChunk));
            chunk.run();
            sums.bind(":cphm", QByteArray("%"));
            sums.run();
        };
        put(res, QStringLiteral("open refuelling list"), bench::bestOfPairs(kRuns, program, raw),
            QStringLiteral("256 rows by iid + count/sum aggregate"));
    }
    // 出车登记: saves with the dispatch list open behind; the first save after
    // opening switches the list to the last 360 days, the next ones add their row.
    {
        // Stays open through all the saves below and is handed to the dialog as its parent, so the
        // measured time covers updating the list as well as the insert.
        auto* list = new TFormcjcx();
        list->show();
        QApplication::processEvents();
        int plate = 0;
        // Counts the plate up by one per save, so repeated saves take different vehicles: 京A0000,
        // 京A0001 and so on, starting over after 京A1999. The counter lives outside the lambda and
        // goes on through both measurements.
        auto save = [&] {
            TFormccdj d(list);
            d.show();
            d.findChild<QLineEdit*>(QStringLiteral("Edit20"))->setText(QStringLiteral("第一车队"));
            d.findChild<QLineEdit*>(QStringLiteral("Edit1"))
                ->setText(QStringLiteral("京A%1").arg(plate++ % 2000, 4, 10, QLatin1Char('0')));
            d.findChild<QLineEdit*>(QStringLiteral("Edit7"))->setText(QStringLiteral("司机1"));
            // Has to be queued before the click, because the question comes up while the click is
            // still being handled.
            prompts.answer(Prompt::mrNo); // no dispatch sheet printed
            d.SaveButton->click();
            QApplication::processEvents();
        };
        const QString year = QStringLiteral("select * from cl_ccdjb where drq>= :rq0 and drq<= :rq1  order by iid ");
        bench::Raw first(QStringLiteral("select min(iid) as expr1001 from cl_ccdjb where drq>= :rq0 and drq<= :rq1 "));
        bench::Raw chunk(db::Query::chunkStatement(year, nullptr, true));
        // The marker X in rsqdh is what the delete below goes by. Generated dispatches carry SQ
        // and a number there, so they are not touched.
        bench::Raw ins(QStringLiteral(
            "insert into cl_ccdjb(sqdh,cphm,Ycbm,Ccsj,Jsrxm,Czy,sscd,drq,rsqdh,hcsj) values(null,'京Z0001','',"
            "'2025-12-31 10:00:00','司机1','admin','第一车队','2025-12-31 00:00:00','X',null)"));
        bench::Raw del(QStringLiteral("delete from cl_ccdjb where rsqdh='X'"));
        plan(first);
        plan(chunk);
        // Each time from the whole history, as the list opened.
        double firstSave = 1e300, firstRaw = 1e300;
        // Takes two steps: finds the lowest iid in the date range, then reads a chunk from there.
        // Since the chunk statement reads after the iid it is given, one less is bound: a lowest
        // iid of 1,000 goes in as 999.
        auto rawFirst = [&] {
            bindRange(first, kToday.addDays(-360), kToday);
            sqlite3_step(first.stmt());
            const qint64 from = sqlite3_column_int64(first.stmt(), 0);
            // Frees the statement for the next round; a stepped statement that is not reset would
            // also keep its read open.
            sqlite3_reset(first.stmt());
            bindRange(chunk, kToday.addDays(-360), kToday);
            chunk.bind(":mvchunkafter", from - 1);
            chunk.bind(":mvchunkrows", qint64(db::Query::kListChunk));
            chunk.run();
        };
        for (int i = 0; i < kRuns; ++i) {
            // Returns the list to its opening state before each save, outside the timed part. That
            // untimed step is why this loop is written out instead of using bestOfPairs.
            list->FormShow();
            firstSave = std::min(firstSave, bench::timed(save));
            firstRaw = std::min(firstRaw, bench::timed(rawFirst));
        }
        put(res, QStringLiteral("dispatch save, list switches"), {firstSave, firstRaw},
            QStringLiteral("min(iid) of the days + 256 rows from there"));
        // The insert has a transaction of its own, so its commit is timed as in a real save. The
        // closing delete is timed too and keeps the raw side from growing the table round by
        // round.
        auto raw = [&] {
            bench::exec("begin");
            ins.run();
            bench::exec("commit");
            bindRange(chunk, kToday.addDays(-360), kToday);
            // The new row has the highest iid, so starting just below it reads that row and
            // nothing of the history.
            chunk.bind(":mvchunkafter", db::Connection::main().lastInsertRowId() - 1);
            chunk.bind(":mvchunkrows", qint64(-1));
            chunk.run();
            del.run();
        };
        put(res, QStringLiteral("dispatch save"), bench::bestOfPairs(kRuns, save, raw),
            QStringLiteral("insert + rows after the last iid read"));
        list->close();
        delete list;
    }
    // 新增加油: a cash refuelling saved from the list.
    {
        auto* list = new TFormjyjlcx();
        list->show();
        QApplication::processEvents();
        int plate = 0;
        // A price of 8 and a quantity of 20 make 160, the amount the raw insert below writes, so
        // both sides store the same kind of row.
        auto save = [&] {
            TFormxzjyjl w(list);
            w.Edit1->setText(QStringLiteral("京A%1").arg(plate++ % 2000, 4, 10, QLatin1Char('0')));
            w.show();
            w.ComboBox1->setCurrentText(QStringLiteral("现金"));
            w.Edit5->setText(QStringLiteral("8"));
            w.Edit7->setText(QStringLiteral("20"));
            w.spSkinButton2->click();
            QApplication::processEvents();
        };
        const QString days =
            QStringLiteral("select * from cl_jyjlb  where jydrq>= :rq0 and jydrq<= :rq1 order by iid ");
        bench::Raw chunk(db::Query::chunkStatement(days, nullptr, true));
        bench::Raw ins(QStringLiteral("insert into cl_jyjlb(Cphm,Jydrq,Fkfs,Je,Jyl,Bz) values('京Z0001',"
                                      "'2025-12-31 00:00:00','现金',160,20,'X')"));
        bench::Raw del(QStringLiteral("delete from cl_jyjlb where iid= :iid"));
        plan(chunk);
        // Done once outside the timing, because the first save after opening also switches the
        // list's range. What is timed afterwards are saves that merely add a row.
        save(); // the list now shows the last 60 days
        auto raw = [&] {
            bench::exec("begin");
            ins.run();
            bench::exec("commit");
            bindRange(chunk, kToday.addDays(-60), kToday);
            chunk.bind(":mvchunkafter", db::Connection::main().lastInsertRowId() - 1);
            chunk.bind(":mvchunkrows", qint64(-1));
            chunk.run();
            // Reading and committing leave the last insert's rowid as it is, so this still names
            // the row added above.
            del.bind(":iid", db::Connection::main().lastInsertRowId());
            del.run();
        };
        put(res, QStringLiteral("refuelling save"), bench::bestOfPairs(kRuns, save, raw),
            QStringLiteral("insert + rows after the last iid read"));
        list->close();
        delete list;
    }
    // 取车管理: the pick-up opened (ini) and "新增一张维修单".
    {
        const QString all = QStringLiteral("select * from cl_wbpjb     order by iid ");
        bench::Raw work(QStringLiteral("select * from cl_wbpjbls  where runkey= :runkey   order by iid "));
        bench::Raw tail(db::Query::tailStatement(all));
        bench::Raw count(db::Query::countStatement(all));
        plan(work);
        plan(tail);
        plan(count);
        // Two actions make up one figure, together with building and closing the window. The split
        // is measured as well but printed only when plans are asked for.
        auto program = [] {
            TFormqcgl w(nullptr);
            w.show();
            const double ini = bench::timed([&] { w.ini->click(); });
            const double next = bench::timed([&] { w.spSkinButton15Click(); });
            QApplication::processEvents();
            if (!qEnvironmentVariableIsEmpty("MARVOLT_BENCH_PLANS"))
                std::printf("    ini %.1f ms, new order %.1f ms\n", ini, next);
        };
        auto raw = [&] {
            work.bind(":runkey", QByteArray("x"));
            work.run();
            // The tail statement reads backwards from a given iid, so the largest 64-bit integer
            // means starting at the last row.
            tail.bind(":mvchunkbefore", std::numeric_limits<qint64>::max());
            tail.bind(":mvchunkrows", qint64(db::Query::kListChunk));
            tail.run();
            count.run();
        };
        put(res, QStringLiteral("repair pick-up, new order"), bench::bestOfPairs(kRuns, program, raw),
            QStringLiteral("working lines + last 256 parts lines + count(*)"));
    }
    // 费用汇总查询 over a month, a year and (at five years) five years.
    {
        // Measures one range. The window is built, shown and filled in before the timing, so the
        // figure covers the button's query alone. The name becomes the table key, which main uses
        // again to compare one year with five.
        auto stat = [&](const QString& name, const QDate& from) {
            TFormfyhzcx w;
            w.show();
            QApplication::processEvents();
            w.Edit4->setText(from.toString(QStringLiteral("yyyy-MM-dd")));
            w.Edit5->setText(kToday.toString(QStringLiteral("yyyy-MM-dd")));
            w.ComboBox1->setEditText(QString());
            const QString where = QStringLiteral(
                " from cl_xhmxb where cphm like :cphm  and fsrq>= :rq0  and fsrq<= :rq1  and srbz= :srbz ");
            bench::Raw list(Search::escapeLikes(QStringLiteral("select cphm,fylb,sum(je) as expr1001") + where +
                                                QStringLiteral(" group by cphm,fylb order by cphm")));
            bench::Raw sum(Search::escapeLikes(QStringLiteral("select sum(je) as expr1001") + where));
            plan(list);
            plan(sum);
            auto raw = [&] {
                // Both statements have the same where clause and so take the same four bindings; a
                // condition added to it needs its value bound here.
                for (bench::Raw* r : {&list, &sum}) {
                    r->bind(":cphm", QByteArray("%"));
                    bindRange(*r, from, kToday);
                    r->bind(":srbz", QByteArray("否"));
                    r->run();
                }
            };
            put(res, name,
                bench::bestOfPairs(
                    kRuns, [&] { w.spSkinButton2Click(); }, raw),
                QStringLiteral("group by cphm,fylb + sum over the range"));
        };
        // The day after the same day one month back: 2025-12-31 goes to 2025-11-30 and then to
        // 2025-12-01, so the range is exactly December. The yearly ranges below work the same way
        // and start on January 1.
        stat(QStringLiteral("cost summary, one month"), kToday.addMonths(-1).addDays(1));
        stat(QStringLiteral("cost summary, one year"), kToday.addYears(-1).addDays(1));
        // With one year of data a five-year range would find the same rows as the one-year range,
        // so it is left out there.
        if (years == 5)
            stat(QStringLiteral("cost summary, five years"), kToday.addYears(-5).addDays(1));
    }
    // 欠款统计 over its opening range (180 days) and a year.
    {
        // Like the cost summary, but this statistic writes its result into a table before reading
        // it, so both sides are timed including a delete, an insert and a commit.
        auto stat = [&](const QString& name, const QDate& from) {
            TFormqktj w;
            w.show();
            QApplication::processEvents();
            w.Edit1->clear();
            w.Edit2->setText(from.toString(QStringLiteral("yyyy-MM-dd")));
            w.Edit3->setText(kToday.toString(QStringLiteral("yyyy-MM-dd")));
            const QString range = QStringLiteral(" and djrq>= :rq0  and djrq<= :rq1 ");
            bench::Raw del(QStringLiteral("delete from x_khqkb where runid= :runid "));
            // Takes the text from the window's own builder, so a change to the statistic reaches
            // the raw side too. The parameter names in the range text must match those bindRange
            // fills.
            bench::Raw build(Search::escapeLikes(TFormqktj::RebuildSql(range)));
            bench::Raw list(QStringLiteral("select * from x_khqkb where runid= :runid order by iid "));
            bench::Raw sum(QStringLiteral("select sum(yqkje) as expr1001 from x_khqkb where runid= :runid "));
            plan(build);
            auto raw = [&] {
                bench::exec("begin");
                // The raw side keeps its rows under the key raw. Deleting them first means that
                // repeated rounds replace the result instead of adding to it.
                del.bind(":runid", QByteArray("raw"));
                del.run();
                build.bind(":runid", QByteArray("raw"));
                build.bind(":khmc", QByteArray("%"));
                bindRange(build, from, kToday);
                build.run();
                bench::exec("commit");
                for (bench::Raw* r : {&list, &sum}) {
                    r->bind(":runid", QByteArray("raw"));
                    r->run();
                }
            };
            put(res, name,
                bench::bestOfPairs(
                    kRuns, [&] { w.spSkinButton1->click(); }, raw),
                QStringLiteral("delete + one insert...select + list + sum"));
            w.close();
        };
        // Counted back in days, this range starts on 2025-07-04 and covers about half a year of
        // debts.
        stat(QStringLiteral("debt statistics, 180 days"), kToday.addDays(-180));
        stat(QStringLiteral("debt statistics, one year"), kToday.addYears(-1).addDays(1));
        if (years == 5)
            stat(QStringLiteral("debt statistics, five years"), kToday.addYears(-5).addDays(1));
    }
    longWork(res, years);
    // An unplanned message does not stop the run, but it may mean that an action ended early and
    // its time is worthless, so it is printed.
    if (!prompts.unexpected().isEmpty())
        std::printf("  unexpected prompts: %s\n", qPrintable(prompts.unexpected().join(QStringLiteral(" | "))));
    return res;
}

// Ctrl+End is measured at both sizes; everything after the return below needs the five-year
// database. The upgrade and the copies come last because they drop and rebuild indexes and fill
// the folder with copies.
void longWork(Results& res, int years) {
    const QDate from = kToday.addYears(-years).addDays(1);
    // 出车信息管理: Ctrl+End from the first chunk to the last stored dispatch.
    {
        bench::Raw tail(db::Query::tailStatement(QStringLiteral("select * from cl_ccdjb  order by iid ")));
        double program = 1e300, raw = 1e300;
        // Each round needs a fresh window, since a list that has already jumped to its end no
        // longer starts at the first chunk. Opening and closing stay outside the clock, so the
        // minimum is kept by hand.
        for (int i = 0; i < 5; ++i) {
            auto* w = new TFormcjcx();
            w->show();
            QApplication::processEvents();
            program = std::min(program, bench::timed([&] { w->DBGrid1->goToLastRow(); }));
            w->close();
            delete w;
            raw = std::min(raw, bench::timed([&] {
                               tail.bind(":mvchunkbefore", std::numeric_limits<qint64>::max());
                               tail.bind(":mvchunkrows", qint64(db::Query::kListChunk));
                               tail.run();
                           }));
        }
        put(res, QStringLiteral("dispatch list, Ctrl+End"), {program, raw}, QStringLiteral("last 256 rows by iid"));
    }
    if (years != 5)
        return;

    // 费用明细查询 over five years through its button: when the busy cursor
    // shows, when the progress window comes, and how soon 取消 ends the work.
    {
        TFormxhmxcx w;
        w.show();
        QApplication::processEvents();
        w.Edit4->setText(from.toString(QStringLiteral("yyyy-MM-dd")));
        w.Edit5->setText(kToday.toString(QStringLiteral("yyyy-MM-dd")));
        const QString where = QStringLiteral(" from cl_xhmxb where cphm like :cphm  and fsrq>= :rq0  and fsrq<= :rq1 "
                                             " and srbz= :srbz ");
        bench::Raw list(Search::escapeLikes(QStringLiteral("select *") + where + QStringLiteral(" order by cphm ")));
        bench::Raw sum(Search::escapeLikes(QStringLiteral("select sum(je) as expr1001") + where));
        // Timed once, not as the best of several runs, and used as the raw figure for all four
        // cost detail entries.
        auto raw = [&] {
            for (bench::Raw* r : {&list, &sum}) {
                r->bind(":cphm", QByteArray("%"));
                bindRange(*r, from, kToday);
                r->bind(":srbz", QByteArray("否"));
                r->run();
            }
        };
        QElapsedTimer clock;
        // -1 means not seen. If the cursor or the progress window never shows up, that value goes
        // into the table as it is.
        double busyAt = -1, windowAt = -1, cancelledAt = -1;
        // Looks at the cursor whenever a statement comes through and keeps the first time it finds
        // an override cursor. Later statements leave that time alone.
        db::Remote::setStatementHook([&](const QString&) {
            if (busyAt < 0 && QGuiApplication::overrideCursor())
                busyAt = clock.nsecsElapsed() / 1e6;
            return false;
        });
        LongWork::onShown([&](TLongWorkDialog*) { windowAt = clock.nsecsElapsed() / 1e6; });
        clock.start();
        // The click returns when its handler is done. The two hooks above therefore fire during
        // this call, and the elapsed time read after it covers the whole query.
        w.spSkinButton2->click();
        const double whole = clock.nsecsElapsed() / 1e6;
        const double rawTime = bench::timed(raw);
        put(res, QStringLiteral("cost detail 5y, busy cursor at"), {busyAt, rawTime},
            QStringLiteral("list + sum over five years"));
        put(res, QStringLiteral("cost detail 5y, progress window at"), {windowAt, rawTime},
            QStringLiteral("list + sum over five years"));
        put(res, QStringLiteral("cost detail 5y, whole query"), {whole, rawTime},
            QStringLiteral("list + sum over five years"));
        // 取消 pressed as the progress window appears.
        LongWork::onShown([&](TLongWorkDialog* d) {
            windowAt = clock.nsecsElapsed() / 1e6;
            d->btnCancel->click();
        });
        w.Edit1->setText(QStringLiteral("京"));
        clock.restart();
        w.spSkinButton2->click();
        // The time from the window's appearance to the click's return: a window at 500 ms and a
        // return at 620 ms give 120 ms.
        cancelledAt = clock.nsecsElapsed() / 1e6 - windowAt;
        put(res, QStringLiteral("cost detail 5y, 取消 to window back"), {cancelledAt, rawTime},
            QStringLiteral("list + sum over five years"));
        // The hooks refer to local variables of this block, so both have to be removed before it
        // ends.
        db::Remote::setStatementHook({});
        LongWork::resetForTests();
        w.close();
    }

    // 出车明细查询 over five years: the preview's first page and its memory.
    {
        TFormccmxcx w;
        w.show();
        QApplication::processEvents();
        w.Edit4->setText(from.toString(QStringLiteral("yyyy-MM-dd")));
        w.Edit5->setText(kToday.toString(QStringLiteral("yyyy-MM-dd")));
        // Loads the detail rows before memory is read for the first time, so what is measured
        // later is what the preview adds to them.
        w.spSkinButton2->click();
        bench::Raw rows(QStringLiteral("select * from cl_ccdjb where cphm like '%' and drq>= :rq0 and drq<= :rq1 "
                                       " order by cphm "));
        const double rawTime = bench::timed([&] {
            bindRange(rows, from, kToday);
            rows.run();
        });
        const double before = residentMb();
        double firstPage = -1, peak = before, lastPage = -1;
        int pages = 0;
        QElapsedTimer clock;
        // The handler is registered ahead of the click and runs inside it, once the preview dialog
        // comes up. It must finish with the dialog before returning, as the pointer is used
        // nowhere else.
        const int ticket = Modal::intercept(QStringLiteral("TReportPreview"), [&](QDialog* d) {
            firstPage = clock.nsecsElapsed() / 1e6;
            auto* p = static_cast<TReportPreview*>(d);
            pages = p->pages().pageCount();
            // Memory is sampled at two points, here and after the paging below; the peak is the
            // larger of those and the starting value, not a continuous maximum.
            peak = std::max(peak, residentMb());
            lastPage = bench::timed([&] { p->LastClick(); });
            // Walks 200 pages back from the last one, so that memory kept per visited page would
            // show up in the second sample.
            for (int i = 0; i < 200; ++i)
                p->PriorClick();
            peak = std::max(peak, residentMb());
        });
        Modal::setTestMode(true); // the preview goes to the handler above instead of waiting for a person
        clock.start();
        w.spSkinButton1->click();
        Modal::setTestMode(false);
        // The handler writes to locals of this block, so it must not stay registered beyond it.
        Modal::withdraw(ticket);
        std::printf("  dispatch detail 5y preview: %d pages, first page at %.0f ms, last page %.0f ms, "
                    "memory %.0f MB over the query result (%.0f MB before)\n",
                    pages, firstPage, lastPage, peak - before, before);
        put(res, QStringLiteral("dispatch detail 5y preview, first page"), {firstPage, rawTime},
            QStringLiteral("the detail query itself"));
        // Memory has no raw counterpart, hence the 0.
        put(res, QStringLiteral("dispatch detail 5y preview, MB added"), {peak - before, 0},
            QStringLiteral("(memory, not time)"));
        w.close();
    }

    upgradeAtStart(res);
    copies(res);
}

// Each copy of the database as the program makes it, beside a plain copy of the
// same file's bytes with its fsync, alternating, best of seven: the backup through
// its window, the exit copy, the upgrade's safety copy and the safety copy of a
// restore or a rekey (the same call), each with its proof.
void copies(Results& res) {
    db::Connection& con = db::Connection::main();
    const QString dat = QFileInfo(con.path()).absolutePath();
    const QString folder = QDir(dat).absoluteFilePath(QStringLiteral("../backup"));
    QDir().mkpath(folder);
    const QString key = Secrets::databasePassword();
    // Runs before every timed copy and once at the end. The patterns catch the safety copies and
    // plain.ivi but not the live database: derozir.ivi has neither a version nor a before part in
    // its name.
    auto clean = [&] {
        for (const QString& f : QDir(folder).entryList(QDir::Files))
            QFile::remove(folder + QLatin1Char('/') + f);
        for (const QString& f : QDir(dat).entryList(
                 {QStringLiteral("*.v*-*.ivi"), QStringLiteral("*.before-*"), QStringLiteral("plain.ivi")}))
            QFile::remove(dat + QLatin1Char('/') + f);
        // Each side starts with nothing of the last one's still being written out.
        ::sync();
    };
    auto plain = [&] { plainCopy(con.path(), dat + QStringLiteral("/plain.ivi")); };
    // 数据备份完毕 is answered by the recorder of the run (one of its own when alone).
    std::optional<Prompt::Recorder> own;
    // Called from measure there is already a recorder, and it is used. With --copies-only none
    // exists, so one is created that lasts until this function returns.
    if (!Prompt::currentRecorder())
        own.emplace();
    Prompt::Recorder& prompts = *Prompt::currentRecorder();
    // The backup window shows the automatic backup folder of the settings.
    std::unique_ptr<TGlobal> settings;
    // The settings are put up only if there are none, and only in that case taken down again at
    // the end.
    if (!GlobalSettings) {
        settings = std::make_unique<TGlobal>(dat + QStringLiteral("/../Marvolt.ini"));
        GlobalSettings = settings.get();
    }
    // Taken once, so a kind uses the same file name in all its rounds. That works because clean
    // removes the old copy before the next is made. The exit copy keeps the first ten digits, the
    // year down to the hour.
    const QString stamp = Clock::now().toString(QStringLiteral("yyyyMMddHHmmss"));
    // The name is both the label in the table and the key copyRatios looks up, so a change here
    // has to be made there too.
    struct Kind {
        const char* name;
        std::function<void()> copy;
    };
    const Kind kinds[] = {
        {"backup (数据备份 window)",
         [&] {
             auto* w = new TFormxtbf();
             w->show();
             w->RadioButton2->click();
             w->Edit1->setText(folder);
             w->spb1->click(); // closes and frees the window once the backup is done
             // The window reports its result by a message, not a return value, so the last
             // recorded message decides. A failed backup would otherwise count as a very fast one.
             if (!prompts.last().startsWith(QStringLiteral("数据备份完毕"))) {
                 std::fprintf(stderr, "backup failed: %s\n", qPrintable(prompts.last()));
                 std::exit(1);
             }
         }},
        {"exit copy",
         [&] {
             db::DbCopy::copyTo(con, folder + QStringLiteral("/") + stamp.left(10) + QStringLiteral("derozir.ivi"), key,
                                db::DbCopy::Proof::Complete);
         }},
        {"upgrade safety copy",
         [&] {
             db::DbCopy::copyToKept(con, dat + QStringLiteral("/derozir.v0-%1.ivi").arg(stamp), key,
                                    db::DbCopy::Proof::Complete);
         }},
        {"restore / rekey safety copy",
         [&] {
             db::DbCopy::copyToKept(con, dat + QStringLiteral("/derozir.before-restore-%1.ivi").arg(stamp), key,
                                    db::DbCopy::Proof::Complete);
         }},
    };
    for (const Kind& k : kinds) {
        double best[2] = {1e300, 1e300};
        for (int round = 0; round < 7; ++round) {
            for (int i = 0; i < 2; ++i) {
                // Swaps the sides in odd rounds: round 0 runs program then plain copy, round 1
                // plain copy then program. Neither side always follows the other.
                const int side = round % 2 ? 1 - i : i; // 0 program, 1 plain copy
                // Stays outside the timing, so deleting old files and waiting for the disk are
                // charged to neither side.
                clean();
                const double t = bench::timed(side == 0 ? k.copy : plain);
                best[side] = std::min(best[side], t);
            }
        }
        put(res, QString::fromUtf8(k.name), {best[0], best[1]}, QStringLiteral("file copy + fsync"));
    }
    clean();
    // The global points into the object owned here, which is destroyed on return, so the pointer
    // is cleared first.
    if (settings)
        GlobalSettings = nullptr;
}

// Each copy's time over the plain copy's, against the goal.
void copyRatios(const Results& r) {
    // These names must match the ones in copies letter for letter. A program time of 520 ms over a
    // plain copy of 400 ms prints 1.30, just within the goal.
    for (const char* k :
         {"backup (数据备份 window)", "exit copy", "upgrade safety copy", "restore / rekey safety copy"}) {
        const Row row = r.value(QString::fromUtf8(k));
        std::printf("%s / file copy + fsync: %.2f (goal <= 1.3)\n", k, row.program / row.raw);
    }
}

// Statements of the connections an upgrade opens, with their times: which step
// of the upgrade takes how long.
struct Timeline {
    // Statement text is stored with its whitespace simplified, so comparisons and prefixes work
    // however the SQL was laid out. The handle tells the upgrade's connection from that of its
    // copy.
    struct Event {
        double start, end; // ms from the start of the upgrade
        sqlite3* db;
        QString sql;
    };
    QElapsedTimer clock;
    // Guards both lists while statements finish, in case connections work on different threads.
    // start, at and the loops that read events take no lock, so they belong before or after the
    // work, not during it.
    std::mutex lock;
    QList<Event> events;
    QList<sqlite3*> opened; // in the order they opened

    // The engine calls this when a statement finishes and passes the duration in nanoseconds. The
    // start is worked out backwards: an end at 250 ms and 40,000,000 ns give 210 to 250. It is
    // static because a C callback has no object; the Timeline comes in as the context pointer.
    static int heard(unsigned type, void* self, void* stmt, void* ns) {
        if (type != SQLITE_TRACE_PROFILE)
            return 0;
        auto* t = static_cast<Timeline*>(self);
        const double end = t->clock.nsecsElapsed() / 1e6;
        const double took = double(*static_cast<sqlite3_int64*>(ns)) / 1e6;
        auto* st = static_cast<sqlite3_stmt*>(stmt);
        std::lock_guard<std::mutex> g(t->lock);
        t->events.append({end - took, end, sqlite3_db_handle(st), QString::fromUtf8(sqlite3_sql(st)).simplified()});
        return 0;
    }
    // Registers this object's address with the engine, so the Timeline must outlive the connection
    // or at least its last statement.
    void listen(sqlite3* db) {
        {
            std::lock_guard<std::mutex> g(lock);
            opened << db;
        }
        sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, &Timeline::heard, this);
    }
    // Empties the lists for a new round. It does not remove traces already set, so a connection
    // still open from before would go on reporting.
    void start() {
        events.clear();
        opened.clear();
        clock.start();
    }
    // Events are appended as statements finish, so this finds the match that finished first. -1
    // means that none matched.
    double at(const std::function<bool(const Event&)>& f, bool endOf = false) const {
        for (const Event& e : events)
            if (f(e))
                return endOf ? e.end : e.start;
        return -1;
    }
};

// A step's name from a statement of it: the index it builds, analyze, commit.
QString stepOf(const QString& sql) {
    // Captures the index name with or without the if not exists part, so create index if not
    // exists cl_wbpjb_djrq on ... gives index cl_wbpjb_djrq. The fixed prefix lets the steps of
    // both sides fall under one name.
    static const QRegularExpression index(QStringLiteral("^create index (if not exists )?(\\S+) "),
                                          QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = index.match(sql); m.hasMatch())
        return QStringLiteral("index ") + m.captured(2);
    // The text may come with or without its closing semicolon, and both forms have to land under
    // the same step.
    if (sql.compare(QLatin1String("analyze"), Qt::CaseInsensitive) == 0 ||
        sql.compare(QLatin1String("analyze;"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("analyze");
    if (sql.startsWith(QLatin1String("commit"), Qt::CaseInsensitive))
        return QStringLiteral("commit");
    // An empty name marks a statement that is no step of its own; callers let its time fall into
    // the remainder.
    return {};
}

// The upgrade at start-up (safety copy, index builds, analysis) beside the same
// steps done by hand: a plain copy of the file with its fsync, then the engine's
// shell running the statements and analyze. Each side's time per step: the copy
// (with the program's flush, proof and rename), each index build, analyze, the
// commit, and what follows the commit.
void upgradeAtStart(Results& res) {
    // Undoes exactly what the step below creates, so the five names must be the same in both
    // texts. Emptying sqlite_stat1 makes analyze start without old figures.
    const QString drop = QStringLiteral("drop index if exists cl_xhmxb_srbz_fsrq; drop index if exists cl_wbpjb_djrq; "
                                        "drop index if exists cl_wbjlb_sxrq; drop index if exists x_khqkmxb_djrq; "
                                        "drop index if exists cl_jyjlb_totals; delete from sqlite_stat1;");
    // One text serves both sides: the program runs it as a schema step, the raw side as a batch.
    // An index added here has to be added to the drop list as well, or later rounds would find it
    // already built.
    const QString step =
        QStringLiteral("create index if not exists cl_xhmxb_srbz_fsrq on cl_xhmxb(srbz, Fsrq, Cphm, Fylb, Je);"
                       "create index if not exists cl_wbpjb_djrq on cl_wbpjb(djrq);"
                       "create index if not exists cl_wbjlb_sxrq on cl_wbjlb(Sxrq);"
                       "create index if not exists x_khqkmxb_djrq on x_khqkmxb(djrq);"
                       "create index if not exists cl_jyjlb_totals on cl_jyjlb(Cphm, Jyl, Je);"
                       "analyze;");
    db::Connection& con = db::Connection::main();
    const int version = db::Schema::programVersion();
    QList<db::Schema::Step> steps = db::Schema::steps();
    // Numbered one above the current version, so a database set back to that version has this step
    // left to do.
    steps.append({version + 1, step});
    const QString dir = QFileInfo(con.path()).absolutePath();
    // Brings the database back to the state before the upgrade: no indexes, old version number, no
    // leftover copies. Both sides call it before their clock starts.
    auto reset = [&] {
        con.exec(drop);
        db::Schema::setVersion(con, version);
        for (const QString& f : QDir(dir).entryList({QStringLiteral("*.v*-*.ivi"), QStringLiteral("raw.ivi")}))
            QFile::remove(dir + QLatin1Char('/') + f);
    };
    using Steps = QMap<QString, double>; // step -> ms
    QStringList stepOrder;
    // Adds to what is there, because a step name can occur more than once in a round. It also
    // notes the name's first appearance, since the map itself sorts alphabetically.
    auto add = [&](Steps& s, const QString& name, double ms) {
        if (!stepOrder.contains(name))
            stepOrder << name;
        s[name] += ms;
    };
    Timeline tl;
    // Catches connections as they open, so the upgrade's connections are heard from their first
    // statements. The hook refers to tl and is therefore cleared before this function ends.
    db::Connection::setOpenedHook([&](sqlite3* h) { tl.listen(h); });

    // Runs one upgrade and splits its time at three marks: the end of the copy's read, the begin
    // of the step transaction and the end of its commit. The remainder entries are differences
    // between marks, so the parts add up to the whole.
    auto program = [&](Steps& s) {
        reset();
        db::Schema::setSteps(steps);
        tl.start();
        StartupUpgrade::run(con, Secrets::databasePassword());
        const double whole = tl.clock.nsecsElapsed() / 1e6;
        // The extra step must not stay installed, or anything that upgrades later would run it
        // too.
        db::Schema::useBuiltinSteps();
        // The upgrade's own connection opened first; the copy's after it.
        sqlite3* live = tl.opened.value(0);
        // Marks where the safety copy is finished and the schema work begins, since the step's
        // transaction is the one opened with begin immediate.
        const double begin = tl.at([&](const Timeline::Event& e) {
            return e.db == live && e.sql.startsWith(QLatin1String("begin immediate"));
        });
        // The copy's read of the bytes ends with the read transaction it ran in.
        double copied = -1;
        // Goes on overwriting, so the last commit before the begin wins and earlier transactions
        // on the same connection don't count.
        for (const Timeline::Event& e : std::as_const(tl.events))
            if (e.db == live && e.start < begin && e.sql == QLatin1String("commit"))
                copied = e.end;
        add(s, QStringLiteral("safety copy (open, bytes)"), copied);
        add(s, QStringLiteral("flush, proof, rename"), begin - copied);
        double inSteps = 0, after = -1;
        for (const Timeline::Event& e : std::as_const(tl.events)) {
            // By its end: the engine times a statement to the millisecond, so a start taken back from
            // its end may fall before the begin it followed.
            const QString name = e.db == live && e.end > begin ? stepOf(e.sql) : QString();
            // The first commit after the begin is still counted, because its end is noted below
            // this test. Statements after it no longer are and fall under the part after the
            // commit.
            if (!name.isEmpty() && after < 0) {
                add(s, name, e.end - e.start);
                inSteps += e.end - e.start;
            }
            if (name == QLatin1String("commit"))
                after = e.end;
        }
        // With MARVOLT_BENCH_TRACE set, every statement of 10 ms or more, by connection.
        if (!qEnvironmentVariableIsEmpty("MARVOLT_BENCH_TRACE"))
            for (const Timeline::Event& e : std::as_const(tl.events))
                if (e.end - e.start >= 10)
                    std::printf("    [%d] %8.1f .. %8.1f ms  %s\n", int(tl.opened.indexOf(e.db)), e.start, e.end,
                                qPrintable(e.sql.left(100)));
        // What the transaction took beyond its named steps: a begin at 400 ms, a commit ending at
        // 1,000 ms and 550 ms of steps leave 50 ms.
        add(s, QStringLiteral("other statements of the upgrade"), after - begin - inSteps);
        add(s, QStringLiteral("after the commit (planner check, window)"), whole - after);
        return whole;
    };
    // The engine's shell starts as the program does: a fresh keyed connection, nothing cached.
    auto raw = [&](Steps& s) {
        reset();
        tl.start();
        const QByteArray key = Secrets::databasePassword().toUtf8();
        plainCopy(con.path(), dir + QStringLiteral("/raw.ivi"));
        const double copied = tl.clock.nsecsElapsed() / 1e6;
        sqlite3* live = nullptr;
        sqlite3_open(con.path().toUtf8().constData(), &live);
        // The key has to be set before the first access to the file, since the first page already
        // needs it.
        sqlite3_key(live, key.constData(), int(key.size()));
        sqlite3_busy_timeout(live, 5000);
        // Timing its statements changes nothing of what it does.
        tl.listen(live);
        // begin immediate takes the write lock at once instead of at the first write, as the
        // program's side does.
        const QByteArray all = QByteArrayLiteral("begin immediate;") + step.toUtf8() + QByteArrayLiteral("commit;");
        char* err = nullptr;
        if (sqlite3_exec(live, all.constData(), nullptr, nullptr, &err) != SQLITE_OK)
            std::printf("  raw upgrade failed: %s\n", err ? err : "?");
        // Needed because the engine allocates the error text; freeing a null pointer does nothing,
        // so the good case passes here too.
        sqlite3_free(err);
        sqlite3_close(live);
        const double whole = tl.clock.nsecsElapsed() / 1e6;
        add(s, QStringLiteral("safety copy (open, bytes)"), copied);
        // If no commit is heard the whole time counts as before it, and the part after the commit
        // becomes 0.
        double inSteps = 0, after = whole;
        for (const Timeline::Event& e : std::as_const(tl.events)) {
            const QString name = stepOf(e.sql);
            if (!name.isEmpty()) {
                add(s, name, e.end - e.start);
                inSteps += e.end - e.start;
            }
            if (name == QLatin1String("commit"))
                after = e.end;
        }
        // Opening and keying the connection fall in here, as the copy's end is the only earlier
        // mark. The raw side has no entry for flush, proof and rename, which the printout shows as
        // 0.
        add(s, QStringLiteral("other statements of the upgrade"), after - copied - inSteps);
        add(s, QStringLiteral("after the commit (planner check, window)"), whole - after);
        return whole;
    };
    // Three rounds, the sides alternating; each side's fastest round counts.
    double best[2] = {1e300, 1e300};
    Steps bestSteps[2];
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < 2; ++k) {
            const int side = round % 2 ? 1 - k : k; // 0 program, 1 raw
            Steps s;
            const double t = side == 0 ? program(s) : raw(s);
            // Keeps the steps of the fastest round as a set. Taking the minimum of every step from
            // different rounds would give parts that no longer add up to the total shown.
            if (t < best[side]) {
                best[side] = t;
                bestSteps[side] = s;
            }
        }
    }
    db::Connection::setOpenedHook({});
    // Leaves the database with its indexes and statistics whichever side ran last, so the copies
    // measured afterwards work on a complete file. The version number stays at the current one.
    reset();
    bench::exec(step.toUtf8().constData());
    std::printf("  upgrade at start-up, step by step (the fastest round of each side):\n");
    for (const QString& n : std::as_const(stepOrder))
        std::printf("    %-42s program %8.1f ms  raw %8.1f ms\n", qPrintable(n), bestSteps[0].value(n),
                    bestSteps[1].value(n));
    put(res, QStringLiteral("upgrade at start-up"), {best[0], best[1]},
        QStringLiteral("file copy + fsync + 5 index builds + analyze"));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Comes before any window or generated row, so that the program's idea of today and kToday
    // agree.
    Clock::pin(QDateTime(kToday, QTime(10, 0)));
    const QStringList args = app.arguments().mid(1);
    if (args.contains(QStringLiteral("--help"))) {
        std::printf("scale_bench [--upgrade-only] [--copies-only]\n"
                    "  everyday actions at one and five years beside the raw statements;\n"
                    "  --upgrade-only: only the upgrade at start-up, at five years, step by step\n"
                    "  --copies-only: only the copies of the database at five years beside a file copy\n"
                    "  (both: the upgrade and the copies)\n");
        return 0;
    }
    // The flags can be combined; given both, the upgrade runs first and the copies use the same
    // generated database.
    const bool upgradeOnly = args.contains(QStringLiteral("--upgrade-only"));
    const bool copiesOnly = args.contains(QStringLiteral("--copies-only"));
    if (upgradeOnly || copiesOnly) {
        QTemporaryDir tmp;
        bench::openProgramCopy(tmp);
        std::printf("generating 5 years ...\n");
        std::fflush(stdout);
        generate(5);
        std::printf("  file %.0f MB\n", QFileInfo(db::Connection::main().path()).size() / 1e6);
        Results r;
        if (upgradeOnly) {
            upgradeAtStart(r);
            const Row up = r.value(QStringLiteral("upgrade at start-up"));
            std::printf("upgrade at start-up / file copy + the engine's same steps: %.2f (goal <= 1.3)\n",
                        up.program / up.raw);
        }
        if (copiesOnly) {
            // measure sets this in a full run. Here it is skipped, so the operator has to be set
            // before the backup window opens.
            CurrentOperatorCode = QStringLiteral("admin");
            copies(r);
            copyRatios(r);
        }
        delete dbhouse;
        dbhouse = nullptr;
        db::Connection::main().close();
        return 0;
    }
    QMap<int, Results> all;
    // Each size gets its own folder and a fresh copy of the program database, so the five-year
    // data is not built on top of the one-year data.
    for (int years : {1, 5}) {
        QTemporaryDir tmp;
        bench::openProgramCopy(tmp);
        std::printf("generating %d year(s) ...\n", years);
        std::fflush(stdout);
        const double gen = bench::timed([&] { generate(years); });
        std::printf("  generated in %.1f s, file %.0f MB\n", gen / 1000,
                    QFileInfo(db::Connection::main().path()).size() / 1e6);
        all[years] = measure(years);
        delete dbhouse;
        // The global outlives this pass, so it is cleared to keep the next one from using the
        // deleted object. Its queries have to go before the connection closes.
        dbhouse = nullptr;
        db::Connection::main().close();
    }
    std::printf("\n| action | raw statements | 1 year: program / raw ms | 5 years: program / raw ms | 5y / 1y |\n");
    std::printf("|---|---|---|---|---|\n");
    for (const QString& a : order) {
        const Row one = all[1].value(a), five = all[5].value(a);
        // Looking up a missing action gives zeros, so presence is asked for separately. Actions
        // measured only at five years then show a dash instead of a division by zero.
        const bool both = all[1].contains(a);
        std::printf("| %s | %s | %s | %.1f / %.1f | %s |\n", qPrintable(a), qPrintable(rawText.value(a)),
                    both ? qPrintable(QStringLiteral("%1 / %2").arg(one.program, 0, 'f', 1).arg(one.raw, 0, 'f', 1))
                         : "-",
                    five.program, five.raw,
                    both ? qPrintable(QStringLiteral("%1").arg(five.program / one.program, 0, 'f', 2)) : "-");
    }
    const Results& f = all[5];
    // Divides the program times of two entries: 300 ms for one year over 900 ms for five prints
    // 0.33. The names must match those given to stat in measure.
    auto half = [&](const char* part, const char* whole) {
        const double r = f.value(QString::fromUtf8(part)).program / f.value(QString::fromUtf8(whole)).program;
        std::printf("%s / %s at five years: %.2f (goal <= 0.5)\n", part, whole, r);
    };
    std::printf("\n");
    half("cost summary, one year", "cost summary, five years");
    half("debt statistics, one year", "debt statistics, five years");
    const Row up = f.value(QStringLiteral("upgrade at start-up"));
    std::printf("upgrade at start-up / file copy + the engine's same steps: %.2f (goal <= 1.3)\n", up.program / up.raw);
    copyRatios(f);
    return 0;
}
