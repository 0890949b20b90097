/*
 * Remembers, per thread, the system error behind a failed file call and turns it into a cause, a
 * sentence for the user and advice on what to do. The errors come from callers of record() and
 * from a wrapper around SQLite's default file layer; classify() weighs the remembered error
 * against the engine's result code and, where neither decides, examines the folder.
 * installEngineLayer() must run before a connection opens, since a connection keeps the layer it
 * was opened with. A success does not erase the remembered error, so clear() belongs before the
 * work whose failure is to be explained. The wrapper also carries the test seams.
 */
#include "filefault.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace FileFault {

namespace {
// Per thread, so a failure on one thread is never explained with the error of another.
thread_local int t_errno = 0;
thread_local bool t_noInodes = false; // t_errno is a "no space" of a disk without free file entries

// Bytes that may still be written before writes fail; a negative value switches this seam off.
std::atomic<qint64> g_budget{-1};
std::atomic<int> g_err{ENOSPC};
QMutex g_whereLock;
QByteArray g_where;

// One injected failure of a file call (tests).
struct Injection {
    bool armed = false;
    Call call = Call::Create;
    int err = 0;
    // Matching calls to let through first: with 2, the third matching call fails.
    int skip = 0;
    QByteArray where;
};
QMutex g_injectionLock;
Injection g_injection;
// Follows g_injection.armed, so that a file call outside tests costs one atomic load and no lock.
std::atomic<bool> g_injectionArmed{false};

// Asked once per file, at open; the answer is stored in File, so a budget set later does not touch
// files already open. A nameless temporary file matches only when no place was given.
bool injectedFor(const char* name) {
    if (g_budget.load() < 0)
        return false;
    QMutexLocker l(&g_whereLock);
    return g_where.isEmpty() || (name && std::strstr(name, g_where.constData()));
}

// A path that is not an existing folder, such as a file still to be created, yields its parent,
// because statvfs needs something that exists.
QString folderOf(const QString& path) {
    const QFileInfo fi(path);
    return fi.isDir() ? fi.absoluteFilePath() : fi.absolutePath();
}

// The disk has room left but no free file entry: a new file cannot be made.
bool outOfFileEntries(const QString& where) {
    if (where.isEmpty())
        return false;
    struct statvfs st;
    if (::statvfs(QFile::encodeName(folderOf(where)).constData(), &st) != 0)
        return false;
    // File systems without a fixed number of file entries report a total of 0, and a free count of
    // 0 means nothing there. Requiring free blocks keeps this case apart from a disk that is
    // simply full.
    return st.f_files > 0 && st.f_favail == 0 && st.f_bavail > 0;
}

// A pass-through over the engine's own file layer that records the system error
// of a failed call and, for tests, fails writes like a full disk.
namespace layer {
sqlite3_vfs* real = nullptr;
sqlite3_vfs vfs;
sqlite3_io_methods methods;

struct File {
    // Must stay the first member: the engine only knows a sqlite3_file*, and the casts back to
    // File rely on both having the same address.
    sqlite3_file base;
    // Points into the same allocation, right behind this struct, so it is never freed on its own.
    sqlite3_file* inner;
    bool injected;      // the test seam applies to this file
    const char* mainDb; // its name when the engine opened it as a main database (valid until closed)
    const char* name;   // its name ("" for the engine's nameless temporary files)
};

EngineHooks g_hooks;

// The engine opens a file for writing and, when that fails, again read-only: the
// error of the first open is the cause, not the "no such file" of the retry.
using OpenCall = int (*)(const char*, int, int);
OpenCall g_realOpen = nullptr;
// Limits recordingOpen to opens made inside xOpen on this thread; other opens by the engine's
// layer leave no trace.
thread_local bool t_inOpen = false;
thread_local int t_firstOpenErrno = 0;

// Stands in for the system's open within the engine. Only the first failed open that wanted to
// write or create is noted, and errno is left as it was, since the engine reads it after the call.
int recordingOpen(const char* path, int flags, int mode) {
    const int fd = g_realOpen(path, flags, mode);
    if (fd < 0 && t_inOpen && !t_firstOpenErrno && (flags & (O_CREAT | O_RDWR | O_WRONLY)))
        t_firstOpenErrno = errno;
    return fd;
}

sqlite3_file* in(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->inner;
}
// Passes the result through and notes errno if the call failed. The caller must set errno to 0
// first, or a leftover value would be taken for the cause. A failure that sets no errno leaves the
// earlier remembered error in place.
int keep(int rc) {
    if (rc != SQLITE_OK && errno) {
        t_errno = errno;
        t_noInodes = false;
    }
    return rc;
}
int xClose(sqlite3_file* f) {
    return in(f)->pMethods->xClose(in(f));
}
int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
    return in(f)->pMethods->xRead(in(f), b, n, o);
}
int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    auto* file = reinterpret_cast<File*>(f);
    // Runs before the injected failures below, so the hook also hears of a write that then fails.
    // Journals and temporary files have no mainDb and are passed over.
    if (g_hooks.beforeMainDbWrite && file->mainDb)
        g_hooks.beforeMainDbWrite(file->mainDb);
    if (file->injected) {
        const qint64 budget = g_budget.load();
        if (budget >= 0) {
            // With a budget of 10000 and pages of 4096, two writes pass and leave 1808; the third
            // fails with nothing written. Setting the budget to 0 then makes smaller writes fail
            // too, as on a disk that stays full.
            if (budget < n) {
                g_budget = 0;
                t_errno = g_err.load();
                t_noInodes = false;
                return t_errno == ENOSPC || t_errno == EDQUOT ? SQLITE_FULL : SQLITE_IOERR_WRITE;
            }
            g_budget -= n;
        }
    }
    if (const int err = injected(Call::Write, file->name)) {
        record(err);
        return err == ENOSPC || err == EDQUOT ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    }
    errno = 0;
    return keep(in(f)->pMethods->xWrite(in(f), b, n, o));
}
int xTruncate(sqlite3_file* f, sqlite3_int64 s) {
    errno = 0;
    return keep(in(f)->pMethods->xTruncate(in(f), s));
}
int xSync(sqlite3_file* f, int fl) {
    // Fails before the real flush is attempted, so the engine must treat the data as not on disk.
    if (const int err = injected(Call::Sync, reinterpret_cast<File*>(f)->name)) {
        record(err);
        return SQLITE_IOERR_FSYNC;
    }
    errno = 0;
    return keep(in(f)->pMethods->xSync(in(f), fl));
}
int xFileSize(sqlite3_file* f, sqlite3_int64* s) {
    return in(f)->pMethods->xFileSize(in(f), s);
}
int xLock(sqlite3_file* f, int l) {
    return in(f)->pMethods->xLock(in(f), l);
}
int xUnlock(sqlite3_file* f, int l) {
    return in(f)->pMethods->xUnlock(in(f), l);
}
int xCheckReservedLock(sqlite3_file* f, int* r) {
    return in(f)->pMethods->xCheckReservedLock(in(f), r);
}
int xFileControl(sqlite3_file* f, int op, void* a) {
    return in(f)->pMethods->xFileControl(in(f), op, a);
}
int xSectorSize(sqlite3_file* f) {
    return in(f)->pMethods->xSectorSize(in(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return in(f)->pMethods->xDeviceCharacteristics(in(f));
}

// Fills in the wrapper and then lets the engine's layer open the inner file. The name is kept as
// the engine's pointer, not copied, so it is valid only while the file is open.
int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    file->inner = reinterpret_cast<sqlite3_file*>(file + 1);
    file->injected = injectedFor(name);
    file->mainDb = (flags & SQLITE_OPEN_MAIN_DB) ? name : nullptr;
    file->name = name ? name : "";
    // Whether the open makes a new file matters only to the test seams.
    const bool seams = (file->injected && g_budget.load() == 0) || g_injectionArmed.load();
    // Has to be looked up before the real open, after which the file would exist either way.
    const bool creates = seams && (flags & SQLITE_OPEN_CREATE) && name && ::access(name, F_OK) != 0;
    // A full disk has no room for a new file either (the engine's journal).
    if (creates && file->injected && g_budget.load() == 0) {
        t_errno = g_err.load();
        t_noInodes = false;
        f->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    if (creates) {
        if (const int err = injected(Call::Create, name)) {
            record(err, QFile::decodeName(name));
            f->pMethods = nullptr;
            return SQLITE_CANTOPEN;
        }
    }
    errno = 0;
    t_inOpen = true;
    t_firstOpenErrno = 0;
    const int rc = real->xOpen(real, name, file->inner, flags, outFlags);
    t_inOpen = false;
    if (rc != SQLITE_OK) {
        // The errno after the call may belong to the read-only retry, so the first writing open
        // takes precedence.
        const int err = t_firstOpenErrno ? t_firstOpenErrno : errno;
        if (err)
            record(err, name ? QFile::decodeName(name) : QString());
    }
    // The engine calls xClose only when pMethods is set.
    f->pMethods = file->inner->pMethods ? &methods : nullptr;
    return rc;
}
int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    // Called while the file still exists, so the hook can act on it before it is gone.
    if (g_hooks.beforeDelete && name)
        g_hooks.beforeDelete(name);
    errno = 0;
    return keep(real->xDelete(real, name, syncDir));
}

// Wraps the current default layer and takes its place. Functions not replaced here remain the
// engine's own and work on the copied struct, which carries the same settings.
void install() {
    real = sqlite3_vfs_find(nullptr);
    // The engine's own open goes through recordingOpen (its other calls are its own).
    if (real->iVersion >= 3 && real->xGetSystemCall && real->xSetSystemCall) {
        // Fetched before the replacement is set, because recordingOpen calls through this pointer.
        g_realOpen = reinterpret_cast<OpenCall>(real->xGetSystemCall(real, "open"));
        if (g_realOpen)
            real->xSetSystemCall(real, "open", reinterpret_cast<sqlite3_syscall_ptr>(&recordingOpen));
    }
    vfs = *real;
    vfs.iVersion = 1; // open, delete, access and the rest of version 1 are enough here
    vfs.zName = "marvolt-files";
    // The engine allocates this many bytes per open file: the wrapper first, then room for the
    // engine's own file object, which is where xOpen points inner.
    vfs.szOsFile = int(sizeof(File)) + real->szOsFile;
    vfs.xOpen = xOpen;
    vfs.xDelete = xDelete;
    methods = sqlite3_io_methods{};
    // Version 1 has no shared-memory or memory-mapping methods, so page access goes through xRead
    // and xWrite, and a WAL database would work only in exclusive locking mode.
    methods.iVersion = 1;
    methods.xClose = xClose;
    methods.xRead = xRead;
    methods.xWrite = xWrite;
    methods.xTruncate = xTruncate;
    methods.xSync = xSync;
    methods.xFileSize = xFileSize;
    methods.xLock = xLock;
    methods.xUnlock = xUnlock;
    methods.xCheckReservedLock = xCheckReservedLock;
    methods.xFileControl = xFileControl;
    methods.xSectorSize = xSectorSize;
    methods.xDeviceCharacteristics = xDeviceCharacteristics;
    // The 1 makes this the default, so connections that name no layer get it. SQLite keeps the
    // pointer, which is why vfs is a static object.
    sqlite3_vfs_register(&vfs, 1);
}
} // namespace layer

