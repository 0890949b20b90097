/*
 * Compares the amounts stored with each debt in x_khqkmxb with the repayments in x_hkb and
 * collects a text for each mismatch. One pass goes from the debts to the sum of their repayments,
 * a second from the repayments back to their debts. It only reads the database. One debt can yield
 * several texts, since the loop goes on after a violation.
 */
#include "debt_invariants.h"

#include "platform/db/query.h"

#include <cmath>

QStringList CheckDebtBalances() {
    QStringList out;
    db::Query q;
    // A test may stand for an older database without the register.
    q.SQL.Add(QStringLiteral("select count(*) from sqlite_master where type='table' and name in ('x_khqkmxb','x_hkb')"));
    q.Open();
    // With just one of the two tables present the list also comes back empty, because the
    // statements below name both.
    if (q.Fields(0).AsInteger() != 2) return out;
    q.Close();
    q.SQL.Clear();
    q.SQL.Add(QStringLiteral("select d.zddh, d.qkje, d.yhkje, d.whkje,"
                             " (select total(h.hkje) from x_hkb h where h.qkdh = d.zddh) as repaid,"
                             " (select count(*) from x_hkb h where h.qkdh = d.zddh and h.hkje is null) as nulls"
                             " from x_khqkmxb d order by d.iid"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const QString no = q.FieldByName(QStringLiteral("zddh")).AsString();
        for (const char* f : {"qkje", "yhkje", "whkje"})
            if (q.FieldByName(QLatin1String(f)).IsNull())
                out << QStringLiteral("debt %1: %2 is NULL").arg(no, QLatin1String(f));
        if (q.FieldByName(QStringLiteral("nulls")).AsInteger() > 0)
            out << QStringLiteral("debt %1: a repayment without an amount").arg(no);
        const double debt = q.FieldByName(QStringLiteral("qkje")).AsFloat();
        const double repaidStored = q.FieldByName(QStringLiteral("yhkje")).AsFloat();
        const double open = q.FieldByName(QStringLiteral("whkje")).AsFloat();
        const double repaid = q.FieldByName(QStringLiteral("repaid")).AsFloat();
        for (double v : {debt, repaidStored, open})
            if (!std::isfinite(v))
                out << QStringLiteral("debt %1: an amount is not finite").arg(no);
        // Differences up to 0.005 pass, since sums of doubles need not be exact: repayments of 10
        // and 20 accept a yhkje of 30, while 25 is reported.
        if (std::abs(repaidStored - repaid) > 0.005)
            out << QStringLiteral("debt %1: yhkje %2 but its repayments sum to %3")
                       .arg(no)
                       .arg(repaidStored)
                       .arg(repaid);
        // Measured against the stored yhkje, not the repayment sum, so a wrong yhkje that whkje
        // agrees with is reported once, above, and not again here.
        if (std::abs(open - (debt - repaidStored)) > 0.005)
            out << QStringLiteral("debt %1: whkje %2 but qkje - yhkje is %3")
                       .arg(no)
                       .arg(open)
                       .arg(debt - repaidStored);
    }
    q.Close();
    q.SQL.Clear();
    // The loop over the debts cannot see a repayment whose qkdh matches no zddh, so these are
    // searched from the x_hkb side.
    q.SQL.Add(QStringLiteral("select h.zddh, h.qkdh from x_hkb h where not exists"
                             " (select 1 from x_khqkmxb d where d.zddh = h.qkdh) order by h.iid"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        out << QStringLiteral("repayment %1: its debt %2 is not stored")
                   .arg(q.FieldByName(QStringLiteral("zddh")).AsString(),
                        q.FieldByName(QStringLiteral("qkdh")).AsString());
    q.Close();
    return out;
}

// Part of the shared check the test environment runs after every test.
#include "invariants.h"
static Invariants::Add debtBalanceCheck("debt-balance", [] { return CheckDebtBalances(); });
