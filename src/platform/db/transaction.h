#pragma once
#include "connection.h"

namespace db {

// Statements of one handler either all land or none: rolls back unless
// commit() was called. Nests through savepoints.
class Transaction {
public:
    // Immediate: the outermost transaction takes the database's write lock at
    // once, so that what a handler tests before writing cannot be changed by
    // another program on the same file until it commits (a second one waits,
    // then sees the first one's writes). Nested in a running transaction it is
    // a savepoint of that one.
    enum Mode { Deferred, Immediate };

    explicit Transaction(Connection& c = Connection::main());
    explicit Transaction(Mode mode, Connection& c = Connection::main());
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& c_;
    QString name_;       // savepoint; empty for an immediate outermost transaction
    bool outer_ = false; // the savepoint began the connection's transaction
    bool done_ = false;
};

} // namespace db