// The folder (or the nearest existing parent) says what keeps a file from being written.
Fault probe(const QString& folder) {
    if (folder.isEmpty())
        return {};
    const QString dir = QFileInfo(folder).absoluteFilePath();
    // No system call failed here, so err is 0 and cause() adds no system text.
    if (!QFileInfo(dir).isDir())
        return {Cause::Missing, 0};
    const QByteArray d = QFile::encodeName(dir);
    struct statvfs st;
    const bool haveStat = ::statvfs(d.constData(), &st) == 0;
    if (haveStat && (st.f_flag & ST_RDONLY))
        return {Cause::ReadOnly, EROFS};
    // AT_EACCESS tests the effective user, the one a real open is judged by; plain access() would
    // test the real user.
    if (::faccessat(AT_FDCWD, d.constData(), W_OK, AT_EACCESS) != 0)
        return {errno == EROFS ? Cause::ReadOnly : Cause::NoPermission, errno};
    if (haveStat && st.f_bavail == 0)
        return {Cause::DiskFull, ENOSPC};
    if (haveStat && st.f_files > 0 && st.f_favail == 0)
        return {Cause::NoInodes, ENOSPC};
    return {};
}
} // namespace

// Set the hooks before other threads use the engine: the layer reads them without a lock.
void setEngineHooks(EngineHooks hooks) {
    layer::g_hooks = std::move(hooks);
}

