#include "query.h"

#include "connection.h"
#include "dberror.h"
#include "textfmt.h"

#include <sqlite3.h>

#include <algorithm>
#include <new>
#include <sys/mman.h>
#include <cstring>

namespace db {

namespace {
QString key(QString name) {
    if (name.startsWith(QLatin1Char(':'))) name.remove(0, 1);
    return name.trimmed().toLower();
}

bool declIsDate(const char* decl) {
    if (!decl) return false;
    QByteArray d = QByteArray(decl).toUpper();
    return d.contains("DATE") || d.contains("TIME");
}
} // namespace

QVariant storageValue(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    default:
        return v;
    }
}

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
    constexpr size_t kStep = size_t(4) << 20;
    const size_t upTo = std::min(cap, std::max(need, populated + kStep));
    const size_t from = populated & ~size_t(4095);
    madvise(data + from, upTo - from, MADV_POPULATE_WRITE); // a kernel without it faults page by page
    populated = upTo;
}

void Query::Store::grow(size_t need) {
    constexpr size_t kMapFrom = size_t(1) << 20;
    size_t cap2 = std::max(cap * 2, need + 4096);
    if (cap2 < kMapFrom) {
        char* d = static_cast<char*>(std::realloc(data, cap2));
        if (!d) throw std::bad_alloc();
        data = d;
        cap = cap2;
        return;
    }
    cap2 = (cap2 + 0xFFFF) & ~size_t(0xFFFF);
    void* d;
    if (mapped) {
        d = mremap(data, cap, cap2, MREMAP_MAYMOVE);
    } else {
        d = mmap(nullptr, cap2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        populated = 0;
        if (d != MAP_FAILED && size) memcpy(d, data, size);
        if (d != MAP_FAILED) std::free(data);
    }
    if (d == MAP_FAILED) throw std::bad_alloc();
    data = static_cast<char*>(d);
    cap = cap2;
    mapped = true;
}

Query::Query(QObject* parent, Connection* conn) : QObject(parent), conn_(conn) {
    SQL.setOnChange([this] { params_.clear(); });
}
Query::~Query() = default;

Connection& Query::connection() const { return conn_ ? *conn_ : Connection::main(); }

Param& Query::ParamByName(const QString& name) { return params_[key(name)]; }

void Query::prepareAndBind(sqlite3_stmt** stmt, const QString& sql) {
    Connection& c = connection();
    if (!c.isOpen()) throw DbError(QStringLiteral("not connected"), sql);
    const QByteArray text = sql.toUtf8();
    int rc = sqlite3_prepare_v2(c.handle(), text.constData(), text.size(), stmt, nullptr);
    if (rc != SQLITE_OK) throw DbError(QString::fromUtf8(sqlite3_errmsg(c.handle())), sql, rc);
    const int n = sqlite3_bind_parameter_count(*stmt);
    for (int i = 1; i <= n; ++i) {
        const char* pn = sqlite3_bind_parameter_name(*stmt, i);
        if (!pn) continue;
        auto it = params_.constFind(key(QString::fromUtf8(pn)));
        if (it == params_.constEnd() || it->value().isNull()) {
            sqlite3_bind_null(*stmt, i);
            continue;
        }
        const QVariant v = storageValue(it->value());
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Short:
        case QMetaType::Bool:
            sqlite3_bind_int64(*stmt, i, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(*stmt, i, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            sqlite3_bind_blob(*stmt, i, b.constData(), b.size(), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray s = v.toString().toUtf8();
            sqlite3_bind_text(*stmt, i, s.constData(), s.size(), SQLITE_TRANSIENT);
        }
        }
    }
}

void Query::Open() {
    const QString sql = SQL.Text();
    Close();
    sqlite3_stmt* stmt = nullptr;
    prepareAndBind(&stmt, sql);
    const int ncol = sqlite3_column_count(stmt);
    names_.clear();
    index_.clear();
    isDate_.assign(size_t(ncol), false);
    for (int c = 0; c < ncol; ++c) {
        QString n = QString::fromUtf8(sqlite3_column_name(stmt, c));
        names_ << n;
        isDate_[size_t(c)] = declIsDate(sqlite3_column_decltype(stmt, c));
    }
    for (int c = ncol - 1; c >= 0; --c) index_.insert(names_[c].toLower(), c);
    int rc;
    int rows = 0;
    auto put = [this](const void* p, size_t n) {
        if (n) memcpy(arena_.append(n), p, n);
    };
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0; c < ncol; ++c) {
            const uint32_t off = uint32_t(arena_.size);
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
            *reinterpret_cast<Cell*>(cellStore_.append(sizeof(Cell))) = Cell{off, (len << 3) | uint32_t(type)};
        }
        ++rows;
    }
    if (rc != SQLITE_DONE) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(connection().handle()));
        sqlite3_finalize(stmt);
        cellStore_.clear();
        arena_.clear();
        throw DbError(msg, sql, rc);
    }
    sqlite3_finalize(stmt);
    Q_EMIT aboutToReset();
    rows_ = rows;
    active_ = true;
    lastSql_ = sql;
    cur_ = 0;
    bof_ = true;
    eof_ = rows_ == 0;
    Q_EMIT reset();
    Q_EMIT cursorMoved(currentRow());
}

