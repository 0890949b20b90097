#pragma once
#include "connection.h"

namespace db {

// Statements of one handler either all land or none: rolls back unless
// commit() was called. Nests through savepoints.
class Transaction {
public:
    explicit Transaction(Connection& c = Connection::main());
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& c_;
    QString name_;
    bool done_ = false;
};

} // namespace db
