// Actions on stored records of the records area (income, ETC cards, accidents,
// violations, other items).
#include "stale.h"

#include "core/kit/editor.h"
#include "core/windowregistry.h"
#include "platform/db/clock.h"
#include "platform/ui/prompt.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "records/dqts.h"
#include "records/ebcx.h"
#include "records/etcgl.h"
#include "records/qtgl.h"
#include "records/sgcx.h"
#include "records/srcx.h"
#include "records/wzjlcx.h"
#include "records/xgsr.h"
#include "records/xzeb.h"
#include "records/xzetc.h"
#include "records/xzqt.h"
#include "support/registry.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The plate is the only value that varies. The records arranged below spell their plate out in
// SQL, so the plate passed here must match it: 京A1 for most of them, 粤A1 for the ETC card.
void AddVehicle(TestEnv& env, const QString& plate) {
    env.exec(u"insert into cl_cldab(Cphm,Sscd,dwmc,Dqzt,sclcr,sclc) values(:p,'一车队','一车队','可用',900,950)"_s,
             {{u"p"_s, plate}});
}

// An income of 500 with its ledger line, as the income window stores it.
qint64 AddIncome(TestEnv& env) {
    // The vehicle goes in first, with the same plate and the same unit 一车队 as the income, so the
    // income refers to a vehicle that exists.
    AddVehicle(env, u"京A1"_s);
    env.exec(u"insert into cl_srgl(Cphm,Srxm,Skrq,Skje,Fkr,Jsr,sscd,czy)"
             " values('京A1','运费收入','2024-06-01 00:00:00',500,'甲公司','王五','一车队','op1')"_s);
    // The highest iid is taken to be the row just inserted, so nothing else may add to cl_srgl
    // between the two statements.
    const qint64 iid = env.scalar(u"select max(iid) from cl_srgl"_s).toLongLong();
    // The ledger line is tied to its income by the pair lyb='cl_srgl' and riid. Its amount 500 and
    // item 运费收入 repeat those of the income; the test at the end relies on the two rows agreeing
    // before another desk changes both.
    env.exec(u"insert into cl_xhmxb(riid,lyb,Cphm,Fsrq,Fylb,Je,Jsrxm,Czy,sscd,srbz)"
             " values(:i,'cl_srgl','京A1','2024-06-01 00:00:00','运费收入',500,'王五','op1','一车队','是')"_s,
             {{u"i"_s, iid}});
    return iid;
}

// What another desk does when it deletes an income: the record and its ledger line go together.
// riid alone is not enough for the ledger, since lyb tells which table the number belongs to. The
// cases below read this list while they are constructed, so it must stay above them: objects at
// namespace scope in one source file are initialized in the order they are written.
const QStringList DeleteIncome{u"delete from cl_srgl where iid= :iid"_s,
                               u"delete from cl_xhmxb where lyb='cl_srgl' and riid= :iid"_s};

// The window named is the change dialog, not the list it is opened from, because the dialog does
// the saving that is under test.
Stale::Add incomeChange({
    .name = u"change of an income deleted meanwhile"_s,
    .window = u"TFormxgsr"_s,
    .arrange = AddIncome,
    .table = u"cl_srgl"_s,
    .meanwhileSql = DeleteIncome,
    .act =
        [](TestEnv&, qint64, const std::function<void()>& meanwhile) {
            // The handler is set before the click that opens the dialog, because a modal dialog
            // keeps the click from returning until it closes. Everything the operator does inside
            // the dialog therefore has to happen in this handler.
            Modal::intercept(u"TFormxgsr"_s, [&](QDialog* d) {
                auto* w = static_cast<TFormxgsr*>(d);
                // The other desk deletes after the dialog has opened and before the save. Any
                // earlier and the dialog would open on a missing record; any later and the save
                // would meet a live one.
                meanwhile();
                // 999 differs from the stored 500, so this save has a real change to write.
                w->Edit4->setText(u"999"_s);
                w->spSkinButton2->click();
                // The dialog is closed by hand after the save attempt, so that a refusal which
                // leaves it open cannot hold up the click that opened it.
                d->reject();
            });
            // Formsrcx is read only after this call, which brings up the list window it points to.
            WindowRegistry::open(u"TFormsrcx"_s);
            Formsrcx->DBGrid1->clickRow(0);
            Formsrcx->spSkinButton4->click();
        },
    .expected = u"该记录已不存在，不能修改！"_s,
});

