// Actions on stored records of the operator, rights and debt windows, and the
// windows of the administration, reports, main program, core and platform
// folders that act on no stored record.
#include "stale.h"

#include "admin/adminfixture.h"
#include "admin/sygsmc.h"
#include "core/storedrecord.h"

#include "core/kit/picklist.h"
#include "reports/dczyxx.h"
#include "reports/khqkcx.h"
#include "reports/qkdj.h"
#include "reports/xzhk.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Meanwhile = std::function<void()>;

// ---- operators

// op2 and op3 after admin: op3 holds the last rowid.
qint64 Operators(TestEnv& env) {
    // The order of these two calls fixes the returned id. With admin at rowid 1, op2 gets 2 and
    // op3 gets 3. An operator added between them would shift op3, and both the returned 3 and the
    // grid row 2 that the cases click would then mean somebody else.
    env.addOperator(u"op2"_s, u"1"_s, u"002"_s, u"张三"_s);
    env.addOperator(u"op3"_s, u"1"_s, u"003"_s, u"李四"_s);
    return 3;
}
// Another desk deletes op3 and adds op4, which takes op3's rowid.
const QStringList ReplaceOperator{
    u"delete from userk where dm='op3'"_s,
    u"insert into userk(dm,loginuser,pd,userid) values('op4','王五','x','004')"_s,
};

// The row index counts from zero, so 2 is op3 behind admin and op2. Cases call this ahead of the
// other desk's write, which leaves the window holding a choice made from rows that are out of date
// by the time a button is pressed.
Tuserfm* OperatorRow(int row) {
    Tuserfm* w = AdminFixture::openOperators();
    w->DBGrid1->clickRow(row);
    return w;
}

