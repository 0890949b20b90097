// Actions on stored records of the upkeep area: repair orders (pick-up, its
// change, the cost change, deletes) and their lines, leave, fees, inspections,
// insurance.
#include "stale.h"

#include "core/kit/editor.h"
#include "core/kit/listwindow.h"
#include "core/storedrecord.h"
#include "core/windowregistry.h"
#include "platform/ui/prompt.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "upkeep/bsjcx.h"
#include "upkeep/bxcx.h"
#include "upkeep/gfglcx.h"
#include "upkeep/njcx.h"
#include "upkeep/qcgl.h"
#include "upkeep/wbcx.h"
#include "upkeep/wbxgts.h"
#include "upkeep/xgqc.h"
#include "vehicleuse/ftgl.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Fixtures bind this plate as :p, but the interfering statements further down carry just the :iid
// placeholder and spell '京C3' out. Changing the value here means changing those literals too;
// otherwise an update such as the one resetting Dqzt matches no vehicle and the arranged state no
// longer fits the case.
const QString Plate = u"京C3"_s;

// The state goes straight into Dqzt and has to agree with the order arranged next: 维修 for an order
// without a qcrq, 可用 for one already picked up or for a vehicle with no order at all.
void AddVehicle(TestEnv& env, const QString& state) {
    env.exec(
        u"insert into cl_cldab(Cphm,Clpp,Sscd,dwmc,Dqzt,sclcr,sclc) values(:p,'丰田','一车队','一车队',:s,900,950)"_s,
        {{u"p"_s, Plate}, {u"s"_s, state}});
}

// A repair order still in the workshop: it holds its vehicle in repair.
qint64 OpenOrder(TestEnv& env) {
    // The vehicle is put in 维修 because the order below has no pick-up date. DeleteOpenOrder later
    // has to undo exactly this state, which is why it updates cl_cldab as well as deleting the
    // order.
    AddVehicle(env, u"维修"_s);
    // qcrq, wbfy and wxlb are left out on purpose: an order counts as open here while it has no
    // pick-up date. boardPickUpDone fills these same three columns to turn the row into a finished
    // order.
    env.exec(u"insert into cl_wbjlb(djh,Cphm,Sflxby,Xlcmc,Sxrq,Jsr,Sxyy,bz,sscd)"
             " values('WB1',:p,'否','城东修理厂','2024-06-01 00:00:00','李四','异响','送修备注','一车队')"_s,
             {{u"p"_s, Plate}});
    // The insert does not hand back its key, so the highest iid is read instead. That is the new
    // row as long as keys grow and nothing else inserts into cl_wbjlb in between. The returned
    // value is what :iid stands for in the cases' SQL.
    return env.scalar(u"select max(iid) from cl_wbjlb"_s).toLongLong();
}

// A repair order picked up, with one part line kept by the order's iid.
qint64 PickedUpOrder(TestEnv& env) {
    AddVehicle(env, u"可用"_s);
    // Here qcrq is filled, along with the cost (0), the mileage (12000) and the kind (小修), so the
    // order is finished and its vehicle is 可用. A cost of 0 keeps later entries such as 300 or 500
    // distinct from the stored one.
    env.exec(u"insert into cl_wbjlb(djh,Cphm,Sflxby,Xlcmc,Sxrq,Jsr,Sxyy,sscd,qcrq,wbfy,wblc,wxlb)"
             " values('WB1',:p,'否','城东修理厂','2024-05-28 00:00:00','李四','异响','一车队','2024-06-01 00:00:00',"
             "0,12000,'小修')"_s,
             {{u"p"_s, Plate}});
    const qint64 iid = env.scalar(u"select max(iid) from cl_wbjlb"_s).toLongLong();
    // The line is tied to its order twice, by riid and by the number WB1 in djh. Its amounts agree
    // with each other: Dj 10 times Sl 2 gives Clf 20, plus Gsf 0 gives Hjje 20. Cases that correct
    // the line start from these figures.
    env.exec(u"insert into cl_wbpjb(riid,cphm,wxxm,Pjmc,Dj,Sl,Clf,Gsf,Hjje,djrq,djh)"
             " values(:i,:p,'保养','机油',10,2,20,0,20,'2024-06-01 00:00:00','WB1')"_s,
             {{u"i"_s, iid}, {u"p"_s, Plate}});
    return iid;
}

// Arranges the same data as PickedUpOrder but returns the line's iid instead of the order's. Cases
// whose table is cl_wbpjb need this, since their SQL applies :iid to that table; the order's iid
// could miss the line or hit another one.
qint64 PickedUpOrderLine(TestEnv& env) {
    PickedUpOrder(env);
    return env.scalar(u"select max(iid) from cl_wbpjb"_s).toLongLong();
}

// What another desk's whole-order delete leaves: no order, no lines, and the
// vehicle the open order held back in service.
const QStringList DeleteOpenOrder{u"delete from cl_wbjlb where iid= :iid"_s,
                                  u"update cl_cldab set Dqzt='可用' where Cphm='京C3'"_s};
