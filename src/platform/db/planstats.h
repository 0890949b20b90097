#pragma once

#include <QStringList>
#include <functional>

namespace db {

class Connection;

// Keeps the query planner's table statistics (sqlite_stat1) in step with the
// data. The engine inside SQLCipher 3.4.1 (SQLite 3.15.2) knows no
// "pragma optimize" (3.18), so this does its work: a table is analysed when it
// has never been, or when it has at least doubled since its statistics were
// taken. Checking costs one rowid lookup per table; analysing is rare.
namespace PlanStats {

// Tables with at least this many rows are worth statistics of their own.
inline constexpr long long kMinRows = 1000;

// The tables that need analysing now (cheap: one rowid lookup per table).
QStringList due(Connection& c);
// Analyses the tables that need it, each in its own statement; `step(done,
// tables)` hears before each. Throws DbError on a database error (the caller
// decides whether that matters).
void refresh(Connection& c, const std::function<void(int done, int tables)>& step = {});

} // namespace PlanStats
} // namespace db
