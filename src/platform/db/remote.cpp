/*
 * Hands database work from one thread to a single worker thread and blocks the caller until it has
 * run. Opening a Scope fills the shared State; from then on call() packs the work into a job,
 * posts it to the Worker and passes the Scope's waiter a function that tells whether the job is
 * done. Cancelling sets a flag that SQLite polls through the progress handler, so a running
 * statement stops midway. call() needs an open Scope, because it uses the waiter and the scope
 * pointer stored there.
 */
#include "remote.h"

#include "connection.h"
#include "dberror.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace db::Remote {

namespace {

// The engine asks every this many virtual-machine steps whether to go on.
constexpr int kProgressSteps = 1000;

// A non-zero result makes SQLite abort the running statement with SQLITE_INTERRUPT. Relaxed order
// is enough, since no other data is published through the flag.
int interrupted(void* flag) {
    return static_cast<std::atomic<bool>*>(flag)->load(std::memory_order_relaxed) ? 1 : 0;
}

// One thread with one connection, for the whole run; one job at a time.
class Worker {
public:
    ~Worker() {
        {
            // Set under the lock, so loop() cannot miss it between testing its condition and going
            // to sleep.
            std::lock_guard<std::mutex> l(m_);
            stop_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

    // Runs `job` on the worker thread.
    void post(std::shared_ptr<std::function<void()>> job) {
        std::lock_guard<std::mutex> l(m_);
        // The thread starts with the first job. It blocks on m_ until this method returns, and by
        // then job_ is set.
        if (!thread_.joinable())
            thread_ = std::thread([this] { loop(); });
        // There is one slot and no queue: call() waits for its job to finish before another is
        // posted.
        job_ = job;
        cv_.notify_all();
    }

    // The worker's connection on the same file as the program's, opened again
    // when the program's connection was (another file, a restore).
    Connection& connection(const QString& path, const QString& key, quint64 generation) {
        // Runs on the worker thread, from inside a job. The generation catches a reopening under
        // the same path, which the path comparison alone would miss.
        if (!conn_.isOpen() || generation != generation_ || path != conn_.path()) {
            conn_.open(path, key);
            generation_ = generation;
            // The handler belongs to the SQLite handle, so each newly opened connection needs it
            // again.
            sqlite3_progress_handler(conn_.handle(), kProgressSteps, interrupted, &interrupt);
        }
        return conn_;
    }

    std::atomic<bool> interrupt{false};

private:
    void loop() {
        std::unique_lock<std::mutex> l(m_);
        for (;;) {
            cv_.wait(l, [this] { return job_ || stop_; });
            // A job already posted still runs after stop_ is set; the loop ends once the slot is
            // empty.
            if (!job_)
                break;
            std::shared_ptr<std::function<void()>> job = std::move(job_);
            job_ = nullptr;
            // Unlocked while the job runs, so post() and the destructor can take m_ meanwhile.
            l.unlock();
            (*job)();
            l.lock();
        }
        l.unlock();
        conn_.close();
    }

    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    std::shared_ptr<std::function<void()>> job_;
    bool stop_ = false;
    Connection conn_;
    quint64 generation_ = 0;
};

Worker& worker() {
    static Worker w;
    return w;
}

struct State {
    Scope* scope = nullptr;
    std::thread::id owner;
    Waiter waiter;
    std::function<void()> beforeEach;
    bool waiting = false;
    bool cancelled = false;
    // Set while a rollback runs: cancel() then records the wish but leaves the interrupt flag
    // alone.
    bool cleaning = false;
};

State& state() {
    static State s;
    return s;
}

std::function<bool(const QString&)>& hook() {
    static std::function<bool(const QString&)> h;
    return h;
}

} // namespace

Scope::Scope(Waiter waiter, std::function<void()> beforeEach) {
    State& s = state();
    // An inner scope leaves the outer one's waiter and beforeEach in force, and its destructor
    // leaves the state untouched.
    if (s.scope) {
        nested_ = true;
        return;
    }
    s.scope = this;
    s.owner = std::this_thread::get_id();
    s.waiter = std::move(waiter);
    s.beforeEach = std::move(beforeEach);
    s.cancelled = false;
    worker().interrupt = false;
}

Scope::~Scope() {
    if (nested_)
        return;
    State& s = state();
    s.scope = nullptr;
    s.waiter = nullptr;
    s.beforeEach = nullptr;
    s.cancelled = false;
    worker().interrupt = false;
}

void Scope::cancel() {
    State& s = state();
    if (s.cancelled)
        return;
    s.cancelled = true;
    if (!s.cleaning)
        worker().interrupt = true;
}

bool Scope::cancelled() const {
    return state().cancelled;
}

bool routes() {
    const State& s = state();
    return s.scope && !s.waiting && s.owner == std::this_thread::get_id();
}

void setStatementHook(std::function<bool(const QString&)> h) {
    hook() = std::move(h);
}

void call(const QString& sql, const std::function<void(Connection&)>& work, bool cleanup) {
    State& s = state();
    if (!cleanup) {
        if (s.beforeEach && !s.cancelled) {
            s.waiting = true; // what the progress window's appearance runs stays on this thread
            s.beforeEach();
            s.waiting = false;
        }
        if (!s.cancelled && hook() && hook()(sql))
            s.scope->cancel();
        if (s.cancelled)
            throw Cancelled{};
    }
    Connection& main = Connection::main();
    // Read on the calling thread and copied into the job, so the worker does not touch the
    // program's connection.
    const QString path = main.path(), key = main.key();
    const quint64 generation = main.generation();
    // Shared with the worker: it may still be leaving the job when this frame ends.
    struct Done {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        std::exception_ptr error;
    };
    auto d = std::make_shared<Done>();
    auto job = std::make_shared<std::function<void()>>([d, &work, path, key, generation] {
        std::exception_ptr error;
        try {
            work(worker().connection(path, key, generation));
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard<std::mutex> l(d->m);
        d->error = error;
        d->done = true;
        d->cv.notify_all();
    });
    s.cleaning = cleanup;
    // After a cancel the flag is still set and would abort the rollback too.
    if (cleanup)
        worker().interrupt = false;
    worker().post(job);
    s.waiting = true;
    // The function answers at once when the job is done, otherwise after at most ms milliseconds
    // with false.
    s.waiter([d](int ms) {
        std::unique_lock<std::mutex> l(d->m);
        return d->cv.wait_for(l, std::chrono::milliseconds(ms), [&] { return d->done; });
    });
    {
        // `work` lives on this frame: never leave before the job has run.
        std::unique_lock<std::mutex> l(d->m);
        d->cv.wait(l, [&] { return d->done; });
    }
    s.waiting = false;
    s.cleaning = false;
    // Raises the flag again after a rollback cleared it. For other work Cancelled takes precedence
    // over the job's own error, which may be just the interruption.
    if (s.cancelled) {
        worker().interrupt = true;
        if (!cleanup)
            throw Cancelled{};
    }
    if (d->error)
        std::rethrow_exception(d->error);
}

} // namespace db::Remote
