/*
 * Lets a window change a stored record only while the record still holds what the window showed. A
 * Seen collects the shown values and the content of related rows; a Record reads its row again
 * inside a transaction and compares. A mismatch throws Refused, which skips the commit and becomes
 * a message in run. During Change a thread-local guard also holds updates of the record's table to
 * the Seen, and after a successful commit the Seen is renewed, so the same window can save again.
 */
#include "storedrecord.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringList>
#include <cstdio>

namespace Stored {

void refuse(const QString& message) {
    throw Refused{message};
}

QString goneMessage(const QString& verb) {
    return QStringLiteral("该记录已不存在，不能") + verb + QStringLiteral("！");
}

QString modifiedMessage() {
    return QStringLiteral("该记录已被其他工作站修改，请刷新后再操作！");
}

// Null, empty text and empty bytes are one and the same "nothing", but 0 is a value: null against
// 0 differs. The order of the tests matters, since each later one relies on both sides being
// filled.
bool SameValue(const QVariant& a, const QVariant& b) {
    const auto empty = [](const QVariant& v) {
        return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()) ||
               (v.typeId() == QMetaType::QByteArray && v.toByteArray().isEmpty());
    };
    if (empty(a) || empty(b))
        return empty(a) && empty(b);
    const auto numeric = [](const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return true;
        default:
            return false;
        }
    };
    // One numeric side is enough: 5 equals the text "5.0". When a side does not convert, the
    // comparison falls through to the ones below.
    if (numeric(a) || numeric(b)) {
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        if (okA && okB)
            return x == y;
    }
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime)
        return a.toDateTime() == b.toDateTime();
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    return a.toString() == b.toString();
}