// Lines go first, matched by number or by riid, so one that carries just one of the two links is
// removed too. There is no vehicle update, unlike DeleteOpenOrder, because a picked-up order's
// vehicle is already 可用. :iid must be the order's key here, not a line's.
const QStringList DeletePickedUpOrder{u"delete from cl_wbpjb where djh='WB1' or riid= :iid"_s,
                                      u"delete from cl_wbjlb where iid= :iid"_s};

// Leaves the first listed order selected, which the repair list's buttons then act on. Row 0 is
// the right one because OpenOrder and PickedUpOrder store a single order; a fixture with two
// orders would make the choice depend on the list's sorting.
void OpenRepairs() {
    WindowRegistry::open(u"TFormwbcx"_s);
    Formwbcx->BitBtn3->click();
    Formwbcx->DBGrid1->clickRow(0);
}

// The board's 维修取车 of the plate.
void BoardPickUp() {
    WindowRegistry::open(u"TFormftgl"_s);
    // The row number is the plate's position in plates(), so that list and the rows must keep the
    // same order. A plate missing from the board gives -1, which selects no vehicle, and N7 would
    // then have nothing to pick up. The cast is needed because Qt 6 positions are wider than int.
    Formftgl->ImageEnMView1->setCurrentRow(int(Formftgl->plates().indexOf(Plate)));
    Formftgl->N7->trigger();
}

// Looks the edit up by object name, for windows the cases handle as a plain QDialog without
// casting to their own class.
QLineEdit* Field(QWidget* w, const char* name) {
    return child<QLineEdit>(w, name);
}

// The board's pick-up window of the plate: the other program writes while it
// is open, then `press` saves.
Stale::Act FromBoard(std::function<void(TestEnv&, QDialog*)> press) {
    // `press` is captured by copy because the returned act outlives this call and runs when the
    // case does. The inner handler may capture by reference, since BoardPickUp opens the window
    // while the act's own frame is still alive.
    return [press](TestEnv& env, qint64, const std::function<void()>& meanwhile) {
        // The handler is registered before the board opens the window: the window is modal, so
        // code placed after BoardPickUp would run too late to touch it. Inside, `meanwhile` comes
        // before `press`, so the sheet already holds the old order when the other write lands.
        Modal::intercept(u"TFormqcgl"_s, [&](QDialog* d) {
            meanwhile();
            press(env, d);
        });
        BoardPickUp();
    };
}

// 整张取车单保存 of the board's pick-up window.
const Stale::Act SaveSheetFromBoard =
    FromBoard([](TestEnv&, QDialog* d) { child<QPushButton>(d, "spSkinButton12")->click(); });

// The window opened on WB1 while it existed; the save must notice that the row is gone and refuse.
// DeleteOpenOrder has also released the vehicle, so a save that went ahead would work on a plate
// with no open order.
Stale::Add boardPickUpGone({
    .name = u"board pick-up of an order deleted meanwhile"_s,
    .window = u"TFormqcgl"_s,
    .arrange = OpenOrder,
    .table = u"cl_wbjlb"_s,
    .meanwhileSql = DeleteOpenOrder,
    .act = SaveSheetFromBoard,
    .expected = u"该记录已不存在，不能取车！"_s,
});

// The order still exists but has a qcrq now, so this refusal differs from the one for a deleted
// order. Looking for the row alone is not enough: the save also has to see that the pick-up was
// already recorded, or it would overwrite the other desk's date and cost.
Stale::Add boardPickUpDone({
    .name = u"board pick-up of an order picked up meanwhile"_s,
    .window = u"TFormqcgl"_s,
    .arrange = OpenOrder,
    .table = u"cl_wbjlb"_s,
    .meanwhileSql = {u"update cl_wbjlb set qcrq='2024-06-02 00:00:00',wbfy=0,wxlb='小修' where iid= :iid"_s,
                     u"update cl_cldab set Dqzt='可用' where Cphm='京C3'"_s},
    .act = SaveSheetFromBoard,
    .expected = u"该维修单已取车，请刷新后再操作！"_s,
});

// Only djh changes, from WB1 to WB9; the row and its iid remain. The save is still expected to
// answer that the record no longer exists, so a changed number is treated as a lost order, whereas
// a changed handler or cost lets the save through.
Stale::Add boardPickUpRenumbered({
    .name = u"board pick-up of an order whose number another desk changed"_s,
    .window = u"TFormqcgl"_s,
    .arrange = OpenOrder,
    .table = u"cl_wbjlb"_s,
    .meanwhileSql = {u"update cl_wbjlb set djh='WB9' where iid= :iid"_s},
    .act = SaveSheetFromBoard,
    .expected = u"该记录已不存在，不能取车！"_s,
});