// ---- the kit's record lists: income, violations, accidents, other items,
// second-level maintenance ----

qint64 AddViolation(TestEnv& env) {
    // Unlike AddIncome, this stores a single record row and no ledger line. The fine is 200;
    // violationChangeMeanwhile later lets another desk raise it to 300.
    AddVehicle(env, u"京A1"_s);
    env.exec(u"insert into cl_wzjlb(Cphm,Wzxm,Wzrq,Fkje,Kf,Jsrxm,Wzdd,bz,sscd)"
             " values('京A1','闯红灯','2024-06-01 00:00:00',200,3,'张三','路口','','一车队')"_s);
    return env.scalar(u"select max(iid) from cl_wzjlb"_s).toLongLong();
}

// No photo and no result (cljg) are stored with the accident, so the cases that let another desk
// add one of them start from an accident without it.
qint64 AddAccident(TestEnv& env) {
    AddVehicle(env, u"京A1"_s);
    env.exec(u"insert into cl_sgb(wjclh,cphm,jsrxm,drq,sfdd,bxpje,sscd,czy)"
             " values('W1','京A1','张三','2024-06-01 00:00:00','路口',500,'一车队','op1')"_s);
    return env.scalar(u"select max(iid) from cl_sgb"_s).toLongLong();
}

// The number QT1 matters beyond being a filler: otherDeleteRenumbered has another desk change it
// to QT9 while the list still shows QT1.
qint64 AddOtherItem(TestEnv& env) {
    AddVehicle(env, u"京A1"_s);
    env.exec(u"insert into x_qttxb(djh,xmmc,cphm,sscd,blrq,czy,jsr)"
             " values('QT1','一级评定','京A1','一车队','2024-06-01 00:00:00','op1','张三')"_s);
    return env.scalar(u"select max(iid) from x_qttxb"_s).toLongLong();
}

// The maintenance row is stored with sfcl 否 and without a remark; secondMaintChangeMeanwhile has
// another desk fill the remark in.
qint64 AddSecondMaint(TestEnv& env) {
    AddVehicle(env, u"京A1"_s);
    env.exec(u"insert into cl_ebb(djh,cphm,yyzh,dqrq,sfcl) values('EB1','京A1','Y1','2024-08-01 00:00:00','否')"_s);
    return env.scalar(u"select max(iid) from cl_ebb"_s).toLongLong();
}

// The refusals are held in constants that the registrations below copy from while they are
// constructed. Defined further down, they would still be empty strings at that moment.
const QString Gone = u"该记录已不存在，不能删除！"_s;
const QString GoneChange = u"该记录已不存在，不能修改！"_s;

// Same arrangement and same foreign delete as incomeChange, but the list window itself does the
// deleting, so the list is the window named here.
Stale::Add incomeDelete({.name = u"delete of an income deleted meanwhile"_s,
                         .window = u"TFormsrcx"_s,
                         .arrange = AddIncome,
                         .table = u"cl_srgl"_s,
                         .meanwhileSql = DeleteIncome,
                         .act = Stale::DeleteFromList(u"TFormsrcx"_s),
                         .expected = Gone});
Stale::Add violationDelete({.name = u"delete of a violation deleted meanwhile"_s,
                            .window = u"TFormwzjlcx"_s,
                            .arrange = AddViolation,
                            .table = u"cl_wzjlb"_s,
                            .act = Stale::DeleteFromList(u"TFormwzjlcx"_s),
                            .expected = Gone});
// The record is picked in the list TFormwzjlcx but saved in TFormxgwzjl, so the helper gets both
// names and the case is booked under the dialog.
Stale::Add violationChange({.name = u"change of a violation deleted meanwhile"_s,
                            .window = u"TFormxgwzjl"_s,
                            .arrange = AddViolation,
                            .table = u"cl_wzjlb"_s,
                            .act = Stale::ChangeFromList(u"TFormwzjlcx"_s, u"TFormxgwzjl"_s),
                            .expected = GoneChange});
Stale::Add accidentDelete({.name = u"delete of an accident deleted meanwhile"_s,
                           .window = u"TFormsgcx"_s,
                           .arrange = AddAccident,
                           .table = u"cl_sgb"_s,
                           .act = Stale::DeleteFromList(u"TFormsgcx"_s),
                           .expected = Gone});
