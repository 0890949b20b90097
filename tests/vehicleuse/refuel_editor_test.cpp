/*
 * Drives the refuelling editor through its widgets against a test database, then reads back the
 * stored row, the card balance, the vehicle's odometer and the cost lines. Typed text, focus moves
 * and payment choices feed lookups and calculations, and the save button turns the fields into
 * records or a refusal prompt. The first test reaches the editor through its list window, while
 * the others build the editor directly. Tests pin the clock before creating the editor because it
 * fills in the date itself. Lookups that run on leaving a field need an active window and real
 * focus changes, so setting text alone does not stand in for them.
 */
#include "refuel_fixtures.h"

#include "core/windowregistry.h"
#include "vehicleuse/jyjlcx.h"

#include <QLabel>

using namespace Qt::StringLiterals;
using namespace RefuelFixture;

namespace {
// Picks an entry as a user would. Setting the index from code does not emit activated, so the
// signal is sent by hand; without it, code waiting for a user's choice, such as the clearing of
// the card for cash, might not run. The text must be in the list: findText gives -1 otherwise,
// which leaves nothing selected. Text outside the list goes through setEditText instead.
void Choose(QComboBox* c, const QString& text) {
    const int i = c->findText(text);
    c->setCurrentIndex(i);
    Q_EMIT c->activated(i);
}

// The column is spliced into the SQL because a bound parameter would be a value, not a column
// name. It may therefore be an expression, as with "Jydrq || ''", where the concatenation makes
// SQLite return text. The row id is bound.
QVariant StoredCell(TestEnv& env, const QString& column, int iid) {
    return env.scalar(u"select "_s + column + u" from cl_jyjlb where iid= :i"_s, P({{u"i"_s, iid}}));
}

// Takes the highest iid as the row just saved, so call it straight after a save and before
// anything else adds a refuelling.
int LastIid(TestEnv& env) {
    return env.scalar(u"select max(iid) from cl_jyjlb"_s).toInt();
}
} // namespace

