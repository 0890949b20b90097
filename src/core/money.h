#pragma once
// Amounts of money and the balances they move. A balance is only ever moved
// relative to what is stored ("ye=ye+ :t0"), so a sum that overflows would be
// stored as infinity and no later action could bring it back: every relative
// update goes through ExecRelative, and every amount typed is held to
// MaxAmount before anything is written.
#include <QString>
#include <QVariantMap>

namespace db {
class Query;
}

namespace Money {

// The largest amount, in magnitude, that a field of money takes: far beyond
// any fleet's money and far below where sums of such amounts lose their cents.
inline constexpr double MaxAmount = 1e12;

// "<label>超出允许范围（不能大于1000000000000）！" for an amount whose magnitude is above
// MaxAmount (or that is no finite number); empty when it is in range.
QString RangeMessage(double amount, const QString& label);
// The same check at entry: shows the message and returns false when refused.
bool CheckAmount(double amount, const QString& label);

// Runs `sql`, one relative update of balances ("update <table> set a=a+ :x,
// b=b- :y where ..."), on `q` with `values`, after reading what every row it
// reaches would hold: when any new value is not a finite number the update is
// not run and a conversion error (std::invalid_argument) is thrown, so the
// caller's transaction rolls back and its guard shows the message. Returns
// the rows changed.
int ExecRelative(db::Query* q, const QString& sql, const QVariantMap& values);

} // namespace Money