Stale::Add accidentChange({.name = u"change of an accident deleted meanwhile"_s,
                           .window = u"TFormxgsg"_s,
                           .arrange = AddAccident,
                           .table = u"cl_sgb"_s,
                           .act = Stale::ChangeFromList(u"TFormsgcx"_s, u"TFormxgsg"_s),
                           .expected = GoneChange});
Stale::Add otherDelete({.name = u"delete of an other item deleted meanwhile"_s,
                        .window = u"TFormqtgl"_s,
                        .arrange = AddOtherItem,
                        .table = u"x_qttxb"_s,
                        .act = Stale::DeleteFromList(u"TFormqtgl"_s),
                        .expected = Gone});
// Here the row survives under the same iid and only its number moves from QT1 to QT9. The refusal
// expected is still the one for a vanished record, so finding the iid is not enough: the delete
// has to hold to the number the operator saw as well.
Stale::Add otherDeleteRenumbered({.name = u"delete of an other item whose number another desk changed"_s,
                                  .window = u"TFormqtgl"_s,
                                  .arrange = AddOtherItem,
                                  .table = u"x_qttxb"_s,
                                  .meanwhileSql = {u"update x_qttxb set djh='QT9' where iid= :iid"_s},
                                  .act = Stale::DeleteFromList(u"TFormqtgl"_s),
                                  .expected = Gone});
// The button is named explicitly here and in secondMaintChange, where it differs (BitBtn4 and
// BitBtn1); the violation and accident cases leave it to the helper.
Stale::Add otherChange({.name = u"change of an other item deleted meanwhile"_s,
                        .window = u"TFormxzqt"_s,
                        .arrange = AddOtherItem,
                        .table = u"x_qttxb"_s,
                        .act = Stale::ChangeFromList(u"TFormqtgl"_s, u"TFormxzqt"_s, u"BitBtn4"_s),
                        .expected = GoneChange});
Stale::Add secondMaintDelete({.name = u"delete of a second-level maintenance deleted meanwhile"_s,
                              .window = u"TFormebcx"_s,
                              .arrange = AddSecondMaint,
                              .table = u"cl_ebb"_s,
                              .act = Stale::DeleteFromList(u"TFormebcx"_s),
                              .expected = Gone});
Stale::Add secondMaintChange({.name = u"change of a second-level maintenance deleted meanwhile"_s,
                              .window = u"TFormxzeb"_s,
                              .arrange = AddSecondMaint,
                              .table = u"cl_ebb"_s,
                              .act = Stale::ChangeFromList(u"TFormebcx"_s, u"TFormxzeb"_s, u"BitBtn1"_s),
                              .expected = GoneChange});

// ---- ETC cards and their movements ----

// Card ET1 of 粤A1: 100 typed, a top-up of 50 and a consumption of 30.
// Another workstation deletes the card with its top-ups and consumptions.
const QStringList DeleteCard{u"delete from x_etcczb where djh='ET1'"_s, u"delete from x_etcxhb where djh='ET1'"_s,
                             u"delete from x_etcb where iid= :iid"_s};

// The three rows must add up, since later cases count on the balance: jcye 100 plus the top-up 50
// gives 150, less the consumption 30 gives 120, which is the ye stored on the card. The number ET1
// links the card to both movements.
qint64 AddCard(TestEnv& env) {
    AddVehicle(env, u"粤A1"_s);
    env.exec(u"insert into x_etcb(etcbh,cphm,drq,jsr,ye,djh,sscd,jcye)"
             " values('E1','粤A1','2024-06-01 00:00:00','张三',120,'ET1','一车队',100)"_s);
    env.exec(u"insert into x_etcczb(etcbh,cphm,drq,jsr,qye,czje,xye,djh,sscd)"
             " values('E1','粤A1','2024-06-01 00:00:00','张三',100,50,150,'ET1','一车队')"_s);
    env.exec(u"insert into x_etcxhb(etcbh,cphm,drq,jsr,qye,xhje,xye,djh,sscd)"
             " values('E1','粤A1','2024-06-02 00:00:00','张三',150,30,120,'ET1','一车队')"_s);
    // The card is looked up by its number, while the movements are found below by the highest iid
    // of their own tables.
    return env.scalar(u"select iid from x_etcb where djh='ET1'"_s).toLongLong();
}
// The result is the iid of the top-up, not of the card. Statements run with this :iid must
// therefore reach the card through djh='ET1', as the ones of topUpDelete do.
qint64 AddCardTopUp(TestEnv& env) {
    AddCard(env);
    return env.scalar(u"select max(iid) from x_etcczb"_s).toLongLong();
}
// As with the top-up, the iid returned belongs to the movement, here the row of 30 in x_etcxhb.
qint64 AddCardConsumption(TestEnv& env) {
    AddCard(env);
    return env.scalar(u"select max(iid) from x_etcxhb"_s).toLongLong();
}

