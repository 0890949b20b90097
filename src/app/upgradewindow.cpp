/*
 * Runs a pending schema upgrade on a worker thread while a modal dialog on the calling thread
 * shows which of its three steps is under way. StartupUpgrade::run shows no dialog when no step is
 * pending. Otherwise the worker opens its own connection to the same file, upgrades it and
 * refreshes the statistics, and reports through atomics that the calling thread polls between
 * rounds of event processing. The result, the exception and the file fault are plain variables, so
 * the calling thread reads them only after join().
 */
#include "upgradewindow.h"

#include "platform/db/connection.h"
#include "platform/db/filefault.h"
#include "platform/db/planstats.h"
#include "platform/ui/widgets.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

namespace {
// The hook lives in a function-local static, so it is constructed at first use and stays empty
// until onShown sets it.
std::function<void(TFormsjsj*)>& shownHook() {
    static std::function<void(TFormsjsj*)> h;
    return h;
}
} // namespace

TFormsjsj::TFormsjsj(int from, int to, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Formsjsj"));
    setWindowTitle(QStringLiteral("数据文件升级"));
    setWindowModality(Qt::ApplicationModal);
    auto* v = new QVBoxLayout(this);
    Label1 =
        make<QLabel>(this, "Label1",
                     QStringLiteral("正在把数据文件从版本%1升级到版本%2，请稍候，不要关闭计算机。").arg(from).arg(to));
    v->addWidget(Label1);
    const char* names[] = {"Label2", "Label3", "Label4"};
    const QString texts[] = {QStringLiteral("1. 保存升级前的数据（安全副本）"), QStringLiteral("2. 升级数据结构"),
                             QStringLiteral("3. 更新查询统计信息")};
    for (int i = 0; i < 3; ++i) {
        steps << make<QLabel>(this, names[i], texts[i]);
        v->addWidget(steps.last());
    }
    pg1 = make<QProgressBar>(this, "pg1");
    pg1->setRange(0, 0);
    v->addWidget(pg1);
    setMinimumWidth(420);
}

// Steps before the current one are greyed, the current one is bold and later ones stay normal.
// With stage 1, Label2 is greyed, Label3 is bold and Label4 is plain.
void TFormsjsj::showStage(int stage, int done, int total) {
    for (int i = 0; i < steps.size(); ++i) {
        QFont f = steps[i]->font();
        f.setBold(i == stage);
        steps[i]->setFont(f);
        steps[i]->setEnabled(i >= stage);
    }
    if (total > 0) {
        pg1->setRange(0, total);
        pg1->setValue(done);
    } else {
        pg1->setRange(0, 0); // under way, how far not known (the copy, one long statement)
    }
}

namespace StartupUpgrade {

void onShown(std::function<void(TFormsjsj*)> shown) {
    shownHook() = std::move(shown);
}

db::Schema::Result run(db::Connection& main, const QString& key) {
    const int from = db::Schema::version(main), to = db::Schema::programVersion();
    if (db::Schema::pendingSteps(main) == 0)
        return db::Schema::upgrade(main, key); // nothing to run: no window
    TFormsjsj w(from, to);
    w.showStage(0, 0, 0);
    w.show();
    if (shownHook())
        shownHook()(&w);
    // Lets the dialog paint once before the worker starts. User input stays queued during the
    // whole upgrade.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // What the steps' thread reports, read by this one.
    std::atomic<int> stage{0}, done{0}, total{0};
    std::atomic<bool> finished{false};
    db::Schema::Result result;
    std::exception_ptr error;
    FileFault::Fault failedFileCall; // the file call behind a failure, recorded per thread
    std::thread worker([&] {
        try {
            db::Connection c;
            c.open(main.path(), key);
            result = db::Schema::upgrade(c, key, [&](db::Schema::Stage s, int d, int n) {
                // The copy reports a total of 0, which showStage turns into a busy bar; any other
                // schema stage counts as step 1 with its real numbers.
                stage = s == db::Schema::Stage::Copy ? 0 : 1;
                done = d;
                total = s == db::Schema::Stage::Copy ? 0 : n;
            });
            // New indexes and tables get the planner's statistics at once (an aid:
            // a failure here leaves the upgrade standing).
            try {
                db::PlanStats::refresh(c, [&](int d, int n) {
                    stage = 2;
                    done = d;
                    total = n;
                });
            } catch (const std::exception&) {
            }
        } catch (...) {
            // An exception that left the thread function would terminate the program, so it is
            // carried over to the calling thread.
            error = std::current_exception();
            failedFileCall = FileFault::last();
        }
        // Set last and on both paths, success or failure, because the polling loop below ends only
        // on this flag.
        finished = true;
    });
    while (!finished) {
        w.showStage(stage, done, total);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    // After the join the worker's writes to result, error and failedFileCall are visible here
    // without a lock.
    worker.join();
    w.showStage(2, 1, 1);
    w.hide();
    if (error) {
        // The failure message tells its cause from this thread's record.
        FileFault::record(failedFileCall);
        std::rethrow_exception(error);
    }
    return result;
}

} // namespace StartupUpgrade
