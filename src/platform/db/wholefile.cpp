#include "wholefile.h"

#include "filefault.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WholeFile {

namespace {
std::atomic<qint64> g_budget{-1}; // bytes left before the injected failure; -1: none
std::atomic<int> g_err{ENOSPC};

// The byte a partial file's writer locks: far above the range the database
// engine locks in its files (around 1 GiB), so the engine never meets it.
constexpr off_t kHoldByte = off_t(1) << 40;

// Takes the hold on a partial file (F_WRLCK by its writer, F_RDLCK by a sweep
// that wants to know whether anyone holds it), never waiting. The lock belongs
// to the open file, not the process, so the engine closing its own handle on the
// same file leaves it in place; a process that dies loses it.
bool takeHold(int fd, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = kHoldByte;
    fl.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0)
        return true;
    if (errno == EINVAL) // a file system without such locks
        return ::flock(fd, (type == F_WRLCK ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
    return false;
}

bool sameFile(int fd, const QString& path) {
    struct stat a, b;
    return ::fstat(fd, &a) == 0 && ::lstat(QFile::encodeName(path).constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

void unlinkPath(const QString& path) {
    ::unlink(QFile::encodeName(path).constData());
}

const QRegularExpression& heldName() {
    static const QRegularExpression re(QStringLiteral("\\.part-[0-9a-f]{6}$"));
    return re;
}

// Names earlier versions gave their partial files, without a hold.
bool unheldName(const QString& name) {
    return name.endsWith(QLatin1String(".ivi.part")) || name.endsWith(QLatin1String(".kept.part")) ||
           name.endsWith(QLatin1String(".ivi.restore"));
}

// A partial file of a dead writer is removed (its engine journal first). The
// sweep holds it while it checks and removes, and only removes the name that
// still is the file it holds.
bool removeIfDead(const QString& path, bool legacy) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    bool removed = false;
    if (takeHold(fd, F_RDLCK) && sameFile(fd, path)) {
        const bool idle = !legacy || QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTime()) > 600;
        if (idle) {
            unlinkPath(path + QStringLiteral("-journal"));
            removed = ::unlink(QFile::encodeName(path).constData()) == 0;
        }
    }
    ::close(fd);
    return removed;
}

void syncFolderOf(const QString& path) {
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
} // namespace

void failWritesAfter(qint64 bytes, int err) {
    g_err = err;
    g_budget = bytes;
}

QString describe(int err) {
    QString what;
    switch (err) {
    case ENOSPC:
        what = QStringLiteral("磁盘空间已满");
        break;
    case EDQUOT:
        what = QStringLiteral("磁盘配额已用完");
        break;
    case EACCES:
    case EPERM:
        what = QStringLiteral("没有写入该文件或文件夹的权限");
        break;
    case EROFS:
        what = QStringLiteral("磁盘是只读的");
        break;
    case ENOENT:
    case ENOTDIR:
        what = QStringLiteral("文件夹不存在");
        break;
    case EIO:
        what = QStringLiteral("磁盘读写错误");
        break;
    case EFBIG:
        what = QStringLiteral("文件太大");
        break;
    default:
        what = QStringLiteral("写入文件失败");
        break;
    }
    return what + QStringLiteral("（%1）").arg(QString::fromLocal8Bit(std::strerror(err)));
}

Partial::~Partial() {
    remove();
}

bool Partial::create(const QString& target, mode_t perms) {
    remove();
    const QString base = QFileInfo(target).absoluteFilePath();
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString path =
            base +
            QStringLiteral(".part-%1").arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QLatin1Char('0'));
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, perms);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            FileFault::record(errno);
            return false;
        }
        // A sweep that caught the file between its creation and the hold took it
        // for a leftover: another name then.
        if (!takeHold(fd, F_WRLCK)) {
            unlinkPath(path);
            ::close(fd);
            continue;
        }
        if (!sameFile(fd, path)) {
            ::close(fd);
            continue;
        }
        path_ = path;
        fd_ = fd;
        return true;
    }
    FileFault::record(EEXIST);
    return false;
}

void Partial::kept() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    path_.clear();
}

void Partial::remove() {
    if (!path_.isEmpty()) {
        // Removed before the hold goes, so no sweep can find it unheld.
        unlinkPath(path_ + QStringLiteral("-journal"));
        unlinkPath(path_);
    }
    kept();
}

QString partialPattern(const QString& targetName) {
    return targetName + QStringLiteral(".part-*");
}

