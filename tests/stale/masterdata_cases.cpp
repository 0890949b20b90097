// Actions on stored records of the master data: employees, guests, departments,
// parts, partners, fuel cards and their top-ups, drivers, vehicles, codes,
// auxiliary values, pictures, institutions and the region tree.
#include "stale.h"

#include "institutions/helpers.h"

#include "core/kit/editor.h"
#include "core/storedrecord.h"
#include "core/windowregistry.h"
#include "masterdata/bmmc.h"
#include "masterdata/cldacx.h"
#include "masterdata/dcfzxx.h"
#include "masterdata/gbcx.h"
#include "masterdata/gsbmcx.h"
#include "masterdata/jsycx.h"
#include "masterdata/jsytp.h"
#include "masterdata/jsyxg.h"
#include "masterdata/khgl.h"
#include "masterdata/pjcx.h"
#include "masterdata/qttp.h"
#include "masterdata/wlcx.h"
#include "masterdata/wlgl.h"
#include "masterdata/xgcl.h"
#include "masterdata/ygcx.h"
#include "masterdata/ykcz.h"
#include "masterdata/ykczcx.h"
#include "masterdata/ykxx.h"
#include "platform/db/query.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Meanwhile = std::function<void()>;

// These strings must stay above the cases. Objects at namespace scope are initialised from top to
// bottom within a source file, so a case placed before them would copy a string that has not been
// constructed yet. The same holds for the statement lists DeleteCard, DeleteDriver and
// ReplaceNode.
const QString Gone = u"该记录已不存在，不能删除！"_s;
const QString GoneChange = u"该记录已不存在，不能修改！"_s;

// ---- employees, guests, departments, parts, partners, codes

qint64 Employee(TestEnv& env) {
    // Seed's result is passed on as the record's iid, the value bound to :iid in the other desk's
    // statements. The department 车队 matters too, as employeeChangeMeanwhile moves the employee
    // away from it.
    return Stale::Seed(env, u"cl_ygb"_s, u"insert into cl_ygb(pyzjh,Ygxm,Bmmc,Sfty) values('zs','张三','车队','否')"_s);
}
// Cases in this file without meanwhileSql are about a chosen record that was simply deleted. The
// statements are written out where the other desk touches further rows, identifies the row by
// something other than iid, or does something else than delete.
Stale::Add employeeChange({
    .name = u"change of an employee deleted meanwhile"_s,
    .window = u"TFormxgyg"_s,
    .arrange = Employee,
    .table = u"cl_ygb"_s,
    .act = Stale::ChangeFromList(u"TFormygcx"_s, u"TFormxgyg"_s),
    .expected = GoneChange,
});
// Another employee of the same name stays when the chosen one is gone.
Stale::Add employeeDelete({
    .name = u"delete of an employee deleted meanwhile, a namesake stays"_s,
    .window = u"TFormygcx"_s,
    .arrange =
        [](TestEnv& env) {
            // The iid is taken before the namesake is added, so it belongs to the 张三 of 车队. The
            // second row shares both pyzjh and Ygxm and differs in Bmmc, which means a delete by
            // name would hit the employee of 财务.
            const qint64 iid = Employee(env);
            env.exec(u"insert into cl_ygb(pyzjh,Ygxm,Bmmc) values('zs','张三','财务')"_s);
            return iid;
        },
    .table = u"cl_ygb"_s,
    .act = Stale::DeleteFromList(u"TFormygcx"_s),
    .expected = Gone,
});

qint64 Guest(TestEnv& env) {
    return Stale::Seed(env, u"cl_gbxxb"_s, u"insert into cl_gbxxb(pyzjh,Xm,Sfty) values('wz','王总','否')"_s);
}
// The window named is TFormxggb, where the save happens, although the act step starts from the
// list TFormgbcx. guestDelete names the list itself, because the delete is pressed there.
Stale::Add guestChange({
    .name = u"change of a guest deleted meanwhile"_s,
    .window = u"TFormxggb"_s,
    .arrange = Guest,
    .table = u"cl_gbxxb"_s,
    .act = Stale::ChangeFromList(u"TFormgbcx"_s, u"TFormxggb"_s),
    .expected = GoneChange,
});
Stale::Add guestDelete({
    .name = u"delete of a guest deleted meanwhile"_s,
    .window = u"TFormgbcx"_s,
    .arrange = Guest,
    .table = u"cl_gbxxb"_s,
    .act = Stale::DeleteFromList(u"TFormgbcx"_s),
    .expected = Gone,
});

// The fzr value 赵 is not arbitrary for the later cases: departmentChangeMeanwhile has the other
// desk write 钱 over it, so the two must differ for that change to be one.
qint64 Department(TestEnv& env) {
    return Stale::Seed(env, u"cl_bmb"_s, u"insert into cl_bmb(pyzjh,bmmc,fzr) values('cd','车队','赵')"_s);
}
// The act step goes through the list TFormgsbmcx to reach the change window, so the window is
// filled from a stored row before that row disappears.
Stale::Add departmentChange({
    .name = u"change of a department deleted meanwhile"_s,
    .window = u"TFormxggsbm"_s,
    .arrange = Department,
    .table = u"cl_bmb"_s,
    .act = Stale::ChangeFromList(u"TFormgsbmcx"_s, u"TFormxggsbm"_s),
    .expected = GoneChange,
});
Stale::Add departmentDelete({
    .name = u"delete of a department deleted meanwhile"_s,
    .window = u"TFormgsbmcx"_s,
    .arrange = Department,
    .table = u"cl_bmb"_s,
    .act = Stale::DeleteFromList(u"TFormgsbmcx"_s),
    .expected = Gone,
});

// Two later cases build on these values. partChangeMeanwhile raises Dj from 35 to 40, and
// partRenamedDelete turns Pjmc from 机油 into 机滤 under the same code P1.
qint64 Part(TestEnv& env) {
    return Stale::Seed(env, u"cl_pjb"_s,
                       u"insert into cl_pjb(pjbm,Pjmc,Pyzjh,Dj,sfty) values('P1','机油','jy',35,'否')"_s);
}
Stale::Add partChange({
    .name = u"change of a part deleted meanwhile"_s,
    .window = u"TFormxgpj"_s,
    .arrange = Part,
    .table = u"cl_pjb"_s,
    .act = Stale::ChangeFromList(u"TFormpjcx"_s, u"TFormxgpj"_s),
    .expected = GoneChange,
});
Stale::Add partDelete({
    .name = u"delete of a part deleted meanwhile, another of its code stays"_s,
    .window = u"TFormpjcx"_s,
    .arrange =
        [](TestEnv& env) {
            // The code P1 is used twice here, by 机油 at 35 and by 机滤 at 20. Once the first is gone,
            // a delete by code would still find the second, so the case shows that the chosen
            // row's iid counts.
            const qint64 iid = Part(env);
            env.exec(u"insert into cl_pjb(pjbm,Pjmc,Dj) values('P1','机滤',20)"_s);
            return iid;
        },
    .table = u"cl_pjb"_s,
    .act = Stale::DeleteFromList(u"TFormpjcx"_s),
    .expected = Gone,
});

