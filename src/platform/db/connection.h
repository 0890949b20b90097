#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// A prepared statement kept by its connection for the next run of the same
// text, with what the query layer derives from it once.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    QByteArray sql;
    QStringList paramKeys;               // per parameter: lower-case name without ':' (empty: positional)
    std::vector<const char*> columnTags; // column name and declared type pointers of the last read
    QStringList names;                   // result columns
    QHash<QString, int> index;           // lower-case name -> first column of that name
    std::vector<bool> isDate;            // column declared as a date or time
    quint64 lastUse = 0;
    bool inUse = false;
    bool cached = true;
};

// One keyed SQLCipher database file. The UI thread uses the default
// connection; a worker thread opens its own.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the file with the key and proves the key with one statement.
    // Throws DbError on a missing file, a wrong key or a damaged file.
    // create: allow a new or empty file (the schema tool and the database copies).
    void open(const QString& path, const QString& key, bool create = false);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const QString& path() const { return path_; }
    // The key it was opened with and a number that changes with every open:
    // a worker's own connection follows the program's (Remote).
    const QString& key() const { return key_; }
    quint64 generation() const { return generation_; }
    sqlite3* handle() const { return db_; }
    long long lastInsertRowId() const;
    // No transaction is open.
    bool autocommit() const;

    // Runs one or more statements without parameters (schema scripts, pragmas).
    void exec(const QString& sql);

    // The connection the windows use (the data module's adoacccon).
    static Connection& main();

    // Benchmarks: hears of every connection once it is open and configured (on
    // the thread that opened it), e.g. to time its statements. Empty: none.
    static void setOpenedHook(std::function<void(sqlite3*)> hook);

    // The prepared statement of a text, from a small cache: the same text runs
    // again with new values without being prepared again. The caller binds and
    // steps, then gives it back with release(), which resets it and clears its
    // values so it holds no lock. Throws DbError when the text does not prepare.
    Statement* acquire(const QByteArray& sql);
    void release(Statement* s);
    void clearStatements();

private:
    struct StatementCache;
    sqlite3* db_ = nullptr;
    QString path_;
    QString key_;
    quint64 generation_ = 0;
    std::unique_ptr<StatementCache> statements_;
    bool routed() const;
};

} // namespace db