// When the delete is pressed there is a row at rowid 3 again, but it is op4. A delete that went by
// the rowid alone would succeed and remove 王五, so the refusal shows that the window compares more
// than the number.
Stale::Add operatorDelete({
    .name = u"delete of an operator deleted meanwhile does not take the one added after"_s,
    .window = u"Tuserfm"_s,
    .arrange = Operators,
    .table = u"userk"_s,
    .meanwhileSql = ReplaceOperator,
    .act =
        [](TestEnv& env, qint64, const Meanwhile& m) {
            Tuserfm* w = OperatorRow(2);
            m();
            // The answer has to be given ahead of the click, because the confirmation is asked
            // while the click is still being handled and the test gets no turn in between.
            env.prompts.answer(Prompt::mrYes);
            w->BitBtn3->click();
        },
    .expected = u"该记录已不存在，不能删除！"_s,
});
// Here the row keeps its rowid and its code op3, and loginuser alone goes from 李四 to 李四四. The
// expected text therefore speaks of a change at another workstation, not of a record that is gone.
Stale::Add operatorRenamed({
    .name = u"delete of an operator renamed meanwhile"_s,
    .window = u"Tuserfm"_s,
    .arrange = Operators,
    .table = u"userk"_s,
    .meanwhileSql = {u"update userk set loginuser='李四四' where dm='op3'"_s},
    .act =
        [](TestEnv& env, qint64, const Meanwhile& m) {
            Tuserfm* w = OperatorRow(2);
            m();
            env.prompts.answer(Prompt::mrYes);
            w->BitBtn3->click();
        },
    .expected = u"该操作员已在其他工作站修改，请刷新后再操作！"_s,
});
// op3's name typed, then saved: the other desk writes while the password is
// typed (the save's own write must refuse), or before 保存 is pressed (refused
// before a password is asked for: no prompt comes).
void ChangeOperator(const Meanwhile& m, bool whileTyping) {
    // Both branches start from the same selected row and typed name, and end with the same click
    // on BitBtn5. They differ just in the moment at which the other desk writes.
    Tuserfm* w = OperatorRow(2);
    AdminFixture::type(w->DBEdit2, u"四"_s);
    if (whileTyping) {
        // The interceptor must be registered before BitBtn5 is clicked, since the password dialog
        // opens during that click. Calling m() first inside it places the other desk's write after
        // the window's check before asking, and ahead of the write that follows the password.
        Modal::intercept(u"TDialogfm"_s, [&](QDialog* d) {
            m();
            QTest::keyClicks(child<QLineEdit>(d, "Edit1"), u"1234"_s);
            child<QPushButton>(d, "BitBtn1")->click();
        });
    } else {
        // Nothing is registered for TDialogfm on this path, so the case depends on the save being
        // refused before that dialog would open.
        m();
    }
    w->BitBtn5->click();
}
// This case is also the base of operatorChangeMeanwhile and operatorPasswordMeanwhile further
// down, which name it in their constructors. A change to its arrange or act step changes what
// those two test, and it has to stay defined above them.
Stale::Add operatorChange({
    .name = u"change of an operator deleted while its password is typed does not overwrite the one added after"_s,
    .window = u"Tuserfm"_s,
    .arrange = Operators,
    .table = u"userk"_s,
    .meanwhileSql = ReplaceOperator,
    .act = [](TestEnv&, qint64, const Meanwhile& m) { ChangeOperator(m, true); },
    .expected = u"该记录已不存在，不能修改！"_s,
});
// Same arrangement and same refusal as operatorChange, but the replacement is complete before the
// save begins. The two cases together cover the check ahead of the password dialog and the one at
// the write itself.
Stale::Add operatorChangeBeforePrompt({
    .name = u"change of an operator deleted before 保存: refused without asking for a password"_s,
    .window = u"Tuserfm"_s,
    .arrange = Operators,
    .table = u"userk"_s,
    .meanwhileSql = ReplaceOperator,
    .act = [](TestEnv&, qint64, const Meanwhile& m) { ChangeOperator(m, false); },
    .expected = u"该记录已不存在，不能修改！"_s,
});
// The operator is replaced after the row was selected and before the password button is pressed.
// The new password must not end up on op4, which by then sits at the rowid of the selected
// operator.
Stale::Add operatorPassword({
    .name = u"password change of an operator deleted meanwhile"_s,
    .window = u"Tuserfm"_s,
    .arrange = Operators,
    .table = u"userk"_s,
    .meanwhileSql = ReplaceOperator,
    .act =
        [](TestEnv&, qint64, const Meanwhile& m) {
            Tuserfm* w = OperatorRow(2);
            m();
            // Edit1 takes 1, the same value that Operators passes for op3, and Edit2 and Edit3
            // take the same new text twice. With consistent entries the refusal comes from the
            // replaced operator and not from the dialog's input.
            Modal::intercept(u"Tmmlr1_fm"_s, [](QDialog* d) {
                QTest::keyClicks(child<QLineEdit>(d, "Edit1"), u"1"_s);
                QTest::keyClicks(child<QLineEdit>(d, "Edit2"), u"22"_s);
                QTest::keyClicks(child<QLineEdit>(d, "Edit3"), u"22"_s);
                child<QPushButton>(d, "BitBtn1")->click();
            });
            w->BitBtn6->click();
        },
    .expected = u"该记录已不存在，不能修改！"_s,
});
// Rights written under the code of a deleted operator would wait for whoever
// is given that code next.
Stale::Add operatorGrant({
    .name = u"rights granted to an operator deleted meanwhile"_s,
    .window = u"Tyhsqglfm"_s,
    .arrange = Operators,
    .table = u"userk"_s,
    .meanwhileSql = {u"delete from userk where dm='op3'"_s},
    .act =
        [](TestEnv&, qint64, const Meanwhile& m) {
            // This window chooses its operator by code in a combo box and not by grid row. Code
            // and rights line are both picked before m() runs, so the grant is pressed for a
            // choice that was valid when it was made.
            Tyhsqglfm* w = AdminFixture::openRights();
            // findText gives -1 for a text that is not listed, and setCurrentIndex(-1) clears the
            // choice. The case therefore needs op3 to be stored before the rights window is
            // opened, which the arrange step sees to.
            w->ComboBox1->setCurrentIndex(w->ComboBox1->findText(u"op3"_s));
            AdminFixture::clickLine(w->Look1, AdminFixture::lineOf(w->Look1, u"m_xtwh"_s));
            m();
            w->sb2->click();
        },
    .expected = u"该记录已不存在，不能授权！"_s,
});

// ---- debts and repayments

