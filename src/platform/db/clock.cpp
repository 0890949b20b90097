#include "clock.h"

#include "textfmt.h"

namespace {
QDateTime& pinned() {
    static QDateTime p;
    return p;
}
} // namespace

namespace Clock {
// The wall clock in the program's one time spec (see WallClock), to the second as stored.
QDateTime now() {
    if (pinned().isValid()) return pinned();
    const QDateTime n = QDateTime::currentDateTime();
    const QTime t = n.time();
    return WallClock(n.date(), QTime(t.hour(), t.minute(), t.second()));
}
QDate today() { return now().date(); }
void pin(const QDateTime& at) {
    pinned() = at.isValid() ? WallClock(at.date(), at.time()) : QDateTime();
}
void unpin() { pinned() = QDateTime(); }
} // namespace Clock