// Tell is left out of this row. The cases that type into the telephone cell need a known starting
// value and use PartnerWithTelephone instead.
qint64 Partner(TestEnv& env) {
    return Stale::Seed(env, u"cl_wldwb"_s,
                       u"insert into cl_wldwb(Gsmc,Pyzjh,Dwlx,Sfty) values('甲公司','jgs','维修厂','否')"_s);
}
Stale::Add partnerChange({
    .name = u"change of a partner deleted meanwhile"_s,
    .window = u"TFormxgwldw"_s,
    .arrange = Partner,
    .table = u"cl_wldwb"_s,
    .act = Stale::ChangeFromList(u"TFormwlcx"_s, u"TFormxgwldw"_s),
    .expected = GoneChange,
});
// The delete is started from the partner list. A partner type is a record of another table and is
// covered by partnerTypeDelete.
Stale::Add partnerDelete({
    .name = u"delete of a partner deleted meanwhile"_s,
    .window = u"TFormwlcx"_s,
    .arrange = Partner,
    .table = u"cl_wldwb"_s,
    .act = Stale::DeleteFromList(u"TFormwlcx"_s),
    .expected = Gone,
});

// A cell of the partner list typed into: the grid shows telephone 111.
qint64 PartnerWithTelephone(TestEnv& env) {
    // The three telephone numbers are kept apart on purpose: 111 is what the list shows, 222 is
    // what the other desk stores in partnerCellMeanwhile, and 333 is what gets typed. Whichever is
    // stored at the end tells whose write stood.
    return Stale::Seed(env, u"cl_wldwb"_s,
                       u"insert into cl_wldwb(Gsmc,Pyzjh,Dwlx,Tell,Sfty) values('甲公司','jgs','维修厂','111','否')"_s);
}
// The operator types 333 into the 电话 cell of the list's first row.
void TypeTelephoneCell(TestEnv&, qint64, const Meanwhile& m) {
    // The list may fail to open, so the pointer is checked before it is used. A failing QVERIFY
    // leaves this function at once, which keeps the lines below from running on a null window.
    ListWindow* w = Stale::OpenList(u"TFormwlcx"_s);
    QVERIFY(w);
    QueryModel* model = w->DBGrid1->queryModel();
    // -1 stands for no match. The column is searched by field name, ignoring case, so that moving
    // or adding columns in the list does not send the text into another field.
    int col = -1;
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->fieldOfColumn(c).compare(u"Tell"_s, Qt::CaseInsensitive) == 0)
            col = c;
    QVERIFY(col >= 0);
    // Confirms that the first row is the seeded partner and that the list still shows the old
    // value before the other desk writes. With an empty list the text would not be 111 and the
    // case would stop here.
    QCOMPARE(model->data(model->index(0, col), Qt::DisplayRole).toString(), u"111"_s);
    m();
    // Setting the edit role is what a grid does when a cell editor is committed, so this stands
    // for typing into the cell. m() comes directly before it, leaving the model with 111 while the
    // table has moved on.
    model->setData(model->index(0, col), u"333"_s, Qt::EditRole);
}
// There is no change window in this case: the list itself does the saving, so it is the window
// named here. partnerCellMeanwhile below reuses the case with a telephone that was changed instead
// of a partner that was deleted.
Stale::Add partnerCell({
    .name = u"telephone typed into the list's cell of a partner deleted meanwhile"_s,
    .window = u"TFormwlcx"_s,
    .arrange = PartnerWithTelephone,
    .table = u"cl_wldwb"_s,
    .act = TypeTelephoneCell,
    .expected = GoneChange,
});

// The twin has the same pyzjh and bmmc as the chosen row, so of the values stored here none tells
// them apart and the iid has to. Deleting by name after the other desk's delete would remove the
// twin.
Stale::Add codeDelete({
    .name = u"delete of a code name deleted meanwhile, its twin stays"_s,
    .window = u"TFormbmmc"_s,
    .arrange =
        [](TestEnv& env) {
            // The chosen row is stored first and its iid kept. The second insert goes through
            // exec, which leaves that id as it is.
            const qint64 iid =
                Stale::Seed(env, u"cl_xtbmb"_s, u"insert into cl_xtbmb(pyzjh,bmmc) values('clgl','车辆管理')"_s);
            env.exec(u"insert into cl_xtbmb(pyzjh,bmmc) values('clgl','车辆管理')"_s);
            return iid;
        },
    .table = u"cl_xtbmb"_s,
    .act = Stale::DeleteFromList(u"TFormbmmc"_s),
    .expected = Gone,
});

Stale::Add auxValueDelete({
    .name = u"delete of an auxiliary value deleted meanwhile"_s,
    .window = u"TFormdcfzxx"_s,
    .arrange =
        [](TestEnv& env) {
            // The bz stored here is the same 车辆品牌 that PickAuxValue is called with below. Were the
            // two to differ, the picker would have no reason to list 丰田 and row 0 would not be the
            // seeded value.
            return Stale::Seed(env, u"cl_fzb"_s, u"insert into cl_fzb(bz,nr) values('车辆品牌','丰田')"_s);
        },
    .table = u"cl_fzb"_s,
    .act =
        [](TestEnv& env, qint64, const Meanwhile& m) {
            // The handler captures m and env by reference. That holds because PickAuxValue runs
            // the dialog before this lambda returns, while both are still alive.
            Modal::intercept(u"TFormdcfzxx"_s, [&](QDialog* d) {
                auto* w = static_cast<TFormdcfzxx*>(d);
                w->DBGrid1->clickRow(0);
                m();
                env.prompts.answer(Prompt::mrYes);
                w->BitBtn4->click();
                // Closes the picker without a choice, so that PickAuxValue can return whether or
                // not the refused delete left the dialog open.
                d->reject();
            });
            QLineEdit into;
            PickAuxValue(nullptr, u"车辆品牌"_s, &into);
        },
    .expected = Gone,
});