// The cases use tab 0 for the cards, 1 for the top-ups and 2 for the consumptions. For 0 the tab
// is left as the window opens it. The pointer is read after the open call, so callers get the
// window just opened.
TFormetcgl* OpenEtc(int tab) {
    WindowRegistry::open(u"TFormetcgl"_s);
    if (tab != 0)
        Formetcgl->pg1->setCurrentIndex(tab);
    return Formetcgl;
}

// The iid handed to DeleteCard is the card's own, which its last statement needs; the two movement
// deletes go by ET1 instead.
Stale::Add cardDelete({
    .name = u"delete of an ETC card deleted meanwhile"_s,
    .window = u"TFormetcgl"_s,
    .arrange = AddCard,
    .table = u"x_etcb"_s,
    .meanwhileSql = DeleteCard,
    .act =
        [](TestEnv& env, qint64, const std::function<void()>& meanwhile) {
            TFormetcgl* g = OpenEtc(0);
            meanwhile();
            // The answer is queued before the click, because the question is asked while the click
            // is still running.
            env.prompts.answer(Prompt::mrYes);
            g->spSkinButton5->click();
        },
    .expected = Gone,
});

// The other desk's movement delete gives the amount back to the card.
Stale::Add topUpDelete({
    .name = u"delete of an ETC top-up deleted meanwhile"_s,
    .window = u"TFormetcgl"_s,
    .arrange = AddCardTopUp,
    .table = u"x_etcczb"_s,
    .meanwhileSql = {u"update x_etcb set ye=ye-50 where djh='ET1'"_s, u"delete from x_etcczb where iid= :iid"_s},
    .act =
        [](TestEnv&, qint64, const std::function<void()>& meanwhile) {
            // The other desk's delete takes the 50 back off the card, 120 to 70. A second delete
            // of the same top-up would take it off twice, which is why the one made here must be
            // refused.
            TFormetcgl* g = OpenEtc(1);
            meanwhile();
            g->spSkinButton11->click();
        },
    .expected = Gone,
});

// The mirror image of topUpDelete: deleting a consumption adds its amount back, so the other desk
// brings the balance from 120 to 150, and a repeated delete must not add the 30 again.
Stale::Add consumptionDelete({
    .name = u"delete of an ETC consumption deleted meanwhile"_s,
    .window = u"TFormetcgl"_s,
    .arrange = AddCardConsumption,
    .table = u"x_etcxhb"_s,
    .meanwhileSql = {u"update x_etcb set ye=ye+30 where djh='ET1'"_s, u"delete from x_etcxhb where iid= :iid"_s},
    .act =
        [](TestEnv&, qint64, const std::function<void()>& meanwhile) {
            TFormetcgl* g = OpenEtc(2);
            meanwhile();
            g->spSkinButton16->click();
        },
    .expected = Gone,
});

// No dialog and no button are involved: the edit is written from the grid's own model, so the
// refusal has to come out of the cell edit itself.
Stale::Add cardUnitEdit({
    .name = u"unit typed into the row of an ETC top-up deleted meanwhile"_s,
    .window = u"TFormetcgl"_s,
    .arrange = AddCardTopUp,
    .table = u"x_etcczb"_s,
    .meanwhileSql = {u"update x_etcb set ye=ye-50 where djh='ET1'"_s, u"delete from x_etcczb where iid= :iid"_s},
    .act =
        [](TestEnv&, qint64, const std::function<void()>& meanwhile) {
            TFormetcgl* g = OpenEtc(1);
            QueryModel* m = g->dbgrid2->queryModel();
            int col = -1;
            // The column is searched by field name, ignoring case, so the case does not depend on
            // the order of the grid's columns. Without a match col stays -1.
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->fieldOfColumn(c).compare(u"sscd"_s, Qt::CaseInsensitive) == 0)
                    col = c;
            // On failure QVERIFY returns from this lambda, so neither the foreign delete nor the
            // edit runs with an invalid column.
            QVERIFY(col >= 0);
            meanwhile();
            // Setting the value with the edit role does what typing 二车队 over 一车队 in the first row
            // would do, without driving a cell editor.
            m->setData(m->index(0, col), u"二车队"_s, Qt::EditRole);
        },
    .expected = GoneChange,
});

