#include "transaction.h"

#include "dberror.h"

#include <sqlite3.h>

namespace db {

namespace {
int counter = 0;
}

Transaction::Transaction(Connection& c) : Transaction(Deferred, c) {}

Transaction::Transaction(Mode mode, Connection& c) : c_(c) {
    if (mode == Immediate && c_.handle() && c_.autocommit()) {
        c_.exec(QStringLiteral("begin immediate"));
        return;
    }
    outer_ = c_.handle() && c_.autocommit();
    name_ = QStringLiteral("sp%1").arg(++counter);
    c_.exec(QStringLiteral("savepoint ") + name_);
}

Transaction::~Transaction() {
    if (done_)
        return;
    try {
        // The outermost one ends the transaction: releasing its savepoint after
        // rolling back to it is a commit, which another program's read lock can
        // refuse, leaving the connection inside a transaction that swallows every
        // later write as a savepoint that never commits.
        if (name_.isEmpty() || outer_)
            c_.exec(QStringLiteral("rollback"));
        else
            c_.exec(QStringLiteral("rollback to ") + name_ + QStringLiteral("; release ") + name_);
    } catch (const DbError&) {
        // The connection is gone; nothing left to undo.
    }
}

void Transaction::commit() {
    c_.exec(name_.isEmpty() ? QStringLiteral("commit") : QStringLiteral("release ") + name_);
    done_ = true;
}

} // namespace db
