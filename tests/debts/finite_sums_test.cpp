// Debt sums stay finite: a debt or repayment beyond any sum of money is
// refused at entry, and the relative update of a debt's repaid and open sums
// writes nothing when a result would not be a number.
#include "fixtures.h"

#include "core/money.h"
#include "platform/db/query.h"

#include <limits>
#include <stdexcept>

using namespace DebtFixture;

class DebtFiniteSumsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Clock::unpin(); }

    // Two repayments of 1e308 would make the debt's sums infinite: both are
    // refused with the message, nothing is booked, the sums stay.
    void hugeRepaymentsAreRefused() {
        TestEnv env;
        Arrange(env);
        TFormkhqkcx* w = OpenDebts();
        const QStringList nos = AddDebts(env, w, {{u"王五"_s, u"100"_s}});
        QCOMPARE(nos.size(), 1);
        for (int i = 0; i < 2; ++i) {
            env.prompts.clear();
            Repay(env, w, 0, u"1e308"_s);
            QCOMPARE(env.prompts.texts(), QStringList{u"还款金额超出允许范围（不能大于1000000000000）！"_s});
        }
        QCOMPARE(env.count(u"x_hkb"_s), 0);
        QCOMPARE(Num(env, "yhkje", nos[0]), 0.0);
        QCOMPARE(Num(env, "whkje", nos[0]), 100.0);
        // A debt above the bound is refused at entry as well.
        env.prompts.clear();
        QCOMPARE(AddDebts(env, w, {{u"赵六"_s, u"2e12"_s}}), QStringList());
        QVERIFY(env.prompts.texts().contains(u"欠款金额超出允许范围（不能大于1000000000000）！"_s));
        QCOMPARE(env.count(u"x_khqkmxb"_s), 1);
        CHECK_DEBT_REGISTER(env);
        CloseWindow(w);
    }

    // Both sums of the repayment's update are checked: one that would
    // overflow stops the whole update.
    void relativeUpdateChecksEverySum() {
        TestEnv env;
        Arrange(env);
        const double max = std::numeric_limits<double>::max();
        env.exec(u"insert into x_khqkmxb(zddh,khmc,qkje,yhkje,whkje) values('QK1','王五',:m,0,:m)"_s,
                 P({{u"m"_s, max}}));
        const QString sql = u"update x_khqkmxb set yhkje=yhkje+ :t0,whkje=whkje- :t1 where zddh= :zddh   "_s;
        QVERIFY_THROWS_EXCEPTION(
            std::invalid_argument,
            Money::ExecRelative(dbhouse->qup, sql, P({{u"t0"_s, 1.0}, {u"t1"_s, -max}, {u"zddh"_s, u"QK1"_s}})));
        QCOMPARE(Num(env, "yhkje", u"QK1"_s), 0.0);
        QCOMPARE(Num(env, "whkje", u"QK1"_s), max);
        QCOMPARE(Money::ExecRelative(dbhouse->qup, sql, P({{u"t0"_s, 0.0}, {u"t1"_s, 0.0}, {u"zddh"_s, u"QK1"_s}})), 1);
        env.exec(u"delete from x_khqkmxb where zddh='QK1'"_s); // seeded at the edge only for this check
    }
};

MARVOLT_TEST(DebtFiniteSumsTest)
#include "finite_sums_test.moc"