void installEngineLayer() {
    static std::once_flag once;
    // A second run would find this layer as the default and wrap it around itself, so that each
    // open would call itself without end.
    std::call_once(once, [] {
        sqlite3_initialize();
        layer::install();
    });
}

int lastErrno() {
    return t_errno;
}

Fault last() {
    Fault f = fromErrno(t_errno);
    // The lookup above has no path and reports a plain ENOSPC as a full disk; the flag stored when
    // the error occurred restores the finer cause.
    if (t_noInodes && f.cause == Cause::DiskFull)
        f.cause = Cause::NoInodes;
    return f;
}

void clear() {
    t_errno = 0;
    t_noInodes = false;
}

// An err of 0 is ignored and keeps the earlier cause. The disk is examined now, not when the error
// is reported, because its state may have changed by then.
void record(int err, const QString& path) {
    if (!err)
        return;
    t_errno = err;
    t_noInodes = err == ENOSPC && outOfFileEntries(path);
}

void record(const Fault& f) {
    if (!f.err)
        return;
    t_errno = f.err;
    t_noInodes = f.cause == Cause::NoInodes;
}

// Applies to files opened from now on whose name contains `where`, or to all of them if it is
// empty. The budget is set last, so the seam becomes active only once place and error are in
// place. A negative count ends it.
void failEngineWritesAfter(qint64 bytes, int err, const QString& where) {
    {
        QMutexLocker l(&g_whereLock);
        g_where = QFile::encodeName(where);
    }
    g_err = err;
    g_budget = bytes;
}