// There is no cleanup slot here, so each test pins the clock for itself and the one that opens the
// list closes it again. Where a test has a local editor, env is declared first and so outlives it:
// the editor is destroyed while the test database is still there.
class RefuelEditorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The worked example paid by card: looked-up odometer and card, litres
    // from the amount, consumption figures, the debit, the cost line and the
    // odometer; the window stays open, cleared, the plate kept.
    void cardRefuellingWorkedExample() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(9, 30)));
        env.loginAs(u"op1"_s);
        AddVehicle(env, u"京A100"_s, u"第一车队"_s, 12000);
        AddCard(env, u"YK01"_s, 500, u"中石化一站"_s);
        WindowRegistry::open(u"TFormjyjlcx"_s);
        QVERIFY(Formjyjlcx);
        // The steps are registered before the click on spSkinButton3 that opens the editor, and
        // run once it is up. A failed check in here returns from the lambda alone; the test body
        // then carries on with its own checks.
        OnRefuelWindow([&](TFormxzjyjl* w) {
            QCOMPARE(w->Edit3->text(), u"2024-05-20"_s);
            Type(w->Edit1, u"京A100"_s, w->ComboBox1);
            QCOMPARE(w->Edit10->text(), u"12000"_s);
            Choose(w->ComboBox1, u"油卡"_s);
            // The card field's button is expected once the payment is by card and the field has
            // the focus; cashRefuelling checks that it stays hidden for cash.
            FocusOn(w->Edit4);
            QVERIFY(w->BitBtn7->isVisible());
            w->Edit4->setText(u"YK01"_s);
            FocusOn(w->Edit5);
            QCOMPARE(w->Edit2->text(), u"中石化一站"_s);
            QCOMPARE(w->Edit15->text(), u"500"_s);
            w->Edit5->setText(u"7.3"_s);
            // Leaving the amount works out litres to two decimals, then the amount again from the
            // rounded litres: 100 / 7.3 = 13.698..., kept as 13.7, and 13.7 * 7.3 = 100.01. The
            // stored amount, the debit and the cost line all use 100.01, not the 100 typed.
            Type(w->Edit6, u"100"_s, w->Edit7);
            QCOMPARE(w->Edit7->text(), u"13.7"_s);
            QCOMPARE(w->Edit6->text(), u"100.01"_s);
            // The trip is 12345.6 - 12000 = 345.6. Cost per kilometre is 100.01 / 345.6 =
            // 0.289..., shown as 0.29, and litres per 100 km are 13.7 / 345.6 * 100 = 3.964...,
            // shown as 3.96.
            Type(w->Edit9, u"12345.6"_s, w->Edit10);
            QCOMPARE(w->Edit11->text(), u"345.6"_s);
            QCOMPARE(w->Edit12->text(), u"0.29"_s);
            QCOMPARE(w->Edit16->text(), u"3.96"_s);
            w->Edit13->setText(u"张三"_s);
            w->spSkinButton2->click();
            QCOMPARE(env.count(u"cl_jyjlb"_s), 1);
            // Ready for the next refuelling: plate and litres per 100 km stay.
            QCOMPARE(w->Edit1->text(), u"京A100"_s);
            QCOMPARE(w->Edit16->text(), u"3.96"_s);
            // The loop reports the object name of a field that kept its text, since the failing
            // line is the same for all of them.
            for (QLineEdit* e : {w->Edit2, w->Edit4, w->Edit5, w->Edit6, w->Edit7, w->Edit9, w->Edit10, w->Edit11,
                                 w->Edit12, w->Edit13, w->Edit15, w->Edit20})
                QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
            QCOMPARE(w->Edit3->text(), u"2024-05-20"_s);
            QCOMPARE(w->ComboBox1->currentText(), QString());
        });
        Formjyjlcx->spSkinButton3->click();
        const int iid = LastIid(env);
        struct Expect {
            const char* column;
            QVariant value;
        };
        // The type of each value picks the comparison below: a double is compared as a number, the
        // rest as text. Whole figures are therefore written as 12000.0 or 500.0, because an int
        // would take the text branch.
        const Expect expected[] = {{"Cphm", u"京A100"_s},
                                   {"Yqzmc", u"中石化一站"_s},
                                   {"Jydrq || ''", u"2024-05-20 00:00:00"_s},
                                   {"Fkfs", u"油卡"_s},
                                   {"Ykbh", u"YK01"_s},
                                   {"Dj", 7.3},
                                   {"Je", 100.01},
                                   {"Jyl", 13.7},
                                   {"Bclc", 12345.6},
                                   {"Sclc", 12000.0},
                                   {"scxc", 345.6},
                                   {"Scyh", 0.29},
                                   {"jyJsr", u"张三"_s},
                                   {"sscd", u""_s},
                                   {"jyqkye", 500.0},
                                   {"jyhkye", 399.99},
                                   {"scbglyh", 3.96}};
        for (const Expect& e : expected) {
            const QVariant got = StoredCell(env, QLatin1String(e.column), iid);
            // Figures that have been through arithmetic and the database may differ in the last
            // bits, so they are compared with a relative tolerance. qFuzzyCompare does not work
            // against 0, so an expected 0 needs a different check.
            if (e.value.typeId() == QMetaType::Double)
                QVERIFY2(qFuzzyCompare(got.toDouble(), e.value.toDouble()), e.column);
            else
                QCOMPARE(got.toString(), e.value.toString());
        }
        // 500 - 100.01 = 399.99 has to be on the card itself as well as in the row's jyhkye.
        QVERIFY(qFuzzyCompare(CardBalance(env, u"YK01"_s), 399.99));
        QCOMPARE(VehicleValue(env, u"sclc"_s, u"京A100"_s).toDouble(), 12345.6);
        QCOMPARE(CurrentFleet, u"第一车队"_s);
        // The cost line is tied to its refuelling by riid. It carries the recalculated amount, the
        // name typed in Edit13 and the login as Czy, so matching them all in one condition proves
        // they sit on the same line.
        QCOMPARE(env.count(u"cl_xhmxb"_s,
                           u"riid= :i and Fylb='加油费' and Je=100.01 and Cphm='京A100' and "
                           "Jsrxm='张三' and Czy='op1' and srbz='否' and rsqdh=''"_s,
                           P({{u"i"_s, iid}})),
                 1);
        // The list ran its query again after the window closed.
        QCOMPARE(Formjyjlcx->panelText(1), u"1"_s);
        QCOMPARE(env.unexpected(), QString());
        Formjyjlcx->close();
    }

    // Cash: choosing "现金" empties and locks the card; nothing is debited.
    void cashRefuelling() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(9, 30)));
        AddVehicle(env, u"京A100"_s, u"第一车队"_s, 500);
        AddCard(env, u"YK01"_s, 300, u"中石化一站"_s);
        TFormxzjyjl w(nullptr);
        w.Edit1->setText(u"京A100"_s);
        w.show();
        // Focus events go to the active window, and the card lookup below depends on leaving
        // Edit4.
        QApplication::setActiveWindow(&w);
        // Starting with a card and its balance on show gives the later switch to cash something to
        // clear.
        Choose(w.ComboBox1, u"油卡"_s);
        Type(w.Edit4, u"YK01"_s, w.Edit2);
        QCOMPARE(w.Edit15->text(), u"300"_s);
        Choose(w.ComboBox1, u"现金"_s);
        QVERIFY(w.Edit4->isReadOnly());
        QVERIFY(w.Edit4->text().isEmpty());
        QVERIFY(w.Edit15->text().isEmpty());
        FocusOn(w.Edit4);
        QVERIFY(!w.BitBtn7->isVisible());
        w.Edit5->setText(u"8"_s);
        // The calculation runs from litres to amount here, as the text changes and with no focus
        // move: 8 * 20 = 160.
        w.Edit7->setText(u"20"_s); // the amount follows
        QCOMPARE(w.Edit6->text(), u"160"_s);
        w.spSkinButton2->click();
        const int iid = LastIid(env);
        QCOMPARE(StoredCell(env, u"Fkfs"_s, iid).toString(), u"现金"_s);
        QCOMPARE(StoredCell(env, u"Ykbh"_s, iid).toString(), QString());
        // Both balance columns hold 0 for cash, although a balance of 300 was on show before the
        // switch.
        QCOMPARE(StoredCell(env, u"jyqkye"_s, iid).toDouble(), 0.0);
        QCOMPARE(StoredCell(env, u"jyhkye"_s, iid).toDouble(), 0.0);
        QCOMPARE(StoredCell(env, u"Sclc"_s, iid).toDouble(), 500.0);
        QCOMPARE(StoredCell(env, u"Bclc"_s, iid).toDouble(), 0.0); // this odometer defaulted
        QCOMPARE(CardBalance(env, u"YK01"_s), 300.0);
        QCOMPARE(VehicleValue(env, u"sclc"_s, u"京A100"_s).toDouble(), 0.0);
        QCOMPARE(env.unexpected(), QString());
    }

    // The checks in their order; a refused save writes nothing.
    void refusals_data() {
        // QtTest runs refusals once for each row added here. Blank later fields show the order of
        // the checks: the "plate" row leaves everything empty and still gets the plate message, so
        // that check comes first. Keep this in mind when filling in a blank, as the row may stop
        // proving the order.
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("payment");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::newRow("plate") << ""
                               << ""
                               << ""
                               << ""
                               << "" << u"车牌号码不能为空！"_s;
        QTest::newRow("date") << "京A100"
                              << ""
                              << "油卡"
                              << ""
                              << "" << u"加油日期不能为空！"_s;
        QTest::newRow("payment") << "京A100"
                                 << "2024-05-01"
                                 << ""
                                 << ""
                                 << "" << u"付款方式不能为空！"_s;
        // The text has the right shape but names a day that does not exist. The card is blank too,
        // so the date's validity has to be checked before the missing card.
        QTest::newRow("bad date") << "京A100"
                                  << "2024-02-30"
                                  << "油卡"
                                  << ""
                                  << "" << u"加油日期格式不对！"_s;
        QTest::newRow("no card") << "京A100"
                                 << "2024-05-01"
                                 << "油卡"
                                 << ""
                                 << "" << u"油卡编号不能为空！"_s;
        QTest::newRow("cash with card") << "京A100"
                                        << "2024-05-01"
                                        << "现金"
                                        << "YK01"
                                        << "" << u"付款方式为现金时，油卡编号应为空！"_s;
        // One cent above the 200 on the card; balanceEdges covers the exact 200 that is accepted.
        QTest::newRow("over balance") << "京A100"
                                      << "2024-05-01"
                                      << "油卡"
                                      << "YK01"
                                      << "200.01" << u"油卡余额不够本次付款，请先充值"_s;
        // A card that is not in the table gets the same message as one short of money, even for
        // 0.5.
        QTest::newRow("unknown card") << "京A100"
                                      << "2024-05-01"
                                      << "油卡"
                                      << "YK09"
                                      << "0.5" << u"油卡余额不够本次付款，请先充值"_s;
    }
    void refusals() {
        QFETCH(QString, plate);
        QFETCH(QString, date);
        QFETCH(QString, payment);
        QFETCH(QString, card);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        // A new environment for each row keeps the counts at 0 and the card at 200 unless this
        // very save writes something.
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(9, 30)));
        AddVehicle(env, u"京A100"_s, u"第一车队"_s, 100);
        AddCard(env, u"YK01"_s, 200, u"站"_s);
        TFormxzjyjl w(nullptr);
        w.show();
        w.Edit1->setText(plate);
        w.Edit3->setText(date);
        w.ComboBox1->setEditText(payment); // typed, so a typed "现金" keeps its card
        w.Edit4->setText(card);
        w.Edit6->setText(amount);
        w.spSkinButton2->click();
        // The message alone would not show that the save stopped in time, so both tables and the
        // card are checked as well.
        QCOMPARE(env.prompts.last(), message);
        QCOMPARE(env.count(u"cl_jyjlb"_s), 0);
        QCOMPARE(env.count(u"cl_xhmxb"_s), 0);
        QCOMPARE(CardBalance(env, u"YK01"_s), 200.0);
        QCOMPARE(w.Edit1->text(), plate); // what was typed stays
        QCOMPARE(env.unexpected(), QString());
    }

    // An amount equal to the balance empties the card; a typed payment text
    // keeps the shown balance in the row and debits nothing.
    void balanceEdges() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(9, 30)));
        AddVehicle(env, u"京A100"_s, u"第一车队"_s, 100);
        AddCard(env, u"YK01"_s, 200, u"站"_s);
        TFormxzjyjl w(nullptr);
        w.show();
        w.Edit1->setText(u"京A100"_s);
        Choose(w.ComboBox1, u"油卡"_s);
        w.Edit4->setText(u"YK01"_s);
        // The balance is put in by hand because no focus move triggers the lookup here. It matches
        // the stored 200, so row and card can be compared after the debit.
        w.Edit15->setText(u"200"_s);
        w.Edit6->setText(u"200"_s);
        w.spSkinButton2->click();
        int iid = LastIid(env);
        QCOMPARE(StoredCell(env, u"jyqkye"_s, iid).toDouble(), 200.0);
        QCOMPARE(StoredCell(env, u"jyhkye"_s, iid).toDouble(), 0.0);
        QCOMPARE(CardBalance(env, u"YK01"_s), 0.0);

        // The same window is used again: plate and date remain from the first save, the other
        // fields are filled anew. The card now holds 0, yet 30 is accepted, so the balance check
        // does not apply to this payment text. The row records 80 - 30 = 50 from the balance
        // shown, while the card stays at 0.
        w.ComboBox1->setEditText(u"挂账"_s);
        w.Edit4->setText(u"YK01"_s);
        w.Edit15->setText(u"80"_s);
        w.Edit6->setText(u"30"_s);
        w.spSkinButton2->click();
        iid = LastIid(env);
        QCOMPARE(StoredCell(env, u"Fkfs"_s, iid).toString(), u"挂账"_s);
        QCOMPARE(StoredCell(env, u"jyqkye"_s, iid).toDouble(), 80.0);
        QCOMPARE(StoredCell(env, u"jyhkye"_s, iid).toDouble(), 50.0);
        QCOMPARE(CardBalance(env, u"YK01"_s), 0.0);
        // Both payments leave a cost line, whether or not a card was debited.
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"Fylb='加油费'"_s), 2);
        QCOMPARE(env.unexpected(), QString());
    }

    // The card is debited from its stored balance: a top-up or another
    // refuelling since the balance was shown is kept.
    void debitFromStoredBalance() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(9, 30)));
        AddVehicle(env, u"京A100"_s, u"第一车队"_s, 100);
        AddCard(env, u"YK01"_s, 500, u"站"_s);
        TFormxzjyjl w(nullptr);
        w.show();
        QApplication::setActiveWindow(&w);
        w.Edit1->setText(u"京A100"_s);
        Choose(w.ComboBox1, u"油卡"_s);
        Type(w.Edit4, u"YK01"_s, w.Edit2);
        QCOMPARE(w.Edit15->text(), u"500"_s);
        // The stored balance drops behind the open window, which still shows 500. Checking 100
        // against the shown figure would let the save through; against the stored 50 it must be
        // refused.
        env.exec(u"update cl_ykxxb set dqye=50 where ykbh='YK01'"_s);
        w.Edit6->setText(u"100"_s);
        w.spSkinButton2->click();
        QCOMPARE(env.prompts.last(), u"油卡余额不够本次付款，请先充值"_s);
        QCOMPARE(env.count(u"cl_jyjlb"_s), 0);
        env.exec(u"update cl_ykxxb set dqye=600 where ykbh='YK01'"_s);
        // The refused save left the fields filled, so a second click submits the same refuelling.
        // Both balances in the row come from the stored 600, giving 600 - 100 = 500, and not from
        // the 500 looked up earlier.
        w.spSkinButton2->click();
        const int iid = LastIid(env);
        QCOMPARE(StoredCell(env, u"jyqkye"_s, iid).toDouble(), 600.0);
        QCOMPARE(StoredCell(env, u"jyhkye"_s, iid).toDouble(), 500.0);
        QCOMPARE(CardBalance(env, u"YK01"_s), 500.0);
        QCOMPARE(env.unexpected(), QString());
    }

    // The last odometer: the vehicle's, until this odometer is typed; then the
    // reading of the plate's refuelling entered last among those dated before.
    void lastOdometerFromEarlierRefuelling() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(9, 30)));
        AddVehicle(env, u"京A100"_s, u"第一车队"_s, 12000);
        // Entry order differs from date order on purpose: 05-10 goes in before 05-01. The 05-25
        // row is too late for the dates used below, and the other plate's 99999 would stand out if
        // the search ignored the plate.
        AddRefuel(env, {u"京A100"_s, u"2024-05-10"_s, u"现金"_s, {}, {}, 10, 1, 11000, 0, {}});
        AddRefuel(env, {u"京A100"_s, u"2024-05-01"_s, u"现金"_s, {}, {}, 10, 1, 10500, 0, {}});
        AddRefuel(env, {u"京A100"_s, u"2024-05-25"_s, u"现金"_s, {}, {}, 10, 1, 13000, 0, {}});
        AddRefuel(env, {u"京B200"_s, u"2024-05-02"_s, u"现金"_s, {}, {}, 10, 1, 99999, 0, {}});
        TFormxzjyjl w(nullptr);
        w.show();
        QApplication::setActiveWindow(&w);
        Type(w.Edit1, u"京A100"_s, w.Edit8);
        QCOMPARE(w.Edit10->text(), u"12000"_s);
        // The search for an earlier refuelling needs a date, so entering the odometer field
        // without one brings up the prompt.
        w.Edit3->clear();
        FocusOn(w.Edit9);
        QCOMPARE(env.prompts.last(), u"加油日期不能为空！"_s);
        w.Edit3->setText(u"2024-05-15"_s);
        w.Edit9->setText(u"11200"_s);
        // Two refuellings precede 05-15, with readings 11000 and 10500. The one entered last wins,
        // not the one with the latest date, so the trip is 11200 - 10500 = 700.
        FocusOn(w.Edit11);
        QCOMPARE(w.Edit10->text(), u"10500"_s);
        QCOMPARE(w.Edit11->text(), u"700"_s);
        // A refuelling dated before all of them keeps the vehicle's reading.
        Type(w.Edit1, u"京A100"_s, w.Edit8);
        w.Edit3->setText(u"2024-04-01"_s);
        Type(w.Edit9, u"9000"_s, w.Edit11);
        QCOMPARE(w.Edit10->text(), u"12000"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    // A trip of 0 leaves the figures; "计算加油量" and "计算油耗" recompute.
    void computeButtons() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(9, 30)));
        TFormxzjyjl w(nullptr);
        w.show();
        w.Edit6->setText(u"50"_s);
        w.Edit12->setText(u"9"_s);
        w.Edit16->setText(u"9"_s);
        w.Edit10->setText(u"100"_s);
        // Both odometers are 100, so the trip is 0 and cannot serve as a divisor; the two figures
        // of 9 must survive.
        w.Edit9->setText(u"100"_s);
        QCOMPARE(w.Edit11->text(), u"0"_s);
        QCOMPARE(w.Edit12->text(), u"9"_s);
        QCOMPARE(w.Edit16->text(), u"9"_s);
        w.Edit5->setText(u"元"_s); // no number: counts as 1
        w.BitBtn8->click();
        QCOMPARE(w.Edit5->text(), u"1"_s);
        QCOMPARE(w.Edit7->text(), u"50"_s);
        w.Edit5->setText(u"6"_s);
        // 50 / 6 is kept as 8.33 litres, and the amount is then set to 8.33 * 6 = 49.98, the same
        // rounding as on leaving the amount field.
        w.BitBtn8->click();
        QCOMPARE(w.Edit7->text(), u"8.33"_s);
        QCOMPARE(w.Edit6->text(), u"49.98"_s);
        w.Edit10->setText(u"0"_s); // the trip follows the odometers at once
        // With a trip of 100 the cost is 49.98 / 100, rounded to 0.5, and the consumption is 8.33
        // / 100 * 100 = 8.33.
        QCOMPARE(w.Edit11->text(), u"100"_s);
        QCOMPARE(w.Edit12->text(), u"0.5"_s);
        QCOMPARE(w.Edit16->text(), u"8.33"_s);
        w.Edit12->clear();
        w.BitBtn9->click();
        QCOMPARE(w.Edit12->text(), u"0.5"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    // The row, its cost line, the debit and the odometer land together; a
    // figure that is no number stops the save before anything is written.
    void saveIsOneTransaction() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(9, 30)));
        AddVehicle(env, u"京A100"_s, u"第一车队"_s, 100);
        AddCard(env, u"YK01"_s, 500, u"站"_s);
        // The trigger makes the cost line's insert fail in the middle of a save. In SQLite,
        // raise(abort) undoes just the failing statement and leaves an open transaction open, so
        // earlier writes disappear only if the save rolls back.
        env.exec(u"create trigger no_line before insert on cl_xhmxb begin select raise(abort,'ledger locked'); end"_s);
        TFormxzjyjl w(nullptr);
        w.show();
        w.Edit1->setText(u"京A100"_s);
        Choose(w.ComboBox1, u"油卡"_s);
        w.Edit4->setText(u"YK01"_s);
        w.Edit6->setText(u"100"_s);
        w.Edit9->setText(u"900"_s);
        QTest::mouseClick(w.spSkinButton2, Qt::LeftButton);
        // The database's own text must reach the prompt's details, which also shows that the
        // trigger, and not an earlier check, stopped the save.
        QVERIFY(env.prompts.shown().last().details.contains(u"ledger locked"_s));
        QCOMPARE(env.count(u"cl_jyjlb"_s), 0);
        QCOMPARE(CardBalance(env, u"YK01"_s), 500.0);
        QCOMPARE(VehicleValue(env, u"sclc"_s, u"京A100"_s).toDouble(), 100.0);
        env.exec(u"drop trigger no_line"_s);
        // These are letters O, not zeros, so the text is no number and the save ends in an error
        // prompt with nothing written.
        w.Edit9->setText(u"9OO"_s);
        w.spSkinButton2->click();
        QCOMPARE(env.prompts.shown().last().kind, Prompt::Kind::Error);
        QCOMPARE(env.count(u"cl_jyjlb"_s), 0);
        QCOMPARE(CardBalance(env, u"YK01"_s), 500.0);
        // With the trigger gone and the reading corrected, the same window saves normally: one
        // row, 500 - 100 = 400 on the card and 900 on the vehicle. Neither failed attempt left a
        // partial debit or blocked the next save.
        w.Edit9->setText(u"900"_s);
        w.spSkinButton2->click();
        QCOMPARE(env.count(u"cl_jyjlb"_s), 1);
        QCOMPARE(CardBalance(env, u"YK01"_s), 400.0);
        QCOMPARE(VehicleValue(env, u"sclc"_s, u"京A100"_s).toDouble(), 900.0);
    }
};

MARVOLT_TEST(RefuelEditorTest)
#include "refuel_editor_test.moc"