// Debt QK1 of 100 with repayment HK1 of 30, as the windows store them.
qint64 DebtWithRepayment(TestEnv& env) {
    // The sums have to agree: qkje 100 is yhkje 30 plus whkje 70, and the 30 is also the hkje of
    // HK1 below. DeleteRepayment moves the same 30 back, so a different amount must be changed in
    // all of these places.
    env.exec(u"insert into x_khqkmxb(zddh,khmc,zy,qkje,yhkje,whkje,yghrq,djrq,czy) values('QK1','张三','运费',100,"
             "30,70,'2024-06-30 00:00:00','2024-06-01 00:00:00','op1')"_s);
    // qkdh ties the repayment to its debt by number, here QK1, and khmc repeats the debt's
    // customer. The renumbered case relies on this, as its new HK1 differs in both.
    env.exec(u"insert into x_hkb(zddh,qkdh,khmc,hkje,djrq,czy) values('HK1','QK1','张三',30,"
             "'2024-06-02 00:00:00','op1')"_s);
    // The id handed on belongs to the repayment, because the delete cases bind it as :iid against
    // x_hkb. A case about the debt itself has to look up another id.
    return env.scalar(u"select iid from x_hkb where zddh='HK1'"_s).toLongLong();
}
// Another desk deletes HK1 with its reversal.
const QStringList DeleteRepayment{u"update x_khqkmxb set yhkje=yhkje-30,whkje=whkje+30 where zddh='QK1'"_s,
                                  u"delete from x_hkb where iid= :iid"_s};

// Shared by the two repayment deletes, which differ in what the other desk does. The debt is
// selected in DBGrid1 before its repayment in DBGrid2, and both choices are made before m() runs,
// so the window goes into the delete with old rows.
void DeleteRepaymentOfFirstDebt(TestEnv& env, const Meanwhile& m) {
    WindowRegistry::open(u"TFormkhqkcx"_s);
    Formkhqkcx->DBGrid1->clickRow(0);
    Formkhqkcx->DBGrid2->clickRow(0);
    m();
    env.prompts.answer(Prompt::mrYes);
    Formkhqkcx->spSkinButton8->click();
}

// After the other desk's delete, QK1 stands at yhkje 0 and whkje 100. Reversing the same 30 a
// second time would leave -30 and 130, so the refusal has to cover the debt's sums as well as the
// missing repayment row.
Stale::Add repaymentDelete({
    .name = u"delete of a repayment deleted meanwhile is not reversed twice"_s,
    .window = u"TFormkhqkcx"_s,
    .arrange = DebtWithRepayment,
    .table = u"x_hkb"_s,
    .meanwhileSql = DeleteRepayment,
    .act = [](TestEnv& env, qint64, const Meanwhile& m) { DeleteRepaymentOfFirstDebt(env, m); },
    .expected = u"该记录已不存在，不能删除！"_s,
});
// The freed number issued again to another customer's repayment: that one is not this.
Stale::Add repaymentRenumbered({
    .name = u"delete of a repayment whose number another customer's repayment took meanwhile"_s,
    .window = u"TFormkhqkcx"_s,
    .arrange = DebtWithRepayment,
    .table = u"x_hkb"_s,
    .meanwhileSql = DeleteRepayment +
                    QStringList{u"insert into x_khqkmxb(zddh,khmc,qkje,yhkje,whkje,yghrq,djrq,czy) values('QK2',"
                                "'李四',50,10,40,'2024-06-30 00:00:00','2024-06-02 00:00:00','op1')"_s,
                                u"insert into x_hkb(zddh,qkdh,khmc,hkje,djrq,czy) values('HK1','QK2','李四',10,"
                                "'2024-06-02 00:00:00','op1')"_s},
    .act = [](TestEnv& env, qint64, const Meanwhile& m) { DeleteRepaymentOfFirstDebt(env, m); },
    .expected = u"该记录已不存在，不能删除！"_s,
});

// The other desk removes the repayments by the debt's number first and the debt by its iid second,
// so no repayment is left behind without its debt. The window still shows the debt when the delete
// is confirmed.
Stale::Add debtDelete({
    .name = u"delete of a debt deleted meanwhile"_s,
    .window = u"TFormkhqkcx"_s,
    .arrange =
        [](TestEnv& env) {
            // The repayment's iid that this returns is dropped on purpose. The case watches
            // x_khqkmxb, so :iid must be the debt's own id, read in the next statement.
            DebtWithRepayment(env);
            return env.scalar(u"select iid from x_khqkmxb where zddh='QK1'"_s).toLongLong();
        },
    .table = u"x_khqkmxb"_s,
    .meanwhileSql = {u"delete from x_hkb where qkdh='QK1'"_s, u"delete from x_khqkmxb where iid= :iid"_s},
    .act =
        [](TestEnv& env, qint64, const Meanwhile& m) {
            WindowRegistry::open(u"TFormkhqkcx"_s);
            Formkhqkcx->DBGrid1->clickRow(0);
            m();
            env.prompts.answer(Prompt::mrYes);
            // spSkinButton5 deletes the debt, where spSkinButton8 in the helper above deletes a
            // repayment. That is why a row in DBGrid1 is enough here.
            Formkhqkcx->spSkinButton5->click();
        },
    .expected = u"该记录已不存在，不能删除！"_s,
});

