#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace db {

class Connection;
class Query;
struct Statement;

// The SQL text of a query, filled line by line as the windows do.
class SqlText {
public:
    // Changing the text forgets the parameter values of the previous statement.
    void Clear() {
        lines_.clear();
        if (onChange_)
            onChange_();
    }
    void Add(const QString& line) { lines_ << line; }
    QString Text() const { return lines_.join(QLatin1Char('\n')); }
    void setText(const QString& t) {
        Clear();
        lines_ = QStringList{t};
    }
    void setOnChange(std::function<void()> f) { onChange_ = std::move(f); }
    bool isEmpty() const { return lines_.isEmpty(); }

private:
    QStringList lines_;
    std::function<void()> onChange_;
};

class Param {
public:
    void setValue(const QVariant& v) { value_ = v; }
    Param& operator=(const QVariant& v) {
        value_ = v;
        return *this;
    }
    const QVariant& value() const { return value_; }

private:
    QVariant value_;
};

enum class CellType : uint8_t { Null, Integer, Float, Text, Blob };

// One column of the current row; reads convert as the ADO field accessors do.
class Field {
public:
    Field(const Query* q, int col) : q_(q), col_(col) {}
    bool IsNull() const;
    QString AsString() const;
    qint64 AsLargeInt() const;
    int AsInteger() const { return int(AsLargeInt()); }
    double AsFloat() const;
    bool AsBoolean() const { return AsLargeInt() != 0; }
    QDateTime AsDateTime() const;
    QDate AsDate() const { return AsDateTime().date(); }
    QByteArray AsBytes() const;
    QVariant Value() const;
    QString FieldName() const;
    bool isDateTime() const;

private:
    const Query* q_;
    int col_;
};

// The ADO-like statement component the windows use: Close, SQL, ParamByName,
// Open or ExecSQL, then FieldByName over a materialised (static) result.
// Parameter and field names are matched without regard to case.
class Query : public QObject {
    Q_OBJECT
public:
    explicit Query(QObject* parent = nullptr, Connection* conn = nullptr);
    explicit Query(Connection* conn) : Query(nullptr, conn) {}
    ~Query() override;

    SqlText SQL;

    void setConnection(Connection* c) { conn_ = c; }
    Connection& connection() const;

    Param& ParamByName(const QString& name);
    void clearParams() { params_.clear(); }

    void Open();
    int ExecSQL(); // rows changed
    // Tests watch what a window writes: called with the text of every statement
    // ExecSQL ran to its end (on any thread), before ExecSQL returns.
    static void setExecObserver(std::function<void(const QString& sql)> observer);
    // Called with the text of every statement ExecSQL is about to run (on any
    // thread); what it throws ends ExecSQL before the statement runs.
    static void setExecGuard(std::function<void(const QString& sql)> guard);
    void Close();
    bool Active() const { return active_; }

    // Cursor over the materialised rows.
    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    // Rows of the whole result (a query that reads in chunks reads the rest first).
    int RecordCount() const;
    bool IsEmpty() const { return rows_ == 0; }
    int RecNo() const { return rows_ ? cur_ + 1 : 0; } // 1-based
    void setRecNo(int recNo);
    int currentRow() const { return rows_ ? cur_ : -1; }
    bool Locate(const QString& field, const QVariant& value);
    // Reorders the materialised rows in memory (a grid sorted by its titles):
    // by each key in turn, numbers by value, texts without regard to case,
    // empty cells first; rows that compare equal keep their order. The cursor
    // goes to the first row.
    struct SortKey {
        int col;
        bool descending = false;
    };
    void sortRows(const QList<SortKey>& keys);

    // What the query holds (its rows, cursor and statement), kept aside without
    // a copy: restore() puts it back, e.g. when long work was stopped and the
    // window returns to what it showed before.
    class Saved;
    Saved save() const;
    void restore(const Saved& s);

    int FieldCount() const { return int(names_.size()); }
    QString FieldName(int col) const { return names_.value(col); }
    int fieldIndex(const QString& name) const; // -1 when absent
    Field FieldByName(const QString& name) const;
    Field Fields(int col) const { return Field(this, col); }
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

