// A month of fuel cards: cards opened and topped up in their windows,
// refuellings paid by card in the refuelling window, then changed, moved to
// another card, paid in cash and deleted, with a top-up deleted in between.
// After each step the card balances, the credit list and the ledger are what
// the clerk expects.
#include "weeks_fixtures.h"

#include "masterdata/xgykxx.h"
#include "masterdata/xzyk.h"
#include "masterdata/ykcz.h"
#include "masterdata/ykczcx.h"
#include "masterdata/ykxx.h"
#include "platform/ui/querymodel.h"
#include "vehicleuse/jyjlcx.h"
#include "vehicleuse/kjytj.h"
#include "vehicleuse/xgjyjl.h"
#include "vehicleuse/xzjyjl.h"

using namespace Qt::StringLiterals;
using namespace Weeks;

namespace {

double Balance(TestEnv& env, const QString& card) {
    return env.scalar(u"select dqye from cl_ykxxb where ykbh= :k"_s, P({{u"k"_s, card}})).toDouble();
}

// Opens cards through "新增" of the card list: number and opening balance.
void OpenCards(const QList<std::pair<QString, QString>>& cards) {
    WindowRegistry::open(u"TFormykxx"_s);
    QVERIFY(Formykxx);
    Modal::intercept(u"TFormxzyk"_s, [cards](QDialog* d) {
        auto* w = static_cast<TFormxzyk*>(d);
        for (const auto& [card, opening] : cards) {
            w->Edit1->setText(card);
            w->Edit2->setText(DateText(0));
            w->Edit4->setText(u"中石化"_s);
            w->Edit5->setText(opening);
            w->SaveButton->click();
        }
        w->CloseButton->click();
    });
    Formykxx->AddButton->click();
}

// One top-up through the top-up list.
void TopUp(const QString& card, const QString& amount) {
    WindowRegistry::open(u"TFormykczcx"_s);
    QVERIFY(Formykczcx);
    Modal::intercept(u"TFormykcz"_s, [card, amount](QDialog* d) {
        auto* w = static_cast<TFormykcz*>(d);
        w->show();
        w->Edit1->setText(card);
        w->BitBtn2Click();
        w->Edit4->setText(amount);
        Button(w, "BitBtn1")->click();
        w->close();
    });
    Formykczcx->AddButton->click();
}

// A refuelling of `amount` at 5 a litre through the refuelling list; an empty
// card pays cash.
void Refuel(const QString& plate, const QString& card, const QString& amount, const QString& odometer) {
    WindowRegistry::open(u"TFormjyjlcx"_s);
    QVERIFY(Formjyjlcx);
    Modal::intercept(u"TFormxzjyjl"_s, [=](QDialog* d) {
        auto* w = static_cast<TFormxzjyjl*>(d);
        w->show();
        FocusOn(w->Edit1);
        w->Edit1->setText(plate);
        FocusOn(w->ComboBox1);
        Choose(w->ComboBox1, card.isEmpty() ? u"现金"_s : u"油卡"_s);
        if (!card.isEmpty()) {
            FocusOn(w->Edit4);
            w->Edit4->setText(card);
            FocusOn(w->Edit5); // leaving the card number looks its balance up
        }
        w->Edit5->setText(u"5"_s);
        FocusOn(w->Edit6);
        w->Edit6->setText(amount);
        FocusOn(w->Edit7);
        w->Edit9->setText(odometer);
        w->Edit13->setText(u"张三"_s);
        w->spSkinButton2->click();
        w->spSkinButton1->click();
    });
    Formjyjlcx->spSkinButton3->click();
}

// Changes the refuelling in row `row` of the refuelling list (all refuellings,
// in input order): payment way, card and amount.
void ChangeRefuel(TestEnv& env, int row, const QString& payment, const QString& card, const QString& amount) {
    TFormjyjlcx* l = Formjyjlcx;
    l->Edit2->clear();
    l->Edit3->clear();
    l->BitBtn4->click();
    l->DBGrid1->clickRow(row);
    Modal::intercept(u"TFormxgjyjl"_s, [&, payment, card, amount](QDialog* d) {
        auto* w = static_cast<TFormxgjyjl*>(d);
        w->ComboBox1->setCurrentText(payment);
        w->Edit4->setText(card);
        w->Edit6->setText(amount);
        Button(w, "spSkinButton2")->click();
        QCOMPARE(env.prompts.last(), u"修改成功！"_s);
    });
    l->spSkinButton4->click();
}

void DeleteRefuel(TestEnv& env, int row) {
    TFormjyjlcx* l = Formjyjlcx;
    l->Edit2->clear();
    l->Edit3->clear();
    l->BitBtn4->click();
    l->DBGrid1->clickRow(row);
    env.prompts.answer(Prompt::mrYes);
    l->DeleteButton->click();
}

} // namespace

class FuelCardWeeksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        CloseAll();
        Clock::unpin();
    }

    void aMonthOfCards() {
        TestEnv env;
        env.loginAs(u"Admin"_s);
        AddVehicle(env, u"京A1"_s, u"一车队"_s);
        AddVehicle(env, u"京B2"_s, u"二车队"_s);

        // Week 1: two cards, the first topped up.
        Day(0);
        OpenCards({{u"YK1"_s, u"1000"_s}, {u"YK2"_s, u"200"_s}});
        QCOMPARE(Rows(Formykxx->listQuery(), {u"ykbh"_s, u"dqye"_s}), u"YK1:1000,YK2:200"_s);
        TopUp(u"YK1"_s, u"500"_s);
        QCOMPARE(env.prompts.last(), u"充值成功\r\n当前余额为：1500"_s);
        QCOMPARE(Balance(env, u"YK1"_s), 1500.0);
        Formykczcx->QueryClick();
        QCOMPARE(Formykczcx->panelText(3), u"1700"_s);

        // Week 2: two card refuellings of 京A1 and a cash one of 京B2.
        Day(7);
        Refuel(u"京A1"_s, u"YK1"_s, u"300"_s, u"1100"_s);
        Refuel(u"京A1"_s, u"YK1"_s, u"100"_s, u"1200"_s);
        Refuel(u"京B2"_s, QString(), u"80"_s, u"1050"_s);
        QCOMPARE(env.count(u"cl_jyjlb"_s), 3);
        QCOMPARE(Balance(env, u"YK1"_s), 1100.0);
        QCOMPARE(Balance(env, u"YK2"_s), 200.0);
        QCOMPARE(LinesOf(env, u"cl_jyjlb"_s), u"加油费:300.0,加油费:100.0,加油费:80.0"_s);
        QCOMPARE(env.count(u"cl_jyjlb"_s, u"jyqkye=1500 and jyhkye=1200 and Je=300"_s), 1);
        QCOMPARE(env.count(u"cl_jyjlb"_s, u"jyqkye=1200 and jyhkye=1100 and Je=100"_s), 1);
        WEEKS_INVARIANTS_HOLD();

        // The card list still shows the balances of week 1; its change window
        // (handler only) must not write them back.
        Formykxx->DBGrid1->clickRow(0);
        Modal::intercept(u"TFormxgykxx"_s, [&](QDialog* d) {
            auto* w = static_cast<TFormxgykxx*>(d);
            w->Edit3->setText(u"李四"_s);
            w->SaveButton->click();
            QCOMPARE(env.prompts.last(), u"修改成功！"_s);
        });
        Formykxx->ModifyButton->click();
        QCOMPARE(Balance(env, u"YK1"_s), 1100.0);
        QCOMPARE(Rows(Formykxx->listQuery(), {u"ykbh"_s, u"dqye"_s}), u"YK1:1100,YK2:200"_s);

        // Week 3: the top-up of 500 was a mistake; the refuelling of 100 was
        // paid with the other card, the one of 300 in cash.
        Day(14);
        WindowRegistry::open(u"TFormykczcx"_s);
        Formykczcx->QueryClick();
        QCOMPARE(Rows(Formykczcx->listQuery(), {u"ykbh"_s, u"czje"_s}), u"YK1:1000,YK2:200,YK1:500"_s);
        Formykczcx->DBGrid1->clickRow(2);
        env.prompts.answer(Prompt::mrYes);
        Formykczcx->DeleteButton->click();
        QCOMPARE(Balance(env, u"YK1"_s), 600.0);
        QCOMPARE(Formykczcx->panelText(3), u"1200"_s);
        WEEKS_INVARIANTS_HOLD();

        WindowRegistry::open(u"TFormjyjlcx"_s);
        ChangeRefuel(env, 1, u"油卡"_s, u"YK2"_s, u"100"_s);
        QCOMPARE(Balance(env, u"YK1"_s), 700.0);
        QCOMPARE(Balance(env, u"YK2"_s), 100.0);
        ChangeRefuel(env, 0, u"现金"_s, QString(), u"300"_s);
        QCOMPARE(Balance(env, u"YK1"_s), 1000.0);
        QCOMPARE(LinesOf(env, u"cl_jyjlb"_s), u"加油费:300.0,加油费:100.0,加油费:80.0"_s);
        WEEKS_INVARIANTS_HOLD();

        // Week 4: the refuelling on the second card is deleted, the cash one
        // goes back on the first card at 250, the cash one of 京B2 on card 2.
        Day(21);
        DeleteRefuel(env, 1);
        QCOMPARE(env.count(u"cl_jyjlb"_s), 2);
        QCOMPARE(Balance(env, u"YK2"_s), 200.0);
        ChangeRefuel(env, 0, u"油卡"_s, u"YK1"_s, u"250"_s);
        QCOMPARE(Balance(env, u"YK1"_s), 750.0);
        ChangeRefuel(env, 1, u"油卡"_s, u"YK2"_s, u"80"_s);
        QCOMPARE(Balance(env, u"YK2"_s), 120.0);
        QCOMPARE(LinesOf(env, u"cl_jyjlb"_s), u"加油费:250.0,加油费:80.0"_s);
        WEEKS_INVARIANTS_HOLD();

        // The card statistics total what the cards paid.
        WindowRegistry::open(u"TFormkjytj"_s);
        QVERIFY(Formkjytj);
        Formkjytj->Edit2->setText(DateText(0));
        Formkjytj->Edit3->setText(DateText(28));
        Formkjytj->spSkinButton1->click();
        QCOMPARE(Rows(dbhouse->qcljytj, {u"ykbh"_s, u"expr1002"_s}), u"YK1:250,YK2:80"_s);

        // Both refuellings deleted: every card holds its credits again.
        WindowRegistry::open(u"TFormjyjlcx"_s);
        DeleteRefuel(env, 0);
        DeleteRefuel(env, 0);
        QCOMPARE(Balance(env, u"YK1"_s), 1000.0);
        QCOMPARE(Balance(env, u"YK2"_s), 200.0);
        QCOMPARE(env.count(u"cl_xhmxb"_s), 0);
        QCOMPARE(env.unexpected(), QString());
    }

    // Another workstation deletes a card refuelling (refunding the card) while
    // this desk has it open in the change window: the change is refused, and
    // the card is not debited for a refuelling that no longer exists.
    void changeOfARefuellingDeletedMeanwhile() {
        TestEnv env;
        env.loginAs(u"Admin"_s);
        AddVehicle(env, u"京A1"_s, u"一车队"_s);
        Day(0);
        OpenCards({{u"YK1"_s, u"1000"_s}});
        Refuel(u"京A1"_s, u"YK1"_s, u"300"_s, u"1100"_s);
        QCOMPARE(Balance(env, u"YK1"_s), 700.0);
        CloseAll();
        Day(3);
        WindowRegistry::open(u"TFormjyjlcx"_s);
        Formjyjlcx->DBGrid1->clickRow(0);
        Modal::intercept(u"TFormxgjyjl"_s, [&](QDialog* d) {
            auto* w = static_cast<TFormxgjyjl*>(d);
            env.exec(u"update cl_ykxxb set dqye=dqye+300 where ykbh='YK1'"_s);
            env.exec(u"delete from cl_jyjlb"_s);
            env.exec(u"delete from cl_xhmxb"_s);
            w->Edit6->setText(u"250"_s);
            Button(w, "spSkinButton2")->click();
            QCOMPARE(env.prompts.last(), u"该记录已不存在，不能修改！"_s);
            w->reject();
        });
        Formjyjlcx->spSkinButton4->click();
        QCOMPARE(Balance(env, u"YK1"_s), 1000.0);
        QCOMPARE(env.count(u"cl_xhmxb"_s), 0);
        QVERIFY(!env.prompts.texts().contains(u"修改成功！"_s));
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(FuelCardWeeksTest)
#include "fuelcard_weeks_test.moc"