// The open order WB1 and, before it, a finished order WB0 of the same plate.
qint64 OpenOrderAfterFinished(TestEnv& env) {
    // WB0 shares the plate and is already picked up. Once WB1 is deleted meanwhile, WB0 is the one
    // order left for the plate, so a save that searched by plate could land on it. With OpenOrder
    // alone there would be no such wrong row to hit.
    AddVehicle(env, u"维修"_s);
    env.exec(u"insert into cl_wbjlb(djh,Cphm,Sflxby,Xlcmc,Sxrq,Jsr,Sxyy,sscd,qcrq,wbfy,wblc,wxlb)"
             " values('WB0',:p,'否','城东修理厂','2024-05-01 00:00:00','李四','保养','一车队','2024-05-02 00:00:00',"
             "0,11000,'保养')"_s,
             {{u"p"_s, Plate}});
    env.exec(u"insert into cl_wbjlb(djh,Cphm,Sflxby,Xlcmc,Sxrq,Jsr,Sxyy,bz,sscd)"
             " values('WB1',:p,'否','城东修理厂','2024-06-01 00:00:00','李四','异响','送修备注','一车队')"_s,
             {{u"p"_s, Plate}});
    // Asked by number rather than by the highest iid, so the result stays the open order even if
    // the two inserts are swapped.
    return env.scalar(u"select iid from cl_wbjlb where djh='WB1'"_s).toLongLong();
}

// Covers the other way to save the sheet, by keyboard instead of its button. The finished WB0 must
// stay untouched: the refusal is expected although the plate still has an order.
Stale::Add boardPickUpByPlateGone({
    .name = u"Enter in 合计金额 of a board pick-up whose order was deleted meanwhile"_s,
    .window = u"TFormqcgl"_s,
    .arrange = OpenOrderAfterFinished,
    .table = u"cl_wbjlb"_s,
    .meanwhileSql = DeleteOpenOrder,
    .act = FromBoard([](TestEnv& env, QDialog* d) {
        // A kind is entered first because the open order has none stored; 小修 is one of the values
        // wxlb takes in the fixtures.
        Field(d, "Edit2")->setText(u"小修"_s);
        // The answer is set before the key press because the question comes up while the key is
        // being handled, and the test gets no turn in between.
        env.prompts.answer(Prompt::mrYes); // a total of 0 is saved
        QTest::keyClick(Field(d, "Edit18"), Qt::Key_Return);
    }),
    .expected = u"该记录已不存在，不能取车！"_s,
});

// The sheet is reached from the repair list, not from the board, so the case is filed under
// TFormwbcx although the dialog intercepted is TFormqcgl. Its act is used again by
// changePickUpLineGone, so a change to these steps alters that case too.
Stale::Add changePickUpGone({
    .name = u"修改取车 of an order deleted meanwhile"_s,
    .window = u"TFormwbcx"_s,
    .arrange = PickedUpOrder,
    .table = u"cl_wbjlb"_s,
    .meanwhileSql = DeletePickedUpOrder,
    .act =
        [](TestEnv&, qint64, const std::function<void()>& meanwhile) {
            OpenRepairs();
            Modal::intercept(u"TFormqcgl"_s, [&](QDialog* d) {
                meanwhile();
                // The new value goes in after the order has been deleted, so the save starts from
                // a sheet filled with old data and carries a real change. Saving must not recreate
                // the order or its lines.
                Field(d, "Edit4")->setText(u"300"_s);
                child<QPushButton>(d, "spSkinButton12")->click();
            });
            Formwbcx->spSkinButton4->click();
        },
    .expected = u"该记录已不存在，不能修改！"_s,
    // The pick-up window's own working lines go with the window.
    .volatileTables = {u"cl_wbpjbls"_s},
});

// Deleting from the sheet goes through the same two windows as 修改取车 and differs in the button and
// in the confirmation. Confirming with Yes must lead to the refusal rather than to a silent delete
// of nothing.
Stale::Add deleteSheetGone({
    .name = u"删除整张取车单 of an order deleted meanwhile"_s,
    .window = u"TFormqcgl"_s,
    .arrange = PickedUpOrder,
    .table = u"cl_wbjlb"_s,
    .meanwhileSql = DeletePickedUpOrder,
    .act =
        [](TestEnv& env, qint64, const std::function<void()>& meanwhile) {
            OpenRepairs();
            Modal::intercept(u"TFormqcgl"_s, [&](QDialog* d) {
                meanwhile();
                env.prompts.answer(Prompt::mrYes);
                child<QPushButton>(d, "spSkinButton13")->click();
            });
            Formwbcx->spSkinButton4->click();
        },
    .expected = u"该记录已不存在，不能删除！"_s,
    .volatileTables = {u"cl_wbpjbls"_s},
});

Stale::Add deleteOrderGone({
    .name = u"删除整张维修单 of an order deleted meanwhile"_s,
    .window = u"TFormwbcx"_s,
    .arrange = OpenOrder,
    .table = u"cl_wbjlb"_s,
    .meanwhileSql = DeleteOpenOrder,
    .act =
        [](TestEnv& env, qint64, const std::function<void()>& meanwhile) {
            OpenRepairs();
            // No dialog needs intercepting here, because the delete button sits on the list
            // itself. The other write therefore falls between selecting the row and pressing the
            // button, while the list still shows the old record.
            meanwhile();
            env.prompts.answer(Prompt::mrYes);
            Formwbcx->spSkinButton5->click();
        },
    .expected = u"该记录已不存在，不能删除！"_s,
});

