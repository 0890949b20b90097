#include "dbcopy.h"

#include "connection.h"
#include "dberror.h"
#include "filefault.h"
#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <stdio.h> // renameat2
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace db::DbCopy {

namespace {
// Runs a whole backup from src to dst; a busy or locked database is retried for
// a while (another instance may hold a write transaction). Returns the pages copied.
int runBackup(sqlite3* dst, sqlite3* src, const QString& what) {
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(dst)), what, sqlite3_errcode(dst));
    int rc;
    int waited = 0;
    for (;;) {
        rc = sqlite3_backup_step(b, -1);
        if (rc == SQLITE_DONE)
            break;
        if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waited < 10000) {
            QThread::msleep(50);
            waited += 50;
            continue;
        }
        break;
    }
    const int pages = sqlite3_backup_pagecount(b);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) {
        const int code = sqlite3_errcode(dst) != SQLITE_OK ? sqlite3_errcode(dst) : rc;
        throw DbError(QString::fromUtf8(sqlite3_errstr(rc)), what, code);
    }
    return pages;
}

// One text of a single-row statement's columns; empty when it fails.
QByteArray answer(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    QByteArray out;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            out += QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, i))) + '\n';
    }
    sqlite3_finalize(st);
    return out;
}

// What a whole copy shares with its source: pages, schema (with the pages each
// tree starts at) and version.
QByteArray likeness(sqlite3* db) {
    const QByteArray schema =
        answer(db, "select count(*), group_concat(type||'|'||name||'|'||tbl_name||'|'||rootpage||'|'||"
                   "coalesce(sql,''), char(10)) from (select * from sqlite_master order by type, name)");
    const QByteArray pages = answer(db, "pragma page_count");
    const QByteArray version = answer(db, "pragma user_version");
    if (schema.isEmpty() || pages.isEmpty() || version.isEmpty())
        return {};
    return pages + version + schema;
}
} // namespace

bool createPrivateFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool syncPath(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    if (!ok)
        FileFault::record(errno);
    ::close(fd);
    return ok;
}

bool replaceFile(const QString& from, const QString& to) {
    return WholeFile::replace(from, to);
}

bool quickCheck(Connection& c) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(c.handle(), "pragma quick_check", -1, &st, nullptr) != SQLITE_OK)
        return false;
    bool ok = sqlite3_step(st) == SQLITE_ROW &&
              QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == QLatin1String("ok");
    // More than one row lists problems.
    if (ok)
        ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    return ok;
}

QStringList partialPatterns() {
    return {QStringLiteral("*.part-*"), QStringLiteral("*.ivi.part"), QStringLiteral("*.ivi.restore")};
}

namespace {
// Test seams: a step that fails, and a hold while a copy has the database.
struct Seams {
    std::mutex lock;
    Step step = Step::Create;
    int err = 0;
    qint64 after = 0;
    std::function<void()> hold;
};
Seams& seams() {
    static Seams s;
    return s;
}

// The system error a step fails with in a test (0: none). Read and Write fail
// once `done + n` passes the bytes the test allows.
int injected(Step step, qint64 done = 0, qint64 n = 0) {
    Seams& s = seams();
    std::lock_guard<std::mutex> g(s.lock);
    if (!s.err || s.step != step)
        return 0;
    if ((step == Step::Read || step == Step::Write) && done + n <= s.after)
        return 0;
    return s.err;
}

// A failed file call: its cause kept for the message, the engine's kind of code.
[[noreturn]] void fileFailed(int err, const QString& text, const QString& what) {
    // A cause the failing call kept already (with what its disk was short of) stays.
    if (!err || FileFault::lastErrno() != err)
        FileFault::record(err ? err : EIO);
    const int e = FileFault::lastErrno();
    throw DbError(QStringLiteral("%1: %2").arg(text, QString::fromLocal8Bit(std::strerror(e))), what,
                  e == ENOSPC || e == EDQUOT ? SQLITE_FULL : SQLITE_IOERR);
}

qint64 number(sqlite3* db, const char* sql) {
    const QByteArray a = answer(db, sql);
    return a.isEmpty() ? -1 : a.trimmed().toLongLong();
}

// A copy under way, told to other programs: a shared lock on a file beside the
// database for as long as the copy holds the database. Several copies may hold
// it at once; a program that wants to write asks whether anyone holds it.
class Announcement {
public:
    explicit Announcement(const QString& dbFile) {
        const QByteArray name = QFile::encodeName(copyLockFile(dbFile));
        fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0)
            fd_ = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0)
            return; // a folder that cannot be written: the copy goes on untold
        struct flock fl {};
        fl.l_type = F_RDLCK;
        fl.l_whence = SEEK_SET;
        fl.l_len = 1;
        if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0)
            return;
        // A file system without such locks; a moment's exclusive probe may stand in the way.
        for (int i = 0; i < 50; ++i) {
            if (::flock(fd_, LOCK_SH | LOCK_NB) == 0)
                return;
            QThread::msleep(10);
        }
    }
    ~Announcement() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Announcement(const Announcement&) = delete;
    Announcement& operator=(const Announcement&) = delete;