Stale::Add cardChange({
    .name = u"change of an ETC card deleted meanwhile"_s,
    .window = u"Tformxzetc"_s,
    .arrange = AddCard,
    .table = u"x_etcb"_s,
    .meanwhileSql = DeleteCard,
    .act =
        [](TestEnv&, qint64, const std::function<void()>& meanwhile) {
            TFormetcgl* g = OpenEtc(0);
            // As in incomeChange, the handler must be in place before spSkinButton4 opens the
            // dialog, and the foreign delete runs while the dialog already shows the card.
            Modal::intercept(u"Tformxzetc"_s, [&](QDialog* d) {
                auto* w = static_cast<Tformxzetc*>(d);
                meanwhile();
                w->Edit4->setText(u"李四"_s);
                w->BitBtn4->click();
            });
            g->spSkinButton4->click();
        },
    .expected = GoneChange,
});

// The card shows balance 120; the operator types 200 as the corrected balance.
Stale::Add cardBalanceChange({
    .name = u"balance correction of an ETC card deleted meanwhile"_s,
    .window = u"Tformxzetc"_s,
    .arrange = AddCard,
    .table = u"x_etcb"_s,
    .meanwhileSql = DeleteCard,
    .act =
        [](TestEnv&, qint64, const std::function<void()>& meanwhile) {
            TFormetcgl* g = OpenEtc(0);
            Modal::intercept(u"Tformxzetc"_s, [&](QDialog* d) {
                auto* w = static_cast<Tformxzetc*>(d);
                w->show();
                // Checked before the other desk acts, to prove the dialog holds the old balance:
                // 100 + 50 - 30 = 120. If it does not, QCOMPARE leaves the handler here and
                // nothing is saved.
                QCOMPARE(w->Edit5->text(), u"120"_s);
                meanwhile();
                w->Edit5->setText(u"200"_s);
                w->BitBtn4->click();
                d->reject();
            });
            g->spSkinButton4->click();
        },
    .expected = GoneChange,
});

// ---- the reminder centre ----

// An insurance policy and its due row, overdue.
qint64 AddInsuranceDue(TestEnv& env) {
    AddVehicle(env, u"京A1"_s);
    env.exec(u"insert into cl_bxjlb(Cphm,Bsdh,Tbrq,Bszl,Bsgsmc,Tbje,jsr,dqrq,sscd)"
             " values('京A1','BD1','2023-06-04 00:00:00','交强险','人保',900,'张三','2024-06-04 00:00:00','一车队')"_s);
    // The due row finds its policy through riid, the highest iid in cl_bxjlb at this point, so the
    // policy must be inserted first. The two dates differ on purpose to the reader's benefit: the
    // policy carries 2024-06-04, the due row 2024-06-01, and the latter is the one the
    // confirmation in dueReopened quotes.
    env.exec(u"insert into cl_bxdqb(riid,cphm,Tbrq,Tbdh,Bxzl,bxje,Bxgs,Sfcl,Dqrq,Jsr,sscd,cxdqrq)"
             " values((select max(iid) from cl_bxjlb),'京A1','2023-06-04 00:00:00','BD1','交强险',900,'人保','否',"
             "'2024-06-01 00:00:00','张三','一车队','2024-06-01 00:00:00')"_s);
    return env.scalar(u"select max(iid) from cl_bxdqb"_s).toLongLong();
}