// The selected row still shows WB1 while the stored order is WB9 under the same iid. Its part line
// keeps djh WB1 and its riid, so a delete that matched lines by the old number could strip them
// from an order that lives on; the refusal has to come first.
Stale::Add deleteOrderRenumbered({
    .name = u"删除整张维修单 after another desk changed its number"_s,
    .window = u"TFormwbcx"_s,
    .arrange = PickedUpOrder,
    .table = u"cl_wbjlb"_s,
    .meanwhileSql = {u"update cl_wbjlb set djh='WB9' where iid= :iid"_s},
    .act =
        [](TestEnv& env, qint64, const std::function<void()>& meanwhile) {
            OpenRepairs();
            meanwhile();
            env.prompts.answer(Prompt::mrYes);
            Formwbcx->spSkinButton5->click();
        },
    .expected = u"该记录已不存在，不能删除！"_s,
});

Stale::Add costChangeGone({
    .name = u"cost change of an order deleted meanwhile"_s,
    .window = u"TFormwbxgts"_s,
    .arrange = PickedUpOrder,
    .table = u"cl_wbjlb"_s,
    .meanwhileSql = DeletePickedUpOrder,
    .act =
        [](TestEnv&, qint64, const std::function<void()>& meanwhile) {
            OpenRepairs();
            Modal::intercept(u"TFormwbxgts"_s, [&](QDialog* d) {
                // The cast is unchecked and holds because the handler is registered under this
                // window's own name. If the name and the type drift apart, the member accesses
                // below are undefined behaviour.
                auto* w = static_cast<TFormwbxgts*>(d);
                meanwhile();
                // The arranged cost is 0, so 500 is a real change. It is typed after the delete,
                // which leaves the window's view of the order out of date at the moment of saving.
                w->Edit2->setText(u"500"_s);
                w->BitBtn1->click();
            });
            Formwbcx->spSkinButton7->click();
        },
    .expected = u"该记录已不存在，不能修改！"_s,
});

// A third route to changing a finished order, with its own window and save button. It expects the
// same refusal as the cost change and 修改取车, so each of these windows has to check the order for
// itself.
Stale::Add modifyPickUpGone({
    .name = u"modify pick-up of an order deleted meanwhile"_s,
    .window = u"TFormxgqc"_s,
    .arrange = PickedUpOrder,
    .table = u"cl_wbjlb"_s,
    .meanwhileSql = DeletePickedUpOrder,
    .act =
        [](TestEnv&, qint64, const std::function<void()>& meanwhile) {
            OpenRepairs();
            Modal::intercept(u"TFormxgqc"_s, [&](QDialog* d) {
                auto* w = static_cast<TFormxgqc*>(d);
                meanwhile();
                w->Edit[4]->setText(u"300"_s);
                w->spSkinButton1->click();
            });
            Formwbcx->spSkinButton8->click();
        },
    .expected = u"该记录已不存在，不能修改！"_s,
});

// What is saved here is a new line, so there is no old line to find missing; it is the parent
// order that has gone. Without a check of the order, the insert would leave a part line whose riid
// points at nothing.
Stale::Add modifyPickUpLineAdded({
    .name = u"part line added to an order deleted meanwhile"_s,
    .window = u"TFormxgqc"_s,
    .arrange = PickedUpOrder,
    .table = u"cl_wbjlb"_s,
    .meanwhileSql = DeletePickedUpOrder,
    .act =
        [](TestEnv&, qint64, const std::function<void()>& meanwhile) {
            OpenRepairs();
            Modal::intercept(u"TFormxgqc"_s, [&](QDialog* d) {
                auto* w = static_cast<TFormxgqc*>(d);
                meanwhile();
                w->Edit[9]->setText(u"换胎"_s);
                w->Edit[11]->setText(u"轮胎"_s);
                w->spSkinButton4->click();
            });
            Formwbcx->spSkinButton8->click();
        },
    .expected = u"该记录已不存在，不能修改！"_s,
});

// The table is cl_wbpjb and the fixture returns the line's iid, so it is the line that disappears
// while its order stays. No statement is listed for the other desk; the case relies on what
// Stale::Add does when meanwhileSql is left empty.
Stale::Add repairLineDeleted({
    .name = u"delete of a part line deleted meanwhile"_s,
    .window = u"TFormxgqc"_s,
    .arrange = PickedUpOrderLine,
    .table = u"cl_wbpjb"_s,
    .act =
        [](TestEnv& env, qint64, const std::function<void()>& meanwhile) {
            OpenRepairs();
            Modal::intercept(u"TFormxgqc"_s, [&](QDialog* d) {
                auto* w = static_cast<TFormxgqc*>(d);
                // The line is selected before the other write, so the window keeps pointing at a
                // row that is gone by the time the delete is confirmed.
                w->DBGrid1->clickRow(0);
                meanwhile();
                env.prompts.answer(Prompt::mrYes);
                w->spSkinButton2->click();
            });
            Formwbcx->spSkinButton8->click();
        },
    .expected = u"该记录已不存在，不能删除！"_s,
});

