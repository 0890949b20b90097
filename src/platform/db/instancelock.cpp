#include "instancelock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

InstanceLock::InstanceLock(const QString& lockFile, Mode mode) : file_(lockFile) {
    const QByteArray name = QFile::encodeName(lockFile);
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // A lock file this user may only read locks as well: a lock needs no write.
    if (fd < 0 && (errno == EACCES || errno == EROFS) && ::access(name.constData(), F_OK) == 0)
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error_ = errno;
        // A file there that cannot be opened; anything else (nothing, a folder) keeps the lock file from being made.
        struct stat st;
        failedAt_ = ::stat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) ? Step::Open : Step::Create;
        return;
    }
    const int injected = FileFault::injected(FileFault::Call::Lock, lockFile);
    if (injected || ::flock(fd, (mode == Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        error_ = injected ? injected : errno;
        conflict_ = error_ == EWOULDBLOCK;
        failedAt_ = Step::Lock;
        ::close(fd);
        return;
    }
    fd_ = fd;
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

FileFault::Fault InstanceLock::fault() const {
    if (failedAt_ == Step::None || conflict_)
        return {};
    // A file system that has no locks (a share without a lock service) says so in
    // several ways; none of them is a fault of the disk.
    if (failedAt_ == Step::Lock && (error_ == ENOLCK || error_ == EOPNOTSUPP || error_ == EINVAL || error_ == ENOSYS))
        return {FileFault::Cause::NoLocks, error_};
    return FileFault::fromErrno(error_, QFileInfo(file_).absolutePath());
}

namespace {
// What failed, for the operator and for the person at the command line.
struct Wording {
    const char* chinese;
    const char* english;
};
} // namespace

QString InstanceLock::failure(bool chinese) const {
    static const Wording create{"不能创建锁文件“%1”", "cannot create the lock file %1"};
    static const Wording open{"不能打开锁文件“%1”", "cannot open the lock file %1"};
    static const Wording lock{"不能锁定锁文件“%1”", "cannot lock the lock file %1"};
    const Wording* w = failedAt_ == Step::Create ? &create
                       : failedAt_ == Step::Open ? &open
                       : failedAt_ == Step::Lock ? &lock
                                                 : nullptr;
    if (!w)
        return {};
    return chinese ? QString::fromUtf8(w->chinese).arg(QDir::toNativeSeparators(file_))
                   : QString::fromUtf8(w->english).arg(file_);
}

QString InstanceLock::failureInEnglish() const {
    return failure(false);
}

QString InstanceLock::fileFor(const QString& programDir) {
    QString d = programDir;
    if (!d.endsWith(QLatin1Char('/')))
        d += QLatin1Char('/');
    return d + QStringLiteral("dat/derozir.lock");
}

QString InstanceLock::restoreFileFor(const QString& programDir) {
    QString d = programDir;
    if (!d.endsWith(QLatin1Char('/')))
        d += QLatin1Char('/');
    return d + QStringLiteral("dat/derozir.restore.lock");
}

} // namespace db
