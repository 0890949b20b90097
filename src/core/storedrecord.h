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
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <utility>
#include <vector>

namespace Stored {

// Thrown inside the action to end it: the transaction rolls back and the
// message is shown once the write lock is released.
struct Refused {
    QString message;
};
[[noreturn]] void refuse(const QString& message);

// The refusal for a record that is gone: "该记录已不存在，不能<verb>！".
QString goneMessage(const QString& verb);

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

private:
    QString table_;
    qint64 iid_;
    QString verb_;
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

// The same for an action on several records at once (a delete of the rows of
// one document): every record is read before `work` runs.
bool ActOnAll(std::vector<Record>& recs, const std::function<void(std::vector<Record>&)>& work);

// The message a state change gives: "<what>，请刷新后再操作！".
QString changedMessage(const QString& what);

} // namespace Stored