Stale::Add partnerTypeDelete({
    .name = u"delete of a partner type deleted meanwhile"_s,
    .window = u"TFormwlgl"_s,
    .arrange =
        [](TestEnv& env) {
            return Stale::Seed(env, u"cl_wldwlxb"_s, u"insert into cl_wldwlxb(wldwlx) values('车行')"_s);
        },
    .table = u"cl_wldwlxb"_s,
    .act =
        [](TestEnv& env, qint64 iid, const Meanwhile& m) {
            TFormwlgl w(nullptr);
            w.show();
            // The row is counted from the end because other partner types may already be stored,
            // which makes row 0 unreliable.
            const int row = w.DBGrid1->queryModel()->rowCount() - 1; // the seeded type comes last
            w.DBGrid1->clickRow(row);
            // Guards the assumption that the seeded type comes last. If the order of the list
            // changed, the case would fail here and not go on to confirm the delete of a type that
            // nobody else had touched.
            QCOMPARE(w.DBGrid1->query()->FieldByName(u"iid"_s).AsLargeInt(), iid);
            m();
            env.prompts.answer(Prompt::mrYes);
            w.DeleteButton->click();
        },
    .expected = Gone,
});

// ---- fuel cards

qint64 FuelCard(TestEnv& env) {
    // The balance of 100 has no top-up behind it in this arrangement. That is enough for cases
    // that end in a refusal; where a change is expected to go through, OpenedFuelCard adds the
    // matching history.
    return Stale::Seed(env, u"cl_ykxxb"_s,
                       u"insert into cl_ykxxb(ykbh,Fkrq,Jsr,Ykdw,Dqye,sfty) "
                       "values('YK1','2024-05-01 00:00:00','王','中石化',100,'否')"_s);
}
// The top-ups go first, found by the card's number, and the card follows by its iid. After
// FuelCard alone the first statement finds no rows, which does no harm.
const QStringList DeleteCard{u"delete from cl_ykczb where ykbh='YK1'"_s, u"delete from cl_ykxxb where iid= :iid"_s};

// The refusal here must come from the missing card. fuelCardChangeMeanwhile takes this case as its
// base but swaps the arrangement, because there the card survives and the save is expected to
// succeed.
Stale::Add fuelCardChange({
    .name = u"change of a fuel card deleted meanwhile"_s,
    .window = u"TFormxgykxx"_s,
    .arrange = FuelCard,
    .table = u"cl_ykxxb"_s,
    .meanwhileSql = DeleteCard,
    .act = Stale::ChangeFromList(u"TFormykxx"_s, u"TFormxgykxx"_s),
    .expected = GoneChange,
});
// Confirming this delete after the other desk's delete must end in the refusal and not pass as a
// delete that happened to find no rows.
Stale::Add fuelCardDelete({
    .name = u"delete of a fuel card deleted meanwhile"_s,
    .window = u"TFormykxx"_s,
    .arrange = FuelCard,
    .table = u"cl_ykxxb"_s,
    .meanwhileSql = DeleteCard,
    .act = Stale::DeleteFromList(u"TFormykxx"_s),
    .expected = Gone,
});

// A card of balance 40, all of it from one top-up.
qint64 TopUp(TestEnv& env) {
    // The user logged in here is the one stored as jsr in the top-up below, so the top-up counts
    // as that user's own entry.
    env.loginAs(u"admin"_s);
    FuelCard(env);
    // FuelCard leaves the balance at 100, which the single top-up could not explain. Lowering it
    // to 40 makes it agree with the history row: 0 before, 40 added, 40 after.
    env.exec(u"update cl_ykxxb set Dqye=40 where ykbh='YK1'"_s);
    return Stale::Seed(env, u"cl_ykczb"_s,
                       u"insert into cl_ykczb(Ykbh,ykdw,Czqje,czje,czhje,drq,jsr,fkfs) "
                       "values('YK1','中石化',0,40,40,'2024-06-01 00:00:00','admin','充值金额')"_s);
}
// Another desk deletes the top-up as this window does: the card loses its 40 there.
Stale::Add topUpDelete({
    .name = u"delete of a top-up deleted meanwhile: the card is not debited again"_s,
    .window = u"TFormykczcx"_s,
    .arrange = TopUp,
    .table = u"cl_ykczb"_s,
    .meanwhileSql = {u"update cl_ykxxb set dqye=dqye-40 where ykbh='YK1'"_s, u"delete from cl_ykczb where iid= :iid"_s},
    .act = Stale::DeleteFromList(u"TFormykczcx"_s),
    .expected = Gone,
});

// The watched row is the card, since a top-up is a new record and it is the card that can vanish
// beneath it. The expected text therefore speaks of the card number and not of a missing record.
Stale::Add topUpOfDeletedCard({
    .name = u"top-up of a fuel card deleted meanwhile"_s,
    .window = u"TFormykcz"_s,
    .arrange = FuelCard,
    .table = u"cl_ykxxb"_s,
    .meanwhileSql = DeleteCard,
    .act =
        [](TestEnv&, qint64, const Meanwhile& m) {
            TFormykcz w(nullptr);
            w.show();
            w.Edit1->setText(u"YK1"_s);
            // The card is looked up while it still exists, so the window has accepted YK1 by the
            // time the amount is typed. The save must not rely on that earlier result, because the
            // card is deleted in between.
            w.BitBtn2Click();
            w.Edit4->setText(u"50"_s);
            m();
            w.SaveButton->click();
        },
    .expected = u"没有此油卡编号，不能充值！"_s,
});

// ---- drivers

// A driver with his open licence reminder, as the add window leaves them.
qint64 Driver(TestEnv& env) {
    // Jsyzh J100 is the key that ties the other tables to this driver: the reminder stores it as
    // Jsybh and the photos as jsyzh. Nsdq is the same day as both dates of the reminder, so driver
    // and reminder agree at the start.
    const qint64 iid = Stale::Seed(env, u"cl_jsyb"_s,
                                   u"insert into cl_jsyb(Pyzjh,Ygxm,Bmmc,Rzrq,Sfty,Jsyzh,Fzrq,Yxqx,Jl,Nsdq) values("
                                   "'zs','张三','车队','2020-01-01','否','J100','2015-01-01 00:00:00',6,9,"
                                   "'2024-09-01 00:00:00')"_s);
    // Sfcl is 否 for a reminder that is still open. DeleteDriver looks for exactly this value, so a
    // reminder seeded with another one would outlive the driver there.
    env.exec(u"insert into cl_jzdqb(Jsybh,Pyzjh,Jsyxm,Nsrq,cxNsrq,Sfcl) "
             "values('J100','zs','张三','2024-09-01 00:00:00','2024-09-01 00:00:00','否')"_s);
    return iid;
}
// The driver goes by iid, the reminder by licence number and then just while it is open. One that
// was already dealt with would stay stored after the driver is gone.
const QStringList DeleteDriver{u"delete from cl_jsyb where iid= :iid"_s,
                               u"delete from cl_jzdqb where Jsybh='J100' and Sfcl='否'"_s};