Stale::Add repairLineChanged({
    .name = u"change of a part line deleted meanwhile"_s,
    .window = u"Tformxgwxpj"_s,
    .arrange = PickedUpOrderLine,
    .table = u"cl_wbpjb"_s,
    .act =
        [](TestEnv&, qint64, const std::function<void()>& meanwhile) {
            OpenRepairs();
            Modal::intercept(u"TFormxgqc"_s, [&](QDialog* d) {
                auto* w = static_cast<TFormxgqc*>(d);
                w->DBGrid1->clickRow(0);
                // Two windows are stacked, so the interceptions are nested. The inner one is
                // registered while TFormxgqc is open and before the button that opens the line
                // editor. The line disappears only once that editor holds a copy of it.
                Modal::intercept(u"Tformxgwxpj"_s, [&](QDialog* e) {
                    meanwhile();
                    // Saved without editing a field, so what the editor would write back is
                    // exactly what it loaded. The Changed cases built on this one depend on that:
                    // any old value that reaches the table comes from the loaded copy.
                    static_cast<Editor*>(e)->SaveButton->click();
                });
                w->spSkinButton8->click();
            });
            Formwbcx->spSkinButton8->click();
        },
    .expected = u"该记录已不存在，不能修改！"_s,
});

// 配件保存 (hidden) of the board's pick-up window: the line joins the order the
// window holds.
Stale::Add boardPartLineOrderGone({
    .name = u"配件保存 of a board pick-up whose order was deleted meanwhile adds no line without an order"_s,
    .window = u"TFormqcgl"_s,
    .arrange = OpenOrder,
    .table = u"cl_wbjlb"_s,
    .meanwhileSql = DeleteOpenOrder,
    .act = FromBoard([](TestEnv&, QDialog* d) {
        Field(d, "Edit9")->setText(u"换胎"_s);
        Field(d, "Edit11")->setText(u"轮胎"_s);
        child<QPushButton>(d, "spSkinButton4")->click();
    }),
    .expected = u"该记录已不存在，不能取车！"_s,
});

// 修改取车 replaces the order's lines with those it copied: a line another desk
// removed or corrected meanwhile is not brought back or undone.
Stale::Add changePickUpLineGone({
    .name = u"修改取车 after another desk deleted one of the order's lines"_s,
    .window = u"TFormwbcx"_s,
    .arrange = PickedUpOrderLine,
    .table = u"cl_wbpjb"_s,
    .act = changePickUpGone.c.act,
    .expected = Stored::modifiedMessage(),
    .volatileTables = {u"cl_wbpjbls"_s},
});

// The line still exists, with its price corrected from 10 to 12; with Sl still 2, that makes Clf
// and Hjje 24. Deleting it must be refused with the message for a modified record, not the one for
// a missing record, because the user confirmed on figures that no longer hold.
Stale::Add repairLineDeletedChanged({
    .name = u"delete of a part line another desk corrected meanwhile"_s,
    .window = u"TFormxgqc"_s,
    .arrange = PickedUpOrderLine,
    .table = u"cl_wbpjb"_s,
    .meanwhileSql = {u"update cl_wbpjb set Dj=12,Clf=24,Hjje=24 where iid= :iid"_s},
    .act = repairLineDeleted.c.act,
    .expected = Stored::modifiedMessage(),
});

// ---- the record lists of the kit: leave, fees, inspections, insurance ----

qint64 AddLeave(TestEnv& env) {
    // The leave runs from 2024-06-01 08:00 to 2024-06-02 08:00 with an empty remark. leaveEndMoved
    // depends on both: it moves the end to another day and time while the user fills in the
    // remark.
    AddVehicle(env, u"可用"_s);
    env.exec(u"insert into cl_bsjb(Jsrxm,Cphm,Sjmc,Kssj,Jssj,bz,wjbz,drq,sscd,czy) values('张三',:p,'病假',"
             "'2024-06-01 08:00:00','2024-06-02 08:00:00','','是','2024-06-01 00:00:00','一车队','op1')"_s,
             {{u"p"_s, Plate}});
    return env.scalar(u"select max(iid) from cl_bsjb"_s).toLongLong();
}

// The remark is stored empty so that the later change to 改 is a visible difference. The inspection
// and insurance fixtures do the same.
qint64 AddFee(TestEnv& env) {
    AddVehicle(env, u"可用"_s);
    env.exec(u"insert into cl_gfglb(Cphm,Fymc,Jfrq,Jfje,Sfdw,Jffs,Zqsl,Jsr,Bz,sscd)"
             " values(:p,'养路费','2024-06-01 00:00:00',300,'交通局','一次付',0,'张三','','一车队')"_s,
             {{u"p"_s, Plate}});
    return env.scalar(u"select max(iid) from cl_gfglb"_s).toLongLong();
}