// Replaces an injection still waiting; there is one slot, not a queue.
void failCall(Call call, int err, int skip, const QString& where) {
    QMutexLocker l(&g_injectionLock);
    g_injection = Injection{true, call, err, skip, QFile::encodeName(where)};
    g_injectionArmed = true;
}

void clearInjections() {
    QMutexLocker l(&g_injectionLock);
    g_injection = Injection{};
    g_injectionArmed = false;
}

bool injectionArmed() {
    return g_injectionArmed.load();
}

// Returns the error the call must fail with, or 0 to go ahead. Call kind and place must both match
// before a skip is counted down, so unrelated calls do not use it up.
int injected(Call call, const char* path) {
    if (!g_injectionArmed.load())
        return 0;
    QMutexLocker l(&g_injectionLock);
    Injection& i = g_injection;
    if (!i.armed || i.call != call || (!i.where.isEmpty() && !(path && std::strstr(path, i.where.constData()))))
        return 0;
    if (i.skip > 0) {
        --i.skip;
        return 0;
    }
    const int err = i.err;
    // Used up by one failure: a retry or clean-up that follows reaches the real file system again.
    i = Injection{};
    g_injectionArmed = false;
    return err;
}

int injected(Call call, const QString& path) {
    // Checked here as well to spare encoding the path when nothing is armed.
    if (!g_injectionArmed.load())
        return 0;
    return injected(call, QFile::encodeName(path).constData());
}

