#pragma once
#include <QString>
#include <functional>

namespace db {

class Connection;

// The operator stopped long work; what it wrote is rolled back. Deliberately not
// a std::exception: handlers that turn errors into error boxes let it pass.
struct Cancelled {};

// Long work of the user-interface thread on the program's connection runs on a
// worker thread with a connection of its own (opened once, on the same file with
// the same key), while the user-interface thread keeps its windows alive. Inside
// a Scope every statement on the program's connection is handed to the worker
// and waited for, transactions included, so the work keeps its order and its
// all-or-nothing; statements of other handlers that run while it waits (timers)
// stay on the program's connection.
namespace Remote {

// Waits until the statement handed over has run, keeping the windows alive (the
// window layer's loop: busy indication, progress, 取消). `waitDone(ms)` blocks up
// to ms milliseconds and says whether the statement has run.
using Waiter = std::function<void(const std::function<bool(int ms)>& waitDone)>;

class Scope {
public:
    // `beforeEach` runs before each statement is handed over (the progress window
    // may appear there, and 取消 may be pressed before the statement starts).
    explicit Scope(Waiter waiter, std::function<void()> beforeEach = {});
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    // 取消: the running statement is interrupted and no further one starts;
    // only rollbacks still run. Called from the waiter.
    void cancel();
    bool cancelled() const;
    // True for a scope opened inside another: the outer one does the work.
    bool nested() const { return nested_; }

private:
    bool nested_ = false;
};

// True when this thread's statements on the program's connection go to the worker.
bool routes();
// Runs `work` on the worker's connection and waits. `sql` names the work for the
// test hook. Cleanup work (a rollback) runs also after 取消. Rethrows what
// `work` threw; work stopped by 取消 throws Cancelled.
void call(const QString& sql, const std::function<void(Connection&)>& work, bool cleanup = false);

// Tests: runs on the user-interface thread before each statement is handed over;
// true cancels the work at that statement (as 取消 pressed right then).
void setStatementHook(std::function<bool(const QString& sql)> hook);

} // namespace Remote
} // namespace db
