#pragma once
// What a repair window got of its order, for the saves that write it.
#include "core/storedrecord.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>

namespace db {
class Query;
}

// How a save writes the row of its repair order: through SeenOrder::write on
// the order as stored now, or (empty) as it stands, for an order the window
// never showed.
using OrderWrite = std::function<void(const QString& sql, const QVariantMap& params)>;
// A repair order as a window got it: every cell of its row (the list's row, or
// the stored row when the window was opened on the order's number), compared
// with what is stored wherever a save writes that column, and the order's lines,
// compared by the saves that replace or remove them. A save of the window's own
// is what the window has seen afterwards: the columns it wrote take their stored
// value, the lines it replaced are read again; a column it did not write keeps
// the value the window got, so another desk's change of it still refuses a
// later save that writes it.
class SeenOrder {
public:
    void clear();
    // Every cell of `row`.
    void take(const db::Query& row);
    // The rows `sql` selects now: the order's lines as the window got them.
    void takeLines(const QString& sql, const QVariantMap& params);
    bool has() const { return !row_.isEmpty(); }
    // A cell as the window got it (null when it has none).
    QVariant value(const QString& column) const;

    // Within one action on the order (Stored::Act), in this order: begin(), the
    // checks and writes, then settled(), whose result becomes the window's once
    // the action has committed.
    void begin();
    // Refuses with Stored::modifiedMessage() when a stored column of `columns`
    // is no longer the one the window got (the order the action depends on).
    void expectSame(const Stored::Record& rec, const QStringList& columns) const;
    // Refuses when the order's lines are no longer those the window got.
    void expectLines();
    // Runs update `sql` of the order `rec` after comparing every column it
    // writes with the cell the window got.
    void write(Stored::Record& rec, const QString& sql, const QVariantMap& params);
    OrderWrite writer(Stored::Record& rec);
    // What the window has seen once this action commits.
    SeenOrder settled(Stored::Record& rec) const;

private:
    QVariantMap row_;     // lower-case column -> value as the window got it
    Stored::Seen lines_;  // the order's lines as the window got them
    QStringList written_; // columns this action wrote
    bool linesChecked_ = false;
};
