#pragma once
#include <QString>

namespace db {

class Connection;

// Copies of a live database. They go through SQLite's online backup, so a copy
// is consistent even while another program instance writes to the file, and a
// copy takes its final name only once it is whole, verified and on disk.
namespace DbCopy {

// Writes the main database of `from` into the new file `target` (owner-only),
// keyed with `key`. An earlier file of that name is replaced only by a finished,
// verified copy; on failure it stays and nothing of the copy is left behind.
// Throws DbError.
void copyTo(Connection& from, const QString& target, const QString& key);

// Replaces the contents of the main database of `live` with those of `source`,
// through the engine's locks: other connections to the live file see either the
// old or the new database, never a file renamed away under them. Throws DbError.
void restoreInto(Connection& live, Connection& source);

// "pragma quick_check" of the main database answers "ok".
bool quickCheck(Connection& c);

// Creates `path` as a new empty file readable and writable by its owner only.
// False when it exists already or cannot be made.
bool createPrivateFile(const QString& path);

// Flushes a file, or the entries of a folder, to disk.
bool syncPath(const QString& path);

// Moves `from` onto `to` in one step and makes the rename durable.
bool replaceFile(const QString& from, const QString& to);

} // namespace DbCopy
} // namespace db