// A new review date would make the reminder due again: not for a deleted driver.
Stale::Add driverChange({
    .name = u"change of a driver deleted meanwhile reopens no reminder"_s,
    .window = u"TFormjsyxg"_s,
    .arrange = Driver,
    .table = u"cl_jsyb"_s,
    .meanwhileSql = DeleteDriver,
    .act = Stale::ChangeFromList(u"TFormjsycx"_s, u"TFormjsyxg"_s, {},
                                 [](QDialog* d) {
                                     // Moves the review date a year on from the stored 2024-09-01.
                                     // Without a different date the save would have no cause to
                                     // touch the reminder, and the case would not show that a
                                     // refused save leaves reminders alone.
                                     static_cast<Editor*>(d)->edit(u"Edit23"_s)->setText(u"2025-09-01"_s);
                                 }),
    .expected = GoneChange,
});
// Driver and open reminder are both gone when the delete is confirmed, so the window has neither
// of them left to work on and must report the missing driver.
Stale::Add driverDelete({
    .name = u"delete of a driver deleted meanwhile"_s,
    .window = u"TFormjsycx"_s,
    .arrange = Driver,
    .table = u"cl_jsyb"_s,
    .meanwhileSql = DeleteDriver,
    .act = Stale::DeleteFromList(u"TFormjsycx"_s),
    .expected = Gone,
});

// A photo chosen in the change window replaces all the driver's photos.
qint64 DriverWithPhoto(TestEnv& env) {
    // The driver's iid is kept as the result, because the driver is the record that disappears.
    // The photo is there to be lost or kept. DeleteDriver does not touch cl_jsytpb, so a photo
    // missing afterwards could only have been removed by the save.
    const qint64 iid = Driver(env);
    env.exec(u"insert into cl_jsytpb(jsyzh,tpmc,jsyxm,jsytp) values('J100','正面','张三',X'FFD8FFD9')"_s);
    return iid;
}
Stale::Add driverPhotoChange({
    .name = u"change with a chosen photo of a driver deleted meanwhile deletes no photo"_s,
    .window = u"TFormjsyxg"_s,
    .arrange = DriverWithPhoto,
    .table = u"cl_jsyb"_s,
    .meanwhileSql = DeleteDriver,
    .act = Stale::ChangeFromList(u"TFormjsycx"_s, u"TFormjsyxg"_s, {},
                                 [](QDialog* d) {
                                     // The answer for the file dialog is queued before BitBtn7 is
                                     // clicked, because the file is asked for during that click.
                                     FileDialogs::queueAnswer(QStringLiteral(MARVOLT_TEST_DATA "/drivers_photo.jpg"));
                                     static_cast<TFormjsyxg*>(d)->BitBtn7->click();
                                 }),
    .expected = GoneChange,
});

qint64 DriverPhoto(TestEnv& env) {
    // The driver is needed just so that J100 exists for the photo window. The record under test is
    // the photo, and its iid is the one returned below.
    env.exec(u"insert into cl_jsyb(Ygxm,Jsyzh) values('张三','J100')"_s);
    return Stale::Seed(env, u"cl_jsytpb"_s, u"insert into cl_jsytpb(jsyzh,tpmc,jsyxm) values('J100','正面','张三')"_s);
}
Stale::Add driverPhotoDelete({
    .name = u"delete of a driver's photo deleted meanwhile"_s,
    .window = u"TFormjsytp"_s,
    .arrange = DriverPhoto,
    .table = u"cl_jsytpb"_s,
    .act =
        [](TestEnv& env, qint64, const Meanwhile& m) {
            TFormjsytp w;
            // The licence number is set before the window is shown, so the list can be filled for
            // J100 when it appears. Row 0 is then the one photo that DriverPhoto stored.
            w.editcp->setText(u"J100"_s);
            w.show();
            w.DBGrid1->clickRow(0);
            m();
            env.prompts.answer(Prompt::mrYes);
            w.spSkinButton3->click();
        },
    .expected = Gone,
});
// Same window and same photo as in the delete case, but a rename is a change and is refused with
// the text for changes. driverPhotoRenameMeanwhile uses this case as its base.
Stale::Add driverPhotoRename({
    .name = u"rename of a driver's photo deleted meanwhile"_s,
    .window = u"TFormjsytp"_s,
    .arrange = DriverPhoto,
    .table = u"cl_jsytpb"_s,
    .act =
        [](TestEnv& env, qint64, const Meanwhile& m) {
            TFormjsytp w;
            w.editcp->setText(u"J100"_s);
            w.show();
            w.DBGrid1->clickRow(0);
            m();
            // The new name is asked for in an input prompt, so its answer is queued before N1Click
            // is called. The stored name is 正面, which makes 侧面 a real change.
            env.prompts.answerInput(u"侧面"_s);
            w.N1Click();
        },
    .expected = GoneChange,
});

// ---- vehicles

qint64 Vehicle(TestEnv& env) {
    // The unit is stored before its vehicle, which refers to it by the name 三中 and by the number
    // DW-C. Both rows have to keep the same two values, or the vehicle would belong to a unit that
    // does not exist.
    env.exec(u"insert into jf_dwmcb(dwmc,rs,cls,lb,jiid,fid,zgbm,dwdjh,sycls) "
             "values('三中',20,5,'郊区',4,0,'交通局','DW-C',1)"_s);
    return Stale::Seed(env, u"cl_cldab"_s,
                       u"insert into cl_cldab(Cphm,Clpp,Gmrq,Dqzt,Sscd,dwmc,dwdjh,Cslc,sclc,Sfty,sycls) "
                       "values('京M1','丰田','2020-01-02 00:00:00','可用','三中','三中','DW-C',100,100,'否',1)"_s);
}
// Opens the change window from the vehicle list, saves there, and expects the refusal. The picture
// buttons of the same window write on their own and are covered by the cases that follow.
Stale::Add vehicleChange({
    .name = u"change of a vehicle deleted meanwhile"_s,
    .window = u"TFormxgcl"_s,
    .arrange = Vehicle,
    .table = u"cl_cldab"_s,
    .act = Stale::ChangeFromList(u"TFormcldacx"_s, u"TFormxgcl"_s),
    .expected = GoneChange,
});
Stale::Add vehiclePictureDelete({
    .name = u"picture delete of a vehicle deleted meanwhile"_s,
    .window = u"TFormxgcl"_s,
    .arrange =
        [](TestEnv& env) {
            // The picture belongs to the vehicle through the plate 京M1 and not through an iid. The
            // id kept is the vehicle's, since that is the record the other desk deletes.
            const qint64 iid = Vehicle(env);
            env.exec(u"insert into cl_cltpb(cphm,tpmc) values('京M1','前')"_s);
            return iid;
        },
    .table = u"cl_cldab"_s,
    .act =
        [](TestEnv&, qint64, const Meanwhile& m) {
            Modal::intercept(u"TFormxgcl"_s, [&](QDialog* d) {
                // The change window was opened from the row selected in the list, so the other
                // desk's write can come first thing here: what the window shows already dates from
                // before it.
                m();
                static_cast<TFormxgcl*>(d)->DeletePictureButton->click();
                d->reject();
            });
            WindowRegistry::open(u"TFormcldacx"_s);
            Formcldacx->DBGrid1->clickRow(0);
            Formcldacx->ModifyButton->click();
        },
    .expected = GoneChange,
});