int Query::ExecSQL() {
    const QString sql = SQL.Text();
    Close();
    sqlite3_stmt* stmt = nullptr;
    prepareAndBind(&stmt, sql);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(connection().handle()));
        sqlite3_finalize(stmt);
        throw DbError(msg, sql, rc);
    }
    sqlite3_finalize(stmt);
    return sqlite3_changes(connection().handle());
}

void Query::Close() {
    if (!active_ && cellStore_.size == 0) return;
    Q_EMIT aboutToReset();
    active_ = false;
    names_.clear();
    index_.clear();
    isDate_.clear();
    cellStore_.clear();
    arena_.clear();
    rows_ = 0;
    cur_ = 0;
    eof_ = bof_ = true;
    Q_EMIT reset();
}

void Query::sortRows(const QList<SortKey>& keys) {
    const size_t cols = names_.size();
    if (!active_ || rows_ < 2 || cols == 0 || keys.isEmpty())
        return;
    auto compare = [this](int a, int b, int col) {
        const CellType ta = cellType(a, col), tb = cellType(b, col);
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
        return QString::fromUtf8(arena_.data + ca.off, int(ca.len()))
            .compare(QString::fromUtf8(arena_.data + cb.off, int(cb.len())), Qt::CaseInsensitive);
    };
    std::vector<int> order(static_cast<size_t>(rows_));
    for (int r = 0; r < rows_; ++r)
        order[size_t(r)] = r;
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
    std::vector<Cell> sorted(size_t(rows_) * cols);
    const Cell* all = reinterpret_cast<const Cell*>(cellStore_.data);
    for (size_t r = 0; r < order.size(); ++r)
        std::copy_n(all + size_t(order[r]) * cols, cols, sorted.begin() + std::ptrdiff_t(r * cols));
    std::copy(sorted.begin(), sorted.end(), reinterpret_cast<Cell*>(cellStore_.data));
    cur_ = 0;
    bof_ = true;
    eof_ = false;
    Q_EMIT reset();
    Q_EMIT cursorMoved(currentRow());
}

void Query::setCursor(int row) {
    cur_ = row;
    Q_EMIT cursorMoved(currentRow());
}

