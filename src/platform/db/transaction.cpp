#include "transaction.h"

#include "dberror.h"

namespace db {

namespace {
int counter = 0;
}

Transaction::Transaction(Connection& c) : c_(c), name_(QStringLiteral("sp%1").arg(++counter)) {
    c_.exec(QStringLiteral("savepoint ") + name_);
}

Transaction::~Transaction() {
    if (done_) return;
    try {
        c_.exec(QStringLiteral("rollback to ") + name_ + QStringLiteral("; release ") + name_);
    } catch (const DbError&) {
        // The connection is gone; nothing left to undo.
    }
}

void Transaction::commit() {
    c_.exec(QStringLiteral("release ") + name_);
    done_ = true;
}

} // namespace db