qint64 VehicleWithPicture(TestEnv& env) {
    const qint64 iid = Vehicle(env);
    // Unlike the picture of the case above, this one has content. Its four bytes make it possible
    // to tell whether the stored picture was replaced or left as it was.
    env.exec(u"insert into cl_cltpb(cphm,tpmc,cltp) values('京M1','前',X'FFD8FFD9')"_s);
    return iid;
}
Stale::Add vehiclePictureReplace({
    .name = u"picture save of a vehicle deleted meanwhile replaces no picture"_s,
    .window = u"TFormxgcl"_s,
    .arrange = VehicleWithPicture,
    .table = u"cl_cldab"_s,
    .act =
        [](TestEnv&, qint64, const Meanwhile& m) {
            Modal::intercept(u"TFormxgcl"_s, [&](QDialog* d) {
                auto* w = static_cast<TFormxgcl*>(d);
                FileDialogs::queueAnswer(QStringLiteral(MARVOLT_TEST_DATA "/drivers_photo.jpg"));
                // The new picture is loaded into the window while the vehicle still exists, and
                // the other desk's delete falls between choosing and saving. The save alone
                // therefore has to notice that the vehicle is gone.
                w->PictureButton->click();
                m();
                w->SavePictureButton->click();
                d->reject();
            });
            WindowRegistry::open(u"TFormcldacx"_s);
            Formcldacx->DBGrid1->clickRow(0);
            Formcldacx->ModifyButton->click();
        },
    .expected = GoneChange,
});

qint64 VehiclePicture(TestEnv& env) {
    // The vehicle's iid is dropped, because in this arrangement the record at stake is the
    // picture. Using the wrong id would make the other desk delete some other row of cl_cltpb, or
    // none.
    Vehicle(env);
    return Stale::Seed(env, u"cl_cltpb"_s, u"insert into cl_cltpb(cphm,tpmc) values('京M1','前')"_s);
}
// Here the picture is deleted from a list of its own while the vehicle stays stored.
// vehiclePictureDelete covers the opposite situation, in which the vehicle goes and its picture
// remains.
Stale::Add vehiclePictureListDelete({
    .name = u"delete of a vehicle picture deleted meanwhile"_s,
    .window = u"TFormqttp"_s,
    .arrange = VehiclePicture,
    .table = u"cl_cltpb"_s,
    .act =
        [](TestEnv& env, qint64, const Meanwhile& m) {
            TFormqttp w;
            w.editcp->setText(u"京M1"_s);
            w.show();
            w.DBGrid1->clickRow(0);
            m();
            env.prompts.answer(Prompt::mrYes);
            w.spSkinButton3->click();
        },
    .expected = Gone,
});

// A picture chosen for a vehicle that another desk deleted meanwhile is not stored.
Stale::Add vehiclePictureSave({
    .name = u"picture save for a vehicle deleted meanwhile"_s,
    .window = u"TFormqttp"_s,
    .arrange = Vehicle,
    .table = u"cl_cldab"_s,
    .act =
        [](TestEnv&, qint64, const Meanwhile& m) {
            TFormqttp w;
            w.editcp->setText(u"京M1"_s);
            w.show();
            // File and picture name are both entered before m(), so the window has all it needs
            // for a new picture when the vehicle disappears. What must stop the save is the
            // missing vehicle and not an incomplete entry.
            FileDialogs::queueAnswer(QStringLiteral(MARVOLT_TEST_DATA "/drivers_photo.jpg"));
            w.BitBtn1->click();
            w.Edit2->setText(u"前"_s);
            m();
            w.spSkinButton4->click();
        },
    .expected = u"该记录已不存在，不能保存图片！"_s,
});

// ---- institutions and the region tree

qint64 Institution(TestEnv& env) {
    // Node 4 has to exist first, because the institution is filed under it: jiid is 4 and lb
    // repeats the caption 郊区. Without the node it would have no place in the region tree.
    addRegionRow(env, 4, 0, u"郊区"_s);
    return Stale::Seed(env, u"jf_dwmcb"_s,
                       u"insert into jf_dwmcb(dwmc,rs,cls,lb,jiid,fid,zgbm,dwdjh) "
                       "values('三中',20,0,'郊区',4,0,'交通局','DW-C')"_s);
}
// Opens the institution window and waits until its tree has been filled. Cases that go on to look
// for a node by its caption need this, since a search in a tree that is still being filled could
// miss it. The result is null if no window was created.
TFormkhgl* OpenInstitutions() {
    WindowRegistry::open(u"TFormkhgl"_s);
    if (Formkhgl) {
        Formkhgl->show();
        Formkhgl->treeUtils()->waitForFill();
    }
    return Formkhgl;
}
Stale::Add institutionChange({
    .name = u"change of an institution deleted meanwhile"_s,
    .window = u"TFormxzddkh"_s,
    .arrange = Institution,
    .table = u"jf_dwmcb"_s,
    .act =
        [](TestEnv&, qint64, const Meanwhile& m) {
            // Registered ahead of the window, because the change dialog opens during the click on
            // spSkinButton2. The save button is reached through the Editor base class, so the
            // concrete dialog type is not needed here.
            Modal::intercept(u"TFormxzddkh"_s, [&](QDialog* d) {
                m();
                static_cast<Editor*>(d)->SaveButton->click();
                d->reject();
            });
            TFormkhgl* w = OpenInstitutions();
            w->dbgrid3->clickRow(0);
            w->spSkinButton2->click();
        },
    .expected = GoneChange,
});
// The institution is deleted from the grid dbgrid3, whereas region nodes are deleted from the tree
// of the same window by its N3 action. The two deletes therefore have separate cases.
Stale::Add institutionDelete({
    .name = u"delete of an institution deleted meanwhile"_s,
    .window = u"TFormkhgl"_s,
    .arrange = Institution,
    .table = u"jf_dwmcb"_s,
    .act =
        [](TestEnv& env, qint64, const Meanwhile& m) {
            TFormkhgl* w = OpenInstitutions();
            w->dbgrid3->clickRow(0);
            m();
            env.prompts.answer(Prompt::mrYes);
            w->spSkinButton3->click();
        },
    .expected = Gone,
});