// The reminder centre's tab of insurance expiry, its list queried with the
// handled filter `handled`, the first row current.
TFormdqts* InsuranceTab(const QString& handled) {
    // Callers must check the result, which is null when the window did not come up.
    WindowRegistry::open(u"TFormdqts"_s);
    TFormdqts* w = Formdqts;
    if (!w)
        return nullptr;
    {
        // With the tab widget's signals blocked, nothing connected to its page change runs. The
        // block ends with these braces, so the query below is the one started by the button.
        QSignalBlocker b(w->pg1);
        w->pg1->setCurrentIndex(0);
    }
    // The filter is set before BitBtn1 runs the query; the row is clicked last, since it exists
    // only once the list is filled.
    w->ComboBox2->setCurrentText(handled);
    w->BitBtn1->click();
    w->DBGrid1->clickRow(0);
    return w;
}

// The order of the two deletes matters: the policy is found through the riid of the due row, so
// with the due row gone first the policy would stay behind.
Stale::Add dueHandled({
    .name = u"处理 of a due row whose policy was deleted meanwhile"_s,
    .window = u"TFormdqts"_s,
    .arrange = AddInsuranceDue,
    .table = u"cl_bxdqb"_s,
    .meanwhileSql = {u"delete from cl_bxjlb where iid=(select riid from cl_bxdqb where iid= :iid)"_s,
                     u"delete from cl_bxdqb where iid= :iid"_s},
    .act =
        [](TestEnv& env, qint64, const std::function<void()>& meanwhile) {
            WindowRegistry::open(u"TFormdqts"_s);
            TFormdqts* w = Formdqts;
            QVERIFY(w);
            {
                QSignalBlocker b(w->pg1);
                w->pg1->setCurrentIndex(0);
            }
            w->BitBtn1->click();
            // Exactly one row proves that the query found the arranged reminder, so the row
            // clicked next is the right one.
            QCOMPARE(w->DBGrid1->query()->RecordCount(), 1);
            w->DBGrid1->clickRow(0);
            meanwhile();
            env.prompts.answer(Prompt::mrYes);
            w->BitBtn4->click();
        },
    .expected = u"该记录已不存在，不能处理！"_s,
});

// 取消处理 of a row handled before, from the list of handled rows.
Stale::Add dueReopened({
    .name = u"取消处理 of a due row whose policy was deleted meanwhile"_s,
    .window = u"TFormdqts"_s,
    .arrange =
        [](TestEnv& env) {
            const qint64 iid = AddInsuranceDue(env);
            // AddInsuranceDue leaves the row at 否. It has to be 是 to appear in the list that the
            // act below filters by 是.
            env.exec(u"update cl_bxdqb set Sfcl='是' where iid= :i"_s, {{u"i"_s, iid}});
            return iid;
        },
    .table = u"cl_bxdqb"_s,
    .meanwhileSql = {u"delete from cl_bxjlb where iid=(select riid from cl_bxdqb where iid= :iid)"_s,
                     u"delete from cl_bxdqb where iid= :iid"_s},
    .act =
        [](TestEnv& env, qint64, const std::function<void()>& meanwhile) {
            TFormdqts* w = InsuranceTab(u"是"_s);
            QVERIFY(w);
            QCOMPARE(w->DBGrid1->query()->RecordCount(), 1);
            meanwhile();
            env.prompts.answer(Prompt::mrYes);
            w->BitBtn23->click();
            // The first prompt must be the confirmation, and it quotes the due date the list
            // showed, although the row is already deleted by then.
            QCOMPARE(env.prompts.shown().first().text, u"您确定要取消到期日期为：2024-06-01记录吗？"_s);
        },
    .expected = u"该记录已不存在，不能取消处理！"_s,
});

// Windows of this area that get no case of their own are declared with the reason: they only read,
// only add new records, or read the card again before writing to it.
Stale::Declare dcetc("TFormdcetc", "the ETC card pick list; writes nothing");
Stale::Declare etcxh("TFormetcxh", "adds consumption to a card it re-reads under the write lock");
Stale::Declare xzectcz("TFormxzectcz", "adds top-ups to a card it re-reads under the write lock");
Stale::Declare xzsg("TFormxzsg", "adds a new accident");
Stale::Declare xzsr("TFormxzsr", "adds a new income");
Stale::Declare xzwzjl("TFormxzwzjl", "adds a new violation");