// `where` matters only for ENOSPC, which the system uses both for missing space and for missing
// file entries; without a path it is read as missing space.
Fault fromErrno(int err, const QString& where) {
    Fault f{Cause::Other, err};
    switch (err) {
    case 0:
        f.cause = Cause::None;
        break;
    case ENOSPC:
        f.cause = outOfFileEntries(where) ? Cause::NoInodes : Cause::DiskFull;
        break;
    case EDQUOT:
        f.cause = Cause::DiskFull;
        break;
    case EACCES:
    case EPERM:
        f.cause = Cause::NoPermission;
        break;
    case EROFS:
        f.cause = Cause::ReadOnly;
        break;
    case ETXTBSY:
    case EBUSY:
    case EAGAIN:
        f.cause = Cause::InUse;
        break;
    case ENOENT:
    case ENOTDIR:
        f.cause = Cause::Missing;
        break;
    case EIO:
        f.cause = Cause::IoError;
        break;
    case ENOLCK:
        f.cause = Cause::NoLocks;
        break;
    default:
        break;
    }
    return f;
}

Fault classify(int engineCode, const QString& folder) {
    // The file call that failed is the cause; the engine's own code may only be
    // what followed from it (a "cannot open" of a journal on a full disk, a "not
    // a database" of a page that could not be read).
    const Fault seen = last();
    // These causes are definite and win over the engine's code: a journal that cannot be created
    // on a full disk gives "cannot open" (14), but the remembered ENOSPC yields DiskFull. A busy,
    // missing or unknown error does not decide yet.
    switch (seen.cause) {
    case Cause::DiskFull:
    case Cause::NoInodes:
    case Cause::ReadOnly:
    case Cause::NoPermission:
    case Cause::IoError:
    case Cause::NoLocks:
        return seen;
    default:
        break;
    }
    // Extended codes keep the basic code in the low byte: SQLITE_IOERR_WRITE is 778, and 778 &
    // 0xff is 10.
    switch (engineCode & 0xff) {
    case 13: // SQLITE_FULL
        return {Cause::DiskFull, seen.err == EDQUOT ? EDQUOT : ENOSPC};
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return {Cause::InUse, 0};
    case 26: // SQLITE_NOTADB
        return {Cause::KeyWrong, 0};
    case 8: { // SQLITE_READONLY
        // The engine does not say why it is read-only, so the folder is examined; if that shows
        // neither reason, the cause stays the general NotWritable.
        const Fault p = probe(folder);
        return p.cause == Cause::ReadOnly || p.cause == Cause::NoPermission ? p : Fault{Cause::NotWritable, seen.err};
    }
    case 3: // SQLITE_PERM
        return {Cause::NoPermission, seen.err};
    case 10: // SQLITE_IOERR
        return {Cause::IoError, seen.err};
    default:
        break;
    }
    // Reached by codes not listed above, such as 14. A remembered InUse or Missing stands; only an
    // unknown or absent cause is looked for in the folder, and an errno already seen is kept over
    // the probe's.
    Fault f = seen;
    if (f.cause == Cause::None || f.cause == Cause::Other) {
        const Fault p = probe(folder);
        if (p.cause != Cause::None)
            f = {p.cause, f.err ? f.err : p.err};
    }
    // A failed engine call never comes back as None; None remains only if the code is 0 and
    // nothing else was found.
    if (f.cause == Cause::None && engineCode)
        f.cause = Cause::Other;
    return f;
}