// Node ids are the stored maximum + 1: another desk deletes the last node and
// adds one, which takes its id.
const QStringList ReplaceNode{u"delete from jf_qyb where ID=5"_s,
                              u"insert into jf_qyb(ID,PID,Caption2,kmh,kmm) values(5,0,'新区','5','新区')"_s};
qint64 Regions(TestEnv& env) {
    // The numbers matter. 5 has to be the highest id, so that after its deletion the next node
    // gets 4 + 1 = 5 again, as ReplaceNode has it. The value returned is this node id and not an
    // iid.
    addRegionRow(env, 4, 0, u"郊区"_s);
    addRegionRow(env, 5, 0, u"城区"_s);
    return 5;
}
// After the exchange, id 5 belongs to 新区 while the tree still shows 城区. A delete by id alone would
// remove the new node, so the one chosen has to count as gone.
Stale::Add regionDelete({
    .name = u"delete of a region node whose id another node took meanwhile"_s,
    .window = u"TFormkhgl"_s,
    .arrange = Regions,
    .table = u"jf_qyb"_s,
    .meanwhileSql = ReplaceNode,
    .act =
        [](TestEnv& env, qint64, const Meanwhile& m) {
            TFormkhgl* w = OpenInstitutions();
            // The node is found by its caption in the tree as it was filled, and therefore before
            // m(). Afterwards no stored node carries the caption 城区 any more.
            clickNode(w->tree1, nodeByCaption(w->tree1, u"城区"_s));
            m();
            env.prompts.answer(Prompt::mrYes);
            w->N3->trigger();
        },
    .expected = Gone,
});
// Node 5 is untouched here, but an institution now has it as its jiid. The tree was filled before
// that, so the question whether the node is empty must be put to the stored rows at the time of
// the delete.
Stale::Add regionFilledMeanwhile({
    .name = u"delete of a region node below which an institution was filed meanwhile"_s,
    .window = u"TFormkhgl"_s,
    .arrange = Regions,
    .table = u"jf_qyb"_s,
    .meanwhileSql = {u"insert into jf_dwmcb(dwmc,lb,jiid,fid,dwdjh) values('新单位','城区',5,0,'DW-N')"_s},
    .act =
        [](TestEnv& env, qint64, const Meanwhile& m) {
            TFormkhgl* w = OpenInstitutions();
            clickNode(w->tree1, nodeByCaption(w->tree1, u"城区"_s));
            m();
            env.prompts.answer(Prompt::mrYes);
            w->N3->trigger();
        },
    .expected = u"此类别下面还有记录，不能删除！"_s,
});
// This case is the base of regionRenameMeanwhile and regionReplacedMeanwhile. They keep its steps
// and change what the other desk does to node 5.
Stale::Add regionRename({
    .name = u"rename of a region node deleted meanwhile"_s,
    .window = u"TFormxgt"_s,
    .arrange = Regions,
    .table = u"jf_qyb"_s,
    .meanwhileSql = {u"delete from jf_qyb where ID=5"_s},
    .act =
        [](TestEnv&, qint64, const Meanwhile& m) {
            TFormkhgl* w = OpenInstitutions();
            clickNode(w->tree1, nodeByCaption(w->tree1, u"城区"_s));
            Modal::intercept(u"TFormxgt"_s, [&](QDialog* d) {
                // The write comes while the name dialog is open, after the node was chosen and
                // before the new name is confirmed. A check made just when the dialog opens would
                // not catch it.
                m();
                child<QLineEdit>(d, "Edit1")->setText(u"老城区"_s);
                child<QPushButton>(d, "BitBtn1")->click();
            });
            w->N4->trigger();
        },
    .expected = GoneChange,
});

// ---- windows that act on no stored record

Stale::Declare dyzl("TFormdyzl", "imports workbook rows as new records; replaces by key only rows that carry it");
// Windows that add something store a new row. There is no earlier state of that row which another
// desk could have changed or deleted in the meantime.
Stale::Declare xzcl("TFormxzcl", "adds a vehicle");
Stale::Declare xzyg("TFormxzyg", "adds an employee");
Stale::Declare xzgb("TFormxzgb", "adds a guest");
Stale::Declare xzgsbm("TFormxzgsbm", "adds a department");
Stale::Declare xzpj("TFormxzpj", "adds a part");
Stale::Declare xzwldw("TFormxzwldw", "adds a partner");
Stale::Declare xzyk("TFormxzyk", "adds a fuel card");
Stale::Declare xzjsy("TFormxzjsy", "adds a driver");
Stale::Declare xzbm("TFormxzbm", "adds a code name");
Stale::Declare xzfz("TFormxzfz", "adds an auxiliary value");
// The dialog supplies the name, and the node is stored by the window that holds the tree, so the
// dialog has no record of its own to lose.
Stale::Declare xzqy("TFormxzqy", "names a new region node (the tree adds it)");
Stale::Declare spcxts("TFormspcxts", "types a search text");
Stale::Declare zhcxtj("TFormzhcxtj", "chooses search conditions");
Stale::Declare tpbj("TFormtpbj", "shows pictures and saves them to files");
Stale::Declare cldacx("TFormcldacx", "lists vehicles; its change is TFormxgcl's case");
// The pick lists from here on hand a chosen value back and store nothing. TFormdcfzxx picks values
// too, but it can also delete them, so it has the case auxValueDelete and no line here.
Stale::Declare dcaddr("TFormdcaddr", "pick list");
Stale::Declare dcbm("TFormdcbm", "pick list");
Stale::Declare dcclxx("TFormdcclxx", "pick list");
Stale::Declare dccx("TFormdccx", "pick list");
Stale::Declare dcdwxx("TFormdcdwxx", "pick list");
Stale::Declare dcgbxx("TFormdcgbxx", "pick list");
Stale::Declare dcjsyxx("TFormdcjsyxx", "pick list");
Stale::Declare dckhkwt("TFormdckhkwt", "pick list of institutions");
Stale::Declare dcpjxx("TFormdcpjxx", "pick list");
Stale::Declare dcpub("TFormdcpub", "pick list");
Stale::Declare dcycr("TFormdcycr", "pick list");
Stale::Declare dcycsy("TFormdcycsy", "pick list");
Stale::Declare dcykxx("TFormdcykxx", "pick list");

