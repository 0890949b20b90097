// A date that is no date in the debt and repayment dialogs: refused in Chinese,
// naming the field, the text and the form to type; nothing is stored.
#include "fixtures.h"

#include <QTest>

using namespace DebtFixture;

// Both dialogs are driven with one bad field while the others hold valid values, so the single
// expected prompt can come from that field alone. An extra prompt fails the test too, as the whole
// list is compared.
class DebtDatesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void debtDialogRefusesBadDates_data() {
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("registered");
        QTest::addColumn<QString>("message");
        QTest::newRow("no 30 February")
            << u"2026-02-30"_s << u"2024-05-06"_s
            << u"应归还日期“2026-02-30”不是有效的日期，请按“年-月-日”输入，如 2024-05-06！"_s;
        QTest::newRow("not a date") << u"下月底"_s << u"2024-05-06"_s
                                    << u"应归还日期“下月底”不是有效的日期，请按“年-月-日”输入，如 2024-05-06！"_s;
        QTest::newRow("registration date")
            << u"2024-06-30"_s << u"2024-13-01"_s
            << u"登记日期“2024-13-01”不是有效的日期，请按“年-月-日”输入，如 2024-05-06！"_s;
        // An emptied registration date has its own message and is not reported as an invalid date.
        QTest::newRow("registration date emptied") << u"2024-06-30"_s << u""_s << u"登记日期不能为空！"_s;
    }
    void debtDialogRefusesBadDates() {
        QFETCH(QString, due);
        QFETCH(QString, registered);
        QFETCH(QString, message);
        TestEnv env;
        Arrange(env);
        TFormkhqkcx* w = OpenDebts();
        // Starts as true, so the test also fails if the dialog does not open and the handler does
        // not run.
        bool saved = true;
        Modal::intercept(u"TFormqkdj"_s, [&](QDialog* d) {
            auto* x = static_cast<TFormqkdj*>(d);
            x->Edit3->setText(u"王五"_s);
            x->Edit5->setText(u"100"_s);
            x->Edit6->setText(due);
            x->Edit7->setText(registered);
            // Called directly instead of through click() because the return value tells whether
            // the save went through.
            saved = x->spSkinButton3Click();
            x->spSkinButton1->click();
        });
        w->spSkinButton3->click();
        QVERIFY(!saved);
        QCOMPARE(env.prompts.texts(), QStringList{message});
        QCOMPARE(env.prompts.shown().at(0).kind, Prompt::Kind::Message);
        QCOMPARE(env.count(u"x_khqkmxb"_s), 0);
        CHECK_DEBT_REGISTER(env);
        CloseWindow(w);
    }

    void repaymentDialogRefusesABadDate() {
        TestEnv env;
        Arrange(env);
        TFormkhqkcx* w = OpenDebts();
        AddDebts(env, w, {{u"王五"_s, u"100"_s}});
        env.prompts.clear();
        // The callback runs in the open dialog before the save, so the bad date replaces the one
        // filled in by default.
        Repay(env, w, 0, u"10"_s, [](TFormxzhk* x) { x->Edit10->setText(u"2026-02-30"_s); });
        QCOMPARE(env.prompts.texts(),
                 QStringList{u"登记日期“2026-02-30”不是有效的日期，请按“年-月-日”输入，如 2024-05-06！"_s});
        QCOMPARE(env.count(u"x_hkb"_s), 0);
        // The debt still owes its full 100; the refused repayment of 10 has not lowered the
        // balance.
        QCOMPARE(Num(env, "whkje", u"QK24050600100001"_s), 100.0);
        CHECK_DEBT_REGISTER(env);
        CloseWindow(w);
    }
};

MARVOLT_TEST(DebtDatesTest)
#include "dates_test.moc"
