/*
 * Bounds typed amounts and tries balance updates out before running them. The amount check returns
 * a message or nothing, and its interactive form shows that message. A relative update is
 * rewritten as a select over the same rows with the same bound values, and the update itself runs
 * only when that select yields no infinite or NaN result. Reading and writing are two statements,
 * so the caller's transaction has to span both.
 */
#include "money.h"

#include "platform/db/query.h"
#include "platform/ui/prompt.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace Money {

QString RangeMessage(double amount, const QString& label) {
    // The bound itself is accepted: 1e12 and -1e12 both pass.
    if (std::isfinite(amount) && std::fabs(amount) <= MaxAmount)
        return {};
    return label + u"超出允许范围（不能大于1000000000000）！"_s;
}

bool CheckAmount(double amount, const QString& label) {
    const QString m = RangeMessage(amount, label);
    if (m.isEmpty())
        return true;
    Prompt::ShowMessage(m);
    return false;
}

namespace {
// The assignments of a set clause, split at the commas outside parentheses.
QStringList Assignments(const QString& set) {
    // "a=a+ :x,b=round(b- :y,2)" gives two parts, because the second comma sits at depth 1.
    QStringList out;
    int depth = 0, start = 0;
    for (int i = 0; i < set.size(); ++i) {
        const QChar c = set[i];
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (c == u',' && depth == 0) {
            out << set.mid(start, i - start);
            start = i + 1;
        }
    }
    out << set.mid(start);
    return out;
}
} // namespace

int ExecRelative(db::Query* q, const QString& sql, const QVariantMap& values) {
    // The program's own statements only: table, assignments and condition.
    static const QRegularExpression form(uR"(^\s*update\s+(\w+)\s+set\s+(.*?)\s+where\s+(.*)$)"_s,
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    const auto m = form.match(sql);
    if (!m.hasMatch())
        throw std::logic_error("not a relative update: " + sql.toStdString());
    // "update t set ye=ye+ :t0 where iid= :k" is checked as "select ye+ :t0 from t where iid= :k".
    QStringList exprs;
    for (const QString& a : Assignments(m.captured(2))) {
        const int eq = a.indexOf(u'=');
        if (eq < 0)
            throw std::logic_error("not an assignment: " + a.toStdString());
        exprs << a.mid(eq + 1);
    }
    db::Query check;
    check.OpenWith(u"select "_s + exprs.join(u","_s) + u" from "_s + m.captured(1) + u" where "_s + m.captured(3),
                   values);
    for (check.First(); !check.Eof(); check.Next())
        for (int c = 0; c < check.FieldCount(); ++c) {
            const db::Field f = check.Fields(c);
            // A null result is let through; only infinity and NaN stop the update.
            if (!f.IsNull() && !std::isfinite(f.AsFloat()))
                throw std::invalid_argument(
                    u"余额超出允许范围：计算结果不是有效的数字，未作任何修改！"_s.toStdString());
        }
    check.Close();
    return q->ExecWith(sql, values);
}

} // namespace Money
