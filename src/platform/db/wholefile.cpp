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
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdio.h> // renameat2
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

// What sets this program's partial names apart from any other file's.
const char* const kPartialMark = ".part-marvolt-";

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

QByteArray enc(const QString& path) {
    return QFile::encodeName(path);
}

bool sameFile(int fd, const QString& path) {
    struct stat a, b;
    return ::fstat(fd, &a) == 0 && ::lstat(enc(path).constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

void unlinkPath(const QString& path) {
    ::unlink(enc(path).constData());
}

QString newPartialName(const QString& target) {
    return target + QLatin1String(kPartialMark) +
           QStringLiteral("%1").arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QLatin1Char('0'));
}

// This version's partial names: any target.
const QRegularExpression& ownName() {
    static const QRegularExpression re(QStringLiteral("^(.+)\\.part-marvolt-[0-9a-f]{6}$"));
    return re;
}
// Earlier versions' names: with a lock, and without one.
const QRegularExpression& earlierHeldName() {
    static const QRegularExpression re(QStringLiteral("^(.+)\\.part-[0-9a-f]{6}$"));
    return re;
}
const QRegularExpression& earlierUnheldName() {
    static const QRegularExpression re(QStringLiteral("^(.+)\\.part$"));
    return re;
}

// Files of the program's own that earlier versions wrote through partial files:
// the settings, the secrets (and their pending and kept forms), the database,
// its incoming restore copy, its exit copies and its safety copies.
bool programsOwnFile(const QString& name) {
    static const QRegularExpression re(
        QStringLiteral("^(marvolt\\.(ini|secrets(\\.new|\\.reset|\\.kept)?)"
                       "|(\\d{10})?derozir\\.ivi(\\.restore)?"
                       "|derozir\\.(before-rekey-\\d{14}|before-restore-\\d{14}|v\\d+-\\d{14})(-\\d+)?\\.ivi)$"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

enum class Kind {
    NotOurs,
    Held,   // written under a lock: a leftover once no one holds it
    Unheld, // an earlier version's, written without a lock: a leftover once idle
};

Kind kindOf(const QString& name, QString* target = nullptr) {
    // A name of the form, for any target (this version's) or for the program's own files only.
    auto is = [&](const QRegularExpression& re, bool anyTarget) {
        const QRegularExpressionMatch m = re.match(name);
        if (!m.hasMatch() || !(anyTarget || programsOwnFile(m.captured(1))))
            return false;
        if (target)
            *target = m.captured(1);
        return true;
    };
    if (is(ownName(), true) || is(earlierHeldName(), false))
        return Kind::Held;
    if (is(earlierUnheldName(), false))
        return Kind::Unheld;
    // An earlier version's incoming copy of a restore.
    if (name.compare(QLatin1String("derozir.ivi.restore"), Qt::CaseInsensitive) == 0) {
        if (target)
            *target = name.left(name.size() - int(sizeof(".restore")) + 1);
        return Kind::Unheld;
    }
    return Kind::NotOurs;
}

// A partial file of a dead writer is removed (its engine journal first). The
// sweep holds it while it checks and removes, and only removes the name that
// still is the file it holds.
bool removeIfDead(const QString& path, Kind kind) {
    const int fd = ::open(enc(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    bool removed = false;
    if (takeHold(fd, F_RDLCK) && sameFile(fd, path)) {
        const bool idle =
            kind == Kind::Held || QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTime()) > 600;
        if (idle) {
            unlinkPath(path + QStringLiteral("-journal"));
            removed = ::unlink(enc(path).constData()) == 0;
        }
    }
    ::close(fd);
    return removed;
}

// A sync of the folder after an undo: the error being reported stays.
void syncFolderQuietly(const QString& folder) {
    const int fd = ::open(enc(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The name of an open file, for the test seam that fails the writes of one file.
QString pathOfFd(int fd) {
    return QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
}
} // namespace

void failWritesAfter(qint64 bytes, int err) {
    g_err = err;
    g_budget = bytes;
}

QString describe(const FileFault::Fault& f) {
    return FileFault::cause(f);
}

QString describe(int err) {
    return describe(FileFault::fromErrno(err ? err : EIO));
}

Partial::~Partial() {
    remove();
}

bool Partial::create(const QString& target, mode_t perms) {
    remove();
    const QString base = QFileInfo(target).absoluteFilePath();
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString path = newPartialName(base);
        if (const int err = FileFault::injected(FileFault::Call::Create, path)) {
            FileFault::record(err, path);
            return false;
        }
        const int fd = ::open(enc(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, perms);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            FileFault::record(errno, path);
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

bool Partial::linkTo(const QString& target) {
    remove();
    const QString base = QFileInfo(target).absoluteFilePath();
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString path = newPartialName(base);
        if (::link(enc(base).constData(), enc(path).constData()) != 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        // Held through a handle that may write (a write lock needs one); a file
        // this user may not write is left without the second name.
        const int fd = ::open(enc(path).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            unlinkPath(path);
            return false;
        }
        if (!takeHold(fd, F_WRLCK) || !sameFile(fd, path)) {
            if (sameFile(fd, path))
                unlinkPath(path);
            ::close(fd);
            return false;
        }
        path_ = path;
        fd_ = fd;
        return true;
    }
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
    return targetName + QLatin1String(kPartialMark) + QLatin1Char('*');
}

QString partialTarget(const QString& name) {
    QString target;
    return kindOf(name, &target) == Kind::NotOurs ? QString() : target;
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
        const Kind kind = kindOf(name);
        if (kind == Kind::NotOurs)
            continue; // not a name this program gives its partial files
        if (removeIfDead(dir.filePath(name), kind))
            removed << name;
    }
    // A journal whose partial file is gone belongs to nobody.
    for (const QString& j : journals) {
        const QString owner = j.left(j.size() - int(sizeof("-journal")) + 1);
        if (kindOf(owner) != Kind::NotOurs && !dir.exists(owner) && QFile::remove(dir.filePath(j)))
            removed << j;
    }
    return removed;
}

bool syncFolder(const QString& folder) {
    if (const int err = FileFault::injected(FileFault::Call::FolderSync, folder + QLatin1Char('/'))) {
        FileFault::record(err, folder);
        return false;
    }
    // A folder that cannot be opened for reading cannot be synced by anyone: the
    // file itself is on disk already.
    const int fd = ::open(enc(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;
    bool ok = ::fsync(fd) == 0;
    // File systems that cannot sync a folder say so; that is no failure of the disk.
    if (!ok && (errno == EINVAL || errno == EOPNOTSUPP || errno == ENOTSUP))
        ok = true;
    else if (!ok)
        FileFault::record(errno, folder);
    ::close(fd);
    return ok;
}

bool replace(const QString& from, const QString& to) {
    const QString folder = QFileInfo(to).absolutePath();
    struct stat st;
    const bool hadEarlier = ::lstat(enc(to).constData(), &st) == 0;
    // The earlier file keeps a second name until the new one is on disk, so a
    // failed sync can give it back its name.
    Partial earlier;
    if (hadEarlier)
        earlier.linkTo(to);
    if (const int err = FileFault::injected(FileFault::Call::Rename, to)) {
        FileFault::record(err, to);
        return false;
    }
    if (::rename(enc(from).constData(), enc(to).constData()) != 0) {
        FileFault::record(errno, to);
        return false;
    }
    if (syncFolder(folder))
        return true;
    // Not on disk: undone, as any failed write. The new file goes back to its
    // own name first, so no moment is without either.
    if (!hadEarlier) {
        ::rename(enc(to).constData(), enc(from).constData());
    } else if (earlier.held() && ::link(enc(to).constData(), enc(from).constData()) == 0) {
        if (::rename(enc(earlier.path()).constData(), enc(to).constData()) == 0)
            earlier.kept();
    }
    syncFolderQuietly(folder);
    return false;
}

QString renameUnused(const QString& from, const std::function<QString(int n)>& nameFor) {
    const QByteArray src = enc(from);
    for (int n = 1; n < 10000; ++n) {
        const QString to = nameFor(n);
        const QByteArray dst = enc(to);
        if (const int err = FileFault::injected(FileFault::Call::Rename, to)) {
            FileFault::record(err, to);
            return {};
        }
        // The rename fails when the name exists, so no other file is ever replaced;
        // a file system without it gets a check first (the copies run alone there).
        int rc = ::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE);
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
            if (QFileInfo::exists(to)) {
                errno = EEXIST;
            } else {
                rc = std::rename(src.constData(), dst.constData());
            }
        }
        if (rc == 0) {
            const QString folder = QFileInfo(to).absolutePath();
            if (syncFolder(folder))
                return to;
            ::rename(dst.constData(), src.constData());
            syncFolderQuietly(folder);
            return {};
        }
        if (errno != EEXIST) {
            FileFault::record(errno, to);
            return {};
        }
    }
    FileFault::record(EEXIST);
    return {};
}

int probeFolder(const QString& folder) {
    FileFault::clear();
    Partial probe;
    if (probe.create(QDir(folder).filePath(QStringLiteral("marvolt-probe"))))
        return 0;
    return FileFault::lastErrno() ? FileFault::lastErrno() : EIO;
}

Writer::Writer(const QString& path, Mode mode) : path_(path), mode_(mode) {}

Writer::~Writer() {
    cancel();
}

void Writer::fail(int err) {
    if (!fault_.err) {
        FileFault::record(err ? err : EIO, path_);
        fault_ = FileFault::last();
    }
}

bool Writer::begin() {
    mode_t perms = 0666;
    if (mode_ == Mode::OwnerOnly) {
        perms = 0600;
    } else {
        struct stat st;
        if (::stat(enc(path_).constData(), &st) == 0)
            perms = st.st_mode & 07777;
    }
    FileFault::clear();
    if (!temp_.create(path_, perms)) {
        fault_ = FileFault::last();
        if (!fault_.err)
            fail(EIO);
        return false;
    }
    // An existing file's permissions are kept exactly, whatever the umask says.
    if (mode_ == Mode::OwnerOnly || QFileInfo::exists(path_))
        ::fchmod(temp_.fd(), perms);
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool writeAll(int fd, const char* data, qint64 len) {
    if (FileFault::injectionArmed()) {
        if (const int err = FileFault::injected(FileFault::Call::Write, pathOfFd(fd))) {
            FileFault::record(err);
            return false;
        }
    }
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
    if (!temp_.held() || failed())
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
    if (!failed()) {
        if (const int err = FileFault::injected(FileFault::Call::Sync, temp_.path()))
            fail(err);
        else if (::fsync(temp_.fd()) != 0)
            fail(errno);
    }
    // Renamed while still held: no sweep can take it for a leftover meanwhile.
    if (!failed() && !replace(temp_.path(), path_))
        fail(FileFault::lastErrno());
    if (failed()) {
        temp_.remove();
        return false;
    }
    temp_.kept();
    return true;
}

void Writer::cancel() {
    if (isOpen())
        QIODevice::close();
    temp_.remove();
}

QString Writer::errorText() const {
    return fault_.err ? describe(fault_) : QString();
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