// ---- deletes of a record renamed meanwhile: the confirmed name is no longer it
Stale::Add employeeRenamedDelete({
    .name = u"delete of an employee renamed meanwhile"_s,
    .window = u"TFormygcx"_s,
    .arrange = Employee,
    .table = u"cl_ygb"_s,
    .meanwhileSql = {u"update cl_ygb set Ygxm='张四' where iid= :iid"_s},
    .act = Stale::DeleteFromList(u"TFormygcx"_s),
    .expected = Gone,
});
// The row still exists under its iid and its code P1, yet the delete must be refused, because the
// user confirmed 机油 and the row is now 机滤. The expected text is the one for a missing record,
// since no row matches the confirmed one any longer.
Stale::Add partRenamedDelete({
    .name = u"delete of a part renamed meanwhile"_s,
    .window = u"TFormpjcx"_s,
    .arrange = Part,
    .table = u"cl_pjb"_s,
    .meanwhileSql = {u"update cl_pjb set Pjmc='机滤' where iid= :iid"_s},
    .act = Stale::DeleteFromList(u"TFormpjcx"_s),
    .expected = Gone,
});

// ---- windows that stay open after a save

// The photo window stays open; each rename starts from the list it read again.
Stale::StaysOpen driverPhotoStaysOpen({
    .window = u"TFormjsytp"_s,
    .name = u"a driver's photo renamed again and again"_s,
    .arrange = DriverPhoto,
    .open =
        [](TestEnv& env, qint64) {
            // Allocated on the heap, as the returned functions use the window after this lambda
            // has ended. Row 0 is chosen once here, so further renames depend on the window
            // keeping the photo selected after it reads its list again.
            auto* w = new TFormjsytp;
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->editcp->setText(u"J100"_s);
            w->show();
            w->DBGrid1->clickRow(0);
            // One name is shared by the two functions below: the save step reads it on each call
            // and the change step overwrites it. With a separate copy in each of them, the save
            // would go on using 正面. The shared pointer also keeps it alive after this lambda
            // returns.
            auto name = std::make_shared<QString>(u"正面"_s);
            return Stale::Driver{[w, name, &env] {
                                     env.prompts.answerInput(*name);
                                     w->N1Click();
                                 },
                                 [name] { *name = u"侧面"_s; }};
        },
    .storedSql = u"select tpmc from cl_jsytpb where iid= :iid"_s,
    .changed = u"侧面"_s,
    .meanwhileSql = {u"update cl_jsytpb set tpmc='背面' where iid= :iid"_s},
});

// 保存图片 of the vehicle change window leaves it open: the pictures it stored
// are those it has seen.
Stale::StaysOpen vehiclePictureStaysOpen({
    .window = u"TFormxgcl"_s,
    .name = u"a vehicle's picture saved again and again"_s,
    .arrange = VehicleWithPicture,
    .open =
        [](TestEnv&, qint64 iid) {
            // The window is created and filled here without going through the vehicle list, which
            // gives the driver a pointer to it and leaves it open between the steps.
            auto* w = new TFormxgcl(nullptr);
            w->setAttribute(Qt::WA_DeleteOnClose);
            db::Query row;
            // The whole row is read, as fillFrom takes the window's fields from this query. It
            // must run before the window is shown and used, so that later saves know which vehicle
            // they belong to.
            row.OpenWith(u"select * from cl_cldab where iid= :iid"_s, {{u"iid"_s, iid}});
            w->fillFrom(row);
            w->show();
            FileDialogs::queueAnswer(QStringLiteral(MARVOLT_TEST_DATA "/drivers_photo.jpg"));
            // A picture is loaded before the driver is handed out, so that the first save already
            // has something to store.
            w->PictureButton->click();
            return Stale::Driver{[w] { w->SavePictureButton->click(); },
                                 [w] {
                                     // The second photo has to differ from the first in size,
                                     // because the stored picture is judged by length(cltp) alone
                                     // and compared with the size of this file. Two photos of
                                     // equal length would hide a change that was not saved.
                                     FileDialogs::queueAnswer(QStringLiteral(MARVOLT_TEST_DATA "/drivers_photo2.jpg"));
                                     w->PictureButton->click();
                                 }};
        },
    .storedSql = u"select length(cltp) from cl_cltpb where cphm='京M1'"_s,
    .changed = QString::number(QFileInfo(QStringLiteral(MARVOLT_TEST_DATA "/drivers_photo2.jpg")).size()),
    .meanwhileSql = {u"insert into cl_cltpb(cphm,tpmc,cltp) values('京M1','后',X'FFD8FFD9')"_s},
    .saved = u"车辆图片保存成功！"_s,
});

// ---- changes saved after another desk changed the record
Stale::Changed employeeChangeMeanwhile(employeeChange,
                                       "change after another desk moved the employee to another department",
                                       {u"update cl_ygb set Bmmc='财务' where iid= :iid"_s});
// Takes over arrange and act from guestChange and replaces the other desk's delete with an update.
// The guest is still there, with a telephone that Guest left out and that the open window has
// therefore not shown.
Stale::Changed guestChangeMeanwhile(guestChange, "change after another desk changed the guest's telephone",
                                    {u"update cl_gbxxb set Tell='6688' where iid= :iid"_s});
// The other desk turns 赵 into 钱 while the change window still holds the old name. A save that
// wrote back what the window holds would bring 赵 back unnoticed.
Stale::Changed departmentChangeMeanwhile(departmentChange, "change after another desk changed the person in charge",
                                         {u"update cl_bmb set fzr='钱' where iid= :iid"_s});
// The price goes from the seeded 35 to 40 after the window was filled, so the window still holds
// 35 when it saves.
Stale::Changed partChangeMeanwhile(partChange, "change after another desk changed the part's price",
                                   {u"update cl_pjb set Dj=40 where iid= :iid"_s});
// The telephone is stored through another desk's change window here, while the next case changes
// the same column and answers it by typing into the list's cell.
Stale::Changed partnerChangeMeanwhile(partnerChange, "change after another desk changed the partner's telephone",
                                      {u"update cl_wldwb set Tell='6688' where iid= :iid"_s});
// The cell confirms nothing: what it wrote shows it went through.
Stale::Changed partnerCellMeanwhile(partnerCell, "telephone typed after another desk stored another telephone",
                                    {u"update cl_wldwb set Tell='222' where iid= :iid"_s}, QString());