// A debt on which nothing has been paid: yhkje 0, whkje 100 and no row in x_hkb.
// debtRepaidMeanwhile depends on this start, because the repayment that blocks the change has to
// be the one booked while the dialog is open.
qint64 Debt(TestEnv& env) {
    env.exec(u"insert into x_khqkmxb(zddh,khmc,zy,qkje,yhkje,whkje,yghrq,djrq,czy) values('QK1','张三','运费',100,"
             "0,100,'2024-06-30 00:00:00','2024-06-01 00:00:00','op1')"_s);
    return env.scalar(u"select iid from x_khqkmxb where zddh='QK1'"_s).toLongLong();
}
// The modification replaces the debt: a deleted one must not come back.
Stale::Add debtChange({
    .name = u"change of a debt deleted meanwhile does not bring it back"_s,
    .window = u"TFormqkdj"_s,
    .arrange = Debt,
    .table = u"x_khqkmxb"_s,
    .act =
        [](TestEnv&, qint64, const Meanwhile& m) {
            // Registered before the list is opened, because TFormqkdj comes up during the click on
            // spSkinButton4 and the test can act on it just from in here. The amount goes from 100
            // to 120 before m(), so the dialog holds a real change when the debt disappears.
            Modal::intercept(u"TFormqkdj"_s, [&](QDialog* d) {
                auto* x = static_cast<TFormqkdj*>(d);
                x->Edit5->setText(u"120"_s);
                m();
                x->spSkinButton3Click();
            });
            WindowRegistry::open(u"TFormkhqkcx"_s);
            Formkhqkcx->DBGrid1->clickRow(0);
            Formkhqkcx->spSkinButton4->click();
        },
    .expected = u"该记录已不存在，不能修改！"_s,
});
// A repayment booked meanwhile: the debt can no longer be replaced.
Stale::Add debtRepaidMeanwhile({
    .name = u"change of a debt repaid meanwhile"_s,
    .window = u"TFormqkdj"_s,
    .arrange = Debt,
    .table = u"x_khqkmxb"_s,
    .meanwhileSql = {u"insert into x_hkb(zddh,qkdh,khmc,hkje,djrq,czy) values('HK1','QK1','张三',30,"
                     "'2024-06-02 00:00:00','op1')"_s,
                     u"update x_khqkmxb set yhkje=30,whkje=70 where iid= :iid"_s},
    .act =
        [](TestEnv&, qint64, const Meanwhile& m) {
            // While 120 is typed, the other desk books 30 and moves the sums from 0 and 100 to 30
            // and 70. The debt is still there under its iid, so the refusal must name the
            // repayment and not a missing record.
            Modal::intercept(u"TFormqkdj"_s, [&](QDialog* d) {
                auto* x = static_cast<TFormqkdj*>(d);
                x->Edit5->setText(u"120"_s);
                m();
                x->spSkinButton3Click();
                // Ends the dialog if the refusal left it open. Without this the click on
                // spSkinButton4 that opened it might not come back.
                d->reject();
            });
            WindowRegistry::open(u"TFormkhqkcx"_s);
            Formkhqkcx->DBGrid1->clickRow(0);
            Formkhqkcx->spSkinButton4->click();
        },
    .expected = u"存在还款记录了，不能修改了！"_s,
});
// The watched table is x_khqkmxb although the window stores a repayment, since what disappears is
// the debt the money would be booked on. The expected message names the debt and so differs from
// the usual texts for a delete or a change.
Stale::Add repaymentOfDeletedDebt({
    .name = u"repayment on a debt deleted meanwhile"_s,
    .window = u"TFormxzhk"_s,
    .arrange = Debt,
    .table = u"x_khqkmxb"_s,
    .act =
        [](TestEnv&, qint64, const Meanwhile& m) {
            Modal::intercept(u"TFormxzhk"_s, [&](QDialog* d) {
                auto* x = static_cast<TFormxzhk*>(d);
                // 10 stays below the open 100 of this case and also below the 50 that
                // repaymentOfDeletedDebtMeanwhile leaves, so the amount gives neither case a
                // reason to refuse.
                x->Edit9->setText(u"10"_s);
                m();
                x->spSkinButton1Click();
                d->reject();
            });
            WindowRegistry::open(u"TFormkhqkcx"_s);
            Formkhqkcx->DBGrid1->clickRow(0);
            Formkhqkcx->spSkinButton7->click();
        },
    .expected = u"该欠款记录已不存在，不能还款！"_s,
});

