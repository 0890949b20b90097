// Debts and repayments through the debt management window and its dialogs.
#include "fixtures.h"

#include "core/kit/picklist.h"
#include "core/pickdate.h"
#include "export/xlsread.h"
#include "reports/dczyxx.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QRadioButton>
#include <QWheelEvent>

using namespace DebtFixture;

// Each test registers a handler with Modal::intercept and then clicks the button that opens the
// dialog. The handler works inside the open dialog, and the click returns after the dialog has
// ended, so the database checks that follow see the finished result. A failing QVERIFY or QCOMPARE
// inside a handler by default returns from the lambda and not from the test function, which then
// runs on with the failure recorded.
class DebtDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The clock is shared by the tests, so a time pinned in one of them would otherwise carry over
    // into the next.
    void init() { Clock::unpin(); }

    // The required fields in their order, an amount of 0 refused, text that
    // does not convert ending the save before any write; then a saved debt
    // leaves the dialog ready for the next one.
    void newDebt() {
        TestEnv env;
        Arrange(env);
        TFormkhqkcx* w = OpenDebts();
        QVERIFY(w);
        QString second;
        // The handler captures by reference, which works because the dialog runs and ends within
        // the click below, while env and second are still alive.
        Modal::intercept(u"TFormqkdj"_s, [&](QDialog* d) {
            auto* x = static_cast<TFormqkdj*>(d);
            QCOMPARE(x->windowTitle(), u"欠款登记"_s);
            QCOMPARE(x->Edit1->text(), u"QK24050600100001"_s);
            QVERIFY(x->Edit1->isReadOnly());
            QCOMPARE(x->Edit7->text(), u"2024-05-06"_s);
            struct Step {
                const char *name, *amount, *due, *registered, *message;
            };
            // The rows also fix the order of the checks. With amount 0 and no due date, the due
            // date is reported first, so the test for zero comes after the tests for empty fields.
            // "-0.0" equals zero as a number and is refused like "0". A null message stands for an
            // error box whose text is not compared, as for "1百", which does not convert.
            const Step steps[] = {
                {"", "", "", "2024-05-06", "客户名称不能为空！"},
                {"王五", "", "", "2024-05-06", "欠款金额不能为空！"},
                {"王五", "0", "", "2024-05-06", "应归还日期不能为空！"},
                {"王五", "0", "2024-06-30", "2024-05-06", "欠款金额不能为零！"},
                {"王五", "-0.0", "2024-06-30", "2024-05-06", "欠款金额不能为零！"},
                {"王五", "1百", "2024-06-30", "2024-05-06", nullptr},
                {"王五", "100", "2024-02-30", "2024-05-06",
                 "应归还日期“2024-02-30”不是有效的日期，请按“年-月-日”输入，如 2024-05-06！"},
                {"王五", "100", "2024-06-30", "", "登记日期不能为空！"},
            };
            for (const Step& s : steps) {
                env.prompts.clear();
                // All four edits are set on each pass because the dialog stays open and would
                // otherwise keep the values of the previous step.
                x->Edit3->setText(QString::fromUtf8(s.name));
                x->Edit5->setText(QString::fromUtf8(s.amount));
                x->Edit6->setText(QString::fromUtf8(s.due));
                x->Edit7->setText(QString::fromUtf8(s.registered));
                QVERIFY(!x->spSkinButton3Click());
                QCOMPARE(env.prompts.shown().size(), 1);
                if (s.message) {
                    QCOMPARE(env.prompts.last(), QString::fromUtf8(s.message));
                } else {
                    QCOMPARE(env.prompts.shown().at(0).kind, Prompt::Kind::Error);
                }
                // Checked after each step, so a refusal that comes too late, after a write, is
                // tied to the input that caused it.
                QCOMPARE(env.count(u"x_khqkmxb"_s), 0);
                QVERIFY(x->isVisible());
            }
            env.prompts.clear();
            // The last step left this date empty, so it has to be filled again. Name, amount and
            // due date still hold that step's 王五, 100 and 2024-06-30, which are the values saved
            // here.
            x->Edit7->setText(u"2024-05-06"_s);
            x->Edit2->setText(u"M-7"_s);
            x->Edit8->setText(u"13800000000"_s);
            x->Edit9->setText(u"110101199001011234"_s);
            x->Edit4->setText(u"借款"_s);
            x->spSkinButton3->click();
            QCOMPARE(env.prompts.texts(), QStringList()); // a new debt says nothing
            QVERIFY(x->isVisible());
            // The number moves from 00001 to 00002 although eight saves were refused before, so a
            // refused save uses up no number.
            QCOMPARE(x->Edit1->text(), u"QK24050600100002"_s);
            for (QLineEdit* e : {x->Edit2, x->Edit3, x->Edit8, x->Edit9, x->Edit4, x->Edit5, x->Edit6})
                QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
            QCOMPARE(x->Edit7->text(), u"2024-05-06"_s);
            // The focus returns to the first field to fill in, ready for the next debt.
            QCOMPARE(x->focusWidget(), x->Edit2);
            // A negative debt is taken as it is.
            second = x->Edit1->text();
            x->Edit3->setText(u"李四"_s);
            x->Edit5->setText(u"-50"_s);
            x->Edit6->setText(u"2024-07-01"_s);
            x->spSkinButton3->click();
            x->spSkinButton1->click();
        });
        w->spSkinButton3->click();
        QCOMPARE(env.count(u"x_khqkmxb"_s), 2);
        // One count over all columns checks the whole row. The outstanding amount whkje starts
        // equal to the debt, the repaid amount yhkje starts at 0, and dates are stored with a time
        // of 00:00:00.
        QCOMPARE(env.count(u"x_khqkmxb"_s,
                           u"zddh='QK24050600100001' and sddh='M-7' and khmc='王五' and zy='借款' and qkje=100 "
                           "and yghrq='2024-06-30 00:00:00' and djrq='2024-05-06 00:00:00' and czy='op1' "
                           "and lxdh='13800000000' and sfzh='110101199001011234' and yhkje=0 and whkje=100"_s),
                 1);
        // The second debt is looked up by the number the dialog showed before the save. Its
        // outstanding amount is -50, so the sign is kept in both columns.
        QCOMPARE(env.count(u"x_khqkmxb"_s, u"zddh= :z and qkje=-50 and whkje=-50 and yhkje=0"_s, P({{u"z"_s, second}})),
                 1);
        // The list was refreshed by the dialog.
        QCOMPARE(Column(w->listQuery(), u"khmc"_s), u"李四,王五"_s);
        CHECK_DEBT_REGISTER(env);
        CloseWindow(w);
    }

    // The partner company fills name and telephone; the two date pickers write
    // their dates; Enter moves along the fields; the four "选择" stay visible.
    void pickUpsAndEnter() {
        TestEnv env;
        Arrange(env);
        env.exec(u"insert into cl_wldwb(Gsmc,Pyzjh,Tell) values('甲公司','jgs','0731-1')"_s);
        env.exec(u"insert into cl_wldwb(Gsmc,Pyzjh,Tell) values('乙公司','ygs','0731-2')"_s);
        TFormkhqkcx* w = OpenDebts();
        Modal::intercept(u"TFormqkdj"_s, [&](QDialog* d) {
            auto* x = static_cast<TFormqkdj*>(d);
            for (QPushButton* b : {x->BitBtn1, x->BitBtn2, x->BitBtn3, x->BitBtn4})
                QVERIFY(b->isVisible() && b->text() == u"选择"_s);
            // Registered inside the outer handler, before the click on BitBtn3 that opens the
            // list. A nested dialog is modal as well, so its handler has to be in place by then.
            Modal::intercept(u"TFormdcdwxx"_s, [](QDialog* p) {
                auto* l = static_cast<PickList*>(p);
                // Rows count from 0, so this picks 乙公司, the second of the two companies inserted
                // above. Taking the second row shows that the selection is used and not just the
                // first record.
                l->DBGrid1->clickRow(1);
                l->BitBtn1->click();
            });
            x->BitBtn3->click();
            QCOMPARE(x->Edit3->text(), u"乙公司"_s);
            QCOMPARE(x->Edit8->text(), u"0731-2"_s);
            // After a pick the focus lands on the field after the name, so the user can go on
            // typing.
            QCOMPARE(x->focusWidget(), x->Edit8);
            Modal::intercept(u"TBrDateForm"_s, [](QDialog* p) {
                static_cast<TBrDateForm*>(p)->Calendar->setSelectedDate(QDate(2024, 8, 31));
                static_cast<TBrDateForm*>(p)->OKBtn->click();
            });
            x->BitBtn1->click();
            QCOMPARE(x->Edit6->text(), u"2024-08-31"_s);
            QCOMPARE(x->focusWidget(), x->Edit7);
            // Both date buttons open the same dialog class, so the handler is registered again
            // with another date. A mix-up of the two edits would then show in the values.
            Modal::intercept(u"TBrDateForm"_s, [](QDialog* p) {
                static_cast<TBrDateForm*>(p)->Calendar->setSelectedDate(QDate(2024, 5, 1));
                static_cast<TBrDateForm*>(p)->OKBtn->click();
            });
            x->BitBtn2->click();
            QCOMPARE(x->Edit7->text(), u"2024-05-01"_s);
            QVERIFY(x->BitBtn1->isVisible() && x->BitBtn2->isVisible());
            // Starting from Edit9, Return has to lead to Edit4, the next field in the dialog's own
            // order.
            x->Edit9->setFocus();
            QTest::keyClick(x->Edit9, Qt::Key_Return);
            QCOMPARE(x->focusWidget(), x->Edit4);
            x->Edit5->setText(u"12.5"_s);
            x->spSkinButton3->click();
            x->spSkinButton1->click();
        });
        w->spSkinButton3->click();
        // The row holds the picked values: the name and telephone from the company list, and each
        // picked date in its own column.
        QCOMPARE(env.count(u"x_khqkmxb"_s, u"khmc='乙公司' and lxdh='0731-2' and qkje=12.5 and "
                                           "yghrq='2024-08-31 00:00:00' and djrq='2024-05-01 00:00:00'"_s),
                 1);
        CHECK_DEBT_REGISTER(env);
        CloseWindow(w);
    }

    // "修改" keeps the number, gives a new row stamped by the modifying operator
    // and resets the outstanding amount; it is refused once the debt has a
    // repayment, also when the repayment comes while the dialog is open.
    void modification() {
        TestEnv env;
        Arrange(env);
        TFormkhqkcx* w = OpenDebts();
        const QStringList nos = AddDebts(env, w, {{u"王五"_s, u"100"_s, u"2024-06-30"_s, u"139"_s, u"货款"_s}});
        QCOMPARE(nos.size(), 1);
        // Kept to show later that the modification wrote a new row, since the number zddh alone
        // stays the same.
        const int oldIid = env.scalar(u"select iid from x_khqkmxb"_s).toInt();
        // The debt was entered as op1. Changing the operator before the modification makes the
        // stamp in czy tell the two apart.
        env.loginAs(u"op2"_s, u"002"_s, u"李四"_s);
        w->DBGrid1->clickRow(0);
        bool accepted = false;
        Modal::intercept(u"TFormqkdj"_s, [&](QDialog* d) {
            auto* x = static_cast<TFormqkdj*>(d);
            QCOMPARE(x->Edit1->text(), nos[0]);
            QCOMPARE(x->Edit3->text(), u"王五"_s);
            QCOMPARE(x->Edit4->text(), u"货款"_s);
            QCOMPARE(x->Edit5->text(), u"100"_s);
            QCOMPARE(x->Edit6->text(), u"2024-06-30"_s);
            QCOMPARE(x->Edit7->text(), u"2024-05-06"_s);
            QCOMPARE(x->Edit8->text(), u"139"_s);
            x->Edit5->setText(u"80.5"_s);
            // Unlike a new debt, which leaves the dialog open for the next entry, a successful
            // modification reports success and closes the dialog as accepted.
            x->spSkinButton3->click();
            QCOMPARE(env.prompts.last(), u"修改成功！"_s);
            accepted = !x->isVisible() && x->result() == QDialog::Accepted;
        });
        w->spSkinButton4->click();
        QVERIFY(accepted);
        QCOMPARE(env.count(u"x_khqkmxb"_s), 1);
        // Changing 100 to 80.5 sets the debt and the outstanding amount to 80.5 together, with 0
        // repaid. If whkje were left alone it would still be 100.
        QCOMPARE(env.count(u"x_khqkmxb"_s, u"zddh= :z and qkje=80.5 and whkje=80.5 and yhkje=0 and czy='op2'"_s,
                           P({{u"z"_s, nos[0]}})),
                 1);
        // Together with the row count of 1, a different iid means that the old row was replaced
        // and not updated in place.
        QVERIFY(env.scalar(u"select iid from x_khqkmxb"_s).toInt() != oldIid);

        // A repayment booked while the dialog is open stops the save.
        w->DBGrid1->clickRow(0);
        env.prompts.clear();
        Modal::intercept(u"TFormqkdj"_s, [&](QDialog* d) {
            auto* x = static_cast<TFormqkdj*>(d);
            // Plays a second operator by writing straight to the database. The repayment row and
            // the debt's two balance columns are changed together, because the amounts in the two
            // tables have to agree.
            env.exec(u"insert into x_hkb(zddh,qkdh,hkje,khmc) values('HK-other',:q,10,'王五')"_s,
                     P({{u"q"_s, nos[0]}}));
            env.exec(u"update x_khqkmxb set yhkje=yhkje+10,whkje=whkje-10 where zddh= :q"_s, P({{u"q"_s, nos[0]}}));
            x->Edit5->setText(u"500"_s);
            // The debt had no repayment when the dialog opened, so the refusal shows that the save
            // looks at the stored repayments again.
            QVERIFY(!x->spSkinButton3Click());
            QCOMPARE(env.prompts.texts(), QStringList({u"存在还款记录了，不能修改了！"_s}));
            QVERIFY(x->isVisible());
        });
        w->spSkinButton4->click();
        // The 500 was not written: the debt stays at 80.5, and 80.5 - 10 leaves 70.5 outstanding.
        QCOMPARE(Num(env, "qkje", nos[0]), 80.5);
        QCOMPARE(Num(env, "whkje", nos[0]), 70.5);
        QCOMPARE(env.count(u"x_hkb"_s), 1);

        // With a repayment stored the dialog does not open.
        env.prompts.clear();
        // The dialog has been shown before in this test, so the count is remembered and compared
        // instead of being expected to be 0.
        const auto opened = Modal::shownClasses().count(u"TFormqkdj"_s);
        w->DBGrid1->clickRow(0);
        w->spSkinButton4->click();
        QCOMPARE(env.prompts.texts(), QStringList({u"存在还款记录了，不能修改了！"_s}));
        QCOMPARE(Modal::shownClasses().count(u"TFormqkdj"_s), opened);
        CHECK_DEBT_REGISTER(env);
        CloseWindow(w);
    }

    // A new debt whose number has meanwhile been stored (a second running copy
    // of the same operator) is saved under the next number; the stored debt stays.
    void numberClash() {
        TestEnv env;
        Arrange(env);
        TFormkhqkcx* w = OpenDebts();
        Modal::intercept(u"TFormqkdj"_s, [&](QDialog* d) {
            auto* x = static_cast<TFormqkdj*>(d);
            // The number is already shown when the dialog opens, before anything is stored, which
            // leaves time for another copy to store the same one.
            QCOMPARE(x->Edit1->text(), u"QK24050600100001"_s);
            env.exec(u"insert into x_khqkmxb(zddh,khmc,qkje,whkje) values('QK24050600100001','别人',7,7)"_s);
            x->Edit3->setText(u"王五"_s);
            x->Edit5->setText(u"100"_s);
            x->Edit6->setText(u"2024-06-30"_s);
            // The save succeeds in spite of the clash: 00001 is taken, so this debt goes in as
            // 00002, and the dialog moves on to 00003 for the next one.
            QVERIFY(x->spSkinButton3Click());
            QCOMPARE(x->Edit1->text(), u"QK24050600100003"_s);
            x->spSkinButton1->click();
        });
        w->spSkinButton3->click();
        QCOMPARE(env.count(u"x_khqkmxb"_s), 2);
        // The other copy's row keeps its name and amount, so the clash was not settled by
        // overwriting it.
        QCOMPARE(env.count(u"x_khqkmxb"_s, u"zddh='QK24050600100001' and khmc='别人' and qkje=7"_s), 1);
        QCOMPARE(env.count(u"x_khqkmxb"_s, u"zddh='QK24050600100002' and khmc='王五' and qkje=100"_s), 1);
        CHECK_DEBT_REGISTER(env);
        CloseWindow(w);
    }

    // The summary look-up: no stored text does nothing; one fills the edit
    // without the list; several go to the list, where "删除" removes the current
    // one at once; saves learn a text only once.
    void summaries() {
        TestEnv env;
        Arrange(env);
        TFormkhqkcx* w = OpenDebts();
        Modal::intercept(u"TFormqkdj"_s, [&](QDialog* d) {
            auto* x = static_cast<TFormqkdj*>(d);
            x->Edit4->setText(u"运费"_s);
            // The table holds no summary yet, so the look-up leaves the typed text as it is and
            // opens no list.
            x->BitBtn4->click();
            QCOMPARE(x->Edit4->text(), u"运费"_s);
            QCOMPARE(Modal::shownClasses().count(u"TFormdczyxx"_s), 0);
            x->Edit3->setText(u"王五"_s);
            x->Edit5->setText(u"10"_s);
            x->Edit6->setText(u"2024-06-30"_s);
            x->Edit4->setText(u"运费"_s);
            x->spSkinButton3->click();
            // A saved new debt clears the dialog, so name, amount, due date and summary are
            // entered again for the second save.
            x->Edit3->setText(u"王五"_s);
            x->Edit5->setText(u"20"_s);
            x->Edit6->setText(u"2024-06-30"_s);
            x->Edit4->setText(u"运费"_s);
            x->spSkinButton3->click();
            // Two debts were saved with the same summary, yet the table holds it once.
            QCOMPARE(env.count(u"x_zyb"_s, u"zymc='运费'"_s), 1);
            // One stored text: an empty edit takes it, no list.
            x->BitBtn4->click();
            QCOMPARE(x->Edit4->text(), u"运费"_s);
            QCOMPARE(Modal::shownClasses().count(u"TFormdczyxx"_s), 0);
            x->spSkinButton1->click();
        });
        w->spSkinButton3->click();
        // Together with the learned 运费 this makes four stored texts, three of which begin with 运.
        // 借款 must stay out of a look-up for 运, and 运% serves to tell plain text from a pattern.
        env.exec(u"insert into x_zyb(zymc) values('运输')"_s);
        env.exec(u"insert into x_zyb(zymc) values('借款')"_s);
        env.exec(u"insert into x_zyb(zymc) values('运%')"_s);

        // The repayment dialog takes its debt from the current row of the upper grid, so a row is
        // selected first.
        w->DBGrid1->clickRow(0);
        Modal::intercept(u"TFormxzhk"_s, [&](QDialog* d) {
            auto* x = static_cast<TFormxzhk*>(d);
            // "运" matches three texts; the list opens on them.
            x->Edit8->setText(u"运"_s);
            Modal::intercept(u"TFormdczyxx"_s, [&](QDialog* p) {
                auto* l = static_cast<TFormdczyxx*>(p);
                QCOMPARE(l->windowTitle(), u"摘要信息查询"_s);
                // The texts come in code order: % sorts before 费, and 费 before 输. Row 2 in the
                // next line is therefore 运输.
                QCOMPARE(Column(dbhouse->qzy, u"zymc"_s), u"运%,运费,运输"_s);
                l->DBGrid1->clickRow(2);
                l->BitBtn1->click();
            });
            x->BitBtn4->click();
            QCOMPARE(x->Edit8->text(), u"运输"_s);
            // "运%" is text, not a pattern.
            x->Edit8->setText(u"运%"_s);
            // Read as a pattern, 运% would match all three texts and open the list. Read as text it
            // has one match, which fills the edit directly.
            x->BitBtn4->click();
            QCOMPARE(x->Edit8->text(), u"运%"_s);
            // Deleting in the list, then going back, leaves the edit alone.
            x->Edit8->setText(u"运"_s);
            Modal::intercept(u"TFormdczyxx"_s, [&](QDialog* p) {
                auto* l = static_cast<TFormdczyxx*>(p);
                // Row 1 is 运费. BitBtn3 removes it from the table without a question, and the list
                // shows the remaining two at once.
                l->DBGrid1->clickRow(1);
                l->BitBtn3->click();
                QCOMPARE(Column(dbhouse->qzy, u"zymc"_s), u"运%,运输"_s);
                // BitBtn2 leaves the list without taking a row, whereas BitBtn1 above took the
                // current one.
                l->BitBtn2->click();
            });
            x->BitBtn4->click();
            QCOMPARE(x->Edit8->text(), u"运"_s);
            QCOMPARE(env.count(u"x_zyb"_s, u"zymc='运费'"_s), 0);
            x->Edit8->setText(u"分期"_s);
            x->Edit9->setText(u"5"_s);
            // In this dialog spSkinButton1 is the save button. In the debt dialog the same name
            // belongs to the button that leaves it, and saving is on spSkinButton3.
            x->spSkinButton1->click();
        });
        w->spSkinButton7->click();
        // A repayment teaches its summary to the same table as a debt does, so 分期 is now stored
        // there as well as in the repayment row.
        QCOMPARE(env.count(u"x_zyb"_s, u"zymc='分期'"_s), 1);
        QCOMPARE(env.count(u"x_hkb"_s, u"zy='分期'"_s), 1);
        // The look-up query belongs to the shared dbhouse and outlives the dialogs, so it must not
        // be left open.
        QVERIFY(!dbhouse->qzy->Active());
        CHECK_DEBT_REGISTER(env);
        CloseWindow(w);
    }
};

