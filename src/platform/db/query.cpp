/*
 * Runs SQL through sqlite3 for a cursor-style query object and keeps the rows in memory. Open
 * binds the parameters, steps the statement into two growing stores (fixed-size cell records and
 * the bytes they point into) and resets the cursor; cell readers and Field decode from there. With
 * a chunk size set, Open reads one chunk, and fetchMore, fetchEarlier, Last or Locate read on at
 * either end, bounded by the first and last iid read or by row position. Saved snapshots share the
 * stores, so code that changes them in place calls detach first. The SQL text must be set before
 * its parameters, since a changed text clears them.
 */
#include "query.h"

#include "connection.h"
#include "dberror.h"
#include "remote.h"
#include "textfmt.h"

#include <sqlite3.h>

#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace db {

namespace {
// Brings a parameter name to the one form used as hash key: no leading colon, trimmed, lower case.
// ":ItemNo" and "itemno" both give "itemno", so callers may write either.
QString key(QString name) {
    // Most names are already plain lower case: keep them as they are, without a copy.
    bool plain = !name.isEmpty() && !name.front().isSpace() && !name.back().isSpace();
    for (qsizetype i = 0; plain && i < name.size(); ++i) {
        // Characters from 0x80 up take the slow path as well, because lower-casing may change
        // them.
        const char16_t c = name.at(i).unicode();
        plain = c != u':' && !(c >= u'A' && c <= u'Z') && c < 0x80;
    }
    if (plain)
        return name;
    if (name.startsWith(QLatin1Char(':')))
        name.remove(0, 1);
    return name.trimmed().toLower();
}

// Judges by the declared column type alone: "datetime" and "TIMESTAMP" both count. An expression
// such as count(*) has no declared type, so the engine gives null and the column is not treated as
// a date.
bool declIsDate(const char* decl) {
    if (!decl)
        return false;
    QByteArray d = QByteArray(decl).toUpper();
    return d.contains("DATE") || d.contains("TIME");
}
} // namespace

// Turns dates into the text form the database stores; a date without a time is stored at midnight,
// an invalid one becomes an empty string. Binding, isOpenWith and Locate all go through here, so a
// value is compared in the same form in which it was written.
QVariant storageValue(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? QVariant(StorageDateTime(dt.date(), dt.time())) : QVariant(QString());
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        return d.isValid() ? QVariant(StorageDateTime(d, QTime(0, 0))) : QVariant(QString());
    }
    default:
        return v;
    }
}

// The buffer comes from realloc while small and from mmap once large, and each must be released by
// its own call. cap is the exact length of the mapping, which munmap needs.
void Query::Store::clear() {
    if (mapped)
        munmap(data, cap);
    else
        std::free(data);
    data = nullptr;
    size = cap = populated = 0;
    mapped = false;
}

// Faults the next pages in with one call: one page fault per 4 KiB page is
// what a large result would otherwise cost.
void Query::Store::populate(size_t need) {
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
    // Goes at least 4 MiB past what is already populated, so the call is made once per 4 MiB of
    // growth and not once per row, and never past the end of the buffer.
    constexpr size_t kStep = size_t(4) << 20;
    const size_t upTo = std::min(cap, std::max(need, populated + kStep));
    // madvise takes only a page-aligned start, and populated need not be one: 5000 becomes 4096.
    const size_t from = populated & ~size_t(4095);
    madvise(data + from, upTo - from, MADV_POPULATE_WRITE); // a kernel without it faults page by page
    populated = upTo;
}