// The card's balance stands on its history: an opening credit of 100.
qint64 OpenedFuelCard(TestEnv& env) {
    // The card comes first, then the row that explains its balance: 0 before, 100 credited, 100
    // after, which equals the Dqye of FuelCard. If either number is changed, the other has to
    // follow.
    const qint64 iid = FuelCard(env);
    env.exec(u"insert into cl_ykczb(Ykbh,ykdw,Czqje,czje,czhje,drq,jsr,fkfs) "
             "values('YK1','中石化',0,100,100,'2024-05-01 00:00:00','admin','新卡金额')"_s);
    return iid;
}
// The last argument puts OpenedFuelCard in the place of the base case's arrangement. The base is
// refused before the balance matters, but here the save is expected to go through, so the card
// needs a history that agrees with its balance.
Stale::Changed fuelCardChangeMeanwhile(fuelCardChange, "change after another desk changed the card's handler",
                                       {u"update cl_ykxxb set Jsr='李' where iid= :iid"_s}, u"修改成功！"_s, {},
                                       OpenedFuelCard);
// The base case also types a new review date, so this save brings a real change of its own. The
// other desk's change is in a different column, Sjhm, and both have to be accounted for.
Stale::Changed driverChangeMeanwhile(driverChange, "change after another desk changed the driver's mobile",
                                     {u"update cl_jsyb set Sjhm='139' where iid= :iid"_s});
// The vehicle was seeded without a Gmjg, so the 99000 exists just in the table and not in the
// window that is about to save.
Stale::Changed vehicleChangeMeanwhile(vehicleChange, "change after another desk changed the purchase price",
                                      {u"update cl_cldab set Gmjg=99000 where iid= :iid"_s});
// Both desks work on the same institution, but the other one changes lxdh alone. Its node and its
// number DW-C stay, so the window still finds the record it was opened for.
Stale::Changed institutionChangeMeanwhile(institutionChange,
                                          "change after another desk changed the institution's telephone",
                                          {u"update jf_dwmcb set lxdh='6688' where iid= :iid"_s});

// The driver's own row does not change here, so comparing that row alone would show nothing. What
// is new is the photo 侧面 beside 正面, and a save that replaces the driver's photos would remove it
// without anyone at this desk having seen it.
Stale::Changed driverPhotoChangeMeanwhile(driverPhotoChange,
                                          "change with a chosen photo after another desk stored a photo",
                                          {u"insert into cl_jsytpb(jsyzh,tpmc,jsyxm) values('J100','侧面','张三')"_s});
// The rename confirms nothing: what it wrote shows it went through.
Stale::Changed driverPhotoRenameMeanwhile(driverPhotoRename, "rename after another desk renamed the photo",
                                          {u"update cl_jsytpb set tpmc='背面' where iid= :iid"_s}, QString());
// The vehicle is unchanged and a second picture, 后, has joined 前. The delete was pressed by
// someone who had seen one picture, so the new one must not simply go with it.
Stale::Changed vehiclePictureDeleteMeanwhile(vehiclePictureDelete,
                                             "picture delete after another desk stored another picture",
                                             {u"insert into cl_cltpb(cphm,tpmc) values('京M1','后')"_s}, QString());
// The update changes the content and nothing else: the picture grows from four bytes to six, while
// its name and the number of pictures stay the same. Counting rows or comparing names would not
// reveal the other desk's work.
Stale::Changed vehiclePictureReplaceMeanwhile(vehiclePictureReplace,
                                              "picture save after another desk replaced the picture",
                                              {u"update cl_cltpb set cltp=X'FFD8FFFEFFD9' where cphm='京M1'"_s},
                                              u"车辆图片保存成功！"_s);
// The node keeps its id 5 and its place in the tree, and just Caption2 moves from 城区 to 南城. The
// tree in this window goes on showing 城区, the name from which the rename to 老城区 starts.
Stale::Changed regionRenameMeanwhile(regionRename, "rename after another desk renamed the node",
                                     {u"update jf_qyb set Caption2='南城' where ID=5"_s}, QString());
// Node ids are the stored maximum + 1: the node of this id is another one now.
Stale::Changed regionReplacedMeanwhile(regionRename, "rename of a node whose id another node took meanwhile",
                                       ReplaceNode, QString());

// The lists from here on have cases for their deletes above, and leave changes to a separate
// window where one is named. The change cases belong to that window, so a list that begins to save
// edits itself can no longer stay here.
Stale::SavesNoChange ygcxNo("TFormygcx", "lists employees and deletes them; its change is TFormxgyg's");
Stale::SavesNoChange gbcxNo("TFormgbcx", "lists guests and deletes them; its change is TFormxggb's");
Stale::SavesNoChange gsbmcxNo("TFormgsbmcx", "lists departments and deletes them; its change is TFormxggsbm's");
Stale::SavesNoChange pjcxNo("TFormpjcx", "lists parts and deletes them; its change is TFormxgpj's");
// Partner types can be added or removed but not edited, so the one race to test is the delete, in
// partnerTypeDelete.
Stale::SavesNoChange wlglNo("TFormwlgl", "adds and deletes partner types");
Stale::SavesNoChange bmmcNo("TFormbmmc", "lists code names and deletes them");
Stale::SavesNoChange dcfzxxNo("TFormdcfzxx", "picks and deletes auxiliary values");
Stale::SavesNoChange ykxxNo("TFormykxx", "lists fuel cards and deletes them; its change is TFormxgykxx's");
Stale::SavesNoChange ykczcxNo("TFormykczcx", "lists top-ups and deletes them");
// The amount is added to the balance as it is stored at that time, so a balance changed by another
// desk is carried on and not overwritten. The card's disappearance is covered by
// topUpOfDeletedCard.
Stale::SavesNoChange ykczNo("TFormykcz", "adds a top-up to the card's stored balance");
Stale::SavesNoChange jsycxNo("TFormjsycx", "lists drivers and deletes them; its change is TFormjsyxg's");
// Each action concerns one picture: vehiclePictureSave covers the adding and
// vehiclePictureListDelete the deleting. Replacing a vehicle's stored picture is done in TFormxgcl
// and tested there.
Stale::SavesNoChange qttpNo("TFormqttp", "adds and deletes vehicle pictures one at a time");
// This window has delete cases for both an institution and a region node. Its two kinds of change
// run in dialogs, so they are tested under institutionChange and regionRename.
Stale::SavesNoChange khglNo("TFormkhgl",
                            "lists institutions, deletes them and adds and deletes region nodes; its changes are "
                            "TFormxzddkh's and TFormxgt's");

} // namespace