// The dialog under test is a picker that can also delete from its own list. It is reached through
// LookUpSummary and not through the window registry, so the case calls that function directly.
Stale::Add summaryDelete({
    .name = u"delete of a summary text deleted meanwhile"_s,
    .window = u"TFormdczyxx"_s,
    .arrange =
        [](TestEnv& env) {
            env.exec(u"insert into x_zyb(zymc) values('运费'),('运输')"_s);
            // min(iid) is the first of the two texts just stored, 运费, and clickRow(0) below is
            // meant to select the same one. The second text keeps the list from being empty after
            // the other desk's delete.
            return env.scalar(u"select min(iid) from x_zyb"_s).toLongLong();
        },
    .table = u"x_zyb"_s,
    .act =
        [](TestEnv&, qint64, const Meanwhile& m) {
            Modal::intercept(u"TFormdczyxx"_s, [&](QDialog* d) {
                auto* x = static_cast<TFormdczyxx*>(d);
                x->DBGrid1->clickRow(0);
                m();
                x->BitBtn3->click();
                d->reject();
            });
            QLineEdit into;
            // 运 is the beginning of both stored texts, so it fits either of them and does not
            // settle the look-up on one. The edit can live on the stack because the look-up is
            // over when the call below returns.
            into.setText(u"运"_s);
            LookUpSummary(nullptr, &into);
        },
    .expected = u"该记录已不存在，不能删除！"_s,
});

// ---- windows that act on no stored record

// Administration.
Stale::Declare dialog("TDialogfm", "types a new operator's password");
// A window belongs in this list as long as it touches no record that a user picked from stored
// rows. Once it does, it needs a Stale::Add case in place of its line here.
Stale::Declare folderPicker("TFolderPicker", "chooses a folder");
Stale::Declare csh("TFormcsh", "empties whole tables at the operator's request, no record of a list");
Stale::Declare mmts("TFormmmts", "types the administrator's password");
Stale::Declare qdlj2("TFormqdlj2", "chooses the automatic backup folder (a setting)");
Stale::Declare xtbf("TFormxtbf", "backs up and restores the whole database file");
Stale::Declare zxbz("TFormzxbz", "opens the support page");
// Tmmlr1_fm collects the passwords, while the write is made by the window that opened it.
// operatorPassword above goes through this dialog and covers the race.
Stale::Declare mmlr1("Tmmlr1_fm", "types an old and a new password; the change is Tuserfm's case");
Stale::Declare qdlj("Tqdljfm", "chooses a path");
Stale::Declare ts("Ttsfm", "shows a message");
// Reports: statistics, queries and their dialogs.
Stale::Declare bmycmx("TFormbmycmx", "query");
Stale::Declare bsjtj("TFormbsjtj", "statistics");
Stale::Declare ccmxcx("TFormccmxcx", "query");
Stale::Declare clcctj("TFormclcctj", "statistics");
Stale::Declare cyhtj("TFormcyhtj", "statistics");
Stale::Declare dcts("TFormdcts", "chooses a date");
Stale::Declare fyhzcx("TFormfyhzcx", "query");
Stale::Declare gjcx("TFormgjcx", "query");
Stale::Declare jsybttj("TFormjsybttj", "statistics");
Stale::Declare jsyccmx("TFormjsyccmx", "query");
Stale::Declare jsycctj("TFormjsycctj", "statistics");
Stale::Declare pjtj("TFormpjtj", "statistics");
// The rows named here are the statistic's own and not records that users share, which is why it is
// declared although it writes. TFormzhqkcx below stands here for the same reason.
Stale::Declare qktj("TFormqktj", "statistics over its own working rows");
Stale::Declare srlrtj("TFormsrlrtj", "statistics");
Stale::Declare srtj("TFormsrtj", "statistics");
Stale::Declare xhmxcx("TFormxhmxcx", "query");
Stale::Declare ycbmtj("TFormycbmtj", "statistics");
Stale::Declare zhqkcx("TFormzhqkcx", "query over its own working rows");
// The main program, shared dialogs and the platform's windows.
Stale::Declare mainform("TFormmain", "the main window; its windows have their own cases");
Stale::Declare login("Tloginfm", "checks a login");
Stale::Declare pickdate("TBrDateForm", "chooses a date");
Stale::Declare wait("TFrmWait", "shows progress");
Stale::Declare waitAnimation("TWaitAnimation", "shows progress");
Stale::Declare gridFind("TGridFindDialog", "finds a row in a grid");
Stale::Declare popup("TMSNPopUpWindow", "shows a reminder pop-up");
Stale::Declare designer("TReportDesigner", "edits a report template file");
Stale::Declare preview("TReportPreview", "shows and prints a report");
Stale::Declare longWork("TLongWorkDialog", "shows how far long work is and offers 取消");
Stale::Declare upgrade("TFormsjsj", "shows the steps of an upgrade at start-up");