private:
    int fd_ = -1;
};

constexpr qint64 kChunk = qint64(4) << 20;

// The bytes of the main database of `src` (which holds a read transaction on it)
// into the held partial file. The engine's file layer reads them: the engine's
// own descriptor, so no lock of the engine is touched.
void copyBytes(sqlite3* src, const WholeFile::Partial& part, const QString& what) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(src, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        throw DbError(QStringLiteral("the database file is not open"), what, SQLITE_MISUSE);
    const qint64 pageSize = number(src, "pragma page_size");
    const qint64 pages = number(src, "pragma page_count");
    if (pageSize <= 0 || pages < 0)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(src)), what, sqlite3_errcode(src));
    const qint64 total = pageSize * pages;
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK || size < total)
        throw DbError(QStringLiteral("the database file is shorter than its pages"), what, SQLITE_CORRUPT);
    QByteArray buffer(int(std::min(kChunk, std::max<qint64>(total, 1))), Qt::Uninitialized);
    for (qint64 at = 0; at < total;) {
        const int n = int(std::min<qint64>(buffer.size(), total - at));
        if (const int err = injected(Step::Read, at, n))
            fileFailed(err, QStringLiteral("cannot read the database"), what);
        errno = 0;
        if (file->pMethods->xRead(file, buffer.data(), n, at) != SQLITE_OK)
            fileFailed(errno, QStringLiteral("cannot read the database"), what);
        if (const int err = injected(Step::Write, at, n))
            fileFailed(err, QStringLiteral("cannot write the copy"), what);
        if (!WholeFile::writeAll(part.fd(), buffer.constData(), n))
            fileFailed(FileFault::lastErrno(), QStringLiteral("cannot write the copy"), what);
        at += n;
    }
}

