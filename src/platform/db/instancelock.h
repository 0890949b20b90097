#pragma once
#include "filefault.h"

#include <QString>

namespace db {

// Every running program holds a shared lock on a file beside its database for its
// whole run; a set-up command that must run alone (rekey, reset-admin,
// rekey-backup) takes it exclusively and so learns whether any instance is open,
// and a program does not start while a set-up command holds it. The lock goes
// with the object (and with the process, whatever ends it).
class InstanceLock {
public:
    enum Mode { Shared, Exclusive };
    InstanceLock(const QString& lockFile, Mode mode);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    // False when the lock is held in a conflicting way (or the file cannot be made).
    bool held() const { return fd_ >= 0; }
    // Not held because another holder's lock conflicts (not because the file cannot be made).
    bool conflict() const { return conflict_; }
    // The system's error number when the lock was not taken.
    int error() const { return error_; }
    // Why the lock was not taken, beyond a conflict: the file could not be made or
    // opened, or the file system does not lock files.
    FileFault::Fault fault() const;
    // What failed, in Chinese, naming the lock file: "不能创建锁文件“…”".
    QString failure(bool chinese = true) const;
    // The same for the person at the command line.
    QString failureInEnglish() const;

    // The lock file of a program folder's database.
    static QString fileFor(const QString& programDir);
    // The lock a restore holds exclusively while it runs: whoever gets it knows
    // that the partial files of restores beside the database are leftovers.
    static QString restoreFileFor(const QString& programDir);

private:
    enum class Step { None, Create, Open, Lock };
    QString file_;
    int fd_ = -1;
    bool conflict_ = false;
    int error_ = 0;
    Step failedAt_ = Step::None;
};

} // namespace db
