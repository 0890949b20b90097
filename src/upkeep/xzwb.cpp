#include "xzwb.h"

#include "core/dbware.h"
#include "core/temp.h"
#include "core/vehiclestate.h"
#include "masterdata/dcclxx.h"
#include "masterdata/dcdwxx.h"
#include "masterdata/dcycr.h"
#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/ui/prompt.h"
#include "upkeep/repairs.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFormxzwb::TFormxzwb(QWidget* owner) : Editor(owner, Mode::Add, u"新增维保"_s) {
    setObjectName(u"Formxzwb"_s);
    buttonNames("BitBtn1", "spSkinButton3");
    SaveButton->setObjectName(u"spSkinButton1"_s);
    enterMoves(false);

    // The unit is read-only: a refusal for it sends the operator to the plate.
    text("edit21", u"单位名称"_s, "sscd").required().readOnly().keepOnClear();
    text("Edit1", u"车牌号"_s, "Cphm")
        .required()
        .keepOnClear()
        .pick(
            [this] {
                PickVehicle(this, {{u"cphm"_s, edit(u"Edit1"_s)}}, true);
            },
            "BitBtn2");
    edit(u"edit21"_s)->setFocusProxy(edit(u"Edit1"_s));
    check("cb1", u"是否例行保养"_s, "Sflxby");
    text("Edit20", u"自动编号"_s, "djh").readOnly();
    text("Edit2", u"修理厂"_s, "Xlcmc").required().pick([this] { PickPartner(this, edit(u"Edit2"_s)); }, "BitBtn3");
    text("Edit3", u"修理日期"_s, "Sxrq").required().mustBeDate().dateButton("Edit4", "BitBtn5");
    text("Edit4", u"经手人"_s, "Jsr").pick([this] { PickEmployee(this, edit(u"Edit4"_s)); }, "BitBtn4");
    text("Edit5", u"预计取车日期"_s, "Yjqcrq").mustBeDate().dateButton("Edit6", "BitBtn6");
    text("Edit6", u"送修原因"_s, "Sxyy");
    text("Edit7", u"送修备注"_s, "bz");

    param(u"Sxrq"_s, [this] { return QVariant(StrToDateTime(edit(u"Edit3"_s)->text())); });
    param(u"Yjqcrq"_s, [this] { return DateOrNull(edit(u"Edit5"_s)->text()); });
    writeSql(u"insert into cl_wbjlb(Cphm,Sflxby,Xlcmc,Sxrq,Jsr,Yjqcrq,Sxyy,bz,sscd,djh)"
             " values(:Cphm,:Sflxby,:Xlcmc,:Sxrq,:Jsr,:Yjqcrq,:Sxyy,:bz,:sscd,:djh)"_s);
}

// A fresh order each time the window is shown: today's date and a new number.
void TFormxzwb::clearFields() {
    Editor::clearFields();
    edit(u"Edit3"_s)->setText(DateToStr(Clock::today()));
    ShowNumberPreview(edit(u"Edit20"_s), NextRepairOrderNo());
}

// Tested under the write lock: a vehicle that another window or program has
// just dispatched or sent in is refused. A plate outside the vehicle file has
// no state to test.
QString TFormxzwb::refusalUnderLock() {
    const QString state = VehicleState::current(edit(u"Edit1"_s)->text());
    if (!state.isEmpty() && state != VehicleState::Available)
        return u"目前此车状态不能进行维修登记！"_s;
    // The order claims its number under the same lock: one taken meanwhile is not stored twice.
    ClaimShownNumber(edit(u"Edit20"_s));
    return {};
}

void TFormxzwb::afterWrite() {
    const QString plate = edit(u"Edit1"_s)->text();
    CurrentFleet = VehicleUnitOf(plate);
    VehicleState::settle(plate);
}

void TFormxzwb::afterSave() {
    Prompt::ShowMessage(u"数据保存成功！"_s);
    accept();
}
