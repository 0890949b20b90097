// A month of customer debts: debts registered, repaid in parts, a repayment
// deleted, a debt changed before its first repayment; after each week the debt
// statistics over the month, and over the later weeks alone, are compared with
// the debts and repayments the management window lists.
#include "weeks_fixtures.h"

#include "debts/fixtures.h"
#include "platform/db/textfmt.h"
#include "reports/qktj.h"

#include <QRadioButton>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace Weeks;

namespace {

// The statistics window over [from, to]: "name/tel:amount" rows, and the total.
QString Statistics(int from, int to, QString* total = nullptr) {
    WindowRegistry::open(u"TFormqktj"_s);
    TFormqktj* w = Formqktj;
    if (!w)
        return u"<not open>"_s;
    w->Edit1->clear();
    w->Edit2->setText(DateText(from));
    w->Edit3->setText(DateText(to));
    w->spSkinButton1->click();
    const QString rows = Rows(dbhouse->qqktj, {u"khmc"_s, u"lxdh"_s, u"yqkje"_s});
    if (total)
        *total = w->panelText(3);
    DebtFixture::CloseWindow(w);
    return rows;
}

// What the register says each customer owes on debts registered in
// [from, to], less the repayments registered in it (the statistics' rule),
// in the statistics' form.
QString FromRegister(TestEnv& env, int from, int to) {
    const QVariantMap range =
        P({{u"a"_s, QDateTime(Start.addDays(from), QTime(0, 0))}, {u"b"_s, QDateTime(Start.addDays(to), QTime(0, 0))}});
    return env
        .scalar(u"select group_concat(x, ',') from (select khmc||':'||coalesce(lxdh,'')||':'||(sum(qkje) - "
                " (select coalesce(sum(h.hkje),0) from x_hkb h where h.khmc=d.khmc and h.lxdh=d.lxdh"
                " and h.djrq>= :a and h.djrq<= :b)) as x from x_khqkmxb d where djrq>= :a and djrq<= :b"
                " group by khmc,lxdh order by khmc)"_s,
                range)
        .toString()
        .replace(u".0,"_s, u","_s)
        .remove(QRegularExpression(u"\\.0$"_s));
}

} // namespace

class DebtWeeksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        CloseAll();
        Clock::unpin();
    }

    void aMonthOfDebts() {
        TestEnv env;
        env.loginAs(u"op1"_s, u"001"_s, u"张三"_s);

        // Week 1: three debts, one customer twice, one without a telephone.
        Day(0);
        TFormkhqkcx* w = DebtFixture::OpenDebts();
        const QStringList nos = DebtFixture::AddDebts(env, w,
                                                      {{u"王五"_s, u"100"_s, DateText(30), u"139"_s, u"货款"_s},
                                                       {u"赵六"_s, u"40"_s, DateText(30), QString(), u"运费"_s},
                                                       {u"王五"_s, u"60"_s, DateText(30), u"139"_s, u"运费"_s}});
        QCOMPARE(nos.size(), 3);
        Day(3);
        w = DebtFixture::OpenDebts();
        // Order by name, then date: 王五 100, 王五 60, 赵六 40.
        QCOMPARE(Rows(w->listQuery(), {u"khmc"_s, u"qkje"_s}), u"王五:100,王五:60,赵六:40"_s);
        DebtFixture::Repay(env, w, 0, u"30"_s);
        DebtFixture::Repay(env, w, 2, u"10"_s);
        QCOMPARE(Rows(w->listQuery(), {u"khmc"_s, u"whkje"_s}), u"王五:70,王五:60,赵六:30"_s);
        QString total;
        QCOMPARE(Statistics(0, 6, &total), u"王五:139:130,赵六::30"_s);
        QCOMPARE(total, u"160"_s);
        QCOMPARE(Statistics(0, 6), FromRegister(env, 0, 6));

        // Week 2: the first repayment of 30 was booked on the wrong debt: it is
        // deleted and 20 booked; the second debt of 王五 was 80, not 60.
        Day(10);
        w = DebtFixture::OpenDebts();
        w->DBGrid1->clickRow(0);
        QCOMPARE(Rows(dbhouse->qhkmxcx, {u"hkje"_s}), u"30"_s);
        w->DBGrid2->clickRow(0);
        env.prompts.answer(Prompt::mrYes);
        w->spSkinButton8->click();
        DebtFixture::Repay(env, w, 0, u"20"_s);
        w->DBGrid1->clickRow(1);
        Modal::intercept(u"TFormqkdj"_s, [&](QDialog* d) {
            auto* x = static_cast<TFormqkdj*>(d);
            x->Edit5->setText(u"80"_s);
            x->spSkinButton3->click();
            QCOMPARE(env.prompts.last(), u"修改成功！"_s);
        });
        w->spSkinButton4->click();
        QCOMPARE(Rows(w->listQuery(), {u"khmc"_s, u"yhkje"_s, u"whkje"_s}), u"王五:20:80,王五:0:80,赵六:10:30"_s);
        QCOMPARE(Statistics(0, 13, &total), u"王五:139:160,赵六::30"_s);
        QCOMPARE(total, u"190"_s);
        QCOMPARE(Statistics(0, 13), FromRegister(env, 0, 13));
        // Over the second week alone: no debt was registered then, so no row.
        QCOMPARE(Statistics(7, 13, &total), QString());
        QCOMPARE(total, u"0"_s);

        // Week 3: 赵六 pays the rest; 王五's first debt is deleted with its
        // repayment.
        Day(17);
        w = DebtFixture::OpenDebts();
        DebtFixture::Repay(env, w, 2, u"30"_s);
        w->DBGrid1->clickRow(0);
        env.prompts.answer(Prompt::mrYes);
        w->spSkinButton5->click();
        QCOMPARE(Rows(w->listQuery(), {u"khmc"_s, u"whkje"_s}), u"王五:80,赵六:0"_s);
        w->rrbyf->setChecked(true);
        w->spSkinButton1->click();
        QCOMPARE(Rows(w->listQuery(), {u"khmc"_s}), u"赵六"_s);
        QCOMPARE(Statistics(0, 20, &total), u"王五:139:80,赵六::0"_s);
        QCOMPARE(total, u"80"_s);
        QCOMPARE(Statistics(0, 20), FromRegister(env, 0, 20));
        CHECK_DEBT_REGISTER(env);
    }
};

MARVOLT_TEST(DebtWeeksTest)
#include "debt_weeks_test.moc"