// A violation whose plate another desk corrected: the confirmed plate is no longer it.
Stale::Add violationReplatedDelete({.name = u"delete of a violation whose plate was changed meanwhile"_s,
                                    .window = u"TFormwzjlcx"_s,
                                    .arrange = AddViolation,
                                    .table = u"cl_wzjlb"_s,
                                    .meanwhileSql = {u"update cl_wzjlb set Cphm='京A9' where iid= :iid"_s,
                                                     u"update cl_xhmxb set Cphm='京A9' where riid= :iid and "
                                                     u"Fylb='违章罚款'"_s},
                                    .act = Stale::DeleteFromList(u"TFormwzjlcx"_s),
                                    .expected = u"该记录已不存在，不能删除！"_s});

// ---- changes saved after another desk changed the record
Stale::Changed incomeChangeMeanwhile(incomeChange, "change after another desk changed the income's remark",
                                     {u"update cl_srgl set Bz='改' where iid= :iid"_s});
// Reuses the arrangement and operator steps of violationChange, with another change in between:
// the violation still exists but its fine is 300 instead of 200.
Stale::Changed violationChangeMeanwhile(violationChange,
                                        "change after another desk corrected the fine and its ledger line",
                                        {u"update cl_wzjlb set Fkje=300 where iid= :iid"_s,
                                         u"update cl_xhmxb set Je=300 where riid= :iid and Fylb='违章罚款'"_s});
// A photo stored meanwhile is never deleted by a save that did not show it.
Stale::Changed accidentPhotoMeanwhile(accidentChange, "change after another desk stored a photo",
                                      {u"insert into cl_sgzpb(riid,piczp) values(:iid, x'FFD8FFD9')"_s},
                                      u"修成功成功！"_s);
// The result is a column of the accident row itself, unlike the photo above, which goes into a
// table of its own and leaves the accident row as it was.
Stale::Changed accidentChangeMeanwhile(accidentChange, "change after another desk filled in the result",
                                       {u"update cl_sgb set cljg='已赔付' where iid= :iid"_s}, u"修成功成功！"_s);
Stale::Changed otherChangeMeanwhile(otherChange, "change after another desk changed the remark",
                                    {u"update x_qttxb set bzsm='改' where iid= :iid"_s}, u"修改成功"_s);
// AddSecondMaint stores no remark, so the row differs from what the dialog loaded in bzsm alone.
Stale::Changed secondMaintChangeMeanwhile(secondMaintChange, "change after another desk changed the remark",
                                          {u"update cl_ebb set bzsm='改' where iid= :iid"_s});
// Another desk tops the card up by 40 (120 -> 160) after the balance 120 was
// shown: the 200 typed over it is refused, the top-up stays. Listed before the
// handler change, so the column test runs the correction (which writes ye).
Stale::Changed cardBalanceMeanwhile(cardBalanceChange, "balance typed after another desk topped the card up",
                                    {u"insert into x_etcczb(etcbh,cphm,drq,jsr,qye,czje,xye,djh,sscd)"
                                     u" values('E1','粤A1','2024-06-03 00:00:00','李四',120,40,160,'ET1','一车队')"_s,
                                     u"update x_etcb set ye=ye+40 where iid= :iid"_s});
// The other desk replaces the stored 张三 with 李 while cardChange types 李四 in its dialog. The
// balance stays at 120, so only the handler tells the two states apart.
Stale::Changed cardChangeMeanwhile(cardChange, "change after another desk changed the card's handler",
                                   {u"update x_etcb set jsr='李' where iid= :iid"_s});

// These windows are lists that also delete. Their deletes are covered by the cases above, and the
// changes started from them are booked under the dialog each reason names.
Stale::SavesNoChange srcxNo("TFormsrcx", "lists income and deletes it; its change is TFormxgsr's");
Stale::SavesNoChange wzjlcxNo("TFormwzjlcx", "lists violations and deletes them; its change is TFormxgwzjl's");
Stale::SavesNoChange sgcxNo("TFormsgcx", "lists accidents and deletes them; its change is TFormxgsg's");
Stale::SavesNoChange qtglNo("TFormqtgl", "lists other items and deletes them; its change is TFormxzqt's");
Stale::SavesNoChange ebcxNo("TFormebcx", "lists second-level maintenance and deletes it; its change is TFormxzeb's");
// The unit typed into the grid saves nothing else: what it wrote shows it went through.
Stale::Changed cardUnitEditMeanwhile(cardUnitEdit, "unit typed after another desk changed the row's unit",
                                     {u"update x_etcczb set sscd='三车队' where iid= :iid"_s}, QString());
