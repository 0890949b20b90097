// Query::Open of a 100,000-row, 20-column table against a bare sqlite3_step
// loop reading the same rows; and the memory the materialised rows take
// against their text size. Run by hand: build/bench/query_bench
#include "platform/db/connection.h"
#include "platform/db/query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sqlite3.h>
#include <string>

// Builds a 100,000-row table in a temporary database and takes the best of five timings for a bare
// step loop and for Query::Open over the same select. Afterwards it opens the query once more and
// compares the growth in resident memory, read from /proc, with the payload bytes the bare loop
// counted. The bare loop must therefore have run before the memory figures are printed.
static long rssKb() {
    std::ifstream f("/proc/self/status");
    std::string line;
    // The label VmRSS: is six characters long. stol skips the blanks after it and stops at the
    // unit, so the result is in kB. Without such a line the function gives 0.
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    db::Connection c;
    c.open(dir.filePath("b.db"), "bench", true);
    QString cols;
    // Every fourth column is real (c3, c7, c11, c15, c19) and the other fifteen are text. The fill
    // loop tests the same i % 4 == 3 and has to stay in step with this.
    for (int i = 0; i < 20; ++i) cols += QStringLiteral(", c%1 %2").arg(i).arg(i % 4 == 3 ? "real" : "text");
    c.exec("create table t (iid integer primary key autoincrement" + cols + ")");
    c.exec("begin");
    {
        // The null stands for iid, so the engine assigns the key itself and the twenty
        // placeholders line up with c0 to c19.
        QString ins = "insert into t values (null";
        for (int i = 0; i < 20; ++i) ins += ", ?";
        ins += ")";
        sqlite3_stmt* st;
        sqlite3_prepare_v2(c.handle(), ins.toUtf8().constData(), -1, &st, nullptr);
        for (int r = 0; r < 100000; ++r) {
            for (int i = 0; i < 20; ++i) {
                if (i % 4 == 3)
                    sqlite3_bind_double(st, i + 1, r * 1.25 + i);
                else {
                    std::string s = "车辆" + std::to_string(r) + "-" + std::to_string(i) + "-abcdef";
                    // SQLITE_TRANSIENT makes the engine take its own copy. The string dies at the
                    // end of this block, before the step that stores it.
                    sqlite3_bind_text(st, i + 1, s.c_str(), int(s.size()), SQLITE_TRANSIENT);
                }
            }
            sqlite3_step(st);
            // Makes the statement ready to run again. Old bindings survive a reset, but the next
            // row overwrites all twenty.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    c.exec("commit");

    // Adds up the payload while reading: text by its byte length, integers and reals as 8 bytes,
    // null as nothing. The sum is the base for the memory ratio at the end.
    auto bare = [&] {
        sqlite3_stmt* st;
        sqlite3_prepare_v2(c.handle(), "select * from t", -1, &st, nullptr);
        long long bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const int n = sqlite3_column_count(st);
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_TEXT: bytes += sqlite3_column_bytes(st, i); (void)sqlite3_column_text(st, i); break;
                case SQLITE_INTEGER: bytes += 8; (void)sqlite3_column_int64(st, i); break;
                case SQLITE_FLOAT: bytes += 8; (void)sqlite3_column_double(st, i); break;
                default: break;
                }
            }
        }
        sqlite3_finalize(st);
        return bytes;
    };
    long long textBytes = 0;
    double bestBare = 1e9, bestOpen = 1e9;
    for (int round = 0; round < 5; ++round) {
        // Alternate the order so neither side always runs on a warmer cache.
        QElapsedTimer t;
        db::Query q(&c);
        q.SQL.Add("select * from t");
        auto timeOpen = [&] {
            // The clock stops before Close, so releasing the rows is not counted.
            t.restart();
            q.Open();
            bestOpen = std::min(bestOpen, t.nsecsElapsed() / 1e6);
            q.Close();
        };
        auto timeBare = [&] {
            t.restart();
            textBytes = bare();
            bestBare = std::min(bestBare, t.nsecsElapsed() / 1e6);
        };
        t.start();
        // Even rounds (0, 2, 4) run the bare loop first, odd rounds (1, 3) Query::Open.
        if (round % 2) {
            timeOpen();
            timeBare();
        } else {
            timeBare();
            timeOpen();
        }
    }
    const long before = rssKb();
    db::Query q(&c);
    q.SQL.Add("select * from t");
    // The query stays open while the second reading is taken, so its rows are still held in memory
    // then.
    q.Open();
    const long after = rssKb();
    std::printf("rows %d, bare step loop %.1f ms, Query::Open %.1f ms, time ratio %.2f\n", q.RecordCount(), bestBare,
                bestOpen, bestOpen / bestBare);
    // The difference is in kB, hence the factor 1024 to get bytes. Growth of 360,000 kB over
    // 200,000,000 payload bytes gives a ratio of 1.84.
    std::printf("row data %.1f MB, memory held by the result %.1f MB, memory ratio %.2f\n", textBytes / 1e6,
                (after - before) / 1024.0, (after - before) * 1024.0 / textBytes);
    return 0;
}