    // Random access for grids: value of any row without moving the cursor.
    QVariant cellValue(int row, int col) const;
    CellType cellType(int row, int col) const;
    bool columnIsDateTime(int col) const { return col >= 0 && col < int(isDate_.size()) && isDate_[col]; }

    // Internal accessors for Field.
    QString textAt(int row, int col) const; // a cell as Field::AsString reads it
    QByteArray rawBytes(int row, int col) const;
    // The stored bytes of a text or blob cell, valid until the query closes or reopens.
    QByteArrayView rawView(int row, int col) const {
        const Cell& c = cell(row, col);
        return QByteArrayView(res_->arena.data + c.off, qsizetype(c.len()));
    }
    qint64 rawInt(int row, int col) const;
    double rawFloat(int row, int col) const;

    // One call for the usual sequence: Close, SQL.Clear, SQL.Add(sql), each value
    // bound by name (without regard to case, a leading ':' optional), then Open or
    // ExecSQL. Values of the previous statement are forgotten.
    void OpenWith(const QString& sql, const QVariantMap& values = {});
    int ExecWith(const QString& sql, const QVariantMap& values = {}); // rows changed

    // Reading in chunks (a list of a whole history): Open reads the first `rows`
    // rows; a grid asks for more as the operator scrolls, and whatever needs
    // every row (RecordCount, Last, Locate, sortRows, moving past the last row
    // read) reads the rest. No statement stays open between chunks: each chunk
    // runs the statement again from where the last one ended, after the last
    // iid read when the statement is ordered by iid, else by position.
    // 0 (the default): the whole result is read at Open.
    void setChunkRows(int rows) { chunkRows_ = rows; }
    static constexpr int kListChunk = 256; // a few screenfuls of a list
    int chunkRows() const { return chunkRows_; }
    int loadedRows() const { return rows_; }
    bool canFetchMore() const { return more_; }
    void fetchMore();
    void fetchAll();
    // The same in steps, so long work can show how far it is: `step(rows read,
    // rows in all)` runs between chunks and may throw to stop (rows read stay).
    void fetchAll(const std::function<void(qint64, qint64)>& step);
    // Reads on until `row` is read or the result ends; false when it has fewer rows.
    bool fetchTo(int row);
    // Rows of the whole result without reading them: one count over the
    // statement when rows remain, unless a caller that counted them with its
    // own aggregate over the same conditions said so (knowTotalRows).
    int totalRows();
    void knowTotalRows(int rows) { knownTotal_ = rows; }
    // A list shown on its last row ("select * ... order by iid"): Open reads
    // the last chunk; the rows before it are read when the grid scrolls to its
    // top (canFetchEarlier / fetchEarlier) or when something needs every row.
    void setReadFromEnd(bool on) { fromEnd_ = on; }
    bool canFetchEarlier() const { return earlier_; }
    void fetchEarlier();
    // The statement's texts used for a chunk, a chunk before the first row read,
    // and for the count (plan checks, benchmarks).
    static QString chunkStatement(const QString& sql, bool* byIid = nullptr, bool walk = false);
    static QString tailStatement(const QString& sql);
    static QString countStatement(const QString& sql);
    // True when the result is that of `sql` with `values` (a reload can then
    // read only what is new).
    bool isOpenWith(const QString& sql, const QVariantMap& values) const;
    // A result read in chunks by iid: rows stored since it was read (higher
    // iids) are read now when every other row was, else as the rest is read;
    // the count is taken again. Other results are read again whole.
    void readNewRows();
    // The first chunk starts after this iid (rows before it are known to be
    // outside the result, e.g. found by an index on the date range).
    void startAfterIid(qint64 iid) { startAfter_ = iid; }

Q_SIGNALS:
    void aboutToReset();
    void reset();
    void cursorMoved(int row);
    // Rows first..last (0-based, inclusive) are about to be read onto the end, and have been.
    void rowsAboutToBeAppended(int first, int last);
    void rowsAppended();
    // `count` rows are about to be read in before the first row, and have been.
    void rowsAboutToBePrepended(int count);
    void rowsPrepended(int count);

private:
    // 8 bytes per cell: offset into the row arena, length and type.
    struct Cell {
        uint32_t off;
        uint32_t lenType; // length << 3 | type
        uint32_t len() const { return lenType >> 3; }
        CellType type() const { return CellType(lenType & 7); }
    };
    struct Result;
    struct Fill;
    // The statement of `sql` on `c`, prepared (or taken from its cache) with `params` bound.
    static Statement* bindOn(Connection& c, const QString& sql, const QByteArray& utf8,
                             const QHash<QString, Param>& params);
    const QByteArray& utf8Of(const QString& sql);
    // Statements of the program's own connection run by the worker while long
    // work keeps the window alive (see Remote).
    bool routed() const;
    static int readFirst(Fill& f, Statement* st);
    // Before a change of the rows: a result that a Saved shares is copied first.
    void detach();
    const Cell& cell(int row, int col) const {
        return reinterpret_cast<const Cell*>(res_->cells.data)[size_t(row) * names_.size() + col];
    }
    void setCursor(int row);
    // Steps `stmt` and stores its rows after the ones read; the statement's columns
    // must be those of the result. Returns the engine's last code.
    enum class ReadMode { First, Append, Prepend };
    int readRows(Statement* st, ReadMode mode);
    int readBounded(const QString& sql, const QList<QPair<QString, QVariant>>& bounds, ReadMode mode);
    void readChunk(int limit);   // limit < 0: the rest
    void readTail();             // the last chunk alone, by key
    void readEarlier(int limit); // limit < 0: every row before the first read
    void clearResult();

