/*
 * Keeps a save from overwriting what another desk changed since the window got its order. take()
 * and takeLines() hold the snapshot; an action then runs begin(), its checks and writes, and
 * settled(). The columns written and the line check are noted on the way, and they decide which
 * parts of the snapshot settled() renews.
 */
#include "seenorder.h"

#include "platform/db/query.h"

void SeenOrder::clear() {
    row_.clear();
    lines_.clear();
    written_.clear();
    linesChecked_ = false;
}

void SeenOrder::take(const db::Query& row) {
    row_.clear();
    for (int c = 0; c < row.FieldCount(); ++c)
        row_.insert(row.FieldName(c).toLower(), row.Fields(c).Value());
}

void SeenOrder::takeLines(const QString& sql, const QVariantMap& params) {
    lines_.clear();
    lines_.rows(sql, params);
}

QVariant SeenOrder::value(const QString& column) const {
    return row_.value(column.toLower());
}

void SeenOrder::begin() {
    written_.clear();
    linesChecked_ = false;
}

void SeenOrder::expectSame(const Stored::Record& rec, const QStringList& columns) const {
    for (const QString& c : columns)
        if (!Stored::SameValue(rec.value(c), value(c)))
            Stored::refuse(Stored::modifiedMessage());
}

void SeenOrder::expectLines() {
    lines_.expectRowsUnchanged();
    linesChecked_ = true;
}

void SeenOrder::write(Stored::Record& rec, const QString& sql, const QVariantMap& params) {
    Stored::Seen seen;
    for (auto it = row_.cbegin(); it != row_.cend(); ++it)
        seen.keep(it.key(), it.value());
    rec.write(seen, sql, params);
    const Stored::Written w = Stored::WrittenColumns(sql);
    // Several updates in one action may write the same column, which is noted once.
    for (const QString& c : w.compared + w.moved)
        if (!written_.contains(c))
            written_ << c;
}

OrderWrite SeenOrder::writer(Stored::Record& rec) {
    // The function refers to this object and to `rec`, so it must not outlive either.
    return [this, &rec](const QString& sql, const QVariantMap& params) { write(rec, sql, params); };
}

SeenOrder SeenOrder::settled(Stored::Record& rec) const {
    // Working on a copy leaves the window's snapshot untouched if the action does not commit.
    SeenOrder next = *this;
    next.written_.clear();
    next.linesChecked_ = false;
    rec.load();
    for (const QString& c : written_)
        if (rec.has(c))
            next.row_.insert(c, rec.value(c));
    // Lines are what the window has seen only where this action compared them
    // before replacing or removing them.
    if (linesChecked_)
        next.lines_ = rec.seenNow(lines_);
    return next;
}