// The plate, the dates and the fee are all filled, so the editor opens on a complete record. The
// returned iid belongs to cl_yjjlb, the table named by both inspection cases.
qint64 AddInspection(TestEnv& env) {
    AddVehicle(env, u"可用"_s);
    env.exec(
        u"insert into cl_yjjlb(Cphm,Njh,Njrq,Njfy,Cgsmc,jsr,dqrq,bz,sscd,xmmc)"
        " values(:p,'NJ1','2024-06-01 00:00:00',200,'车管所','张三','2025-06-01 00:00:00','','一车队','车辆行驶证')"_s,
        {{u"p"_s, Plate}});
    return env.scalar(u"select max(iid) from cl_yjjlb"_s).toLongLong();
}

// Same pattern for cl_bxjlb: vehicle first, then one policy, so the list has a single row for the
// case to act on.
qint64 AddInsurance(TestEnv& env) {
    AddVehicle(env, u"可用"_s);
    env.exec(u"insert into cl_bxjlb(Cphm,Bsdh,Tbrq,Bszl,Bsgsmc,Tbje,jsr,dqrq,bz,sscd)"
             " values(:p,'BD1','2024-06-01 00:00:00','交强险','人保',900,'张三','2025-06-01 00:00:00','','一车队')"_s,
             {{u"p"_s, Plate}});
    return env.scalar(u"select max(iid) from cl_bxjlb"_s).toLongLong();
}

// Shared by the four list deletes below, as GoneChange is by the four changes. Both must stay
// above those cases: objects at namespace scope are initialised in the order they are written, and
// a case built earlier would read a string not yet constructed.
const QString Gone = u"该记录已不存在，不能删除！"_s;
const QString GoneChange = u"该记录已不存在，不能修改！"_s;

// Deletes happen in the list, so `window` and the argument of DeleteFromList are the same name.
Stale::Add leaveDelete({.name = u"delete of a leave deleted meanwhile"_s,
                        .window = u"TFormbsjcx"_s,
                        .arrange = AddLeave,
                        .table = u"cl_bsjb"_s,
                        .act = Stale::DeleteFromList(u"TFormbsjcx"_s),
                        .expected = Gone});
// The save happens in the editor, so `window` names TFormxgbsj, while ChangeFromList needs the
// list first, to reach the record, and the editor second. The fee, inspection and insurance
// changes follow the same split.
Stale::Add leaveChange({.name = u"change of a leave deleted meanwhile"_s,
                        .window = u"TFormxgbsj"_s,
                        .arrange = AddLeave,
                        .table = u"cl_bsjb"_s,
                        .act = Stale::ChangeFromList(u"TFormbsjcx"_s, u"TFormxgbsj"_s),
                        .expected = GoneChange});
Stale::Add feeDelete({.name = u"delete of a fee deleted meanwhile"_s,
                      .window = u"TFormgfglcx"_s,
                      .arrange = AddFee,
                      .table = u"cl_gfglb"_s,
                      .act = Stale::DeleteFromList(u"TFormgfglcx"_s),
                      .expected = Gone});
Stale::Add feeChange({.name = u"change of a fee deleted meanwhile"_s,
                      .window = u"TFormxggf"_s,
                      .arrange = AddFee,
                      .table = u"cl_gfglb"_s,
                      .act = Stale::ChangeFromList(u"TFormgfglcx"_s, u"TFormxggf"_s),
                      .expected = GoneChange});
Stale::Add inspectionDelete({.name = u"delete of an inspection deleted meanwhile"_s,
                             .window = u"TFormnjcx"_s,
                             .arrange = AddInspection,
                             .table = u"cl_yjjlb"_s,
                             .act = Stale::DeleteFromList(u"TFormnjcx"_s),
                             .expected = Gone});
Stale::Add inspectionChange({.name = u"change of an inspection deleted meanwhile"_s,
                             .window = u"TFormxgnj"_s,
                             .arrange = AddInspection,
                             .table = u"cl_yjjlb"_s,
                             .act = Stale::ChangeFromList(u"TFormnjcx"_s, u"TFormxgnj"_s),
                             .expected = GoneChange});
Stale::Add insuranceDelete({.name = u"delete of an insurance deleted meanwhile"_s,
                            .window = u"TFormbxcx"_s,
                            .arrange = AddInsurance,
                            .table = u"cl_bxjlb"_s,
                            .act = Stale::DeleteFromList(u"TFormbxcx"_s),
                            .expected = Gone});
Stale::Add insuranceChange({.name = u"change of an insurance deleted meanwhile"_s,
                            .window = u"TFormxgbx"_s,
                            .arrange = AddInsurance,
                            .table = u"cl_bxjlb"_s,
                            .act = Stale::ChangeFromList(u"TFormbxcx"_s, u"TFormxgbx"_s),
                            .expected = GoneChange});

// These windows get a written reason instead of a case. Either they write nothing or they add a
// record, and a record being added has no stored version that another desk could have changed or
// deleted before the save.
Stale::Declare qcpjrqcx("TFormqcpjrqcx", "the date range of the part-line query; writes nothing");
Stale::Declare xzwb("TFormxzwb", "adds a new repair order (send-in); its changes and deletes are the repair list's");
Stale::Declare xzbsj("TFormxzbsj", "adds a new leave");
Stale::Declare xzgf("TFormxzgf", "adds a new fee payment");
Stale::Declare xznj("TFormxznj", "adds a new inspection");
Stale::Declare xzbx("TFormxzbx", "adds a new insurance policy");

