#pragma once
#include <QString>

namespace db {
class Query;
}

// The rows one rebuild writes into a working table that every user of the file
// shares carry that rebuild's key (column runid), so windows of this program and
// of others never see or remove each other's rows.
namespace WorkRun {
// A key no other rebuild uses: the start time in milliseconds and a random part.
qint64 newKey();
// Removes from `table` the rows of `previous` (this window's last rebuild) and
// rows left behind by rebuilds that started over a day ago (a program that ended
// without cleaning up) or that carry no key. `table` is one of the program's own
// working tables, never text from the operator.
void clear(db::Query* q, const QString& table, qint64 previous);
} // namespace WorkRun
