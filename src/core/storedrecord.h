#pragma once
// Several workstations share one database file, so a list a window shows may be
// minutes old. Every action on a stored record (save of a change, delete,
// approval, cancel, return, pick-up, cost change, reversal) runs through
// Stored::Act: one write-locked transaction that first reads the record again by
// its integer key (with its document number where the window found it by
// number), refuses when the record is gone or the state the action depends on
// has changed, and hands the handler what is stored now, so that every amount,
// item, plate and state it moves or reverses comes from the record, never from
// the list row or the dialog's first reading.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <utility>
#include <vector>

namespace db {
class Query;
}

namespace Stored {

// Thrown inside the action to end it: the transaction rolls back and the
// message is shown once the write lock is released.
struct Refused {
    QString message;
};
[[noreturn]] void refuse(const QString& message);

// The refusal for a record that is gone: "该记录已不存在，不能<verb>！".
QString goneMessage(const QString& verb);

// The refusal for a record another workstation changed since the form was
// filled: "该记录已被其他工作站修改，请刷新后再操作！".
QString modifiedMessage();

// What a change window's form was filled from: the record's stored values of
// the columns it writes or whose value its write depends on, and the rows
// hung on the record that it shows and may replace (a photo). The save
// compares them, under the write lock, with what is stored now.
class Seen {
public:
    // The value of `column` as the form got it (a list row's cell): compared at
    // the save whether the save writes it or only depends on it.
    void set(const QString& column, const QVariant& value);
    // The columns of `row` (a list's current row) that it has; others are skipped.
    void take(const db::Query& row, const QStringList& columns);
    // Every cell of `row`, the record as the window got it: a column the save
    // writes is compared with its cell here (also one the window fills by hand,
    // a date and its time picker, an amount), the others are not.
    void keepRow(const db::Query& row);
    // The same for one cell.
    void keep(const QString& column, const QVariant& value);
    // The rows `sql` selects now (read when the form is filled); compared again
    // row by row and cell by cell at the save.
    void rows(const QString& sql, const QVariantMap& params);
    // Refuses with modifiedMessage() when the rows read by rows() are no longer
    // as they were (a window acting on rows without a record of its own).
    void expectRowsUnchanged() const;
    void clear();
    bool has(const QString& column) const {
        return values_.contains(column.toLower()) || row_.contains(column.toLower());
    }
    bool isEmpty() const { return values_.isEmpty() && row_.isEmpty() && rows_.empty(); }
    const QVariantMap& values() const { return values_; }

private:
    friend class Record;
    QVariantMap values_; // lower-case column -> value, always compared
    QVariantMap row_;    // lower-case column -> value, compared when written
    QVariant seenValue(const QString& lowerColumn) const;
    struct Rows {
        QString sql;
        QVariantMap params;
        QByteArray content;
    };
    std::vector<Rows> rows_;
};

// The columns an "update <table> set ... where ..." statement writes, lower-case:
// `compared` those it sets to a value of the window's (what the operator saw or
// typed), `moved` those it sets relative to their stored value ("Dqye=Dqye+:je",
// a balance), which another workstation may move meanwhile without harm.
struct Written {
    QString table;
    QStringList compared, moved;
};
Written WrittenColumns(const QString& updateSql);

// A save that writes a column its window never took into its Seen is a fault of
// the window: the column could undo another workstation's change unseen. The
// program reports it here (tests fail on it; the program itself warns and writes
// the column as before).
using UnseenHook = std::function<void(const QString& table, const QString& column)>;
void setUnseenHook(UnseenHook hook);

// The cells of the rows `sql` selects, as one comparable text.
QByteArray RowsContent(const QString& sql, const QVariantMap& params);
// Stored values compare as the database holds them: numbers by value, an
// empty text like no value, everything else by its text.
bool SameValue(const QVariant& a, const QVariant& b);

class Record {
public:
    // verb: what the action does, as the refusal names it ("修改", "删除",
    // "审批", "回车登记", "取车" ...).
    Record(QString table, qint64 iid, QString verb);
    // A record of a table without an integer key, found by a column whose value
    // names exactly one record (a unique code), never by SQLite's rowid.
    static Record byKey(QString table, const QString& keyColumn, const QVariant& key, QString verb);
    // The record must also still carry this value (its document number, the
    // name the window found it by): a number issued to another record does not
    // make it the same record.
    Record& by(const QString& column, const QVariant& value);
    // The refusal when the record is gone, where the window has its own words.
    Record& goneSays(const QString& message);

