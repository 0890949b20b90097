#include "instancelock.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace db {

InstanceLock::InstanceLock(const QString& lockFile, Mode mode) {
    const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error_ = errno;
        return;
    }
    if (::flock(fd, (mode == Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        conflict_ = errno == EWOULDBLOCK;
        error_ = errno;
        ::close(fd);
        return;
    }
    fd_ = fd;
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0)
        ::close(fd_);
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