// ---- the organisation's name: one row, replaced as a whole by the dialog
qint64 Organisation(TestEnv& env) {
    // The row is identified by rowid, SQLite's own row number, where most other cases use an iid
    // column. The organisation row has to exist already, since nothing is inserted here.
    return env.scalar(u"select rowid from cl_sygsmcb"_s).toLongLong();
}
// The dialog is a local object opened with show(), which returns at once. That lets m() run
// between typing and saving without an interceptor, and the window is gone when the function ends.
void SaveOrganisation(TestEnv&, qint64, const Meanwhile& m) {
    TFormsygsmc w;
    w.show();
    w.Edit1->setText(u"第三中学"_s);
    m();
    w.BitBtn1->click();
}
// The system initialised on another desk: the dialog's name is not stored over it.
Stale::Add organisationEmptied({
    .name = u"name saved after another desk emptied the organisation table"_s,
    .window = u"TFormsygsmc"_s,
    .arrange = Organisation,
    .table = u"cl_sygsmcb"_s,
    .meanwhileSql = {u"delete from cl_sygsmcb"_s},
    .act = SaveOrganisation,
    .expected = Stored::modifiedMessage(),
});

// ---- windows that stay open after a save

// The dialog stays open; each 保存 replaces what the previous one stored.
Stale::StaysOpen organisationStaysOpen({
    .window = u"TFormsygsmc"_s,
    .name = u"the organisation's name saved again and again"_s,
    .arrange = Organisation,
    .open =
        [](TestEnv&, qint64) {
            // The window lives on the heap because the driver's functions run after this lambda
            // has returned, when a local one would already be destroyed. With WA_DeleteOnClose it
            // is freed on closing, so the driver must not be used after that.
            auto* w = new TFormsygsmc;
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->show();
            // The first function saves and the second types a new value. Keeping them apart allows
            // several saves in a row, with or without a change in between.
            return Stale::Driver{[w] { w->BitBtn1->click(); }, [w] { w->Edit1->setText(u"第五中学"_s); }};
        },
    .storedSql = u"select gsmc from cl_sygsmcb"_s,
    .changed = u"第五中学"_s,
    .meanwhileSql = {u"update cl_sygsmcb set gsmc='第一中学'"_s},
    .saved = u"保存成功"_s,
});