// Sorts the columns an update sets by whether their new value builds on the old one. "update t set
// ye=ye+ :t0, bz= :b where iid= :k" gives table t, ye as moved and bz as compared. For any other
// statement the table stays empty.
Written WrittenColumns(const QString& updateSql) {
    Written w;
    static const QRegularExpression head(QStringLiteral(R"(^\s*update\s+(\w+)\s+set\s)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = head.match(updateSql);
    if (!m.hasMatch())
        return w;
    w.table = m.captured(1).toLower();
    // The assignments run to the first "where" outside brackets and quotes.
    const QString rest = updateSql.mid(m.capturedEnd());
    QStringList parts;
    QString cur;
    int depth = 0;
    bool quoted = false;
    for (int i = 0; i < rest.size(); ++i) {
        const QChar c = rest.at(i);
        // A doubled quote inside a literal toggles twice and so leaves the state as it was.
        if (c == u'\'')
            quoted = !quoted;
        // The comma in "round(x,2)" does not split. The "where" must stand as a word: a letter or
        // digit beside it, as in "whereabouts", does not end the clause.
        if (!quoted) {
            if (c == u'(')
                ++depth;
            else if (c == u')')
                --depth;
            else if (depth == 0 && c == u',') {
                parts << cur;
                cur.clear();
                continue;
            } else if (depth == 0 && rest.mid(i, 5).compare(QLatin1String("where"), Qt::CaseInsensitive) == 0 &&
                       (i == 0 || !rest.at(i - 1).isLetterOrNumber()) &&
                       (i + 5 >= rest.size() || !rest.at(i + 5).isLetterOrNumber()))
                break;
        }
        cur += c;
    }
    parts << cur;
    for (const QString& part : parts) {
        // The first "=" ends the column name; later ones belong to the expression.
        const int eq = part.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString column = part.left(eq).trimmed().toLower();
        if (column.isEmpty())
            continue;
        // The character before the name may not be ":" or part of a word, so "ye= :ye" counts as
        // compared: the parameter is not a use of the column.
        const QRegularExpression self(QStringLiteral("(^|[^:\\w])") + QRegularExpression::escape(column) +
                                          QStringLiteral("\\b"),
                                      QRegularExpression::CaseInsensitiveOption);
        (self.match(part.mid(eq + 1)).hasMatch() ? w.moved : w.compared) << column;
    }
    return w;
}

namespace {
UnseenHook& unseenHook() {
    static UnseenHook h;
    return h;
}
} // namespace

void setUnseenHook(UnseenHook hook) {
    // With an empty hook, expectWritten reports to stderr instead.
    unseenHook() = std::move(hook);
}

// Flattens a result into bytes that can be compared. Fields are written in hex, so the marks "-",
// "|" and the line break cannot occur in them, and null stays distinct from an empty value: the
// byte 0x41 followed by a null gives "41|-|". The order of the rows counts as content.
QByteArray RowsContent(const QString& sql, const QVariantMap& params) {
    db::Query q;
    q.OpenWith(sql, params);
    QByteArray out;
    for (q.First(); !q.Eof(); q.Next()) {
        for (int c = 0; c < q.FieldCount(); ++c) {
            const db::Field f = q.Fields(c);
            out += f.IsNull() ? QByteArray("-") : f.AsBytes().toHex();
            out += '|';
        }
        out += '\n';
    }
    return out;
}

void Seen::set(const QString& column, const QVariant& value) {
    values_.insert(column.toLower(), value);
}

void Seen::take(const db::Query& row, const QStringList& columns) {
    // Columns the row lacks are skipped, so one list of names can serve different queries.
    for (const QString& c : columns)
        if (row.hasField(c))
            set(c, row.FieldByName(c).Value());
}

void Seen::keepRow(const db::Query& row) {
    for (int c = 0; c < row.FieldCount(); ++c)
        keep(row.FieldName(c), row.Fields(c).Value());
}

// Kept values are a fallback for written columns. expectUnchanged does not compare them, so a
// change by someone else to a column this save leaves alone does not refuse it.
void Seen::keep(const QString& column, const QVariant& value) {
    row_.insert(column.toLower(), value);
}

QVariant Seen::seenValue(const QString& lowerColumn) const {
    const auto v = values_.constFind(lowerColumn);
    // A value given through set wins over the kept row; with neither, the result is an invalid
    // QVariant.
    return v != values_.cend() ? *v : row_.value(lowerColumn);
}

void Seen::rows(const QString& sql, const QVariantMap& params) {
    // The query runs at once, so the call belongs where the window reads the rows it shows.
    rows_.push_back({sql, params, RowsContent(sql, params)});
}

void Seen::expectRowsUnchanged() const {
    // Rows added, removed or reordered are refused just like edited ones.
    for (const Rows& r : rows_)
        if (RowsContent(r.sql, r.params) != r.content)
            refuse(modifiedMessage());
}

void Seen::clear() {
    values_.clear();
    row_.clear();
    rows_.clear();
}

QString changedMessage(const QString& what) {
    return what + QStringLiteral("，请刷新后再操作！");
}

Record::Record(QString table, qint64 iid, QString verb) : table_(std::move(table)), iid_(iid), verb_(std::move(verb)) {}

Record Record::byKey(QString table, const QString& keyColumn, const QVariant& key, QString verb) {
    // The iid stays 0 because load tests the key instead when the key column is another one.
    Record r(std::move(table), 0, std::move(verb));
    r.keyColumn_ = keyColumn;
    r.key_ = key;
    return r;
}

Record& Record::by(const QString& column, const QVariant& value) {
    // Each call adds a further condition to the query in load; all of them must hold.
    by_.emplace_back(column, value);
    return *this;
}

Record& Record::goneSays(const QString& message) {
    gone_ = message;
    return *this;
}

void Record::load() {
    // Cleared first, so a refused load leaves no values of an earlier one behind.
    values_.clear();
    const QString gone = gone_.isEmpty() ? goneMessage(verb_) : gone_;
    const bool byIid = keyColumn_ == QLatin1String("iid");
    // An iid of 0 or less, or an empty key, names no stored row and is refused without a query.
    if (byIid ? iid_ <= 0 : (key_.isNull() || key_.toString().isEmpty()))
        refuse(gone);
    // Table and column names come from the program's own text, never from input.
    QString sql =
        QStringLiteral("select * from ") + table_ + QStringLiteral(" where ") + keyColumn_ + QStringLiteral("= :key");
    QVariantMap params{{QStringLiteral("key"), byIid ? QVariant(iid_) : key_}};
    int n = 0;
    for (const auto& [column, value] : by_) {
        // The names k0, k1 and so on cannot collide with the parameter "key".
        const QString p = QStringLiteral("k%1").arg(n++);
        // "is": a record whose number is empty (null) is still found by it.
        sql += QStringLiteral(" and ") + column + QStringLiteral(" is :") + p;
        params.insert(p, value);
    }
    db::Query q;
    q.OpenWith(sql, params);
    if (q.IsEmpty())
        refuse(gone);
    // Names are stored in lower case, and has and value lower theirs too, so callers may write
    // them in any case.
    for (int c = 0; c < q.FieldCount(); ++c)
        values_.insert(q.FieldName(c).toLower(), q.Fields(c).Value());
}

bool Record::has(const QString& column) const {
    return values_.contains(column.toLower());
}

QVariant Record::value(const QString& column) const {
    const auto it = values_.constFind(column.toLower());
    // A wrong column name is a programming error, not a refusal: it passes the catch for Refused
    // in run and is left to Prompt::Guarded.
    if (it == values_.cend())
        throw std::logic_error(("no column " + column + " in " + table_).toStdString());
    return *it;
}

QString Record::text(const QString& column) const {
    const QVariant v = value(column);
    return v.isNull() ? QString() : v.toString();
}

double Record::number(const QString& column) const {
    const QVariant v = value(column);
    return v.isNull() ? 0.0 : v.toDouble();
}

void Record::expect(const QString& column, const QString& expected, const QString& message) const {
    // Blanks at either end do not count, and a null state equals an empty one.
    if (text(column).trimmed() != expected.trimmed())
        refuse(message);
}

void Record::refuseWhen(const QString& column, const QStringList& states, const QString& message) const {
    if (states.contains(text(column).trimmed()))
        refuse(message);
}

void Record::expectUnchanged(const Seen& seen) const {
    // Needs load to have run: without stored values each column is taken for one the table lacks
    // and skipped.
    for (auto it = seen.values_.cbegin(); it != seen.values_.cend(); ++it) {
        const auto stored = values_.constFind(it.key());
        // A column the table lacks (a list's computed one) is no stored value.
        if (stored != values_.cend() && !SameValue(*stored, it.value()))
            refuse(modifiedMessage());
    }
    seen.expectRowsUnchanged();
}

void Record::expectUnchangedFor(const Seen& seen, const QString& sql, const QStringList& notCompared) const {
    expectUnchanged(seen);
    expectWritten(seen, sql, notCompared);
}

void Record::expectWritten(const Seen& seen, const QString& sql, const QStringList& notCompared) const {
    // Moved columns are not checked, since a relative update builds on whatever is stored now and
    // loses nobody's change.
    const Written w = WrittenColumns(sql);
    // Updates of other tables pass, as do statements that are no update, whose table is empty.
    if (w.table != table_.toLower())
        return;
    for (const QString& c : w.compared) {
        if (c == keyColumn_.toLower() && !seen.has(c))
            continue; // the key it is found by
        if (notCompared.contains(c, Qt::CaseInsensitive))
            continue;
        if (!seen.has(c)) {
            // A written column the window never recorded is reported but does not stop the save.
            if (unseenHook())
                unseenHook()(table_, c);
            else
                std::fprintf(stderr, "marvolt: %s.%s is written without the value the window showed\n",
                             qPrintable(table_), qPrintable(c));
            continue;
        }
        const auto stored = values_.constFind(c);
        // A column the table lacks (a list's computed one) is no stored value.
        if (stored != values_.cend() && !SameValue(*stored, seen.seenValue(c)))
            refuse(modifiedMessage());
    }
}

void Record::write(const Seen& seen, const QString& sql, const QVariantMap& params, const QStringList& notCompared) {
    // The checks come before the statement, so a refusal leaves the row as it was.
    expectUnchangedFor(seen, sql, notCompared);
    db::Query q;
    q.ExecWith(sql, params);
}

Seen Record::seenNow(const Seen& seen) {
    // Reads the row after the work, inside the same transaction, so the new Seen holds what was
    // really stored. If the work deleted the row or changed the key it is found by, load refuses
    // here and the change is not committed.
    load();
    Seen now;
    for (auto it = seen.values_.cbegin(); it != seen.values_.cend(); ++it) {
        const auto stored = values_.constFind(it.key());
        // A column the table lacks keeps the window's value.
        now.values_.insert(it.key(), stored != values_.cend() ? *stored : it.value());
    }
    for (auto it = seen.row_.cbegin(); it != seen.row_.cend(); ++it) {
        const auto stored = values_.constFind(it.key());
        now.row_.insert(it.key(), stored != values_.cend() ? *stored : it.value());
    }
    for (const Seen::Rows& r : seen.rows_)
        now.rows_.push_back({r.sql, r.params, RowsContent(r.sql, r.params)});
    return now;
}

namespace {
bool run(const std::function<void()>& body) {
    QString refusal;
    // Refused is caught inside the guarded call, so Prompt::Guarded sees a normal return. The
    // message appears only after the body has ended and its transaction object is gone, so the
    // transaction does not stay open while the user reads.
    const bool ok = Prompt::Guarded([&] {
        try {
            body();
        } catch (const Refused& r) {
            refusal = r.message;
        }
    });
    if (!refusal.isEmpty()) {
        Prompt::ShowMessage(refusal);
        return false;
    }
    return ok;
}
} // namespace

bool Act(Record& rec, const std::function<void(Record&)>& work) {
    return run([&] {
        // Opened before the load, so that the checks, the writes and the commit share one
        // transaction. An exception from the work skips the commit.
        db::Transaction t(db::Transaction::Immediate);
        rec.load();
        work(rec);
        t.commit();
    });
}

namespace {
// The change running on this thread: every update of its record's table that
// runs inside it is held to what the window saw, whichever code runs it.
struct Guard {
    // Both pointers are borrowed from the running Change; the guard lives on its stack.
    Record* rec;
    const Seen* seen;
    QStringList notCompared;
};
// Null while no change runs on this thread, which makes the callback below do nothing.
thread_local Guard* guarding = nullptr;

void installGuard() {
    // The static registers the callback once for the process, on the first Change; later calls
    // find it in place.
    static const bool once = [] {
        db::Query::setExecGuard([](const QString& sql) {
            if (guarding)
                guarding->rec->expectWritten(*guarding->seen, sql, guarding->notCompared);
        });
        return true;
    }();
    (void)once;
}
} // namespace

// Runs the work as Act does, with the record first compared to the Seen and then guarded statement
// by statement. Columns in notCompared may be overwritten whatever the window showed; this exempts
// them only from the check of written columns, not from expectUnchanged.
bool Change(Record& rec, Seen& seen, const std::function<void(Record&)>& work, const QStringList& notCompared) {
    installGuard();
    Seen next;
    const bool ok = Act(rec, [&](Record& r) {
        Guard g{&r, &seen, notCompared};
        // The previous guard is remembered, so a Change started inside another one on the same
        // thread gives the outer guard back, also when an exception leaves the work.
        Guard* outer = guarding;
        guarding = &g;
        const auto restore = qScopeGuard([outer] { guarding = outer; });
        r.expectUnchanged(seen);
        work(r);
        guarding = outer;
        next = r.seenNow(seen);
    });
    // The caller's Seen is replaced only after the commit has succeeded; after a failure it still
    // describes what the window shows.
    if (ok)
        seen = std::move(next);
    return ok;
}

bool ActOnAll(std::vector<Record>& recs, const std::function<void(std::vector<Record>&)>& work) {
    return run([&] {
        db::Transaction t(db::Transaction::Immediate);
        // All records are loaded before any work starts, so one that is gone refuses the whole
        // batch. Comparing them with what was seen is left to the work.
        for (Record& r : recs)
            r.load();
        work(recs);
        t.commit();
    });
}

bool Locked(const std::function<void()>& work) {
    return run([&] {
        // The same frame for work without a Record: a Refused thrown inside still skips the commit
        // and shows its message.
        db::Transaction t(db::Transaction::Immediate);
        work();
        t.commit();
    });
}

} // namespace Stored