// `then` completes the sentence with what to do afterwards, so each text needs its %1; a text
// without it would lose that part.
QString advice(Cause c, const QString& then) {
    QString todo;
    switch (c) {
    case Cause::DiskFull:
        todo = QStringLiteral("请腾出磁盘空间后%1。");
        break;
    case Cause::NoInodes:
        todo = QStringLiteral("请删除该磁盘上不再需要的文件（磁盘能存放的文件个数已用完，只腾出空间不够）后%1。");
        break;
    case Cause::ReadOnly:
        todo = QStringLiteral("请换一个可写的磁盘或文件夹（或请管理员把该磁盘改为可写）后%1。");
        break;
    case Cause::NoPermission:
        todo = QStringLiteral("请让本程序的用户可以写入该文件夹（或换一个文件夹）后%1。");
        break;
    case Cause::NotWritable:
        todo = QStringLiteral("请让该文件夹可以写入（或换一个文件夹）后%1。");
        break;
    case Cause::InUse:
        todo = QStringLiteral("请关闭正在使用该文件的程序（包括其他工作站上的本程序）后%1。");
        break;
    case Cause::KeyWrong:
        todo = QStringLiteral(
            "请确认密钥文件 Marvolt.secrets 是这个数据文件的（或设置了正确的 MARVOLT_DB_PASSWORD）后%1。");
        break;
    case Cause::Missing:
        todo = QStringLiteral("请确认文件夹存在后%1。");
        break;
    case Cause::NoLocks:
        todo = QStringLiteral("请把程序文件夹放在支持文件锁的磁盘（或网络共享）上后%1。");
        break;
    case Cause::IoError:
        todo = QStringLiteral("磁盘可能已损坏或已断开，请检查磁盘（必要时换一个磁盘）后%1。");
        break;
    case Cause::None:
    case Cause::Other:
        todo = QStringLiteral("请检查磁盘后%1。");
        break;
    }
    return todo.arg(then);
}

QString cause(const Fault& f) {
    QString what;
    switch (f.cause) {
    case Cause::DiskFull:
        what = f.err == EDQUOT ? QStringLiteral("磁盘配额已用完") : QStringLiteral("磁盘空间已满");
        break;
    case Cause::NoInodes:
        what = QStringLiteral("磁盘上的文件数已达上限（磁盘还有空间，但不能再建新文件）");
        break;
    case Cause::ReadOnly:
        what = QStringLiteral("文件夹只读（所在的磁盘是只读的）");
        break;
    case Cause::NoPermission:
        what = QStringLiteral("没有写入权限（本程序的用户不能写入该文件夹或文件）");
        break;
    case Cause::NotWritable:
        what = QStringLiteral("文件夹不能写入（没有写入的权限或磁盘是只读的）");
        break;
    case Cause::InUse:
        what = QStringLiteral("文件正被其他程序使用");
        break;
    case Cause::KeyWrong:
        what = QStringLiteral("数据库密钥不对（或文件已损坏、不是本系统的数据文件）");
        break;
    case Cause::Missing:
        what = QStringLiteral("文件或文件夹不存在");
        break;
    case Cause::NoLocks:
        what = QStringLiteral("所在的文件系统不支持文件锁");
        break;
    case Cause::Other:
        // A call that failed for a reason of its own: its system text says which.
        if (f.err) {
            what = QStringLiteral("文件操作失败");
            break;
        }
        // Without a system error there is nothing more exact to say, so Other shares the general
        // disk error text.
        [[fallthrough]];
    case Cause::IoError:
    case Cause::None:
        what = QStringLiteral("磁盘读写错误");
        break;
    }
    // An err of 0, as for a busy result from the engine, adds no bracket; strerror(0) would read
    // like a success.
    if (f.err)
        what += QStringLiteral("（%1）").arg(QString::fromLocal8Bit(std::strerror(f.err)));
    return what;
}

QString reason(const Fault& f, const QString& then) {
    // Starts with a line break because it is meant to follow a message. Both values go into one
    // arg() call, so a % sequence inside the first is not taken for a placeholder of the second.
    return QStringLiteral("\n原因：%1。\n%2").arg(cause(f), advice(f.cause, then));
}

} // namespace FileFault