// The operator window lists the stored rows again after each save; its own
// password change (密码修改) is what it has seen when the operator is saved next.
Stale::StaysOpen operatorStaysOpen({
    .window = u"Tuserfm"_s,
    .name = u"op3 saved again and again, its password changed in between"_s,
    .arrange = Operators,
    .open =
        [](TestEnv&, qint64) {
            Tuserfm* w = OperatorRow(2);
            auto save = [w] {
                // The row is selected again just when no edit is pending. After the change step
                // the new name is typed but not stored, and choosing the row anew at that point
                // could lose it.
                if (w->pending() == Tuserfm::Pending::None)
                    w->DBGrid1->clickRow(2);
                // The ticket makes it possible to take the interceptor back. If a refused save
                // left it registered, it would answer the next TDialogfm to open, which may belong
                // to another step.
                const int ticket = Modal::intercept(u"TDialogfm"_s, [](QDialog* d) {
                    QTest::keyClicks(child<QLineEdit>(d, "Edit1"), u"1234"_s);
                    child<QPushButton>(d, "BitBtn1")->click();
                });
                w->BitBtn5->click();
                Modal::withdraw(ticket); // a refused save asks for no password
            };
            // The old password typed here is 1234, which is what the save step sets, so this step
            // works after at least one save. The next save sets 1234 again, and the pair can
            // therefore be repeated.
            auto change = [w] {
                w->DBGrid1->clickRow(2);
                Modal::intercept(u"Tmmlr1_fm"_s, [](QDialog* d) {
                    QTest::keyClicks(child<QLineEdit>(d, "Edit1"), u"1234"_s);
                    QTest::keyClicks(child<QLineEdit>(d, "Edit2"), u"4321"_s);
                    QTest::keyClicks(child<QLineEdit>(d, "Edit3"), u"4321"_s);
                    child<QPushButton>(d, "BitBtn1")->click();
                });
                w->BitBtn6->click();
                w->BitBtn2->click(); // 修改
                // The edit has to be started with the button above before the name is typed, and
                // the field must end up holding exactly 李四四, the value that storedSql is compared
                // with.
                AdminFixture::retype(w->DBEdit2, u"李四四"_s);
            };
            return Stale::Driver{save, change};
        },
    .storedSql = u"select loginuser from userk where dm='op3'"_s,
    .changed = u"李四四"_s,
    .meanwhileSql = {u"update userk set loginuser='王五' where dm='op3'"_s},
    .refusal = u"该操作员已在其他工作站修改，请刷新后再操作！"_s,
});

// ---- changes saved after another desk changed the record
Stale::Changed organisationChangeMeanwhile(organisationEmptied,
                                           "name saved after another desk renamed the organisation",
                                           {u"update cl_sygsmcb set gsmc='第一中学'"_s}, u"保存成功"_s);
// Reuses operatorChange with a different write from the other desk. op3 keeps its code and rowid
// and is merely called 王五 now, so the refusal has to be the one for a modified record.
Stale::Changed operatorChangeMeanwhile(operatorChange, "change after another desk renamed the operator",
                                       {u"update userk set loginuser='王五' where dm='op3'"_s}, QString(),
                                       u"该操作员已在其他工作站修改，请刷新后再操作！"_s);
// Every save sets the password anew: one set at another desk meanwhile is not overwritten unseen.
Stale::Changed operatorPasswordMeanwhile(operatorChange, "change after another desk set the operator's password",
                                         {u"update userk set pd='x' where dm='op3'"_s}, QString());
// The other desk's row stays consistent: with yhkje still 0, an amount of 50 leaves 50 open. No
// repayment exists, so the case turns purely on 张三 and 100 having become 李四 and 50 while 120 was
// being typed.
Stale::Changed debtChangeMeanwhile(debtChange, "change after another desk changed the customer and amount",
                                   {u"update x_khqkmxb set khmc='李四', qkje=50, whkje=50 where iid= :iid"_s});
// The debt still exists, so the repayment of 10 can be stored. Counted from what is stored, the 50
// becomes 10 paid and 40 open; counted from the 100 the dialog showed, it would wrongly be 90
// open.
Stale::Changed repaymentOfDeletedDebtMeanwhile(
    repaymentOfDeletedDebt, "repayment after another desk changed the debt's customer and amount",
    {u"update x_khqkmxb set khmc='李四', qkje=50, whkje=50 where iid= :iid"_s}, u"还款保存成功！"_s);
// The repayment moves the debt's sums relative to what is stored; what it copies
// from the debt is what the dialog showed.
Stale::CopiedColumns repaymentCopies("TFormxzhk", {u"zddh"_s, u"khmc"_s, u"lxdh"_s, u"sfzh"_s},
                                     "the repayment is stored under the debt's number with the customer, telephone "
                                     "and ID number the dialog showed");

// The windows listed from here on have cases of their own for deletes or grants, but save no
// edited record. A case for a change made over another desk's change would have nothing to start
// from.
Stale::SavesNoChange
    khqkcxNo("TFormkhqkcx",
             "lists debts and deletes debts and repayments; its changes are TFormqkdj's and TFormxzhk's");
Stale::SavesNoChange dczyxxNo("TFormdczyxx", "picks and deletes summary texts");
// A grant or revocation is written as an action of its own and not as an edited record that is
// saved. Its race with a deleted operator is covered by operatorGrant.
Stale::SavesNoChange yhsqglNo("Tyhsqglfm", "grants and revokes rights of the operator chosen");

} // namespace