// These tests keep to one rule: repaid plus outstanding equals the debt, whatever is booked,
// overpaid or deleted. Repay opens the dialog for a row of the upper grid, enters the amount, lets
// the optional callback inspect or change things, and then saves. Changes made to the database
// inside that callback therefore fall between opening and saving.
class RepaymentTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Clock::unpin(); }

    // A debt of 100: 30 gives 30/70, a further 100 gives 130/-30; a repayment
    // booked meanwhile by another operator stays counted.
    void repaymentsMoveTheBalance() {
        TestEnv env;
        Arrange(env);
        TFormkhqkcx* w = OpenDebts();
        const QStringList nos = AddDebts(env, w, {{u"王五"_s, u"100"_s, u"2024-06-30"_s, u"139"_s, u"货款"_s}});
        Repay(env, w, 0, u"30"_s, [&](TFormxzhk* x) {
            QCOMPARE(x->windowTitle(), u"还款管理"_s);
            QCOMPARE(x->Edit1->text(), nos[0]);
            QCOMPARE(x->Edit2->text(), u"王五"_s);
            QCOMPARE(x->Edit11->text(), u"139"_s);
            QCOMPARE(x->Edit3->text(), u"货款"_s);
            QCOMPARE(x->Edit4->text(), u"100"_s);
            // With nothing repaid yet the field is empty instead of "0"; the next repayment finds
            // "30" here.
            QCOMPARE(x->Edit5->text(), QString());
            QCOMPARE(x->Edit6->text(), u"HK24050600100001"_s);
            QCOMPARE(x->Edit10->text(), u"2024-05-06"_s);
        });
        QCOMPARE(env.prompts.last(), u"还款保存成功！"_s);
        QCOMPARE(Num(env, "yhkje", nos[0]), 30.0);
        QCOMPARE(Num(env, "whkje", nos[0]), 70.0);
        Repay(env, w, 0, u"100"_s, [&](TFormxzhk* x) { QCOMPARE(x->Edit5->text(), u"30"_s); });
        // 30 + 100 gives 130 repaid and 100 - 130 gives -30 outstanding. Paying back more than is
        // owed is accepted and shows as a negative balance.
        QCOMPARE(Num(env, "yhkje", nos[0]), 130.0);
        QCOMPARE(Num(env, "whkje", nos[0]), -30.0);
        // Name and telephone are copied from the debt into each repayment row, together with the
        // operator and the registration date.
        QCOMPARE(env.count(u"x_hkb"_s,
                           u"qkdh= :q and czy='op1' and khmc='王五' and lxdh='139' and djrq='2024-05-06 00:00:00'"_s,
                           P({{u"q"_s, nos[0]}})),
                 2);
        // The lower grid lists the debt's repayments; the upper grid stays on the debt.
        QCOMPARE(Column(dbhouse->qhkmxcx, u"hkje"_s), u"30,100"_s);
        // The list is read again after a repayment, and the current row has to come back to the
        // same debt.
        QCOMPARE(w->listQuery()->FieldByName(u"zddh"_s).AsString(), nos[0]);

        // Another operator books 20 while this dialog shows 130 repaid.
        Repay(env, w, 0, u"10"_s, [&](TFormxzhk* x) {
            QCOMPARE(x->Edit5->text(), u"130"_s);
            env.exec(u"insert into x_hkb(zddh,qkdh,hkje,khmc,lxdh) values('HK-other',:q,20,'王五','139')"_s,
                     P({{u"q"_s, nos[0]}}));
            // The dialog still shows 130 at this point, while the database now holds 150 repaid
            // and -50 outstanding.
            env.exec(u"update x_khqkmxb set yhkje=yhkje+20,whkje=whkje-20 where zddh= :q"_s, P({{u"q"_s, nos[0]}}));
        });
        // The save adds its 10 to the stored 150 and gets 160. Working from the 130 on screen
        // would give 140 and lose the other operator's 20.
        QCOMPARE(Num(env, "yhkje", nos[0]), 160.0);
        QCOMPARE(Num(env, "whkje", nos[0]), -60.0);

        // Text that is no amount or date ends the save before any write.
        for (const auto& [amount, date] : {std::pair{u"3元"_s, u"2024-05-06"_s}, std::pair{u""_s, u"2024-05-06"_s},
                                           std::pair{u"3"_s, u"2024-5-32"_s}}) {
            // Cleared on each pass so that the count of one prompt refers to this input alone.
            env.prompts.clear();
            Repay(env, w, 0, amount, [&](TFormxzhk* x) { x->Edit10->setText(date); });
            QCOMPARE(env.prompts.shown().size(), 1);
            // A date that is no date is refused in plain words, not as an error box.
            QCOMPARE(env.prompts.shown().at(0).kind,
                     date == u"2024-5-32"_s ? Prompt::Kind::Message : Prompt::Kind::Error);
        }
        // The four rows are 30, 100, the other operator's 20, and 10. The three refused inputs
        // added none.
        QCOMPARE(env.count(u"x_hkb"_s), 4);
        CHECK_DEBT_REGISTER(env);
        CloseWindow(w);
    }

    // A repayment needs a debt: an empty list gives empty debt fields, and a
    // debt deleted after the dialog opened is refused.
    void repaymentNeedsItsDebt() {
        TestEnv env;
        Arrange(env);
        TFormkhqkcx* w = OpenDebts();
        QVERIFY(w->listQuery()->IsEmpty());
        Modal::intercept(u"TFormxzhk"_s, [&](QDialog* d) {
            auto* x = static_cast<TFormxzhk*>(d);
            QVERIFY(x->Edit1->text().isEmpty() && x->Edit2->text().isEmpty() && x->Edit4->text().isEmpty());
            // The amount is valid, so the empty debt number is what stops the save.
            x->Edit9->setText(u"10"_s);
            QVERIFY(!x->spSkinButton1Click());
            QCOMPARE(env.prompts.last(), u"欠款单号不能为空！"_s);
        });
        w->spSkinButton7->click();
        const QStringList nos = AddDebts(env, w, {{u"王五"_s, u"100"_s}});
        env.prompts.clear();
        // The debt disappears after the dialog has filled its fields, so the number on screen is
        // no longer proof that the debt exists. The save has to look it up again.
        Repay(env, w, 0, u"10"_s, [&](TFormxzhk* x) {
            Q_UNUSED(x);
            env.exec(u"delete from x_khqkmxb"_s);
        });
        QCOMPARE(env.prompts.texts(), QStringList({u"该欠款记录已不存在，不能还款！"_s}));
        // No repayment row may be left behind that points to a deleted debt.
        QCOMPARE(env.count(u"x_hkb"_s), 0);
        CHECK_DEBT_REGISTER(env);
        CloseWindow(w);
    }

    // Deleting a repayment of 30 from a debt at 50/50 leaves 20/80, also after
    // the upper grid was moved by keys to another debt (the lower grid does not
    // follow keys).
    void deletingARepaymentReversesIt() {
        TestEnv env;
        Arrange(env);
        TFormkhqkcx* w = OpenDebts();
        const QStringList nos = AddDebts(env, w, {{u"张三"_s, u"100"_s}, {u"李四"_s, u"40"_s}});
        // Order by name: 张三 (row 0) before 李四 (row 1).
        QCOMPARE(Column(w->listQuery(), u"zddh"_s), nos.join(u","_s));
        // Sets up 张三 with 30 + 20 repaid out of 100, and 李四 with 5 out of 40.
        Repay(env, w, 0, u"30"_s);
        Repay(env, w, 0, u"20"_s);
        Repay(env, w, 1, u"5"_s);
        QCOMPARE(Num(env, "yhkje", nos[0]), 50.0);
        w->DBGrid1->clickRow(0);
        QCOMPARE(Column(dbhouse->qhkmxcx, u"hkje"_s), u"30,20"_s);
        w->DBGrid1->setFocus();
        // A key press moves the upper grid to 李四 while the lower grid still lists the repayments
        // of 张三. From here on the two grids show different debts.
        QTest::keyClick(w->DBGrid1, Qt::Key_Down);
        QCOMPARE(w->listQuery()->FieldByName(u"zddh"_s).AsString(), nos[1]);
        QCOMPARE(Column(dbhouse->qhkmxcx, u"hkje"_s), u"30,20"_s);
        w->DBGrid2->clickRow(0);
        // The number is read before the deletion because the question has to name it and the row
        // is gone afterwards.
        const QString hk = dbhouse->qhkmxcx->FieldByName(u"zddh"_s).AsString();
        // Answering no must leave all three repayments in place; the same click is then repeated
        // with yes.
        env.prompts.answer(Prompt::mrNo);
        w->spSkinButton8->click();
        QCOMPARE(env.count(u"x_hkb"_s), 3);
        env.prompts.answer(Prompt::mrYes);
        w->spSkinButton8->click();
        QCOMPARE(env.prompts.shown().last().caption, u"询问"_s);
        QCOMPARE(env.prompts.last(), u"您确定要删除自动单号为："_s + hk + u"记录吗？"_s);
        // Taking back 30 turns 50/50 into 20/80.
        QCOMPARE(Num(env, "yhkje", nos[0]), 20.0);
        QCOMPARE(Num(env, "whkje", nos[0]), 80.0);
        // 李四 stays at 40 - 5 = 35. The amount goes back to the debt the repayment belongs to;
        // booked on the upper grid's current row it would have given 65 here.
        QCOMPARE(Num(env, "whkje", nos[1]), 35.0);
        QCOMPARE(Column(dbhouse->qhkmxcx, u"hkje"_s), u"20"_s);
        // Back on the debt last clicked.
        QCOMPARE(w->listQuery()->FieldByName(u"zddh"_s).AsString(), nos[0]);
        CHECK_DEBT_REGISTER(env);
        CloseWindow(w);
    }

    // Deleting a debt takes its three repayments after one question and leaves
    // the other debt's repayment.
    void deletingADebtTakesItsRepayments() {
        TestEnv env;
        Arrange(env);
        TFormkhqkcx* w = OpenDebts();
        const QStringList nos = AddDebts(env, w, {{u"张三"_s, u"100"_s}, {u"李四"_s, u"40"_s}});
        // Three repayments on the first debt show that all of them go with it, not just one.
        for (const char* a : {"10", "20", "30"})
            Repay(env, w, 0, QString::fromLatin1(a));
        Repay(env, w, 1, u"5"_s);
        w->DBGrid1->clickRow(0);
        env.prompts.clear();
        env.prompts.answer(Prompt::mrYes);
        w->spSkinButton5->click();
        // The whole list of prompts is compared, so a further question for each repayment would
        // fail here.
        QCOMPARE(env.prompts.texts(), QStringList({u"您确定要删除自动单号为："_s + nos[0] + u"记录吗？"_s}));
        QCOMPARE(env.count(u"x_khqkmxb"_s), 1);
        QCOMPARE(env.count(u"x_hkb"_s), 1);
        // The repayment left over is the one of 5 on the other debt.
        QCOMPARE(env.count(u"x_hkb"_s, u"qkdh= :q"_s, P({{u"q"_s, nos[1]}})), 1);
        QCOMPARE(Column(w->listQuery(), u"zddh"_s), nos[1]);
        QCOMPARE(Column(dbhouse->qhkmxcx, u"zddh"_s), QString());
        // Actions on empty lists do nothing and ask nothing.
        env.prompts.clear();
        // The lower list is empty although the remaining debt has a repayment, so there is nothing
        // to delete and no question comes up.
        w->spSkinButton8->click();
        // No debt has a name that begins with this text, so the search empties the upper list for
        // the clicks that follow.
        w->Edit1->setText(u"无此人"_s);
        w->spSkinButton1->click();
        // Changing, deleting and both exports each have to cope with an empty list and stay
        // silent.
        for (QPushButton* b : {w->spSkinButton4, w->spSkinButton5, w->spSkinButton6, w->spSkinButton9})
            b->click();
        QCOMPARE(env.prompts.texts(), QStringList());
        CHECK_DEBT_REGISTER(env);
        CloseWindow(w);
    }
};