// Makes room for `need` bytes by at least doubling, so that many small appends copy little in
// total. Below 1 MiB the buffer lives on the heap, from there on in a mapping. The data may move,
// so a pointer into the store is stale after this; cell records therefore hold offsets. On failure
// it throws with the old buffer still in place.
void Query::Store::grow(size_t need) {
    constexpr size_t kMapFrom = size_t(1) << 20;
    size_t cap2 = std::max(cap * 2, need + 4096);
    if (cap2 < kMapFrom) {
        // The result goes into its own variable because a failed realloc leaves the old block
        // alive, and data must still own it.
        char* d = static_cast<char*>(std::realloc(data, cap2));
        if (!d)
            throw std::bad_alloc();
        data = d;
        cap = cap2;
        return;
    }
    // Rounds up to 64 KiB. From cap 600 KiB with need 601 KiB, doubling gives 1200 KiB, which
    // becomes 1216 KiB.
    cap2 = (cap2 + 0xFFFF) & ~size_t(0xFFFF);
    void* d;
    if (mapped) {
        // Moves page table entries, not bytes, so growing a large result does not copy it.
        d = mremap(data, cap, cap2, MREMAP_MAYMOVE);
    } else {
        // The step from heap to mapping: the rows are copied over and the heap block is freed only
        // once the mapping exists.
        d = mmap(nullptr, cap2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        populated = 0;
        if (d != MAP_FAILED && size)
            memcpy(d, data, size);
        if (d != MAP_FAILED)
            std::free(data);
    }
    if (d == MAP_FAILED)
        throw std::bad_alloc();
    data = static_cast<char*>(d);
    cap = cap2;
    mapped = true;
}

// Parameters belong to one SQL text, so each change of the text drops them. Code that has to keep
// them across a change switches the handler off first, as totalRows does, or sets them again
// afterwards, as readNewRows does.
Query::Query(QObject* parent, Connection* conn) : QObject(parent), conn_(conn), res_(std::make_shared<Result>()) {
    SQL.setOnChange([this] { params_.clear(); });
}
Query::~Query() = default;

// A query made without a connection looks up the main one at each use and does not store it.
Connection& Query::connection() const {
    return conn_ ? *conn_ : Connection::main();
}

// Creates the parameter when the name is new. The reference points into the hash, so it should be
// used at once: adding another name can move the entries.
Param& Query::ParamByName(const QString& name) {
    return params_[key(name)];
}

namespace {
// Gives a statement back to its connection (reset, values cleared) on every way out.
struct Lease {
    Connection& c;
    Statement* s;
    ~Lease() { c.release(s); }
};

// Binds by the type of the value after storageValue. Bytes and text are bound with
// SQLITE_TRANSIENT, which makes the engine copy them, because the arrays here are gone before the
// statement is stepped.
void bindValue(sqlite3_stmt* stmt, int i, const QVariant& value) {
    if (value.isNull()) {
        sqlite3_bind_null(stmt, i);
        return;
    }
    const QVariant v = storageValue(value);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Bool:
        sqlite3_bind_int64(stmt, i, v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, i, v.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(stmt, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    // Strings, stored dates and types not listed above are bound as UTF-8 text.
    default: {
        const QByteArray t = v.toString().toUtf8();
        sqlite3_bind_text(stmt, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
    }
}
} // namespace

// Remembers one text. The reference returned is to the member itself, so it holds only until the
// next call with a different text.
const QByteArray& Query::utf8Of(const QString& sql) {
    // A query that runs its text again skips the conversion of the text.
    if (sql != preparedText_) {
        preparedText_ = sql;
        preparedUtf8_ = sql.toUtf8();
    }
    return preparedUtf8_;
}

// Takes the statement for the text from the connection and binds its named parameters. The caller
// owns the statement afterwards and must put it in a Lease straight away, or it is not given back
// when a read throws.
Statement* Query::bindOn(Connection& c, const QString& sql, const QByteArray& utf8,
                         const QHash<QString, Param>& params) {
    if (!c.isOpen())
        throw DbError(QStringLiteral("not connected"), sql);
    Statement* st = c.acquire(utf8);
    if (!st->stmt) {
        // No Lease holds the statement yet, so it is given back by hand before the throw.
        c.release(st);
        throw DbError(QString::fromUtf8(sqlite3_errstr(SQLITE_MISUSE)), sql, SQLITE_MISUSE);
    }
    for (int i = 0; i < st->paramKeys.size(); ++i) {
        const QString& k = st->paramKeys[i];
        // A parameter without a name has no value to look up and is left unbound.
        if (k.isEmpty())
            continue;
        auto it = params.constFind(k);
        // The engine numbers parameters from 1. One the statement names but nobody has set is
        // bound as null; values the statement does not name are ignored, which lets the chunk code
        // pass every bound whichever statement form runs.
        bindValue(st->stmt, i + 1, it == params.constEnd() ? QVariant() : it->value());
    }
    return st;
}

// Compares the connection by address, so a query given the main connection explicitly is routed
// just like one given none.
bool Query::routed() const {
    return Remote::routes() && &connection() == &Connection::main();
}

// Column names and types are derived once per prepared statement; a statement
// the engine prepared again after a schema change is noticed by its new names.
static void describeColumns(Statement* st) {
    sqlite3_stmt* stmt = st->stmt;
    const int ncol = sqlite3_column_count(stmt);
    // The tags are the engine's own pointers to name and declared type, two for each column:
    // column 1 is at 2 and 3. Comparing pointers and not texts keeps the check cheap enough to run
    // at each read.
    bool same = int(st->columnTags.size()) == 2 * ncol;
    for (int c = 0; same && c < ncol; ++c)
        same = st->columnTags[size_t(2 * c)] == sqlite3_column_name(stmt, c) &&
               st->columnTags[size_t(2 * c + 1)] == sqlite3_column_decltype(stmt, c);
    if (same)
        return;
    st->columnTags.assign(size_t(2 * ncol), nullptr);
    st->names.clear();
    st->index.clear();
    st->isDate.assign(size_t(ncol), false);
    for (int c = 0; c < ncol; ++c) {
        const char* name = sqlite3_column_name(stmt, c);
        const char* decl = sqlite3_column_decltype(stmt, c);
        st->columnTags[size_t(2 * c)] = name;
        st->columnTags[size_t(2 * c + 1)] = decl;
        st->names << QString::fromUtf8(name);
        st->isDate[size_t(c)] = declIsDate(decl);
    }
    // Filled from the last column to the first so that the first of several equal names wins: for
    // "select a.iid, b.iid" the name iid finds column 0.
    for (int c = ncol - 1; c >= 0; --c)
        st->index.insert(st->names[c].toLower(), c);
}

namespace {
// Names of the chunk bounds. They are put into the parameter hash directly, so they must already
// have the form key() gives, and a list's own SQL must not use them.
const QString kAfter = QStringLiteral("mvchunkafter");
const QString kLimit = QStringLiteral("mvchunkrows");
const QString kSkip = QStringLiteral("mvchunkskip");
const QString kBefore = QStringLiteral("mvchunkbefore");
} // namespace

// "select * from ... order by iid" resumes after the last iid read (the
// engine seeks to it); any other statement resumes by position. `walk`: the
// table is read in iid order from there, whatever other index the conditions
// could use (the caller found where the rows start, so sorting all rows of the
// conditions would cost more than walking to the next chunk's end).
QString Query::chunkStatement(const QString& sql, bool* byIid, bool walk) {
    // Wraps the list's SQL as a subquery, so its conditions and parameters stay as written.
    // "select * from t where x=1 order by iid" becomes "select * from (...) where iid >
    // :mvchunkafter limit :mvchunkrows". *byIid tells the caller which of the two forms was
    // chosen.
    static const QRegularExpression head(QStringLiteral(R"(^\s*select\s+\*\s+from\s+(\w+)\s)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tail(QStringLiteral(R"(\sorder\s+by\s+iid\s*$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch from = head.match(sql);
    const bool iid = from.hasMatch() && tail.match(sql).hasMatch();
    if (byIid)
        *byIid = iid;
    if (iid) {
        QString body = sql;
        // Goes directly after the table name: "from t not indexed where ...".
        if (walk)
            body.insert(from.capturedEnd(1), QStringLiteral(" not indexed"));
        // The line break before the closing bracket ends a trailing "--" comment in the SQL, which
        // would otherwise swallow the bracket.
        return QStringLiteral("select * from (") + body + QStringLiteral("\n) where iid > :") + kAfter +
               QStringLiteral(" limit :") + kLimit;
    }
    return QStringLiteral("select * from (") + sql + QStringLiteral("\n) limit :") + kLimit +
           QStringLiteral(" offset :") + kSkip;
}

// The last rows before the first one read, in their order: the engine walks
// the table backwards from there.
QString Query::tailStatement(const QString& sql) {
    // Takes the nearest rows backwards, then turns them round. With iids 1 to 10, a bound of 8 and
    // a limit of 3, the inner select gives 7, 6, 5 and the outer one 5, 6, 7. The list's own order
    // is cut off because the inner select needs the opposite one.
    static const QRegularExpression tail(QStringLiteral(R"(\sorder\s+by\s+iid\s*$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString body = sql;
    const QRegularExpressionMatch m = tail.match(body);
    if (m.hasMatch())
        body.truncate(m.capturedStart());
    return QStringLiteral("select * from (select * from (") + body + QStringLiteral("\n) where iid < :") + kBefore +
           QStringLiteral(" order by iid desc limit :") + kLimit + QStringLiteral(") order by iid");
}

// The count needs no order: without it the engine counts through an index.
QString Query::countStatement(const QString& sql) {
    // Matches only when no bracket or quote follows the order by, so that one inside a subquery is
    // not cut in half. "order by lower(a)" is therefore kept, which costs the engine some sorting
    // but leaves the count as it is.
    static const QRegularExpression order(QStringLiteral(R"(\sorder\s+by\s[^()'"]*$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString body = sql;
    const QRegularExpressionMatch m = order.match(body);
    if (m.hasMatch())
        body.truncate(m.capturedStart());
    return QStringLiteral("select count(*) from (") + body + QStringLiteral("\n)");
}

namespace {
// Steps `stmt` (whose first step gave `rc`) to its end, storing each row's
// cells in `cells` and their payloads in `arena`; `rows` counts them. Returns
// the engine's last code; a failed read leaves both stores as they were.
template <class StoreT> int stepRows(StoreT& cells, StoreT& arena, sqlite3_stmt* stmt, int rc, int ncol, int& rows) {
    // The sizes to go back to when a step fails. Only the sizes are set back; the memory stays for
    // the next read.
    const size_t cellsBefore = cells.size, bytesBefore = arena.size;
    auto put = [&arena](const void* p, size_t n) {
        // For a zero-length value the engine may hand out a null pointer, which memcpy must not be
        // given.
        if (n)
            memcpy(arena.append(n), p, n);
    };
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
        for (int c = 0; c < ncol; ++c) {
            const uint32_t off = uint32_t(arena.size);
            uint32_t len = 0;
            CellType type = CellType::Null;
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER: {
                const qint64 v = sqlite3_column_int64(stmt, c);
                put(&v, sizeof v);
                type = CellType::Integer;
                break;
            }
            case SQLITE_FLOAT: {
                const double v = sqlite3_column_double(stmt, c);
                put(&v, sizeof v);
                type = CellType::Float;
                break;
            }
            case SQLITE_TEXT: {
                // The text is asked for before its length: that call settles the UTF-8 form whose
                // bytes are then counted.
                const unsigned char* t = sqlite3_column_text(stmt, c);
                len = uint32_t(sqlite3_column_bytes(stmt, c));
                put(t, len);
                type = CellType::Text;
                break;
            }
            case SQLITE_BLOB: {
                const void* b = sqlite3_column_blob(stmt, c);
                len = uint32_t(sqlite3_column_bytes(stmt, c));
                put(b, len);
                type = CellType::Blob;
                break;
            }
            default:
                break;
            }
            // A cell is two 32-bit words: the offset into the arena, then the length shifted left
            // by 3 with the type in the low bits. A 3-byte text at offset 16 gives 16 and 24 |
            // Text. Numbers are always 8 bytes and leave the length at 0; a null has no bytes at
            // all.
            const uint32_t cellWords[2] = {off, (len << 3) | uint32_t(type)};
            memcpy(cells.append(sizeof cellWords), cellWords, sizeof cellWords);
        }
        ++rows;
    }
    if (rc != SQLITE_DONE) {
        cells.size = cellsBefore;
        arena.size = bytesBefore;
    }
    return rc;
}
} // namespace

// A first read: the statement's columns and rows into a result of their own.
struct Query::Fill {
    // Filled apart from the query's members and moved in only when the read has ended well, so a
    // failing readTail leaves the rows on show untouched.
    std::shared_ptr<Result> res = std::make_shared<Result>();
    QStringList names;
    QHash<QString, int> index;
    std::vector<bool> isDate;
    int rows = 0;
};

// Returns rows and errors in one number: -rows - 1 on success, the engine's code otherwise. 50
// rows give -51 and none gives -1, so success is always negative and callers test for rc >= 0. The
// column data is copied because the statement goes back to its connection.
int Query::readFirst(Fill& f, Statement* st) {
    sqlite3_stmt* stmt = st->stmt;
    // Stepping first lets a statement re-prepared after a schema change report its columns.
    const int first = sqlite3_step(stmt);
    describeColumns(st);
    f.names = st->names;
    f.index = st->index;
    f.isDate = st->isDate;
    const int rc = stepRows(f.res->cells, f.res->arena, stmt, first, int(f.names.size()), f.rows);
    return rc == SQLITE_DONE ? -f.rows - 1 : rc;
}

// Gives this query a result of its own when a Saved snapshot still shares it. Without it, reading
// on or sorting would change the rows the snapshot is meant to bring back.
void Query::detach() {
    if (res_.use_count() <= 1)
        return;
    auto copy = std::make_shared<Result>();
    for (auto [from, to] : {std::pair{&res_->cells, &copy->cells}, std::pair{&res_->arena, &copy->arena}})
        if (from->size)
            memcpy(to->append(from->size), from->data, from->size);
    res_ = copy;
}

// Adds the statement's rows to the result already held, at its end or its start, and returns the
// same number as readFirst. Both modes first append to the stores; rows_ is raised only once the
// signal announcing the rows has been sent.
int Query::readRows(Statement* st, ReadMode mode) {
    detach();
    sqlite3_stmt* stmt = st->stmt;
    int rc = sqlite3_step(stmt);
    describeColumns(st);
    // Cells are found by row times column count, so rows of another width cannot be mixed in.
    // Nothing has been stored yet, and the code returned makes the caller throw.
    if (st->names.size() != names_.size())
        return SQLITE_SCHEMA;
    const int ncol = int(names_.size());
    int rows = 0;
    rc = stepRows(res_->cells, res_->arena, stmt, rc, ncol, rows);
    if (rc != SQLITE_DONE)
        return rc;
    if (mode == ReadMode::Prepend) {
        if (rows > 0) {
            // The rows read go before the others: only the cell records move (they
            // point into the byte store).
            Q_EMIT rowsAboutToBePrepended(rows);
            // With 4 rows held, 2 read and 3 columns, cells 12 to 17 are rotated in front of cells
            // 0 to 11.
            Cell* cells = reinterpret_cast<Cell*>(res_->cells.data);
            const size_t before = size_t(rows_) * size_t(ncol);
            std::rotate(cells, cells + before, cells + before + size_t(rows) * size_t(ncol));
            rows_ += rows;
            // The cursor moves along, so it stays on the same record under its new row number.
            cur_ += rows;
            firstIid_ = rawInt(0, iidCol_);
            Q_EMIT rowsPrepended(rows);
        }
        return -rows - 1;
    }
    if (rows > 0)
        Q_EMIT rowsAboutToBeAppended(rows_, rows_ + rows - 1);
    rows_ += rows;
    if (chunkRows_ > 0) {
        // The bound of the next chunk. It is taken from an integer cell only, since rawInt would
        // misread the bytes of another type.
        if (byIid_ && rows > 0 && iidCol_ >= 0 && cell(rows_ - 1, iidCol_).type() == CellType::Integer)
            lastIid_ = rawInt(rows_ - 1, iidCol_);
    }
    if (rows > 0)
        Q_EMIT rowsAppended();
    return -rows - 1; // -1 - rows read when done
}

// Empties the rows and columns without the signals Close sends, and leaves active_ and the cursor
// alone. The result is replaced, not cleared, because a snapshot may share it.
void Query::clearResult() {
    res_ = std::make_shared<Result>();
    names_.clear();
    index_.clear();
    isDate_.clear();
    rows_ = 0;
    more_ = false;
    earlier_ = false;
}

// Reads the first rows and puts the cursor on the first of them. The old result is closed before
// the read, so after an error the query is closed, not back on its former rows.
void Query::Open() {
    const QString sql = SQL.Text();
    Close();
    // Later chunks, the count and isOpenWith use the values the list was opened with, even when
    // the caller has changed the parameters since.
    chunkParams_ = params_;
    knownTotal_ = -1;
    more_ = false;
    iidCol_ = -1;
    // A start position serves one Open only and is then set back to the lowest iid, which means
    // from the beginning. Having one also switches on walking the table in iid order.
    lastIid_ = startAfter_;
    walk_ = startAfter_ != std::numeric_limits<qint64>::min();
    startAfter_ = std::numeric_limits<qint64>::min();
    earlier_ = false;
    QString run = sql;
    QHash<QString, Param> params = params_;
    bool tail = false;
    if (chunkRows_ > 0) {
        run = chunkStatement(sql, &byIid_, walk_);
        // The bounds go into a local copy, so the caller's own parameters never contain them.
        params[kLimit].setValue(chunkRows_);
        params[kSkip].setValue(0);
        params[kAfter].setValue(lastIid_);
        if (fromEnd_ && byIid_) {
            tail = true;
            run = tailStatement(sql);
            // The highest possible iid as upper bound makes the tail statement begin at the end of
            // the table.
            params[kBefore].setValue(std::numeric_limits<qint64>::max());
        }
    }
    const QByteArray& utf8 = utf8Of(run);
    Fill f;
    int rc = 0;
    QString error;
    // Runs on whichever connection it is handed, so the error text is fetched in here, where that
    // connection is known.
    auto read = [&](Connection& c) {
        Statement* st = bindOn(c, run, utf8, params);
        Lease lease{c, st};
        rc = readFirst(f, st);
        if (rc >= 0)
            error = QString::fromUtf8(sqlite3_errmsg(c.handle()));
    };
    if (routed())
        Remote::call(sql, read);
    else
        read(connection());
    if (rc >= 0)
        throw DbError(error, sql, rc);
    lastSql_ = sql;
    names_ = std::move(f.names);
    index_ = std::move(f.index);
    isDate_ = std::move(f.isDate);
    res_ = std::move(f.res);
    const int rows = f.rows;
    if (chunkRows_ > 0) {
        rows_ = rows;
        iidCol_ = byIid_ ? fieldIndex(QStringLiteral("iid")) : -1;
        if (byIid_ && iidCol_ >= 0 && rows_ > 0) {
            lastIid_ = rawInt(rows_ - 1, iidCol_);
            firstIid_ = rawInt(0, iidCol_);
        }
        // A full chunk may have more behind it, a short one cannot. With chunks of 200, reading
        // 200 rows sets more_ and 199 does not; a list of exactly 200 costs one further read that
        // finds nothing.
        more_ = !tail && rows_ >= chunkRows_;
        earlier_ = tail && iidCol_ >= 0 && rows_ >= chunkRows_;
    }
    // The rows are counted in only now, so a grid sees the whole first read at once.
    rows_ = 0;
    Q_EMIT aboutToReset();
    rows_ = rows;
    active_ = true;
    cur_ = 0;
    bof_ = true;
    eof_ = rows_ == 0;
    Q_EMIT reset();
    Q_EMIT cursorMoved(currentRow());
}

// One further chunk: the list's own parameters with the chunk's bounds beside
// them (the list's are put back whatever happens), its rows added at the end or
// the start. The count of rows read.
int Query::readBounded(const QString& sql, const QList<QPair<QString, QVariant>>& bounds, ReadMode mode) {
    Connection& conn = connection();
    QHash<QString, Param> params = chunkParams_;
    for (const auto& [name, value] : bounds)
        params[name].setValue(value);
    Statement* st = bindOn(conn, sql, utf8Of(sql), params);
    int rc;
    {
        Lease lease{conn, st};
        rc = readRows(lease.s, mode);
    }
    if (rc >= 0)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(conn.handle())), lastSql_, rc);
    // Undoes the coding of readRows: -51 is 50 rows.
    return -rc - 1;
}

// Reads on after the last row held; a negative limit means no limit to the engine and leaves more_
// false. Both kinds of bound are passed, the row count to skip and the last iid, and the statement
// picks the one it names.
void Query::readChunk(int limit) {
    if (!active_ || !more_)
        return;
    const int read = readBounded(chunkStatement(lastSql_, nullptr, walk_),
                                 {{kLimit, limit}, {kSkip, rows_}, {kAfter, lastIid_}}, ReadMode::Append);
    more_ = limit >= 0 && read >= limit;
}

// The counterpart at the start of the rows. readRows lowers firstIid_ as rows come in, so repeated
// calls work their way back to the beginning.
void Query::readEarlier(int limit) {
    if (!active_ || !earlier_)
        return;
    const int read = readBounded(tailStatement(lastSql_), {{kLimit, limit}, {kBefore, firstIid_}}, ReadMode::Prepend);
    earlier_ = limit >= 0 && read >= limit;
}

// Reads half as many rows as are held, but at least one chunk. With chunks of 200 the result grows
// from 200 rows to 400, 600 and 900.
void Query::fetchEarlier() {
    readEarlier(std::max(chunkRows_, rows_ / 2));
}

void Query::fetchMore() {
    // Each further chunk is larger: a long scroll costs few statements.
    readChunk(std::max(chunkRows_, rows_ / 2));
}

void Query::fetchAll() {
    readEarlier(-1);
    readChunk(-1);
}

// Calls step once before the first read and again after each chunk with the rows held and the
// total. A step that throws ends the work there.
void Query::fetchAll(const std::function<void(qint64, qint64)>& step) {
    if (!more_ && !earlier_)
        return;
    const qint64 total = totalRows();
    step(rows_, total);
    // Chunks of a few thousand rows: each a short read, the rows read so far
    // kept when the work is stopped between them.
    const int chunk = std::max(chunkRows_, 8192);
    while (earlier_) {
        readEarlier(chunk);
        step(rows_, total);
    }
    while (more_) {
        readChunk(chunk);
        step(rows_, total);
    }
}

// The last chunk of a list read by iid, read by its key in place of every row
// before it; those are read again as the grid scrolls up to them.
void Query::readTail() {
    // Needs a list read by iid with a chunk size, which Last checks. The rows held are replaced,
    // so row 0 is afterwards the first row of the tail and earlier_ tells that others come before
    // it.
    const QString run = tailStatement(lastSql_);
    QHash<QString, Param> params = chunkParams_;
    params[kLimit].setValue(chunkRows_);
    params[kBefore].setValue(std::numeric_limits<qint64>::max());
    Connection& conn = connection();
    Fill f;
    int rc;
    {
        Lease lease{conn, bindOn(conn, run, utf8Of(run), params)};
        rc = readFirst(f, lease.s);
    }
    if (rc >= 0)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(conn.handle())), lastSql_, rc);
    Q_EMIT aboutToReset();
    res_ = std::move(f.res);
    rows_ = f.rows;
    more_ = false;
    earlier_ = rows_ >= chunkRows_;
    knownTotal_ = -1;
    if (rows_ > 0) {
        firstIid_ = rawInt(0, iidCol_);
        lastIid_ = rawInt(rows_ - 1, iidCol_);
    }
    cur_ = rows_ ? rows_ - 1 : 0;
    Q_EMIT reset();
}

// Reads forward until the row, counted from the first one held, is there; false when the list ends
// before it.
bool Query::fetchTo(int row) {
    while (row >= rows_ && more_)
        fetchMore();
    return row < rows_;
}

// Reads everything still unread, so on a long list it can take time, throw a database error and
// shift row numbers by adding rows at the start. totalRows gives the number without loading the
// rows.
int Query::RecordCount() const {
    if (more_ || earlier_)
        const_cast<Query*>(this)->fetchAll();
    return rows_;
}

// Counts in the database once and keeps the answer until the list is opened, closed, read from its
// tail or checked for new rows. The larger of the count and the rows held is returned, as rows may
// have been added after the count.
int Query::totalRows() {
    if (!more_ && !earlier_)
        return rows_;
    if (knownTotal_ < 0) {
        Query count(nullptr, conn_);
        count.params_ = chunkParams_;
        // Setting the text would otherwise clear the parameters just copied in.
        count.SQL.setOnChange({});
        count.SQL.Add(countStatement(lastSql_));
        count.Open();
        knownTotal_ = count.Fields(0).AsInteger();
    }
    return std::max(knownTotal_, rows_);
}

// Tells whether this very list is already open, so that a caller can spare itself a new read. Both
// sides are brought to the key and storage form first, so ":Day" with a date matches "day" with
// its stored text. Equal sizes plus each key found means equal sets.
bool Query::isOpenWith(const QString& sql, const QVariantMap& values) const {
    if (!active_ || lastSql_ != sql)
        return false;
    QHash<QString, QVariant> wanted;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        wanted.insert(key(it.key()), storageValue(it.value()));
    if (wanted.size() != chunkParams_.size())
        return false;
    for (auto it = chunkParams_.cbegin(); it != chunkParams_.cend(); ++it)
        if (!wanted.contains(it.key()) || wanted.value(it.key()) != storageValue(it->value()))
            return false;
    return true;
}

// Picks up rows added since the list was read. By iid only rows above the last iid are fetched, so
// changes to rows already held are not seen. Other lists are opened again with their old text and
// values.
void Query::readNewRows() {
    if (!active_ || chunkRows_ <= 0 || !byIid_ || iidCol_ < 0) {
        // Taken before Close, which puts the cursor back to 0. setRecNo counts from 1, hence row +
        // 1 below; if the list has become shorter than that, the cursor stays on the first row.
        const int row = currentRow();
        Close();
        SQL.setOnChange({});
        SQL.setText(lastSql_);
        SQL.setOnChange([this] { params_.clear(); });
        params_ = chunkParams_;
        Open();
        if (row > 0)
            setRecNo(row + 1);
        return;
    }
    knownTotal_ = -1;
    if (!more_) {
        // Everything else was read: what follows the last iid is new.
        more_ = true;
        readChunk(-1);
    }
}

namespace {
// One observer and one guard for the whole process, shared by all queries. They are function
// statics, so they exist as soon as another static object asks for them.
std::function<void(const QString&)>& execObserver() {
    static std::function<void(const QString&)> o;
    return o;
}
std::function<void(const QString&)>& execGuard() {
    static std::function<void(const QString&)> g;
    return g;
}
} // namespace

// The guard sees each ExecSQL text before anything is closed or run and can stop it by throwing.
// Open does not ask it.
void Query::setExecGuard(std::function<void(const QString& sql)> guard) {
    execGuard() = std::move(guard);
}

// The observer hears a text only after its statement has succeeded.
void Query::setExecObserver(std::function<void(const QString& sql)> observer) {
    execObserver() = std::move(observer);
}

// Runs a statement for its effect, discards any rows and returns the number of rows changed.
int Query::ExecSQL() {
    const QString sql = SQL.Text();
    if (execGuard())
        execGuard()(sql);
    Close();
    const QByteArray& utf8 = utf8Of(sql);
    int rc = SQLITE_DONE, changes = 0;
    QString error;
    auto exec = [&](Connection& c) {
        Lease lease{c, bindOn(c, sql, utf8, params_)};
        while ((rc = sqlite3_step(lease.s->stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            error = QString::fromUtf8(sqlite3_errmsg(c.handle()));
        else
            changes = sqlite3_changes(c.handle());
    };
    if (routed())
        Remote::call(sql, exec);
    else
        exec(connection());
    if (rc != SQLITE_DONE)
        throw DbError(error, sql, rc);
    if (execObserver())
        execObserver()(sql);
    return changes;
}

// Drops the result but keeps the SQL text and its parameters, so Open can follow directly. A query
// that is already closed and empty sends no signals.
void Query::Close() {
    if (!active_ && res_->cells.size == 0)
        return;
    Q_EMIT aboutToReset();
    active_ = false;
    names_.clear();
    index_.clear();
    isDate_.clear();
    res_ = std::make_shared<Result>();
    rows_ = 0;
    cur_ = 0;
    more_ = false;
    earlier_ = false;
    knownTotal_ = -1;
    eof_ = bof_ = true;
    Q_EMIT reset();
}

// Cheap, because the rows are shared and not copied; detach parts them when the query next changes
// them. The SQL text and the current parameters are not included. A new member that describes the
// result has to be added here and in restore.
Query::Saved Query::save() const {
    Saved s;
    s.res = res_;
    s.active = active_;
    s.names = names_;
    s.index = index_;
    s.isDate = isDate_;
    s.rows = rows_;
    s.cur = cur_;
    s.eof = eof_;
    s.bof = bof_;
    s.lastSql = lastSql_;
    s.more = more_;
    s.byIid = byIid_;
    s.walk = walk_;
    s.earlier = earlier_;
    s.iidCol = iidCol_;
    s.knownTotal = knownTotal_;
    s.lastIid = lastIid_;
    s.firstIid = firstIid_;
    s.chunkParams = chunkParams_;
    return s;
}

void Query::restore(const Saved& s) {
    Q_EMIT aboutToReset();
    // A Saved that was never filled has no result; the query needs one at all times.
    res_ = s.res ? s.res : std::make_shared<Result>();
    active_ = s.active;
    names_ = s.names;
    index_ = s.index;
    isDate_ = s.isDate;
    rows_ = s.rows;
    cur_ = s.cur;
    eof_ = s.eof;
    bof_ = s.bof;
    lastSql_ = s.lastSql;
    more_ = s.more;
    byIid_ = s.byIid;
    walk_ = s.walk;
    earlier_ = s.earlier;
    iidCol_ = s.iidCol;
    knownTotal_ = s.knownTotal;
    lastIid_ = s.lastIid;
    firstIid_ = s.firstIid;
    chunkParams_ = s.chunkParams;
    Q_EMIT reset();
    Q_EMIT cursorMoved(currentRow());
}

// Sorts the rows in memory by the keys in turn. Row numbers are sorted first and the cell records
// copied in that order, while the byte store stays as it is. The cursor ends on the first row.
void Query::sortRows(const QList<SortKey>& keys) {
    if (active_ && !keys.isEmpty())
        fetchAll(); // the order of every row, not of those read so far
    const size_t cols = names_.size();
    if (!active_ || rows_ < 2 || cols == 0 || keys.isEmpty())
        return;
    auto compare = [this](int a, int b, int col) {
        const CellType ta = cellType(a, col), tb = cellType(b, col);
        // Nulls come first: null against a value gives 0 - 1 = -1. After them come numbers, then
        // text and blobs without regard to case; a descending key turns the whole order round.
        if (ta == CellType::Null || tb == CellType::Null)
            return int(ta != CellType::Null) - int(tb != CellType::Null);
        const bool na = ta == CellType::Integer || ta == CellType::Float;
        const bool nb = tb == CellType::Integer || tb == CellType::Float;
        if (na && nb) {
            const double x = ta == CellType::Float ? rawFloat(a, col) : double(rawInt(a, col));
            const double y = tb == CellType::Float ? rawFloat(b, col) : double(rawInt(b, col));
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        if (na != nb)
            return na ? -1 : 1;
        const Cell& ca = cell(a, col);
        const Cell& cb = cell(b, col);
        return QString::fromUtf8(res_->arena.data + ca.off, int(ca.len()))
            .compare(QString::fromUtf8(res_->arena.data + cb.off, int(cb.len())), Qt::CaseInsensitive);
    };
    std::vector<int> order(static_cast<size_t>(rows_));
    for (int r = 0; r < rows_; ++r)
        order[size_t(r)] = r;
    // Stable, so rows equal in all keys keep their former order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (const SortKey& k : keys) {
            if (k.col < 0 || size_t(k.col) >= cols)
                continue;
            const int c = compare(a, b, k.col);
            if (c != 0)
                return k.descending ? c > 0 : c < 0;
        }
        return false;
    });
    Q_EMIT aboutToReset();
    // Must come before the pointer to the cells is taken, since it may replace the result.
    detach();
    std::vector<Cell> sorted(size_t(rows_) * cols);
    const Cell* all = reinterpret_cast<const Cell*>(res_->cells.data);
    for (size_t r = 0; r < order.size(); ++r)
        std::copy_n(all + size_t(order[r]) * cols, cols, sorted.begin() + std::ptrdiff_t(r * cols));
    std::copy(sorted.begin(), sorted.end(), reinterpret_cast<Cell*>(res_->cells.data));
    cur_ = 0;
    bof_ = true;
    eof_ = false;
    Q_EMIT reset();
    Q_EMIT cursorMoved(currentRow());
}

// Does no range check and leaves eof_ and bof_ alone. Callers set both first, because listeners of
// the signal may read them.
void Query::setCursor(int row) {
    cur_ = row;
    Q_EMIT cursorMoved(currentRow());
}

// Loads whatever precedes the rows held, so that row 0 is the true first row of the list.
void Query::First() {
    readEarlier(-1);
    bof_ = true;
    eof_ = rows_ == 0;
    setCursor(0);
}
void Query::Last() {
    // A long list read by iid reads its last chunk by key, not every row on the way.
    if (more_ && byIid_ && iidCol_ >= 0 && chunkRows_ > 0)
        readTail();
    else
        readChunk(-1); // the rows before those read are not needed to stand on the last
    eof_ = true;
    bof_ = rows_ == 0;
    setCursor(rows_ ? rows_ - 1 : 0);
}
void Query::Next() {
    if (cur_ + 1 >= rows_ && more_)
        fetchMore();
    // On the last row only eof_ changes and the cursor stays where it is, so a loop of First, Eof
    // and Next visits each row once and ends.
    if (cur_ + 1 < rows_) {
        bof_ = false;
        setCursor(cur_ + 1);
    } else {
        eof_ = true;
    }
}
void Query::Prior() {
    if (cur_ > 0) {
        eof_ = false;
        setCursor(cur_ - 1);
    } else {
        bof_ = true;
    }
}
// recNo counts from 1 within the rows held, reading on when needed; a number outside the list
// leaves the cursor as it is.
void Query::setRecNo(int recNo) {
    if (recNo < 1 || !fetchTo(recNo - 1))
        return;
    bof_ = eof_ = false;
    setCursor(recNo - 1);
}

// Moves the cursor to the first row whose field equals the value. Without a match it returns false
// and eof_ and bof_ stay as they were.
bool Query::Locate(const QString& field, const QVariant& value) {
    const int col = fieldIndex(field);
    if (col < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(field), lastSql_);
    // The value's text as stored (dates in the stored form), compared with each row's own cell.
    const QString wanted = value.isNull() ? QString() : storageValue(value).toString();
    const bool dateValue = value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate;
    const QDateTime wantedAt =
        value.typeId() == QMetaType::QDate ? WallClock(value.toDate()) : (dateValue ? value.toDateTime() : QDateTime());
    // Rows before the first read count unless the iid sought comes after it.
    if (earlier_ && !(byIid_ && col == iidCol_ && !value.isNull() && value.toLongLong() >= firstIid_))
        readEarlier(-1);
    // A result read by iid in chunks reads on only as far as the iid sought.
    if (more_ && byIid_ && col == iidCol_ && !value.isNull()) {
        const qint64 wantedIid = value.toLongLong();
        while (more_ && lastIid_ < wantedIid)
            fetchMore();
    }
    // When the rows held run out, the rest is read and the same row number tested again.
    for (int r = 0; r < rows_ || (more_ && (fetchAll(), r < rows_)); ++r) {
        const CellType t = cell(r, col).type();
        bool eq;
        if (t == CellType::Null || value.isNull()) {
            eq = t == CellType::Null && value.isNull();
        } else if (t == CellType::Integer || t == CellType::Float) {
            // Numbers are compared as doubles, so 5 finds 5.0, and a value given as the text "12"
            // finds 12.
            eq = (t == CellType::Integer ? double(rawInt(r, col)) : rawFloat(r, col)) == value.toDouble();
        } else if (dateValue && columnIsDateTime(col) && t == CellType::Text) {
            // Date against date by wall-clock fields, never through a time zone.
            const Cell& c = cell(r, col);
            const QDateTime at = StoredDateTime(res_->arena.data + c.off, int(c.len()));
            eq = at.isValid() && at.date() == wantedAt.date() && at.time() == wantedAt.time();
        } else {
            const QString text = textAt(r, col);
            // Accepts the text as displayed or as stored, which differ in a date column.
            eq = text == wanted || QString::fromUtf8(rawBytes(r, col)) == wanted;
        }
        if (eq) {
            bof_ = eof_ = false;
            setCursor(r);
            return true;
        }
    }
    return false;
}

// The text for display: dates are converted from their stored form. Null gives an empty string.
// Row and column are not checked here, so they must lie within the result.
QString Query::textAt(int row, int col) const {
    const Cell& c = cell(row, col);
    switch (c.type()) {
    case CellType::Integer:
        return QString::number(rawInt(row, col));
    case CellType::Float:
        return FloatToStr(rawFloat(row, col));
    case CellType::Text:
        if (columnIsDateTime(col))
            return StoredDateTimeToStr(res_->arena.data + c.off, int(c.len()));
        return QString::fromUtf8(res_->arena.data + c.off, int(c.len()));
    case CellType::Blob:
        return QString::fromUtf8(res_->arena.data + c.off, int(c.len()));
    default:
        return {};
    }
}

// Ignores case and gives -1 for an unknown name.
int Query::fieldIndex(const QString& name) const {
    return index_.value(name.toLower(), -1);
}

// The Field holds the query and a column but no row, so its value follows the cursor. It must not
// outlive the query.
Field Query::FieldByName(const QString& name) const {
    const int c = fieldIndex(name);
    if (c < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(name), lastSql_);
    return Field(this, c);
}

// Anything outside the result counts as null, which is what lets cellValue and Field be asked
// about a row that is not there.
CellType Query::cellType(int row, int col) const {
    if (row < 0 || row >= rows_ || col < 0 || col >= names_.size())
        return CellType::Null;
    return cell(row, col).type();
}

QByteArray Query::rawBytes(int row, int col) const {
    const Cell& c = cell(row, col);
    return QByteArray(res_->arena.data + c.off, int(c.len()));
}
// The caller must know the cell is an integer. The bytes are copied out because payloads lie back
// to back: after a 3-byte text the next number starts at an odd address.
qint64 Query::rawInt(int row, int col) const {
    qint64 v;
    memcpy(&v, res_->arena.data + cell(row, col).off, sizeof v);
    return v;
}
double Query::rawFloat(int row, int col) const {
    double v;
    memcpy(&v, res_->arena.data + cell(row, col).off, sizeof v);
    return v;
}

QVariant Query::cellValue(int row, int col) const {
    switch (cellType(row, col)) {
    case CellType::Null:
        return {};
    case CellType::Integer:
        return rawInt(row, col);
    case CellType::Float:
        return rawFloat(row, col);
    case CellType::Blob:
        return rawBytes(row, col);
    case CellType::Text: {
        const Cell& c = cell(row, col);
        if (columnIsDateTime(col)) {
            const QDateTime dt = StoredDateTime(res_->arena.data + c.off, int(c.len()));
            // Text in a date column that is no valid date is returned as plain text, so nothing
            // stored is hidden.
            if (dt.isValid())
                return dt;
        }
        return QString::fromUtf8(res_->arena.data + c.off, int(c.len()));
    }
    }
    return {};
}

// ---- Field ----
bool Field::IsNull() const {
    // A closed or empty query also counts as null, so the As... readers then return their empty
    // value and do not throw.
    return !q_->Active() || q_->IsEmpty() || q_->cellType(q_->currentRow(), col_) == CellType::Null;
}
QString Field::FieldName() const {
    return q_->FieldName(col_);
}
bool Field::isDateTime() const {
    return q_->columnIsDateTime(col_);
}

QVariant Field::Value() const {
    if (IsNull())
        return {};
    return q_->cellValue(q_->currentRow(), col_);
}

QString Field::AsString() const {
    if (IsNull())
        return {};
    return q_->textAt(q_->currentRow(), col_);
}

// Null gives 0 and a float loses its fraction, 2.9 becoming 2. Text must be a whole number after
// trimming: "12.5" throws, and so does an empty text.
qint64 Field::AsLargeInt() const {
    if (IsNull())
        return 0;
    const int r = q_->currentRow();
    switch (q_->cellType(r, col_)) {
    case CellType::Integer:
        return q_->rawInt(r, col_);
    case CellType::Float:
        return qint64(q_->rawFloat(r, col_));
    default: {
        const QString s = AsString().trimmed();
        bool ok = false;
        qint64 v = s.toLongLong(&ok);
        if (!ok)
            throw DbError(QStringLiteral("'%1' is not a valid integer value").arg(s));
        return v;
    }
    }
}

double Field::AsFloat() const {
    if (IsNull())
        return 0;
    const int r = q_->currentRow();
    switch (q_->cellType(r, col_)) {
    case CellType::Integer:
        return double(q_->rawInt(r, col_));
    case CellType::Float:
        return q_->rawFloat(r, col_);
    default: {
        const QString s = AsString().trimmed();
        bool ok = false;
        double v = s.toDouble(&ok);
        if (!ok)
            throw DbError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
        return v;
    }
    }
}

// Only text cells can hold a date, so a null or a number gives an invalid one. Text that does not
// parse throws here, whereas Value returns it as text.
QDateTime Field::AsDateTime() const {
    if (IsNull() || q_->cellType(q_->currentRow(), col_) != CellType::Text)
        return {};
    const QByteArray b = q_->rawBytes(q_->currentRow(), col_);
    const QDateTime dt = StoredDateTime(b.constData(), int(b.size()));
    if (!dt.isValid())
        throw DbError(QStringLiteral("'%1' is not a valid date and time").arg(QString::fromUtf8(b)));
    return dt;
}

// Text comes back exactly as stored, so a date column gives its stored form and not the displayed
// one. Numbers are given as their decimal text.
QByteArray Field::AsBytes() const {
    if (IsNull())
        return {};
    const int r = q_->currentRow();
    if (q_->cellType(r, col_) == CellType::Blob || q_->cellType(r, col_) == CellType::Text)
        return q_->rawBytes(r, col_);
    return AsString().toUtf8();
}

} // namespace db
