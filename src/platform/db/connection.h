#pragma once
#include <QString>

struct sqlite3;

namespace db {

// One keyed SQLCipher database file. The UI thread uses the default
// connection; a worker thread opens its own.
class Connection {
public:
    Connection() = default;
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
    sqlite3* handle() const { return db_; }
    long long lastInsertRowId() const;

    // Runs one or more statements without parameters (schema scripts, pragmas).
    void exec(const QString& sql);

    // The connection the windows use (the data module's adoacccon).
    static Connection& main();

private:
    sqlite3* db_ = nullptr;
    QString path_;
};

} // namespace db
