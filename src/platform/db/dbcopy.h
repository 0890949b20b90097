#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace db {

class Connection;

// Copies of a live database. A copy is the file's bytes, read through the
// engine's own file layer while the copying connection holds a read transaction:
// no other program commits meanwhile (a hot journal is settled first), and no
// second descriptor of the file is ever closed, which would drop the engine's
// locks. A copy takes its final name only once it is whole, proven and on disk.
namespace DbCopy {

// How a finished copy is proven before it takes its name. Either way a fresh
// connection opens the copy with the key and finds every page, the schema and
// the version the source had when it was copied (each write and the flush checked).
enum class Proof {
    // and "pragma quick_check" passes: also the source's b-trees are sound. A
    // second pass over every page (seconds at a big office's size): for copies
    // written page by page under another key, and for callers that must refuse a
    // damaged source.
    Structure,
    // that alone: a copy of the bytes has the b-trees of the file it was copied
    // from, whatever they are.
    Complete,
};

// Writes the main database of `from` into the new file `target` (owner-only),
// keyed with `key` (the bytes as they are when it is `from`'s key; a copy under
// another key is written page by page through the engine). The copy is written under a held partial name beside the
// target (the target's folder is not swept: it may be one the operator chose). On failure the
// cause of a file call is in FileFault::lastErrno(). An earlier file of that name is replaced only by a finished,
// verified copy; on failure it stays and nothing of the copy is left behind.
// Throws DbError.
void copyTo(Connection& from, const QString& target, const QString& key, Proof proof = Proof::Structure);

// As copyTo, for a copy that is kept (safety copies): an existing file is never
// replaced; the copy takes the first free name of keptName(target, n). Returns
// the name it took. Throws DbError.
QString copyToKept(Connection& from, const QString& target, const QString& key, Proof proof = Proof::Structure);

// The n-th name for a kept copy: `name` itself for n <= 1, else "-n" before the
// extension ".ivi" (or at the end): derozir.before-rekey-20240305090000-2.ivi.
QString keptName(const QString& name, int n);

// Renames `from` to the first free keptName(target, n) (never over an existing
// file) and makes the rename durable. Returns the name taken, empty on failure.
QString renameKept(const QString& from, const QString& target);

// Removes the partial files of `folder` that match one of `nameFilters`
// (wildcards) and that no live process holds: what killed runs left behind, never
// a copy in progress (of this or another workstation). Returns how many went.
int removeLeftovers(const QString& folder, const QStringList& nameFilters);

// The names partial copies of the database take (and took in earlier versions).
QStringList partialPatterns();

// Replaces the contents of the main database of `live` with those of `source`,
// through the engine's locks: other connections to the live file see either the
// old or the new database, never a file renamed away under them. Throws DbError.
void restoreInto(Connection& live, Connection& source);

// "pragma quick_check" of the main database answers "ok".
bool quickCheck(Connection& c);

// Another program (or connection) is copying the database file `dbFile` now: it
// holds the file against every commit until its read is done. Copies announce
// themselves on a lock file beside the database (<name>.copy.lock).
bool copyUnderWay(const QString& dbFile);
QString copyLockFile(const QString& dbFile);

// Tests: the steps of a copy, and a system error a step fails with.
enum class Step { Create, Read, Write, Sync, Verify, Rename };
// The next copies fail at `step` with `err` (after `afterBytes` bytes for Read
// and Write) until called again with err 0.
void failAt(Step step, int err, qint64 afterBytes = 0);
// Called on the copying thread while a copy holds the database (its read
// transaction and its announcement), after the bytes are read. Empty: none.
void setHoldHook(std::function<void()> hook);

// Creates `path` as a new empty file readable and writable by its owner only.
// False when it exists already or cannot be made.
bool createPrivateFile(const QString& path);

// Flushes a file, or the entries of a folder, to disk.
bool syncPath(const QString& path);

// Moves `from` onto `to` in one step and makes the rename durable.
bool replaceFile(const QString& from, const QString& to);

} // namespace DbCopy
} // namespace db