// ---- changes saved after another desk changed the record
// The board's pick-up window has seen the order as stored when it opened.
// (The first case of a window is the one whose written columns are each tried.)
Stale::Changed boardPickUpByPlateMeanwhile(boardPickUpByPlateGone,
                                           "Enter in 合计金额 of a board pick-up after another desk changed the kind",
                                           {u"update cl_wbjlb set wxlb='大修' where iid= :iid"_s},
                                           u"取车信息保存成功，如有配件信息也请输入后，点“配件保存”按钮"_s);
// Another desk's cost change of the open order (with its ledger line).
Stale::Changed boardPickUpCostMeanwhile(
    boardPickUpGone, "整张取车单保存 of a board pick-up after another desk set the cost",
    {u"update cl_wbjlb set wbfy=80 where iid= :iid"_s,
     u"insert into cl_xhmxb(riid,Cphm,Fsrq,Fylb,Je,Czy,sscd,lyb) values(:iid,'京C3','2024-06-01 00:00:00','维保费',80,"
     "'op2','一车队','cl_wbjlb')"_s},
    u"保存成功！"_s);
// The other desk changes Jsr from 李四 to 王五, a column that does not decide whether the order can be
// picked up. The save is expected to succeed, in contrast to the renumbered order above.
Stale::Changed boardPickUpHandlerMeanwhile(boardPickUpGone,
                                           "整张取车单保存 of a board pick-up after another desk changed the handler",
                                           {u"update cl_wbjlb set Jsr='王五' where iid= :iid"_s}, u"保存成功！"_s);
// Another desk corrects the plate of the order: 配件保存 adds no line under the old one.
Stale::Changed boardPartLinePlateMeanwhile(
    boardPartLineOrderGone, "配件保存 of a board pick-up after another desk corrected the order's plate",
    {u"insert into cl_cldab(Cphm,Clpp,Sscd,dwmc,Dqzt) values('京C9','丰田','一车队','一车队','维修')"_s,
     u"update cl_wbjlb set Cphm='京C9' where iid= :iid"_s, u"update cl_cldab set Dqzt='可用' where Cphm='京C3'"_s},
    QString());
// The lines are matched by number because :iid is the order's key in the base case and would be
// wrong on cl_wbpjb. The corrected line stays consistent: Clf 20 plus Gsf 5 gives Hjje 25.
Stale::Changed sheetDeleteLineMeanwhile(deleteSheetGone, "删除整张取车单 after another desk corrected a line",
                                        {u"update cl_wbpjb set Hjje=25,Gsf=5 where djh='WB1'"_s}, QString());
// The other desk moves wxlb from 小修 to 大修 while this user changes a different field, and the
// pick-up is still expected to save.
Stale::Changed modifyPickUpMeanwhile(modifyPickUpGone, "modify pick-up after another desk changed the category",
                                     {u"update cl_wbjlb set wxlb='大修' where iid= :iid"_s},
                                     u"修改取车信息保存成功，如有配件信息也请输入后，点“配件保存”按钮"_s);
// 修改取车 fills the pick-up sheet from the listed order and its lines.
Stale::Changed pickUpChangeMeanwhile(changePickUpGone, "修改取车 after another desk changed the pick-up remark",
                                     {u"update cl_wbjlb set bz='改' where iid= :iid"_s}, u"保存成功！"_s);
// Here :iid is the line's key, because the base case arranges PickedUpOrderLine. The correction is
// a full one: 12 times 2 gives Clf and Hjje 24, against the 20 the sheet copied when it opened.
Stale::Changed changePickUpLineMeanwhile(changePickUpLineGone, "修改取车 after another desk corrected a line's price",
                                         {u"update cl_wbpjb set Dj=12,Clf=24,Hjje=24 where iid= :iid"_s},
                                         u"保存成功！"_s);
// Only the line's date moves, by one day, and the amounts stay as they were. A comparison of
// prices and totals alone would not notice this change.
Stale::Changed changePickUpLineDateMeanwhile(changePickUpLineGone,
                                             "修改取车 after another desk corrected a line's date",
                                             {u"update cl_wbpjb set djrq='2024-06-02 00:00:00' where iid= :iid"_s},
                                             u"保存成功！"_s);
// The vehicle 京C9 is inserted before the order is pointed at it, so the corrected plate has a
// vehicle record. It is 可用 because this order is already picked up; the board case above uses 维修
// for its open order.
Stale::Changed modifyPickUpPlateMeanwhile(
    modifyPickUpGone, "modify pick-up after another desk corrected the order's plate",
    {u"insert into cl_cldab(Cphm,Clpp,Sscd,dwmc,Dqzt) values('京C9','丰田','一车队','一车队','可用')"_s,
     u"update cl_wbjlb set Cphm='京C9' where iid= :iid"_s},
    u"修改取车信息保存成功，如有配件信息也请输入后，点“配件保存”按钮"_s);
