#include "filefault.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace FileFault {

namespace {
thread_local int t_errno = 0;

std::atomic<qint64> g_budget{-1};
std::atomic<int> g_err{ENOSPC};
QMutex g_whereLock;
QByteArray g_where;

bool injectedFor(const char* name) {
    if (g_budget.load() < 0)
        return false;
    QMutexLocker l(&g_whereLock);
    return g_where.isEmpty() || (name && std::strstr(name, g_where.constData()));
}

// A pass-through over the engine's own file layer that records the system error
// of a failed call and, for tests, fails writes like a full disk.
namespace layer {
sqlite3_vfs* real = nullptr;
sqlite3_vfs vfs;
sqlite3_io_methods methods;

struct File {
    sqlite3_file base;
    sqlite3_file* inner;
    bool injected; // the test seam applies to this file
    const char* mainDb; // its name when the engine opened it as a main database (valid until closed)
};

EngineHooks g_hooks;

sqlite3_file* in(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->inner;
}
int keep(int rc) {
    if (rc != SQLITE_OK && errno)
        t_errno = errno;
    return rc;
}
int xClose(sqlite3_file* f) {
    return in(f)->pMethods->xClose(in(f));
}
int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
    return in(f)->pMethods->xRead(in(f), b, n, o);
}
int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    if (g_hooks.beforeMainDbWrite && reinterpret_cast<File*>(f)->mainDb)
        g_hooks.beforeMainDbWrite(reinterpret_cast<File*>(f)->mainDb);
    if (reinterpret_cast<File*>(f)->injected) {
        const qint64 budget = g_budget.load();
        if (budget >= 0) {
            if (budget < n) {
                g_budget = 0;
                t_errno = g_err.load();
                return t_errno == ENOSPC || t_errno == EDQUOT ? SQLITE_FULL : SQLITE_IOERR_WRITE;
            }
            g_budget -= n;
        }
    }
    errno = 0;
    return keep(in(f)->pMethods->xWrite(in(f), b, n, o));
}
int xTruncate(sqlite3_file* f, sqlite3_int64 s) {
    errno = 0;
    return keep(in(f)->pMethods->xTruncate(in(f), s));
}
int xSync(sqlite3_file* f, int fl) {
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

int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    file->inner = reinterpret_cast<sqlite3_file*>(file + 1);
    file->injected = injectedFor(name);
    file->mainDb = (flags & SQLITE_OPEN_MAIN_DB) ? name : nullptr;
    // A full disk has no room for a new file either (the engine's journal).
    if (file->injected && g_budget.load() == 0 && (flags & SQLITE_OPEN_CREATE) && name && ::access(name, F_OK) != 0) {
        t_errno = g_err.load();
        f->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    errno = 0;
    const int rc = keep(real->xOpen(real, name, file->inner, flags, outFlags));
    // The engine calls xClose only when pMethods is set.
    f->pMethods = file->inner->pMethods ? &methods : nullptr;
    return rc;
}
int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    if (g_hooks.beforeDelete && name)
        g_hooks.beforeDelete(name);
    errno = 0;
    return keep(real->xDelete(real, name, syncDir));
}

void install() {
    real = sqlite3_vfs_find(nullptr);
    vfs = *real;
    vfs.iVersion = 1; // open, delete, access and the rest of version 1 are enough here
    vfs.zName = "marvolt-files";
    vfs.szOsFile = int(sizeof(File)) + real->szOsFile;
    vfs.xOpen = xOpen;
    vfs.xDelete = xDelete;
    methods = sqlite3_io_methods{};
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
    sqlite3_vfs_register(&vfs, 1);
}
} // namespace layer

// The folder (or the nearest existing parent) says what keeps a file from being written.
Cause probe(const QString& folder) {
    if (folder.isEmpty())
        return Cause::None;
    QString dir = QFileInfo(folder).absoluteFilePath();
    if (!QFileInfo(dir).isDir())
        return Cause::Missing;
    const QByteArray d = QFile::encodeName(dir);
    struct statvfs st;
    if (::statvfs(d.constData(), &st) == 0 && (st.f_flag & ST_RDONLY))
        return Cause::NotWritable;
    if (::access(d.constData(), W_OK) != 0)
        return Cause::NotWritable;
    if (::statvfs(d.constData(), &st) == 0 && st.f_bavail == 0)
        return Cause::DiskFull;
    return Cause::None;
}
} // namespace

