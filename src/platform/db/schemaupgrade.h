#pragma once
#include "dberror.h"

#include <QList>
#include <QString>
#include <functional>

namespace db {

class Connection;

// The database carries its schema version in "pragma user_version". A program
// knows the numbered upgrade steps up to its own version and brings an older
// database up to date in place when it starts.
//
// Adding a step (a new table or column for databases that already hold data):
//   1. change the schema scripts schema/NNN_*.sql as for a fresh database;
//   2. add schema/upgrade/NNN_what.sql, numbered one above the highest step, with
//      the statements that take a database of the previous version to the new one
//      (create table ..., alter table ... add column ..., seed rows);
//   3. rebuild. The step is compiled into the program; the version of the program
//      and of every freshly built database is the highest step number.
// Steps run in order, all in one transaction, after a safety copy of the file;
// a step that fails leaves the database as it was.
namespace Schema {

struct Step {
    int number;
    QString sql;
};

// The steps this program knows, in order (the built-in ones unless a test set others).
QList<Step> steps();
// The version of a database this program makes and expects: the highest step.
int programVersion();
// Tests: use these steps instead of the built-in ones (an empty optional restores them).
void setSteps(const QList<Step>& steps);
void useBuiltinSteps();

int version(Connection& c);
void setVersion(Connection& c, int v);

enum class Outcome { Current, Upgraded, Newer };
struct Result {
    Outcome outcome = Outcome::Current;
    int from = 0;
    int to = 0;
    QString safetyCopy; // the copy made before the steps ran
};

// Where an upgrade is: the safety copy, step `done` of `steps`, the commit.
enum class Stage { Copy, Step, Commit };
using Progress = std::function<void(Stage stage, int done, int steps)>;

// Brings the database of `c` (file `c.path()`, keyed with `key`) to the program's
// version. A newer database is left untouched (Outcome::Newer). Before steps run,
// the file is copied beside itself as derozir.v<from>-<date>.ivi. Throws DbError
// when the copy fails (nothing of it stays) and UpgradeFailed when a step fails;
// the database is then unchanged and the safety copy is gone again, unless the
// database did not read back as it was after the failure: then the copy stays
// and the exception names it.
// `progress` hears of each stage before it begins.
Result upgrade(Connection& c, const QString& key, const Progress& progress = {});

// A failed upgrade: the engine's error, and the safety copy it kept (empty: none).
class UpgradeFailed : public DbError {
public:
    UpgradeFailed(const DbError& e, const QString& keptCopy) : DbError(e), keptCopy_(keptCopy) {}
    const QString& keptCopy() const { return keptCopy_; }

private:
    QString keptCopy_;
};
// The steps an upgrade of `c` would run (none for a current or newer database).
int pendingSteps(Connection& c);

} // namespace Schema
} // namespace db
