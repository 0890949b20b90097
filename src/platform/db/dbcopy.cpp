#include "dbcopy.h"

#include "connection.h"
#include "dberror.h"
#include "filefault.h"
#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sqlite3.h>
#include <stdio.h> // renameat2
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
// The whole copy under a partial name held while it is written; `place` gives it
// its final name. What killed copies left in the target's folder goes first.
QString copyWith(Connection& from, const QString& target, const QString& key, Proof proof,
                 const std::function<QString(const QString& part)>& place) {
    if (!from.isOpen())
        throw DbError(QStringLiteral("not connected"), QStringLiteral("backup"));
    const QString what = QStringLiteral("backup to ") + target;
    FileFault::clear();
    WholeFile::Partial part;
    if (!part.create(target, 0600))
        throw DbError(QStringLiteral("cannot create a file beside %1").arg(target), what, SQLITE_CANTOPEN);
    Connection copy;
    copy.open(part.path(), key, true);
    // The source as copied: read in the same read transaction as the backup, so
    // no other workstation's write falls between the two.
    sqlite3* src = from.handle();
    const bool ownRead = sqlite3_get_autocommit(src) != 0;
    if (ownRead && sqlite3_exec(src, "begin", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(src)), what, sqlite3_errcode(src));
    QByteArray source;
    try {
        source = likeness(src);
        if (source.isEmpty())
            throw DbError(QString::fromUtf8(sqlite3_errmsg(src)), what, sqlite3_errcode(src));
        runBackup(copy.handle(), src, what);
    } catch (...) {
        if (ownRead)
            sqlite3_exec(src, "rollback", nullptr, nullptr, nullptr);
        throw;
    }
    if (ownRead)
        sqlite3_exec(src, "commit", nullptr, nullptr, nullptr);
    if (proof == Proof::Structure && !quickCheck(copy))
        throw DbError(QStringLiteral("the copy does not pass quick_check"), what, SQLITE_CORRUPT);
    copy.close();
    if (!syncPath(part.path()))
        throw DbError(QStringLiteral("cannot flush %1").arg(part.path()), what, SQLITE_IOERR);
    // Read back from the file by a connection of its own, nothing from the writer's cache.
    copy.open(part.path(), key);
    const bool same = likeness(copy.handle()) == source;
    copy.close();
    if (!same)
        throw DbError(QStringLiteral("the copy does not match the database it was made from"), what, SQLITE_CORRUPT);
    const QString placed = place(part.path());
    if (placed.isEmpty())
        throw DbError(QStringLiteral("cannot rename the copy to %1").arg(target), what, SQLITE_IOERR);
    part.kept();
    return placed;
}
} // namespace

void copyTo(Connection& from, const QString& target, const QString& key) {
    copyWith(from, target, key, Proof::Structure,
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