// The whole copy under a partial name held while it is written; `place` gives it
// its final name. What killed copies left in the target's folder goes first.
QString copyWith(Connection& from, const QString& target, const QString& key, Proof proof,
                 const std::function<QString(const QString& part)>& place) {
    if (!from.isOpen())
        throw DbError(QStringLiteral("not connected"), QStringLiteral("backup"));
    const QString what = QStringLiteral("backup to ") + target;
    FileFault::clear();
    WholeFile::Partial part;
    if (const int err = injected(Step::Create))
        FileFault::record(err);
    else
        part.create(target, 0600);
    if (!part.held())
        fileFailed(FileFault::lastErrno(), QStringLiteral("cannot create a file beside %1").arg(target), what);
    sqlite3* src = from.handle();
    // The bytes as they are keep the key; a copy under another key, or of a
    // connection inside its own transaction (whose view the file may not hold),
    // goes page by page through the engine.
    const bool ownRead = sqlite3_get_autocommit(src) != 0;
    const bool bytes = ownRead && key == from.key();
    QByteArray source;
    {
        std::optional<Announcement> announced;
        if (bytes)
            announced.emplace(from.path());
        std::optional<Connection> pages;
        if (!bytes) {
            pages.emplace();
            pages->open(part.path(), key, true);
        }
        // The source as copied: read in the same read transaction as the copy, so
        // no other workstation's write falls between the two.
        if (ownRead && sqlite3_exec(src, "begin", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(src)), what, sqlite3_errcode(src));
        try {
            // The first read takes the read lock (a hot journal is rolled back first).
            source = likeness(src);
            if (source.isEmpty())
                throw DbError(QString::fromUtf8(sqlite3_errmsg(src)), what, sqlite3_errcode(src));
            if (bytes)
                copyBytes(src, part, what);
            else
                runBackup(pages->handle(), src, what);
            std::function<void()> hold;
            {
                std::lock_guard<std::mutex> g(seams().lock);
                hold = seams().hold;
            }
            if (hold)
                hold();
        } catch (...) {
            if (ownRead)
                sqlite3_exec(src, "rollback", nullptr, nullptr, nullptr);
            throw;
        }
        if (ownRead)
            sqlite3_exec(src, "commit", nullptr, nullptr, nullptr);
    }
    // The proof reads the copy back by a connection of its own (nothing from the
    // writer's cache) while the bytes go to disk: both are done before the rename.
    std::exception_ptr unproven;
    int proverErrno = 0;
    std::thread prover([&] {
        try {
            if (const int err = injected(Step::Verify))
                fileFailed(err, QStringLiteral("cannot read the copy back"), what);
            Connection copy;
            copy.open(part.path(), key);
            if (likeness(copy.handle()) != source)
                throw DbError(QStringLiteral("the copy does not match the database it was made from"), what,
                              SQLITE_CORRUPT);
            if (proof == Proof::Structure && !quickCheck(copy))
                throw DbError(QStringLiteral("the copy does not pass quick_check"), what, SQLITE_CORRUPT);
        } catch (...) {
            unproven = std::current_exception();
            proverErrno = FileFault::lastErrno();
        }
    });
    int syncErr = injected(Step::Sync);
    if (!syncErr && FileFault::injectionArmed())
        syncErr = FileFault::injected(FileFault::Call::Sync, part.path());
    if (!syncErr && ::fsync(part.fd()) != 0)
        syncErr = errno ? errno : EIO;
    prover.join();
    if (syncErr)
        fileFailed(syncErr, QStringLiteral("cannot flush %1").arg(part.path()), what);
    if (unproven) {
        FileFault::record(proverErrno);
        std::rethrow_exception(unproven);
    }
    QString placed;
    if (const int err = injected(Step::Rename))
        FileFault::record(err);
    else
        placed = place(part.path());
    if (placed.isEmpty())
        fileFailed(FileFault::lastErrno(), QStringLiteral("cannot rename the copy to %1").arg(target), what);
    part.kept();
    return placed;
}
} // namespace

QString copyLockFile(const QString& dbFile) {
    const QFileInfo fi(dbFile);
    return fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".copy.lock");
}

bool copyUnderWay(const QString& dbFile) {
    const int fd = ::open(QFile::encodeName(copyLockFile(dbFile)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_len = 1;
    bool held = false;
    if (::fcntl(fd, F_OFD_GETLK, &fl) == 0) {
        held = fl.l_type != F_UNLCK;
    } else if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
    } else {
        held = errno == EWOULDBLOCK;
    }
    ::close(fd);
    return held;
}

void failAt(Step step, int err, qint64 afterBytes) {
    std::lock_guard<std::mutex> g(seams().lock);
    seams().step = step;
    seams().err = err;
    seams().after = afterBytes;
}

void setHoldHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> g(seams().lock);
    seams().hold = std::move(hook);
}

void copyTo(Connection& from, const QString& target, const QString& key, Proof proof) {
    copyWith(from, target, key, proof,
             [&](const QString& part) { return replaceFile(part, target) ? target : QString(); });
}

QString copyToKept(Connection& from, const QString& target, const QString& key, Proof proof) {
    return copyWith(from, target, key, proof, [&](const QString& part) { return renameKept(part, target); });
}

QString keptName(const QString& name, int n) {
    if (n <= 1)
        return name;
    const QString ext = QStringLiteral(".ivi");
    if (name.endsWith(ext, Qt::CaseInsensitive))
        return name.left(name.size() - ext.size()) + QStringLiteral("-%1").arg(n) + name.right(ext.size());
    return name + QStringLiteral("-%1").arg(n);
}

QString renameKept(const QString& from, const QString& target) {
    return WholeFile::renameUnused(from, [&](int n) { return keptName(target, n); });
}

int removeLeftovers(const QString& folder, const QStringList& nameFilters) {
    return int(WholeFile::sweep(folder, nameFilters).size());
}

void restoreInto(Connection& live, Connection& source) {
    if (!live.isOpen() || !source.isOpen())
        throw DbError(QStringLiteral("not connected"), QStringLiteral("restore"));
    runBackup(live.handle(), source.handle(), QStringLiteral("restore into ") + live.path());
}

} // namespace db::DbCopy
