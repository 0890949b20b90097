/*
 * Makes run keys that sort by start time and uses them to delete one rebuild's rows and those over
 * a day old.
 */
#include "workrun.h"

#include "platform/db/query.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace {
constexpr int kRandomBits = 12;
constexpr qint64 kDayMs = 24 * 3600 * 1000;
} // namespace

namespace WorkRun {
qint64 newKey() {
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    // The clock fills the bits above the low 12, so a key from a later millisecond is greater.
    return (ms << kRandomBits) | qint64(QRandomGenerator::global()->bounded(1 << kRandomBits));
}

void clear(db::Query* q, const QString& table, qint64 previous) {
    q->ExecWith(QStringLiteral("delete from %1 where runid= :prev or runid< :stale ").arg(table),
                {{QStringLiteral("prev"), previous},
                 {QStringLiteral("stale"), (QDateTime::currentMSecsSinceEpoch() - kDayMs) << kRandomBits}});
}
} // namespace WorkRun
