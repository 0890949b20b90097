// Shared pieces of the benchmarks: a throwaway copy of the program's database
// (its own key from the build's secrets), timing, and raw statements run on
// the same connection for the side-by-side ratios.
#pragma once
#include "core/dbware.h"
#include "core/paths.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/secrets.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <sqlite3.h>

namespace bench {

// Copies build/program/dat/derozir.ivi into `tmp`, opens it as the main connection and creates the data module.
inline void openProgramCopy(QTemporaryDir& tmp) {
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../program/");
    QDir(tmp.path()).mkpath(QStringLiteral("dat"));
    const QString dbFile = tmp.path() + QStringLiteral("/dat/derozir.ivi");
    if (!QFile::copy(program + QStringLiteral("dat/derozir.ivi"), dbFile)) {
        std::fprintf(stderr, "build the program first (no %s)\n", qPrintable(program));
        std::exit(1);
    }
    ProgramDir::set(tmp.path());
    Secrets::load(program + QStringLiteral("Marvolt.secrets"));
    db::Connection::main().open(dbFile, Secrets::databasePassword());
    dbhouse = new Tdbhouse();
}

// The two sides alternate on one table, so each build clears the other side's last
// rows: the program's build takes the raw side's (small) keys for stale ones, and
// the raw side, with this bound as its stale limit, clears every row there is.
inline qint64 staleKey() {
    return std::numeric_limits<qint64>::max();
}

inline sqlite3* handle() {
    return db::Connection::main().handle();
}

inline void exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(handle(), sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, err ? err : "?");
        std::exit(1);
    }
}

// A raw statement prepared once: bind by name, step to the end, reset.
class Raw {
public:
    explicit Raw(const QString& sql) {
        const QByteArray t = sql.toUtf8();
        if (sqlite3_prepare_v2(handle(), t.constData(), int(t.size()), &st_, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "prepare: %s\n%s\n", sqlite3_errmsg(handle()), t.constData());
            std::exit(1);
        }
    }
    ~Raw() { sqlite3_finalize(st_); }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;
    sqlite3_stmt* stmt() const { return st_; }
    int index(const char* name) const { return sqlite3_bind_parameter_index(st_, name); }
    void bind(const char* name, qint64 v) { sqlite3_bind_int64(st_, index(name), v); }
    void bind(const char* name, double v) { sqlite3_bind_double(st_, index(name), v); }
    void bind(const char* name, const QByteArray& v) {
        sqlite3_bind_text(st_, index(name), v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    // Steps to the end, reading every column of every row; returns the rows.
    long long run() {
        long long rows = 0;
        int rc;
        while ((rc = sqlite3_step(st_)) == SQLITE_ROW) {
            ++rows;
            const int n = sqlite3_column_count(st_);
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(st_, i)) {
                case SQLITE_TEXT:
                case SQLITE_BLOB:
                    (void)sqlite3_column_blob(st_, i);
                    (void)sqlite3_column_bytes(st_, i);
                    break;
                case SQLITE_INTEGER:
                    (void)sqlite3_column_int64(st_, i);
                    break;
                case SQLITE_FLOAT:
                    (void)sqlite3_column_double(st_, i);
                    break;
                default:
                    break;
                }
            }
        }
        if (rc != SQLITE_DONE) {
            std::fprintf(stderr, "step: %s\n", sqlite3_errmsg(handle()));
            std::exit(1);
        }
        sqlite3_reset(st_);
        return rows;
    }

private:
    sqlite3_stmt* st_ = nullptr;
};

// Milliseconds of one call.
inline double timed(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// Best of `runs` alternating rounds of the two sides (so neither always runs on a
// warmer cache), after one untimed round of each: every timed round then finds the
// table holding a previous build, as the windows do.
struct Pair {
    double program = 1e300, raw = 1e300;
};
inline Pair bestOfPairs(int runs, const std::function<void()>& program, const std::function<void()>& raw) {
    program();
    raw();
    Pair p;
    for (int i = 0; i < runs; ++i) {
        if (i % 2) {
            p.program = std::min(p.program, timed(program));
            p.raw = std::min(p.raw, timed(raw));
        } else {
            p.raw = std::min(p.raw, timed(raw));
            p.program = std::min(p.program, timed(program));
        }
    }
    return p;
}

inline void report(const char* what, const Pair& p, double goal) {
    std::printf("%-44s program %9.1f ms  raw %9.1f ms  ratio %5.2f  (goal <= %.1f)\n", what, p.program, p.raw,
                p.program / p.raw, goal);
    std::fflush(stdout);
}

} // namespace bench
