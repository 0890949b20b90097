#pragma once
#include <QString>
#include <functional>

// Why a file operation failed, told to the operator in Chinese with what to do.
// The database engine reports only its own codes ("cannot open", "disk I/O
// error"); its file calls go through a thin layer here that keeps the system's
// error number of the call that failed (not of the engine's read-only retry of a
// failed create), so a message can tell a full disk from a disk without a free
// file entry, a read-only disk from a folder without permission.
namespace FileFault {

enum class Cause {
    None,
    DiskFull,     // no space left (or quota used up)
    NoInodes,     // the disk has room but no free file entry (inode) for a new file
    ReadOnly,     // the disk (or folder) is read-only
    NoPermission, // the user may not write the folder or file
    NotWritable,  // cannot be written, the system did not say why
    InUse,        // another program holds the file
    KeyWrong,     // the database does not open with the key
    Missing,      // the file or folder does not exist
    IoError,      // the disk failed to read or write
    NoLocks,      // the file system does not lock files
    Other,
};

struct Fault {
    Cause cause = Cause::None;
    int err = 0; // the system's error number, when known
};

// The engine's file calls pass through the recording layer from now on (once per
// process; before any database is opened).
void installEngineLayer();

// Called by the layer before the engine writes into a main database file and
// before it deletes a file (the set-up tool's stop-at seam ends the process
// there). Set before any database is opened; not for the program itself.
struct EngineHooks {
    std::function<void(const char* path)> beforeMainDbWrite;
    std::function<void(const char* path)> beforeDelete;
};
void setEngineHooks(EngineHooks hooks);

// The system error number of the last failed file call of this thread (engine or
// partial files), 0 when none since clear().
int lastErrno();
// The last failed file call of this thread as a fault (a full disk told apart
// from one without a free file entry, as the disk was when the call failed).
Fault last();
void clear();
// Keeps `err` as the cause of the failing call on `path` (its folder tells a
// disk without free file entries from a full one).
void record(int err, const QString& path = {});
// Keeps a fault taken from another thread's last() as this thread's.
void record(const Fault& f);

// What failed, from the engine's result code (0 for none), the last recorded
// system error and, when both say too little, a look at `folder` (free space,
// free file entries, write permission).
Fault classify(int engineCode, const QString& folder = {});
// The fault a system error number means; `where` (a file or folder) lets a
// "no space" tell whether the disk ran out of file entries.
Fault fromErrno(int err, const QString& where = {});

// "磁盘空间已满（No space left on device）"
QString cause(const Fault& f);
// What to do, ending with `then` ("再试", "重新启动程序"): "请腾出磁盘空间后再试。"
QString advice(Cause c, const QString& then = QStringLiteral("再试"));
// A message's cause line: "\n原因：" + cause + "。\n" + advice.
QString reason(const Fault& f, const QString& then = QStringLiteral("再试"));

// Tests: the engine's writes to files whose path contains `where` (all files when
// empty) fail with `err` once `bytes` more bytes have been written (-1: never again).
void failEngineWritesAfter(qint64 bytes, int err = 28 /* ENOSPC */, const QString& where = {});

// Tests: one file call fails as the disk would make it fail. The call of kind
// `call` on a path containing `where` (any path when empty) that comes after
// `skip` such calls fails with `err`; later calls go through. Both the engine's
// calls and the program's own (partial files, renames, folder syncs) count.
enum class Call {
    Create,     // a new file is made (the engine's journal, a partial file, a probe)
    Write,      // bytes written into a file
    Sync,       // a file flushed to disk
    Rename,     // a finished file renamed into place
    FolderSync, // a folder's entries flushed to disk after a rename
    Lock,       // a lock file locked (a program instance's, a set-up command's)
};
void failCall(Call call, int err, int skip = 0, const QString& where = {});
void clearInjections();
// A failure is waiting for its call (callers skip the work of naming the file otherwise).
bool injectionArmed();
// The error an injected fault gives this call, 0 when it goes through.
int injected(Call call, const QString& path);
int injected(Call call, const char* path);

} // namespace FileFault
