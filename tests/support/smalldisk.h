#pragma once
// Disks that fail as real ones do: a small disk of the test's own (a tmpfs in a
// mount namespace of the test process, so nothing of it is seen outside and it
// goes with the process) that can be filled up to its last byte or its last
// file entry, or made read-only; and a thread that meets permissions as an
// ordinary user does even when the suite runs as root.
#include "support/testenv.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <linux/capability.h>
#include <memory>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

class SmallDisk {
public:
    SmallDisk() {
        if (!privateMounts(&why_))
            return;
        char tmpl[] = "/tmp/marvolt-disk-XXXXXX";
        if (!::mkdtemp(tmpl)) {
            why_ = QStringLiteral("mkdtemp: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        path_ = QString::fromLocal8Bit(tmpl);
        if (::mount("tmpfs", tmpl, "tmpfs", MS_NOSUID | MS_NODEV, "size=64m,nr_inodes=4096,mode=0777") != 0) {
            why_ = QStringLiteral("cannot mount a small disk here (mount: %1)")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
            ::rmdir(tmpl);
            path_.clear();
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        setReadOnly(false);
        if (mounted_)
            ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
        if (!path_.isEmpty())
            ::rmdir(QFile::encodeName(path_).constData());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool available() const { return mounted_; }
    QString why() const { return why_; }
    // The disk's root folder, with a trailing "/".
    QString path() const { return path_ + QLatin1Char('/'); }

    // Leaves `freeBytes` of room (rounded up to whole pages) and `freeFiles` new
    // file entries; -1 keeps that limit generous.
    bool limit(qint64 freeBytes, qint64 freeFiles) {
        struct statvfs st;
        if (!mounted_ || ::statvfs(QFile::encodeName(path_).constData(), &st) != 0)
            return false;
        const qint64 page = qint64(st.f_frsize);
        const qint64 usedBytes = qint64(st.f_blocks - st.f_bfree) * page;
        const qint64 usedFiles = qint64(st.f_files - st.f_ffree);
        const qint64 bytes = freeBytes < 0 ? qint64(64) << 20 : usedBytes + (freeBytes + page - 1) / page * page;
        const qint64 files = freeFiles < 0 ? 4096 : usedFiles + freeFiles;
        return remount(QStringLiteral("size=%1,nr_inodes=%2").arg(bytes).arg(files), 0);
    }
    // New files and opens for writing meet a read-only disk; what is open already
    // (the program's database) stays open, as when a share turns read-only.
    bool setReadOnly(bool ro) {
        const QByteArray p = QFile::encodeName(path_);
        if (!mounted_ || ro == readOnly_)
            return mounted_;
        if (!ro) {
            readOnly_ = ::umount2(p.constData(), MNT_DETACH) != 0;
            return !readOnly_;
        }
        // A read-only view laid over the disk: writers of the disk itself keep it busy.
        if (::mount(p.constData(), p.constData(), nullptr, MS_BIND, nullptr) != 0)
            return false;
        if (::mount(nullptr, p.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            ::umount2(p.constData(), MNT_DETACH);
            return false;
        }
        readOnly_ = true;
        return true;
    }

private:
    bool remount(const QString& options, unsigned long flags) {
        const QByteArray o = options.toLatin1();
        return ::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs",
                       MS_REMOUNT | MS_NOSUID | MS_NODEV | flags, o.isEmpty() ? nullptr : o.constData()) == 0;
    }
    // The test thread (and what it starts) gets mounts of its own, once.
    static bool privateMounts(QString* why) {
        static int err = -1;
        if (err < 0) {
            err = 0;
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                err = errno ? errno : EPERM;
        }
        if (err)
            *why = QStringLiteral("cannot mount a small disk here (needs root: %1)")
                       .arg(QString::fromLocal8Bit(std::strerror(err)));
        return err == 0;
    }
    QString path_;
    QString why_;
    bool mounted_ = false;
    bool readOnly_ = false;
};

// The calling thread meets file permissions as an ordinary user does while this
// object lives (root's overrides dropped from its effective capabilities); for
// a user that is not root it changes nothing.
class AsOrdinaryUser {
public:
    AsOrdinaryUser() {
        if (::geteuid() != 0)
            return;
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct now[2];
        std::memcpy(now, saved_, sizeof now);
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            now[cap / 32].effective &= ~(1u << (cap % 32));
        changed_ = ::syscall(SYS_capset, &header_, now) == 0;
    }
    ~AsOrdinaryUser() {
        if (changed_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool changed_ = false;
};

// Temporary folders (a test environment's program folder) are made on `folder`
// while this object lives.
class TemporaryFoldersOn {
public:
    explicit TemporaryFoldersOn(const QString& folder)
        : old_(qgetenv("TMPDIR")), had_(qEnvironmentVariableIsSet("TMPDIR")) {
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    ~TemporaryFoldersOn() {
        if (had_)
            qputenv("TMPDIR", old_);
        else
            qunsetenv("TMPDIR");
    }

private:
    QByteArray old_;
    bool had_;
};

// A test environment whose program folder is on `disk`.
inline std::unique_ptr<TestEnv> TestEnvOn(SmallDisk& disk, bool connect = false) {
    TemporaryFoldersOn on(disk.path());
    return std::make_unique<TestEnv>(connect);
}

// One way a disk fails, laid on a small disk until lift() (or the object goes):
// "room" (no byte left), "entries" (`entries` new file entries left),
// "read-only", "permission" (the file or folder `path`, the disk's root when
// empty, may not be written by the calling thread, as for an ordinary user).
class DiskFault {
public:
    DiskFault(SmallDisk& disk, const QString& kind, const QString& path = {}, qint64 entries = 0)
        : disk_(disk), kind_(kind), path_(path.isEmpty() ? disk.path() : path) {
        if (kind_ == QLatin1String("room"))
            applied_ = disk_.limit(0, -1);
        else if (kind_ == QLatin1String("entries"))
            applied_ = disk_.limit(-1, entries);
        else if (kind_ == QLatin1String("read-only"))
            applied_ = disk_.setReadOnly(true);
        else if (kind_ == QLatin1String("permission")) {
            before_ = QFile::permissions(path_);
            const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                  QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
            applied_ = QFile::setPermissions(path_, readOnly);
            user_ = std::make_unique<AsOrdinaryUser>();
        }
    }
    ~DiskFault() { lift(); }
    DiskFault(const DiskFault&) = delete;
    DiskFault& operator=(const DiskFault&) = delete;

    bool applied() const { return applied_; }
    void lift() {
        if (!applied_)
            return;
        applied_ = false;
        user_.reset();
        if (kind_ == QLatin1String("permission"))
            QFile::setPermissions(path_, before_);
        disk_.setReadOnly(false);
        disk_.limit(-1, -1);
    }

private:
    SmallDisk& disk_;
    QString kind_;
    QString path_;
    QFileDevice::Permissions before_;
    std::unique_ptr<AsOrdinaryUser> user_;
    bool applied_ = false;
};