// The debts are inserted with SQL instead of through the dialog, since the filters need balances
// and registration dates on both sides of their limits.
class DebtListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Clock::unpin(); }

    // The radio filters at the settled boundary: 0 and below is settled,
    // anything above is open; with the name prefix and the registration dates.
    void filters() {
        TestEnv env;
        Arrange(env);
        struct Row {
            const char *no, *name, *registered;
            double debt, repaid;
        };
        // D2 and D3 lie 0.01 to either side of zero. D5 is open and has a name beginning with 甲,
        // so only its early date can keep it out of a result.
        const Row rows[] = {
            {"D1", "甲一", "2024-05-01", 100, 100},    // 0: settled
            {"D2", "甲二", "2024-05-02", 100, 100.01}, // -0.01: settled
            {"D3", "甲三", "2024-05-03", 100, 99.99},  // 0.01: open
            {"D4", "乙一", "2024-05-04", -50, 0},      // negative debt: settled
            {"D5", "甲四", "2023-01-01", 100, 0},      // before the default range
        };
        for (const Row& r : rows) {
            // The outstanding amount is computed as debt minus repaid, so each inserted debt has
            // balances that add up.
            env.exec(u"insert into x_khqkmxb(zddh,khmc,qkje,yhkje,whkje,djrq) values(:n,:k,:q,:y,:w,:d)"_s,
                     P({{u"n"_s, QLatin1String(r.no)},
                        {u"k"_s, QString::fromUtf8(r.name)},
                        {u"q"_s, r.debt},
                        {u"y"_s, r.repaid},
                        {u"w"_s, r.debt - r.repaid},
                        {u"d"_s, QString::fromLatin1(r.registered) + u" 00:00:00"_s}}));
            // A debt with a repaid amount also gets a repayment row of the same amount, which
            // keeps the two tables in agreement.
            if (r.repaid != 0)
                env.exec(
                    u"insert into x_hkb(zddh,qkdh,hkje) values(:h,:n,:y)"_s,
                    P({{u"h"_s, u"H"_s + QLatin1String(r.no)}, {u"n"_s, QLatin1String(r.no)}, {u"y"_s, r.repaid}}));
        }
        TFormkhqkcx* w = OpenDebts();
        // The default range ends on the current test date and begins 180 days before it, which
        // leaves out D5 of 2023-01-01.
        QCOMPARE(w->Edit2->text(), u"2023-11-08"_s);
        QCOMPARE(w->Edit3->text(), u"2024-05-06"_s);
        QVERIFY(w->rrball->isChecked());
        QCOMPARE(Column(w->listQuery(), u"zddh"_s), u"D4,D1,D3,D2"_s); // by name in code order: 乙一 甲一 甲三 甲二
        // The lower grid shows the first debt's repayments.
        QCOMPARE(Column(dbhouse->qhkmxcx, u"qkdh"_s), QString());
        struct Case {
            QRadioButton* radio;
            const char *prefix, *from, *to, *expected;
        };
        // Empty dates set no limit, so D5 appears as soon as both are cleared. The range from
        // 2024-05-02 to 2024-05-03 returns D2 and D3, so both end days count. The prefix % is
        // taken as text and finds nothing, where a pattern would find every debt.
        const Case cases[] = {
            {w->rrbyf, "", "2023-11-08", "2024-05-06", "D4,D1,D2"},
            {w->rrbwf, "", "2023-11-08", "2024-05-06", "D3"},
            {w->rrball, "甲", "", "", "D1,D3,D2,D5"},
            {w->rrbwf, "甲", "", "", "D3,D5"},
            {w->rrball, "", "2024-05-02", "2024-05-03", "D3,D2"},
            {w->rrball, "%", "", "", ""},
        };
        for (const Case& c : cases) {
            // Radio button, prefix and both dates are set for each case, because the window keeps
            // those of the case before.
            c.radio->setChecked(true);
            w->Edit1->setText(QString::fromUtf8(c.prefix));
            w->Edit2->setText(QString::fromLatin1(c.from));
            w->Edit3->setText(QString::fromLatin1(c.to));
            w->spSkinButton1->click();
            QCOMPARE(Column(w->listQuery(), u"zddh"_s), QString::fromLatin1(c.expected));
        }
        // A date that does not convert: the error box, and the list stays closed.
        env.prompts.clear();
        // This window reports a bad date with an error box, unlike the two dialogs, which name the
        // field in a plain message.
        w->Edit2->setText(u"2024-02-30"_s);
        w->spSkinButton1->click();
        QCOMPARE(env.prompts.shown().size(), 1);
        QCOMPARE(env.prompts.shown().at(0).kind, Prompt::Kind::Error);
        // The rows of the previous search must not stay on screen as if they answered the failed
        // one.
        QVERIFY(!w->listQuery()->Active());
        CHECK_DEBT_REGISTER(env);
        CloseWindow(w);
        // Closing the window also resets the global pointer to it. The two queries belong to the
        // shared dbhouse, so the window has to close them itself.
        QVERIFY(!Formkhqkcx);
        QVERIFY(!dbhouse->qqkmxcx->Active() && !dbhouse->qhkmxcx->Active());
    }
};