// Same correction of the plate, but the user is adding a part line. The window still holds 京C3, so
// a line saved from it would carry a plate its order no longer has.
Stale::Changed modifyPartLinePlateMeanwhile(
    modifyPickUpLineAdded, "配件保存 after another desk corrected the order's plate",
    {u"insert into cl_cldab(Cphm,Clpp,Sscd,dwmc,Dqzt) values('京C9','丰田','一车队','一车队','可用')"_s,
     u"update cl_wbjlb set Cphm='京C9' where iid= :iid"_s},
    QString());
// A cost has two traces, wbfy on the order and a line in cl_xhmxb tied to it by riid and lyb, so
// the other desk writes both with the same 800. Updating wbfy alone would arrange a state in which
// the order and the ledger disagree. The user's own entry is 500.
Stale::Changed costChangeGoneMeanwhile(costChangeGone, "cost change after another desk changed the cost",
                                       {u"update cl_wbjlb set wbfy=800 where iid= :iid"_s,
                                        u"insert into cl_xhmxb(riid,Cphm,Fsrq,Fylb,Je,Czy,sscd,lyb) values(:iid,'京C3',"
                                        "'2024-06-01 00:00:00','维保费',800,'op2','一车队','cl_wbjlb')"_s},
                                       QString());
// The editor still shows 机油 while the table now holds 机滤. As the act saves without editing, a
// blind write would put the old name back.
Stale::Changed repairLineChangedMeanwhile(repairLineChanged, "line change after another desk changed the part name",
                                          {u"update cl_wbpjb set Pjmc='机滤' where iid= :iid"_s});
// All five amount columns change together and still add up: 12 times 3 gives Clf 36, plus Gsf 4
// gives Hjje 40. Writing back just some of the old figures would leave a line whose total is
// wrong.
Stale::Changed repairLinePriceMeanwhile(repairLineChanged, "line change after another desk corrected the amounts",
                                        {u"update cl_wbpjb set Dj=12,Sl=3,Clf=36,Gsf=4,Hjje=40 where iid= :iid"_s});
// Built on leaveChange, so it reuses that case's steps with an update in place of the delete. The
// base case has to be defined earlier in the file, as for the other Changed entries.
Stale::Changed leaveChangeMeanwhile(leaveChange, "change after another desk changed the remark",
                                    {u"update cl_bsjb set bz='改' where iid= :iid"_s});
Stale::Changed feeChangeMeanwhile(feeChange, "change after another desk changed the remark",
                                  {u"update cl_gfglb set Bz='改' where iid= :iid"_s});
Stale::Changed inspectionChangeMeanwhile(inspectionChange, "change after another desk changed the remark",
                                         {u"update cl_yjjlb set bz='改' where iid= :iid"_s});
Stale::Changed insuranceChangeMeanwhile(insuranceChange, "change after another desk changed the remark",
                                        {u"update cl_bxjlb set bz='改' where iid= :iid"_s});

// The start and end are a date and a time picker each, filled by hand from
// the stored leave: a change of only the remark must not write back the end
// another desk moved meanwhile.
Stale::Add leaveEndMoved(
    {.name = u"change of a leave's remark after another desk moved its end"_s,
     .window = u"TFormxgbsj"_s,
     .arrange = AddLeave,
     .table = u"cl_bsjb"_s,
     .meanwhileSql = {u"update cl_bsjb set jssj='2024-06-05 18:00:00' where iid= :iid"_s},
     .act = Stale::ChangeFromList(u"TFormbsjcx"_s, u"TFormxgbsj"_s, {},
                                  [](QDialog* d) { static_cast<Editor*>(d)->edit(u"Edit6"_s)->setText(u"复查"_s); }),
     .expected = Stored::modifiedMessage()});
// Runs the same update against leaveEndMoved, whose act edits the remark in Edit6. The edited
// field and the moved one are therefore different, and the end of 2024-06-05 18:00 must not fall
// back to 2024-06-02 08:00.
Stale::Changed leaveEndMovedMeanwhile(leaveEndMoved, "remark changed after another desk moved the leave's end",
                                      {u"update cl_bsjb set jssj='2024-06-05 18:00:00' where iid= :iid"_s});

// The list windows have delete cases but save no edited record themselves. Each reason names the
// editor that does, and that editor has its own change case above, so moving a save into a list
// would make its entry here untrue.
Stale::SavesNoChange bsjcxNo("TFormbsjcx", "lists leave and deletes it; its change is TFormxgbsj's");
Stale::SavesNoChange bxcxNo("TFormbxcx", "lists insurance and deletes it; its change is TFormxgbx's");
Stale::SavesNoChange gfglcxNo("TFormgfglcx", "lists fees and deletes them; its change is TFormxggf's");
Stale::SavesNoChange njcxNo("TFormnjcx", "lists inspections and deletes them; its change is TFormxgnj's");

} // namespace
