// A change save that writes a column its window never took from the stored
// record could undo another workstation's change unseen: every test that saves
// fails on it, whichever window it drives.
#include "invariants.h"

#include "core/storedrecord.h"

#include <QMutex>
#include <QStringList>

namespace {

QMutex mutex;
QStringList found;

const bool installed = [] {
    Stored::setUnseenHook([](const QString& table, const QString& column) {
        QMutexLocker lock(&mutex);
        const QString what = table + QLatin1Char('.') + column + QStringLiteral(" is written but was never seen");
        if (!found.contains(what))
            found << what;
    });
    return true;
}();

Invariants::Add check("unseen-written-column", [] {
    QMutexLocker lock(&mutex);
    QStringList out;
    out.swap(found);
    return out;
});

} // namespace