QStringList sweep(const QString& folder, const QStringList& patterns) {
    const QDir dir(folder);
    QStringList filters = patterns;
    for (const QString& p : patterns)
        filters << p + QStringLiteral("-journal");
    QStringList names = dir.entryList(filters, QDir::Files | QDir::Hidden | QDir::System);
    // Copies that hold a key or a password go first.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.contains(QLatin1String("secrets"), Qt::CaseInsensitive) &&
               !b.contains(QLatin1String("secrets"), Qt::CaseInsensitive);
    });
    QStringList removed;
    QStringList journals;
    for (const QString& name : names) {
        if (name.endsWith(QLatin1String("-journal"))) {
            journals << name;
            continue;
        }
        const bool held = heldName().match(name).hasMatch();
        if (!held && !unheldName(name))
            continue; // not a name this program gives its partial files
        if (removeIfDead(dir.filePath(name), !held))
            removed << name;
    }
    // A journal whose file is gone belongs to nobody.
    for (const QString& j : journals) {
        const QString owner = j.left(j.size() - int(sizeof("-journal")) + 1);
        if ((heldName().match(owner).hasMatch() || unheldName(owner)) && !dir.exists(owner) &&
            QFile::remove(dir.filePath(j)))
            removed << j;
    }
    return removed;
}

Writer::Writer(const QString& path, Mode mode) : path_(path), mode_(mode) {}

Writer::~Writer() {
    cancel();
}

void Writer::fail(int err) {
    if (!errno_) {
        errno_ = err ? err : EIO;
        FileFault::record(errno_);
    }
}

bool Writer::begin() {
    const QFileInfo target(path_);
    mode_t perms = 0666;
    if (mode_ == Mode::OwnerOnly) {
        perms = 0600;
    } else {
        struct stat st;
        if (::stat(QFile::encodeName(path_).constData(), &st) == 0)
            perms = st.st_mode & 07777;
    }
    // What killed saves left in this folder goes first.
    sweep(target.absolutePath());
    FileFault::clear();
    if (!temp_.create(path_, perms)) {
        fail(FileFault::lastErrno());
        return false;
    }
    // An existing file's permissions are kept exactly, whatever the umask says.
    if (mode_ == Mode::OwnerOnly || QFileInfo::exists(path_))
        ::fchmod(temp_.fd(), perms);
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool writeAll(int fd, const char* data, qint64 len) {
    qint64 done = 0;
    while (done < len) {
        qint64 chunk = len - done;
        const qint64 budget = g_budget.load();
        if (budget >= 0 && chunk > budget)
            chunk = budget;
        if (chunk == 0) {
            FileFault::record(g_err.load());
            return false;
        }
        const ssize_t n = ::write(fd, data + done, size_t(chunk));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            FileFault::record(errno);
            return false;
        }
        if (n == 0) {
            FileFault::record(EIO);
            return false;
        }
        if (budget >= 0)
            g_budget -= n;
        done += n;
    }
    return true;
}

qint64 Writer::writeData(const char* data, qint64 len) {
    if (!temp_.held() || errno_)
        return -1;
    if (!writeAll(temp_.fd(), data, len)) {
        fail(FileFault::lastErrno());
        return -1;
    }
    return len;
}

bool Writer::commit() {
    if (!temp_.held()) {
        fail(EBADF);
        return false;
    }
    QIODevice::close();
    if (!errno_ && ::fsync(temp_.fd()) != 0)
        fail(errno);
    // Renamed while still held: no sweep can take it for a leftover meanwhile.
    if (!errno_ && ::rename(QFile::encodeName(temp_.path()).constData(), QFile::encodeName(path_).constData()) != 0)
        fail(errno);
    if (errno_) {
        temp_.remove();
        return false;
    }
    temp_.kept();
    syncFolderOf(path_);
    return true;
}

void Writer::cancel() {
    if (isOpen())
        QIODevice::close();
    temp_.remove();
}

QString Writer::errorText() const {
    return errno_ ? describe(errno_) : QString();
}

bool save(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error, Mode mode) {
    Writer w(path, mode);
    bool ok = w.begin();
    if (ok) {
        if (write(w) && !w.failed()) {
            ok = w.commit();
        } else {
            w.cancel();
            ok = false;
        }
    }
    if (!ok && error)
        *error = w.failed() ? w.errorText() : QStringLiteral("写入文件失败");
    return ok;
}

bool save(const QString& path, const QByteArray& bytes, QString* error, Mode mode) {
    return save(
        path, [&](QIODevice& d) { return d.write(bytes) == bytes.size(); }, error, mode);
}

} // namespace WholeFile
