#include "connection.h"

#include "dberror.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace db {

Connection::~Connection() {
    close();
}

Connection& Connection::main() {
    static Connection c;
    return c;
}

void Connection::open(const QString& path, const QString& key, bool create) {
    close();
    if (!create) {
        const QFileInfo fi(path);
        if (!fi.isFile())
            throw DbError(QStringLiteral("database file not found: %1").arg(path));
        // The engine takes an empty file for a new database and every key for
        // right; to the program it is a damaged file.
        if (fi.size() == 0)
            throw DbError(QStringLiteral("database file is empty: %1").arg(path), {}, SQLITE_NOTADB);
    }
    sqlite3* h = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &h, flags, nullptr);
    if (rc != SQLITE_OK) {
        QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("cannot open");
        sqlite3_close(h);
        throw DbError(msg, {}, rc);
    }
    const QByteArray k = key.toUtf8();
    sqlite3_key(h, k.constData(), k.size());
    // A second connection (a worker's) may open while another holds a write lock.
    sqlite3_busy_timeout(h, 5000);
    // A wrong key only shows at the first statement.
    rc = sqlite3_exec(h, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        QString msg = QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_close(h);
        throw DbError(msg, QStringLiteral("select count(*) from sqlite_master"), rc);
    }
    db_ = h;
    path_ = path;
    sqlite3_busy_timeout(db_, 5000);
    exec(QStringLiteral("pragma foreign_keys=off; pragma journal_mode=delete;"));
}

void Connection::close() {
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

long long Connection::lastInsertRowId() const {
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

void Connection::exec(const QString& sql) {
    if (!db_)
        throw DbError(QStringLiteral("not connected"), sql);
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        QString msg = err ? QString::fromUtf8(err) : QString::number(rc);
        sqlite3_free(err);
        throw DbError(msg, sql, rc);
    }
}

} // namespace db
