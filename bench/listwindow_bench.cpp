// Opening the partner list over 100,000 partners: query, model and first paint
// (offscreen) against the raw engine's step loop reading the same rows; then
// scrolling the whole grid, which must not query again.
//   build/bench/listwindow_bench   (uses build/program/dat/derozir.ivi, copied)
#include "benchutil.h"
#include "core/dbware.h"
#include "core/paths.h"
#include "masterdata/wlcx.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/secrets.h"
#include "platform/db/transaction.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {
// Inserts generated partners in one transaction, then reads them in each run first with a bare
// engine loop and then by opening the list window, and compares the medians. Both sides must see
// the full row count, otherwise the program ends with its own exit code (2 for the loop, 3 for the
// window). In the last run the open window is also scrolled while a signal counts query resets,
// and any reset ends the program with 4.
constexpr int Rows = 100000;
constexpr int Runs = 5;

// Takes the list by value, so sorting leaves the caller's order alone. With five runs it returns
// element 2 of the sorted values. The list must not be empty.
double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    bench::openProgramCopy(tmp);

    {
        // One transaction around the inserts avoids a commit per row. The block ends the insert
        // query and the transaction before anything is timed.
        db::Transaction t;
        db::Query ins;
        // The parameter :t appears twice, so one value fills both Tell and Czhm.
        ins.SQL.Add(
            QStringLiteral("insert into cl_wldwb(Gsmc,Pyzjh,Dwlx,Dwdz,Yzbm,Tell,Czhm,Lxr,Gszh,Gskhh,Gswz,Email,Bz,Sfty)"
                           " values(:g,:p,'油气站','杭州市西湖区文三路'||:i,'310000',:t,:t,'联系人',"
                           "'6222000011112222','工商银行','www.example.com','a@example.com','',  '否')"));
        for (int i = 0; i < Rows; ++i) {
            ins.ParamByName(QStringLiteral("g")).setValue(QStringLiteral("往来单位%1").arg(i));
            ins.ParamByName(QStringLiteral("p")).setValue(QStringLiteral("wldw%1").arg(i));
            ins.ParamByName(QStringLiteral("i")).setValue(i);
            // Pads the number to eight digits, so i = 42 gives 0571-00000042 and the text has the
            // same length in every row.
            ins.ParamByName(QStringLiteral("t")).setValue(QStringLiteral("0571-%1").arg(i, 8, 10, QLatin1Char('0')));
            ins.ExecSQL();
        }
        t.commit();
    }

    QList<double> bare, window;
    for (int run = 0; run < Runs; ++run) {
        {
            // The raw step loop: prepare, read every cell of every row, finalize.
            QElapsedTimer t;
            t.start();
            sqlite3* h = db::Connection::main().handle();
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(h, "select * from cl_wldwb  order by iid ", -1, &st, nullptr);
            int rows = 0;
            while (sqlite3_step(st) == SQLITE_ROW) {
                ++rows;
                for (int c = 0, n = sqlite3_column_count(st); c < n; ++c) {
                    // Reads each cell in its stored type, so the engine converts nothing. A null
                    // falls to the default branch, where there is no value to fetch.
                    switch (sqlite3_column_type(st, c)) {
                    case SQLITE_TEXT:
                    case SQLITE_BLOB:
                        (void)sqlite3_column_blob(st, c);
                        (void)sqlite3_column_bytes(st, c);
                        break;
                    case SQLITE_INTEGER:
                        (void)sqlite3_column_int64(st, c);
                        break;
                    case SQLITE_FLOAT:
                        (void)sqlite3_column_double(st, c);
                        break;
                    default:
                        break;
                    }
                }
            }
            sqlite3_finalize(st);
            bare << t.nsecsElapsed() / 1e6;
            // The loop also stops when a step fails, and a failed prepare gives no rows at all, so
            // the count is what tells a complete read from a broken one.
            if (rows != Rows)
                return 2;
        }
        QElapsedTimer t;
        t.start();
        // Construction belongs to the measured time, since opening the list includes building its
        // window.
        auto* w = new TFormwlcx();
        w->resize(1280, 800);
        w->show();                 // FormShow: query, count
        // grab renders the widget before it returns, so the clock stops after a real paint without
        // waiting for the event loop.
        QPixmap first = w->grab(); // the first paint
        window << t.nsecsElapsed() / 1e6;
        if (dbhouse->qwlcx->RecordCount() != Rows || first.isNull())
            return 3;
        // By now this run's opening time is stored, so scrolling does not enter the medians.
        if (run == Runs - 1) {
            // Scrolling through the grid reads the materialised rows only.
            int opens = 0;
            QObject::connect(dbhouse->qwlcx, &db::Query::aboutToReset, [&opens] { ++opens; });
            QScrollBar* bar = w->DBGrid1->verticalScrollBar();
            QElapsedTimer s;
            s.start();
            int pages = 0;
            // Moves 50 pages at a time, and at least 1, so the loop ends even if the page step is
            // 0. A page step of 20 gives jumps of 1,000.
            for (int v = 0; v <= bar->maximum(); v += std::max(1, bar->pageStep() * 50), ++pages) {
                bar->setValue(v);
                // Forces the paint at this position; moving the bar alone would only schedule one.
                w->DBGrid1->viewport()->grab();
            }
            std::printf("scrolling: %d pages painted in %.1f ms, queries run: %d\n", pages, s.nsecsElapsed() / 1e6,
                        opens);
            if (opens != 0)
                return 4;
        }
        w->close();
        delete w;
    }
    const double b = median(bare), o = median(window);
    std::printf("rows %d; raw step loop median %.1f ms; list window open+first paint median %.1f ms; ratio %.2f "
                "(goal <= 1.5)\n",
                Rows, b, o, o / b);
    // dbhouse holds the list's query, so it goes before the connection is closed.
    delete dbhouse;
    db::Connection::main().close();
    return 0;
}
