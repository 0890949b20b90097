#include "clock.h"

namespace {
QDateTime& pinned() {
    static QDateTime p;
    return p;
}
} // namespace

namespace Clock {
QDateTime now() {
    if (pinned().isValid()) return pinned();
    QDateTime n = QDateTime::currentDateTime();
    n.setTime(QTime(n.time().hour(), n.time().minute(), n.time().second())); // whole seconds, as stored
    return n;
}
QDate today() { return now().date(); }
void pin(const QDateTime& at) { pinned() = at; }
void unpin() { pinned() = QDateTime(); }
} // namespace Clock
