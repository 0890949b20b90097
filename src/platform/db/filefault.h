#pragma once
#include <QString>
#include <functional>

// Why a file operation failed, told to the operator in Chinese with what to do.
// The database engine reports only its own codes ("cannot open", "disk I/O
// error"); its file calls go through a thin layer here that keeps the system's
// error number of the last failed call, so a message can tell a full disk from a
// folder that cannot be written.
namespace FileFault {

enum class Cause {
    None,
    DiskFull,    // no space left (or quota used up)
    NotWritable, // no permission, read-only disk or folder
    InUse,       // another program holds the file
    KeyWrong,    // the database does not open with the key
    Missing,     // the file or folder does not exist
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
void clear();
void record(int err);

// What failed, from the engine's result code (0 for none), the last recorded
// system error and, when both say too little, a look at `folder` (free space,
// write permission).
Fault classify(int engineCode, const QString& folder = {});
Fault fromErrno(int err);

// "磁盘空间已满（No space left on device）。请腾出磁盘空间后再试。"
QString cause(const Fault& f);
QString advice(Cause c);
// A message's cause line: "\n原因：" + cause + advice.
QString reason(const Fault& f);

// Tests: the engine's writes to files whose path contains `where` (all files when
// empty) fail with `err` once `bytes` more bytes have been written (-1: never again).
void failEngineWritesAfter(qint64 bytes, int err = 28 /* ENOSPC */, const QString& where = {});

} // namespace FileFault