    // Reads the record under the lock; throws Refused when it is gone.
    void load();

    qint64 iid() const { return iid_; }
    const QString& table() const { return table_; }
    bool has(const QString& column) const;
    QVariant value(const QString& column) const; // stored value, by column name in any case
    QString text(const QString& column) const;
    double number(const QString& column) const;

    // Refuses with `message` when the stored text of `column` is not `expected`
    // (after trimming): the state the action depends on changed meanwhile.
    void expect(const QString& column, const QString& expected, const QString& message) const;
    // Refuses with `message` when the stored text of `column` is one of `states`.
    void refuseWhen(const QString& column, const QStringList& states, const QString& message) const;
    // Refuses with modifiedMessage() when a value the form was filled from is
    // no longer the stored one, or a row it showed changed: another
    // workstation's change would otherwise be undone by this save.
    void expectUnchanged(const Seen& seen) const;
    // The same for the columns `sql` (an update of this record) writes: each must
    // be one the window saw (or moved relative to its stored value, or listed in
    // `notCompared` as shown only) and still be stored as seen. The rows the
    // window showed are compared as well.
    void expectUnchangedFor(const Seen& seen, const QString& sql, const QStringList& notCompared = {}) const;
    // Only the columns `sql` writes (expectUnchangedFor without the rest).
    void expectWritten(const Seen& seen, const QString& sql, const QStringList& notCompared = {}) const;
    // expectUnchangedFor(), then runs `sql` with `params`: the write of a change
    // saved from a form, a cell or a line.
    void write(const Seen& seen, const QString& sql, const QVariantMap& params, const QStringList& notCompared = {});
    // What is stored now for the columns and rows `seen` holds, read again (after
    // the window's own write): what the window has seen once the action commits.
    Seen seenNow(const Seen& seen);

private:
    QString table_;
    qint64 iid_;
    QString verb_;
    QString gone_;
    QString keyColumn_ = QStringLiteral("iid");
    QVariant key_;
    std::vector<std::pair<QString, QVariant>> by_;
    QVariantMap values_; // lower-case column -> value
};

// Runs `work` on the stored record in one write-locked transaction. True when
// it committed. False when the record was gone or `work` refused (the message
// is shown, nothing is written) or a database or conversion error occurred
// (the error box is shown, everything rolled back).
bool Act(Record& rec, const std::function<void(Record&)>& work);

// A change saved from a form, a cell or a line: Act() on the stored record,
// whose writes go through Record::write(seen, ...) so that another workstation's
// change since `seen` was filled refuses the save. Once it has committed, what
// is stored is what the window has seen: a window that stays open takes its
// own next save.
// Every update of the record's table run inside `work` (by the window's own
// statements or the kit's) is compared so; `notCompared`: columns shown only.
bool Change(Record& rec, Seen& seen, const std::function<void(Record&)>& work, const QStringList& notCompared = {});

// The same for an action on several records at once (a delete of the rows of
// one document): every record is read before `work` runs.
bool ActOnAll(std::vector<Record>& recs, const std::function<void(std::vector<Record>&)>& work);

// The same for an action whose stored state is not one keyed record (a
// one-row settings table): `work` reads what it depends on and refuses.
bool Locked(const std::function<void()>& work);

// The message a state change gives: "<what>，请刷新后再操作！".
QString changedMessage(const QString& what);

} // namespace Stored