// Another desk renewed the policy: its reminder is due 2025-06-04 and open
// again. 处理 (and 取消处理) named the reminder due 2024-06-01: refused, the
// renewed reminder stays open. 处理 confirms nothing: what it wrote shows it
// went through.
const QStringList RenewedPolicy{
    u"update cl_bxjlb set dqrq='2025-06-04 00:00:00' where iid=(select riid from cl_bxdqb where iid= :iid)"_s,
    u"update cl_bxdqb set Dqrq='2025-06-04 00:00:00',cxdqrq='2025-06-04 00:00:00',Sfcl='否' where iid= :iid"_s};
// The row is at 否 before and after the renewal, so the due date, moved from 2024-06-01 to
// 2025-06-04, is all that shows this is no longer the reminder the operator chose.
Stale::Changed dueHandledMeanwhile(dueHandled, "处理 after another desk renewed the policy", RenewedPolicy, QString());
// Here the renewal changes the state as well: the row was arranged as 是 and the renewal sets it
// back to 否.
Stale::Changed dueReopenedMeanwhile(dueReopened, "取消处理 after another desk renewed the policy", RenewedPolicy,
                                    QString());
// The opposite of the renewal: the due date stays 2024-06-01 and only Sfcl goes from 否 to 是, so
// comparing the date alone would not notice that another desk was faster.
Stale::Changed dueSettledMeanwhile(dueHandled, "处理 after another desk handled the reminder",
                                   {u"update cl_bxdqb set Sfcl='是' where iid= :iid"_s}, QString());
} // namespace

// An income changed at this desk after another desk had changed its item:
// the save is refused, so the other desk's item and its ledger line stay as
// that desk stored them, and this desk's amount is not written under either.
class IncomeItemChangedTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test function, also after a failed one, so open windows and
    // the pinned time do not carry over into the next test.
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        Clock::unpin();
    }

    void lineFollowsStoredItem() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        // A fixed time, two days after the income's date, keeps the test independent of the day it
        // runs on.
        Clock::pin(QDateTime(QDate(2024, 6, 3), QTime(9, 0)));
        const qint64 iid = AddIncome(env);
        WindowRegistry::open(u"TFormsrcx"_s);
        Formsrcx->DBGrid1->clickRow(0);
        Modal::intercept(u"TFormxgsr"_s, [&](QDialog* d) {
            auto* w = static_cast<TFormxgsr*>(d);
            // The other desk moves the record and its ledger line to 其它收入 together, as one
            // consistent change, while the dialog is already open. The amount 500 is left alone.
            Stale::OtherProgram(env,
                                {u"update cl_srgl set srxm='其它收入' where iid= :iid"_s,
                                 u"update cl_xhmxb set fylb='其它收入' where lyb='cl_srgl' and riid= :iid"_s},
                                {{u"iid"_s, iid}});
            QCOMPARE(w->Edit2->text(), u"运费收入"_s); // as the list showed it
            w->Edit4->setText(u"600"_s);
            w->spSkinButton2->click();
        });
        Formsrcx->spSkinButton4->click();
        // The record still exists, so the message is the one for a changed record and not the one
        // for a vanished record that incomeChange expects.
        QCOMPARE(env.prompts.last(), u"该记录已被其他工作站修改，请刷新后再操作！"_s);
        // The item must be the other desk's and the amount still 500; a 600 here would mean that
        // the refused save had written after all.
        QCOMPARE(env.count(u"cl_srgl"_s, u"iid= :i and srxm='其它收入' and skje=500"_s, {{u"i"_s, iid}}), 1);
        // Counting the lines without regard to their item catches a second ledger line written
        // under 运费收入, which the narrower count below would miss.
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"lyb='cl_srgl' and riid= :i"_s, {{u"i"_s, iid}}), 1);
        QCOMPARE(
            env.count(u"cl_xhmxb"_s, u"lyb='cl_srgl' and riid= :i and fylb='其它收入' and Je=500"_s, {{u"i"_s, iid}}),
            1);
        QCOMPARE(env.unexpected(), QString());
    }
};

// The class above uses Q_OBJECT inside a .cpp file, so the generated moc file has to be included
// here at the end, after the class is complete.
MARVOLT_TEST(IncomeItemChangedTest)
#include "records_cases.moc"