// Wheel events go straight to the grid's viewport, and the exports are read back from the files
// they write.
class DebtGridsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Clock::unpin(); }

    // The wheel moves the focused grid's row (the lower grid stays); the two
    // exports write the grids' visible columns.
    void wheelAndExports() {
        TestEnv env;
        Arrange(env);
        TFormkhqkcx* w = OpenDebts();
        const QStringList nos = AddDebts(env, w, {{u"张三"_s, u"100"_s}, {u"李四"_s, u"40"_s}});
        Repay(env, w, 0, u"30"_s);
        Repay(env, w, 0, u"20"_s);
        w->DBGrid1->clickRow(0);
        // The wheel acts on the focused grid only: the window is active, the grid focused.
        QVERIFY(QTest::qWaitForWindowExposed(w->window()));
        QApplication::setActiveWindow(w->window());
        w->DBGrid1->setFocus(Qt::OtherFocusReason);
        // Lets the activation and the focus change take effect before the wheel event is sent.
        QCoreApplication::processEvents();
        // An angle delta of 120 is one notch of a common mouse wheel, and a negative one turns it
        // towards the user. One notch has to move the current row by exactly one.
        QWheelEvent down(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w->DBGrid1->viewport(), &down);
        QCOMPARE(w->listQuery()->FieldByName(u"zddh"_s).AsString(), nos[1]);
        // The lower grid still lists the repayments of the first debt, as it does after a key
        // press; a click on a row is what reloads it.
        QCOMPARE(Column(dbhouse->qhkmxcx, u"hkje"_s), u"30,20"_s);
        QWheelEvent up(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w->DBGrid1->viewport(), &up);
        QCOMPARE(w->listQuery()->FieldByName(u"zddh"_s).AsString(), nos[0]);
        w->DBGrid2->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        // Starts from the repayment of 30, so that one notch down has to arrive at the one of 20.
        dbhouse->qhkmxcx->First();
        QCoreApplication::sendEvent(w->DBGrid2->viewport(), &down);
        QCOMPARE(dbhouse->qhkmxcx->FieldByName(u"hkje"_s).AsFloat(), 20.0);

        const QString debtsFile = env.dir() + u"debts.xls"_s;
        // The answer is queued before the click because the export asks for a file name while the
        // click is being handled.
        FileDialogs::queueAnswer(debtsFile);
        w->spSkinButton6->click();
        ReadSheet sheet = readXls(debtsFile);
        QCOMPARE(sheet.error, 0);
        // One title row and two debts.
        QCOMPARE(sheet.rows, 3u);
        // These are the visible columns in grid order, so adding, hiding or moving a column in the
        // upper grid changes this list and the column indexes used below.
        const QStringList titles = {u"自动单号"_s,     u"手工单号"_s,   u"姓名"_s,       u"摘要"_s,
                                    u"欠款金额"_s,     u"已还款金额"_s, u"未还款金额"_s, u"应归还日期"_s,
                                    u"客户联系电话"_s, u"登记日期"_s,   u"操作员"_s,     u"身份证号"_s};
        for (int c = 0; c < titles.size(); ++c)
            QCOMPARE(sheet.at(0, c).toString(), titles[c]);
        QCOMPARE(sheet.at(1, 0).toString(), nos[0]);
        // Columns count from 0, so 5 and 6 are the repaid and the outstanding amount: 30 + 20 = 50
        // repaid of 100, which leaves 50.
        QCOMPARE(sheet.at(1, 5).toDouble(), 50.0);
        QCOMPARE(sheet.at(1, 6).toDouble(), 50.0);
        const QString repaymentsFile = env.dir() + u"repayments.xls"_s;
        FileDialogs::queueAnswer(repaymentsFile);
        w->spSkinButton9->click();
        sheet = readXls(repaymentsFile);
        QCOMPARE(sheet.rows, 3u);
        QCOMPARE(sheet.at(0, 0).toString(), u"欠款单号"_s);
        QCOMPARE(sheet.at(0, 5).toString(), u"还款金额"_s);
        // Row 0 holds the titles and row 1 the repayment of 30, so the 20 is found in row 2.
        QCOMPARE(sheet.at(2, 5).toDouble(), 20.0);
        // Each export opens its file once it is written, in the order of the two clicks.
        QCOMPARE(Desktop::opened(), QStringList({debtsFile, repaymentsFile}));
        CHECK_DEBT_REGISTER(env);
        CloseWindow(w);
    }
};

MARVOLT_TEST(DebtDialogTest)
MARVOLT_TEST(DebtGridsTest)
MARVOLT_TEST(RepaymentTest)
MARVOLT_TEST(DebtListTest)
#include "debts_test.moc"