    Connection* conn_ = nullptr;
    QHash<QString, Param> params_; // key: lower-case name without ':'
    bool active_ = false;
    QStringList names_;
    QHash<QString, int> index_; // lower-case name -> column
    std::vector<bool> isDate_;
    // Growing byte store of the result: small results live on the heap; past a
    // megabyte the store is an anonymous mapping grown with mremap, so a large
    // result is never copied while it grows.
    struct Store {
        char* data = nullptr;
        size_t size = 0;
        size_t cap = 0;
        size_t populated = 0; // mapped bytes already faulted in
        bool mapped = false;
        Store() = default;
        Store(const Store&) = delete;
        Store& operator=(const Store&) = delete;
        ~Store() { clear(); }
        void clear();
        void grow(size_t need);
        void populate(size_t need);
        char* append(size_t n) {
            if (size + n > cap)
                grow(size + n);
            if (mapped && size + n > populated)
                populate(size + n);
            char* at = data + size;
            size += n;
            return at;
        }
    };
    // The rows' storage, shared with what save() keeps.
    struct Result {
        Store cells; // Cell records
        Store arena; // cell payloads
    };
    std::shared_ptr<Result> res_;
    int rows_ = 0;
    int cur_ = 0;
    bool eof_ = true;
    bool bof_ = true;
    QString lastSql_;
    // Reading in chunks.
    int chunkRows_ = 0;
    bool more_ = false;
    bool byIid_ = false;
    bool walk_ = false; // read in iid order from a known start (startAfterIid)
    int iidCol_ = -1;
    qint64 lastIid_ = 0;
    bool fromEnd_ = false;
    bool earlier_ = false;
    qint64 firstIid_ = 0;
    qint64 startAfter_ = std::numeric_limits<qint64>::min();
    int knownTotal_ = -1;
    QHash<QString, Param> chunkParams_; // the values of the statement being read
    QString preparedText_;              // the text last run, and
    QByteArray preparedUtf8_;           // its UTF-8 form (the key of the connection's statement)
};

class Query::Saved {
    friend class Query;
    std::shared_ptr<Query::Result> res;
    bool active = false;
    QStringList names;
    QHash<QString, int> index;
    std::vector<bool> isDate;
    int rows = 0, cur = 0;
    bool eof = true, bof = true;
    QString lastSql;
    bool more = false, byIid = false, walk = false, earlier = false;
    int iidCol = -1, knownTotal = -1;
    qint64 lastIid = 0, firstIid = 0;
    QHash<QString, Param> chunkParams;
};

// Binds a value as the layer stores it: date-times as "yyyy-MM-dd HH:mm:ss".
QVariant storageValue(const QVariant& v);

} // namespace db