void Query::First() {
    bof_ = true;
    eof_ = rows_ == 0;
    setCursor(0);
}
void Query::Last() {
    eof_ = true;
    bof_ = rows_ == 0;
    setCursor(rows_ ? rows_ - 1 : 0);
}
void Query::Next() {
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
void Query::setRecNo(int recNo) {
    if (recNo < 1 || recNo > rows_) return;
    bof_ = eof_ = false;
    setCursor(recNo - 1);
}

bool Query::Locate(const QString& field, const QVariant& value) {
    const int col = fieldIndex(field);
    if (col < 0) throw DbError(QStringLiteral("Field '%1' not found").arg(field), lastSql_);
    for (int r = 0; r < rows_; ++r) {
        const QVariant v = cellValue(r, col);
        bool eq;
        if (v.isNull() || value.isNull())
            eq = v.isNull() && value.isNull();
        else if (cell(r, col).type() == CellType::Integer || cell(r, col).type() == CellType::Float)
            eq = v.toDouble() == value.toDouble();
        else
            eq = Field(this, col).AsString() == storageValue(value).toString() || v == value;
        if (eq) {
            bof_ = eof_ = false;
            setCursor(r);
            return true;
        }
    }
    return false;
}

int Query::fieldIndex(const QString& name) const { return index_.value(name.toLower(), -1); }

Field Query::FieldByName(const QString& name) const {
    const int c = fieldIndex(name);
    if (c < 0) throw DbError(QStringLiteral("Field '%1' not found").arg(name), lastSql_);
    return Field(this, c);
}

CellType Query::cellType(int row, int col) const {
    if (row < 0 || row >= rows_ || col < 0 || col >= names_.size()) return CellType::Null;
    return cell(row, col).type();
}

QByteArray Query::rawBytes(int row, int col) const {
    const Cell& c = cell(row, col);
    return QByteArray(arena_.data + c.off, int(c.len()));
}
qint64 Query::rawInt(int row, int col) const {
    qint64 v;
    memcpy(&v, arena_.data + cell(row, col).off, sizeof v);
    return v;
}
double Query::rawFloat(int row, int col) const {
    double v;
    memcpy(&v, arena_.data + cell(row, col).off, sizeof v);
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
        QString s = QString::fromUtf8(arena_.data + c.off, int(c.len()));
        if (columnIsDateTime(col)) {
            QDateTime dt = StrToDateTimeDef(s);
            if (dt.isValid()) return dt;
        }
        return s;
    }
    }
    return {};
}

// ---- Field ----
bool Field::IsNull() const { return !q_->Active() || q_->IsEmpty() || q_->cellType(q_->currentRow(), col_) == CellType::Null; }
QString Field::FieldName() const { return q_->FieldName(col_); }
bool Field::isDateTime() const { return q_->columnIsDateTime(col_); }

QVariant Field::Value() const {
    if (IsNull()) return {};
    return q_->cellValue(q_->currentRow(), col_);
}

QString Field::AsString() const {
    if (IsNull()) return {};
    const int r = q_->currentRow();
    switch (q_->cellType(r, col_)) {
    case CellType::Integer:
        return QString::number(q_->rawInt(r, col_));
    case CellType::Float:
        return FloatToStr(q_->rawFloat(r, col_));
    case CellType::Text: {
        QString s = QString::fromUtf8(q_->rawBytes(r, col_));
        if (isDateTime()) {
            QDateTime dt = StrToDateTimeDef(s);
            if (dt.isValid()) return DateTimeToStr(dt);
        }
        return s;
    }
    case CellType::Blob:
        return QString::fromUtf8(q_->rawBytes(r, col_));
    default:
        return {};
    }
}

qint64 Field::AsLargeInt() const {
    if (IsNull()) return 0;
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
        if (!ok) throw DbError(QStringLiteral("'%1' is not a valid integer value").arg(s));
        return v;
    }
    }
}

double Field::AsFloat() const {
    if (IsNull()) return 0;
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
        if (!ok) throw DbError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
        return v;
    }
    }
}

QDateTime Field::AsDateTime() const {
    if (IsNull() || q_->cellType(q_->currentRow(), col_) != CellType::Text) return {};
    const QString s = QString::fromUtf8(q_->rawBytes(q_->currentRow(), col_));
    QDateTime dt = StrToDateTimeDef(s);
    if (!dt.isValid()) throw DbError(QStringLiteral("'%1' is not a valid date and time").arg(s));
    return dt;
}

QByteArray Field::AsBytes() const {
    if (IsNull()) return {};
    const int r = q_->currentRow();
    if (q_->cellType(r, col_) == CellType::Blob || q_->cellType(r, col_) == CellType::Text)
        return q_->rawBytes(r, col_);
    return AsString().toUtf8();
}

} // namespace db
