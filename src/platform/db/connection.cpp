#include "connection.h"

#include "dberror.h"
#include "filefault.h"
#include "remote.h"

#include "textfmt.h"

#include <QFileInfo>
#include <atomic>
#include <sqlite3.h>

namespace db {

namespace {
// storeddatetime(x): a date cell in the stored form "yyyy-MM-dd HH:mm:ss", for
// set-based copies: a date text in another accepted form is normalised, an empty
// text or a non-text value is no date (NULL), any other text is an error.
void storedDateTime(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_null(ctx);
        return;
    }
    const char* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    const QDateTime dt = StoredDateTime(p, n);
    if (dt.isValid()) {
        const bool stored = n == 19 && p[4] == '-' && p[7] == '-' && p[10] == ' ' && p[13] == ':' && p[16] == ':' &&
                            dt.date().year() >= 1000;
        if (stored) {
            sqlite3_result_value(ctx, argv[0]);
            return;
        }
        const QByteArray s = StorageDateTime(dt.date(), dt.time()).toUtf8();
        sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        return;
    }
    if (QByteArray::fromRawData(p, n).trimmed().isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray msg = QStringLiteral("'%1' is not a valid date and time").arg(QString::fromUtf8(p, n)).toUtf8();
    sqlite3_result_error(ctx, msg.constData(), int(msg.size()));
}
} // namespace

// Statements by text; the least recently used goes when the cache is full.
struct Connection::StatementCache {
    static constexpr int kCapacity = 96;
    QHash<QByteArray, Statement*> byText;
    quint64 clock = 0;
};

namespace {
QString paramKey(const char* name) {
    // As Query::ParamByName keys its values: without the ':', trimmed, lower case.
    QString k = QString::fromUtf8(name);
    if (k.startsWith(QLatin1Char(':'))) k.remove(0, 1);
    return k.trimmed().toLower();
}
} // namespace

Connection::Connection() : statements_(std::make_unique<StatementCache>()) {}

Connection::~Connection() { close(); }

Statement* Connection::acquire(const QByteArray& sql) {
    if (!db_)
        throw DbError(QStringLiteral("not connected"), QString::fromUtf8(sql));
    StatementCache& c = *statements_;
    Statement* s = c.byText.value(sql, nullptr);
    if (s && !s->inUse) {
        s->inUse = true;
        s->lastUse = ++c.clock;
        return s;
    }
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(stmt);
        throw DbError(msg, QString::fromUtf8(sql), rc);
    }
    auto* n = new Statement;
    n->stmt = stmt;
    n->sql = sql;
    n->inUse = true;
    n->lastUse = ++c.clock;
    const int np = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= np; ++i) {
        const char* pn = sqlite3_bind_parameter_name(stmt, i);
        n->paramKeys << (pn ? paramKey(pn) : QString());
    }
    // A text already running (a nested use) gets a statement of its own, finalized after use.
    n->cached = !s && stmt;
    if (n->cached) {
        if (c.byText.size() >= StatementCache::kCapacity) {
            auto oldest = c.byText.end();
            for (auto it = c.byText.begin(); it != c.byText.end(); ++it)
                if (!it.value()->inUse && (oldest == c.byText.end() || it.value()->lastUse < oldest.value()->lastUse))
                    oldest = it;
            if (oldest != c.byText.end()) {
                sqlite3_finalize(oldest.value()->stmt);
                delete oldest.value();
                c.byText.erase(oldest);
            }
        }
        c.byText.insert(sql, n);
    }
    return n;
}

void Connection::release(Statement* s) {
    if (!s)
        return;
    if (s->stmt) {
        sqlite3_reset(s->stmt);
        sqlite3_clear_bindings(s->stmt);
    }
    s->inUse = false;
    if (!s->cached) {
        sqlite3_finalize(s->stmt);
        delete s;
    }
}

void Connection::clearStatements() {
    for (Statement* s : std::as_const(statements_->byText)) {
        sqlite3_finalize(s->stmt);
        s->stmt = nullptr;
        if (s->inUse)
            s->cached = false; // its user gives it back, and release() frees it
        else
            delete s;
    }
    statements_->byText.clear();
}

namespace {
std::function<void(sqlite3*)>& openedHook() {
    static std::function<void(sqlite3*)> h;
    return h;
}
} // namespace

void Connection::setOpenedHook(std::function<void(sqlite3*)> hook) {
    openedHook() = std::move(hook);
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
    // Failed file calls of the engine keep their system error, for the messages.
    FileFault::installEngineLayer();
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
    key_ = key;
    static std::atomic<quint64> opened{0};
    generation_ = ++opened;
    sqlite3_create_function_v2(db_, "storeddatetime", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, storedDateTime,
                               nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db_, 5000);
    exec(QStringLiteral("pragma foreign_keys=off; pragma journal_mode=delete;"));
    // Up to 256 MiB of pages (taken only as pages are read): a statistics pass
    // over a million ledger rows then decrypts each page once instead of again
    // and again through the engine's default 2 MiB.
    exec(QStringLiteral("pragma cache_size=-262144;"));
    if (openedHook())
        openedHook()(db_);
}

void Connection::close() {
    clearStatements();
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

// Long work hands the program's connection's statements to the worker.
bool Connection::routed() const {
    return this == &main() && Remote::routes();
}

long long Connection::lastInsertRowId() const {
    if (routed()) {
        long long id = 0;
        Remote::call(QStringLiteral("last_insert_rowid()"), [&](Connection& c) { id = c.lastInsertRowId(); });
        return id;
    }
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

bool Connection::autocommit() const {
    if (routed()) {
        bool on = true;
        Remote::call(
            QStringLiteral("autocommit"), [&](Connection& c) { on = c.autocommit(); }, true);
        return on;
    }
    return !db_ || sqlite3_get_autocommit(db_);
}

void Connection::exec(const QString& sql) {
    if (routed()) {
        // A rollback still runs after 取消: it is what undoes the work.
        const bool rollback = sql.trimmed().startsWith(QLatin1String("rollback"), Qt::CaseInsensitive);
        Remote::call(
            sql, [&](Connection& c) { c.exec(sql); }, rollback);
        return;
    }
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