void setEngineHooks(EngineHooks hooks) {
    layer::g_hooks = std::move(hooks);
}

void installEngineLayer() {
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_initialize();
        layer::install();
    });
}

int lastErrno() {
    return t_errno;
}

void clear() {
    t_errno = 0;
}

void record(int err) {
    if (err)
        t_errno = err;
}

void failEngineWritesAfter(qint64 bytes, int err, const QString& where) {
    {
        QMutexLocker l(&g_whereLock);
        g_where = QFile::encodeName(where);
    }
    g_err = err;
    g_budget = bytes;
}

Fault fromErrno(int err) {
    Fault f{Cause::Other, err};
    switch (err) {
    case 0:
        f.cause = Cause::None;
        break;
    case ENOSPC:
    case EDQUOT:
        f.cause = Cause::DiskFull;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        f.cause = Cause::NotWritable;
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
    default:
        break;
    }
    return f;
}

Fault classify(int engineCode, const QString& folder) {
    const int err = t_errno;
    // A file call that failed for want of room or permission is the cause; the
    // engine's own code may only be what followed from it.
    const Fault seen = fromErrno(err);
    if (seen.cause == Cause::DiskFull || seen.cause == Cause::NotWritable)
        return seen;
    switch (engineCode & 0xff) {
    case 13: // SQLITE_FULL
        return {Cause::DiskFull, err == EDQUOT ? EDQUOT : ENOSPC};
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return {Cause::InUse, 0};
    case 26: // SQLITE_NOTADB
        return {Cause::KeyWrong, 0};
    case 8: // SQLITE_READONLY
    case 3: // SQLITE_PERM
        return {Cause::NotWritable, err};
    default:
        break;
    }
    Fault f = fromErrno(err);
    if (f.cause == Cause::None || f.cause == Cause::Other) {
        const Cause seen = probe(folder);
        if (seen != Cause::None)
            f = {seen, err};
    }
    if (f.cause == Cause::None && engineCode)
        f.cause = Cause::Other;
    return f;
}

QString advice(Cause c) {
    switch (c) {
    case Cause::DiskFull:
        return QStringLiteral("请腾出磁盘空间后再试。");
    case Cause::NotWritable:
        return QStringLiteral("请让该文件夹可以写入（或换一个文件夹）后再试。");
    case Cause::InUse:
        return QStringLiteral("请关闭正在使用该文件的程序（包括其他工作站上的本程序）后再试。");
    case Cause::KeyWrong:
        return QStringLiteral(
            "请确认密钥文件 Marvolt.secrets 是这个数据文件的（或设置了正确的 MARVOLT_DB_PASSWORD）。");
    case Cause::Missing:
        return QStringLiteral("请确认文件夹存在后再试。");
    case Cause::None:
    case Cause::Other:
        break;
    }
    return QStringLiteral("请检查磁盘后再试。");
}

QString cause(const Fault& f) {
    QString what;
    switch (f.cause) {
    case Cause::DiskFull:
        what = f.err == EDQUOT ? QStringLiteral("磁盘配额已用完") : QStringLiteral("磁盘空间已满");
        break;
    case Cause::NotWritable:
        what = f.err == EROFS ? QStringLiteral("磁盘是只读的")
                              : QStringLiteral("文件夹不能写入（没有写入的权限或磁盘是只读的）");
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
    case Cause::None:
    case Cause::Other:
        what = QStringLiteral("磁盘读写错误");
        break;
    }
    if (f.err)
        what += QStringLiteral("（%1）").arg(QString::fromLocal8Bit(std::strerror(f.err)));
    return what;
}

QString reason(const Fault& f) {
    return QStringLiteral("\n原因：%1。\n%2").arg(cause(f), advice(f.cause));
}

} // namespace FileFault
