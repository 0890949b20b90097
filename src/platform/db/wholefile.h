#pragma once
#include "filefault.h"
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <sys/types.h>

// Whole-file saves (settings, exports, templates, secrets): the bytes go to a new
// file beside the target, every write and the flush are checked, the file is
// synced to disk and only then renamed over the target. On any failure the old
// file stays as it was, the temporary file is removed and the cause is reported.
namespace WholeFile {

enum class Mode {
    KeepOrDefault, // an existing file's permissions, else the usual ones (umask)
    OwnerOnly,     // 0600
};

// A partial file: the bytes of a file (or a copy) while they are written, under
// "<target>.part-marvolt-XXXXXX" (six hex digits) beside the target: a name
// only this program makes, so a sweep never takes an operator's file
// ("archive.part-000001") for one. It is held by a lock for as long as this
// object lives, so a sweep tells it from what a killed writer left: a partial
// that no live process holds is a leftover, whichever workstation made it. The
// lock is on the file itself (a byte range the database engine never locks), so
// it also holds while the engine has the file open.
class Partial {
public:
    Partial() = default;
    ~Partial(); // removes the file (and its engine journal) unless it was kept
    Partial(const Partial&) = delete;
    Partial& operator=(const Partial&) = delete;

    // Creates and locks a new partial file for `target` with `perms` (0600 for
    // copies and secrets). False with the cause in lastErrno() when it cannot be made.
    bool create(const QString& target, mode_t perms = 0600);
    // Makes the partial a second name of the existing file `target` (a hard
    // link), held like a new one: the earlier file stays reachable while its
    // name is given to a new one. False when there is no such file or the file
    // system has no hard links.
    bool linkTo(const QString& target);
    const QString& path() const { return path_; }
    int fd() const { return fd_; }
    bool held() const { return fd_ >= 0; }
    // The file was renamed into place: it is no partial any more; the lock goes.
    void kept();
    // Removes the file and its journal and lets the lock go.
    void remove();

private:
    QString path_;
    int fd_ = -1;
};

// The partial file names of `target`'s folder that belong to the target.
QString partialPattern(const QString& targetName);

// The name of the file a partial file of this program was written for
// ("2024030514derozir.ivi" for "2024030514derozir.ivi.part-marvolt-0a1b2c"),
// empty when `name` is no partial file of this program.
QString partialTarget(const QString& name);

// Removes from `folder` the partial files of this program (names also matching
// one of `patterns` when given, with the engine's "-journal" beside them) that
// no live process holds; files holding a key or a password go first. Only the
// program's own folders are swept (the program folder, dat/, report/, the
// automatic backup folder), never one an operator chose for an export or a
// backup. Partial names of earlier versions ("<name>.part-XXXXXX" with a lock,
// "<name>.part" and "derozir.ivi.restore" without) go only when <name> is a file
// of the program's own (the settings, the secrets, the database and its copies):
// a file of the operator's named like one stays. Unlocked ones go once nothing
// has written them for ten minutes. Returns the names removed.
QStringList sweep(const QString& folder, const QStringList& patterns = {});

// Moves the finished file `from` onto `to` in one step and has the move on disk
// (the folder synced). When the folder cannot be synced the move is undone: the
// earlier file is back under `to` (where the file system has hard links) and
// the new one under `from`. False with the cause in FileFault.
bool replace(const QString& from, const QString& to);

// Renames `from` to the first of nameFor(1), nameFor(2), ... that no file has
// (never over one) and has the rename on disk; a folder that cannot be synced
// undoes it. Returns the name taken, empty on failure (cause in FileFault).
QString renameUnused(const QString& from, const std::function<QString(int n)>& nameFor);

// Flushes the entries of `folder` to disk. False with the cause in FileFault
// when the disk fails it; a file system that cannot sync folders passes.
bool syncFolder(const QString& folder);

// Whether a new file can be made in `folder` now: 0, or the system's error of
// the attempt (the attempt's file is removed at once).
int probeFolder(const QString& folder);

// A device that writes one whole file. Writes go straight to the temporary file;
// the first failure is kept and every later write fails too.
class Writer : public QIODevice {
public:
    explicit Writer(const QString& path, Mode mode = Mode::KeepOrDefault);
    ~Writer() override; // an unfinished file is removed
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Creates the temporary file. False (with the cause) when it cannot be made.
    bool begin();
    // Syncs, closes and renames the file into place. False (with the cause) when
    // anything failed now or before: the target is then untouched.
    bool commit();
    // Drops the temporary file.
    void cancel();
    bool failed() const { return fault_.err != 0; }
    // The cause in Chinese, with the system's text: "磁盘空间已满（No space left on device）".
    QString errorText() const;
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override;

private:
    void fail(int err);
    QString path_;
    Partial temp_;
    Mode mode_;
    FileFault::Fault fault_;
};

// Writes `bytes` as the whole file `path`. False with the cause in *error.
bool save(const QString& path, const QByteArray& bytes, QString* error = nullptr, Mode mode = Mode::KeepOrDefault);
// Lets `write` fill the file; its false (or any failed write) abandons the file.
bool save(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error = nullptr,
          Mode mode = Mode::KeepOrDefault);

// Writes all of `data` to `fd` (a partial file), through the failure seam below.
// False with the system's error in FileFault::lastErrno().
bool writeAll(int fd, const char* data, qint64 len);

// What a failed file operation means, in Chinese, from the system's error number.
QString describe(int err);
QString describe(const FileFault::Fault& f);

// Tests: every whole-file save fails like a full disk once `bytes` more bytes have
// been written (-1: never again). The failure hits writes, the flush or the sync.
void failWritesAfter(qint64 bytes, int err = 28 /* ENOSPC */);

} // namespace WholeFile
