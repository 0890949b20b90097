/*
 * Polls for the end of a copy in rounds of about 50 ms, blocking the caller meanwhile. The tip box
 * opens only when the first check finds a copy, and both ways out of the loop lead to the line
 * that closes it.
 */
#include "copywait.h"

#include "admin/ts.h"
#include "platform/db/clock.h"
#include "platform/db/dbcopy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace CopyWait {

namespace {
std::function<void()>& waitingHook() {
    static std::function<void()> h;
    return h;
}
constexpr int kLimitSecs = 60;
} // namespace

void onWaiting(std::function<void()> hook) {
    waitingHook() = std::move(hook);
}

QString waitingText() {
    return QStringLiteral("正在等待其他工作站完成备份…");
}

QString heldTooLongText() {
    return QStringLiteral("其他工作站正在备份（复制）数据文件，等了一分钟仍未完成，程序将退出。\n"
                          "原因：数据文件正被其他工作站的备份占用，备份读完数据文件之前不能写入。\n"
                          "请等其他工作站的备份完成后重新启动本程序；如果没有工作站在备份，"
                          "请关闭其他工作站上停止响应的本程序后再启动。");
}

bool untilFree(const QString& dbFile) {
    if (!db::DbCopy::copyUnderWay(dbFile))
        return true;
    Ttsfm* tip = tsfm();
    tip->showTip(waitingText());
    // A minute by the wall clock, or by the program's clock (which a test moves on).
    QElapsedTimer waited;
    waited.start();
    const QDateTime since = Clock::now();
    bool free = false;
    for (;;) {
        // Calling an empty std::function throws, so a run with no hook set must skip this.
        if (waitingHook())
            waitingHook()();
        if (!db::DbCopy::copyUnderWay(dbFile)) {
            free = true;
            break;
        }
        // Either clock can end the wait. The copy is checked first in each round, so one that ends
        // just before the limit still counts as free.
        if (waited.elapsed() >= kLimitSecs * 1000 || since.secsTo(Clock::now()) >= kLimitSecs)
            break;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(50);
    }
    tip->closeTip();
    return free;
}

} // namespace CopyWait
