#include "wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WholeFile {

namespace {
std::atomic<qint64> g_budget{-1}; // bytes left before the injected failure; -1: none
std::atomic<int> g_err{ENOSPC};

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

Writer::Writer(const QString& path, Mode mode) : path_(path), mode_(mode) {}

Writer::~Writer() {
    cancel();
}

void Writer::fail(int err) {
    if (!errno_)
        errno_ = err ? err : EIO;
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
    for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
        temp_ =
            target.absoluteFilePath() +
            QStringLiteral(".part-%1").arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QLatin1Char('0'));
        fd_ = ::open(QFile::encodeName(temp_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, perms);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        fail(errno);
        temp_.clear();
        return false;
    }
    // An existing file's permissions are kept exactly, whatever the umask says.
    if (mode_ == Mode::OwnerOnly || QFileInfo::exists(path_))
        ::fchmod(fd_, perms);
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 Writer::writeData(const char* data, qint64 len) {
    if (fd_ < 0 || errno_)
        return -1;
    qint64 done = 0;
    while (done < len) {
        qint64 chunk = len - done;
        const qint64 budget = g_budget.load();
        if (budget >= 0 && chunk > budget)
            chunk = budget;
        if (chunk == 0) {
            fail(g_err.load());
            return -1;
        }
        const ssize_t n = ::write(fd_, data + done, size_t(chunk));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
            return -1;
        }
        if (n == 0) {
            fail(EIO);
            return -1;
        }
        if (budget >= 0)
            g_budget -= n;
        done += n;
    }
    return done;
}

bool Writer::commit() {
    if (fd_ < 0) {
        fail(EBADF);
        return false;
    }
    QIODevice::close();
    if (!errno_ && ::fsync(fd_) != 0)
        fail(errno);
    if (::close(fd_) != 0)
        fail(errno);
    fd_ = -1;
    if (!errno_ && ::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(path_).constData()) != 0)
        fail(errno);
    if (errno_) {
        ::unlink(QFile::encodeName(temp_).constData());
        temp_.clear();
        return false;
    }
    temp_.clear();
    syncFolderOf(path_);
    return true;
}

void Writer::cancel() {
    if (isOpen())
        QIODevice::close();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.isEmpty()) {
        ::unlink(QFile::encodeName(temp_).constData());
        temp_.clear();
    }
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
