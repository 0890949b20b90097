/*
 * Runs the traffic violation entry window and books each violation's fine in the cost ledger.
 * extraChecks refuses incomplete input and converts the date, fine and points into v_; the insert
 * and fineLine both read v_, so the violation row and its ledger line carry the same figures. The
 * checks therefore have to succeed before either is used. The ledger line also needs the iid of
 * the violation row, which fixes the order of the two writes.
 */
#include "xzwzjl.h"

#include "core/dbware.h"
#include "core/ledger.h"
#include "masterdata/dcclxx.h"
#include "masterdata/dcjsyxx.h"
#include "masterdata/dcpub.h"
#include "platform/db/query.h"
#include "platform/db/textfmt.h"
#include "platform/ui/prompt.h"
#include "vehicleuse/dcclkwt.h"
#include "vehicleuse/xzjyjl.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

const QString FineCategory = u"违章罚款"_s;

ViolationEditor::ViolationEditor(QWidget* owner, Mode mode, const QString& caption) : Editor(owner, mode, caption) {
    // BitBtn1 is the plate's ">>>" here; the saving code sits in a hidden button of its own.
    buttonNames("SaveHolder", "spSkinButton2");
    spSkinButton1 = SaveButton;
    spSkinButton1->setObjectName(u"spSkinButton1"_s);
    spSkinButton2 = CloseButton;

    // The unit comes only from "选择", which Tab reaches from the unit; the
    // window opens on the plate.
    text("Edit20", u"单位名称"_s, "sscd").readOnly().choose([this] { BitBtn10Click(); }, "BitBtn10");
    startAt("Edit1");
    text("Edit1", u"车牌号码"_s, "Cphm").pick([this] { PickVehicle(this, {{u"cphm"_s, Edit1}}); }, "BitBtn1");
    text("Edit2", u"违章项目"_s, "Wzxm").pick([this] { PickCodeName(this, Edit2); }, "BitBtn2");
    text("Edit3", u"违章日期"_s, "Wzrq").dateButton("Edit4", "BitBtn4");
    text("Edit4", u"罚款"_s, "Fkje").numeric(false);
    text("Edit5", u"扣分"_s, "Kf").numeric(false);
    text("Edit6", u"驾驶员"_s, "Jsrxm").pick([this] { PickDriver(this, Edit6); }, "BitBtn3");
    text("Edit7", u"违章地点"_s, "Wzdd");
    text("Edit8", u"备注"_s, "bz");

    // Looked up by object name, so the fields and their buttons must have been created above. The
    // handlers read these members only when clicked.
    Edit20 = edit(u"Edit20"_s);
    Edit1 = edit(u"Edit1"_s);
    Edit2 = edit(u"Edit2"_s);
    Edit3 = edit(u"Edit3"_s);
    Edit4 = edit(u"Edit4"_s);
    Edit5 = edit(u"Edit5"_s);
    Edit6 = edit(u"Edit6"_s);
    Edit7 = edit(u"Edit7"_s);
    Edit8 = edit(u"Edit8"_s);
    BitBtn1 = findChild<QPushButton*>(u"BitBtn1"_s);
    BitBtn2 = findChild<QPushButton*>(u"BitBtn2"_s);
    BitBtn3 = findChild<QPushButton*>(u"BitBtn3"_s);
    BitBtn4 = findChild<QPushButton*>(u"BitBtn4"_s);
    BitBtn10 = findChild<QPushButton*>(u"BitBtn10"_s);
}

void ViolationEditor::BitBtn10Click() {
    ChooseUnitAndVehicle(this, {Edit20, Edit1});
}

bool ViolationEditor::extraChecks() {
    // Each pair holds the field tested and the field that gets the focus. They differ only for the
    // unit: Edit20 is read-only, so the focus goes to the plate instead. The driver is tested
    // before the fine, so with both empty the driver's message appears.
    const std::pair<QLineEdit*, QLineEdit*> focus[] = {{Edit20, Edit1}, {Edit1, Edit1}, {Edit2, Edit2},
                                                       {Edit3, Edit3},  {Edit6, Edit6}, {Edit4, Edit4}};
    // Matched to the pairs above by index; a new check needs an entry in both arrays and a higher
    // loop limit.
    const QString messages[] = {u"单位名称不能为空！"_s, u"车牌号码不能为空！"_s, u"违章项目不能为空！"_s,
                                u"违章日期不能为空！"_s, u"驾驶员不能为空！"_s,   u"罚款金额不能为空！"_s};
    for (int i = 0; i < 6; ++i)
        if (focus[i].first->text().isEmpty())
            return RefuseSave(messages[i], focus[i].second);
    if (!IsValidDateText(Edit3->text()))
        return RefuseSave(u"日期格式不对！"_s, nullptr);

    // This unit is looked up from the plate, while the violation row and the ledger line take
    // theirs from Edit20. It is set before the conversions, so it stays changed even if one of
    // them refuses the save.
    CurrentFleet = VehicleUnit(Edit1->text());
    // Points may be left out and then count as 0; an empty fine has already been refused above.
    if (Edit5->text().isEmpty())
        Edit5->setText(u"0"_s);
    // Every figure is converted before anything is written.
    try {
        v_.date = StrToDateTime(Edit3->text());
        v_.fine = StrToFloat(Edit4->text());
        v_.points = StrToFloat(Edit5->text());
    } catch (const std::invalid_argument& e) {
        Prompt::ErrorBox(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// Takes the date and fine from v_ but the plate, driver and unit straight from the fields, so call
// it after extraChecks and before the fields are cleared. The points do not go into the ledger.
Ledger::Line ViolationEditor::fineLine(int riid) const {
    Ledger::Line line;
    line.source = Ledger::Source::Violation;
    line.riid = riid;
    line.cphm = Edit1->text();
    line.fsrq = v_.date.date();
    line.fylb = FineCategory;
    line.je = v_.fine;
    line.jsrxm = Edit6->text();
    line.czy = CurrentOperatorCode;
    line.sscd = Edit20->text();
    return line;
}

TFormxzwzjl::TFormxzwzjl(QWidget* owner) : ViolationEditor(owner, Mode::Add, u"新增违章信息"_s) {
    reloadAfter(dbhouse->qwzcx, u"select * from cl_wzjlb  order by iid "_s);
}

// The line is posted for every saved violation, even with a fine of 0. A fine of 200 with 3 points
// stores both in cl_wzjlb and posts 200 to the ledger.
void TFormxzwzjl::afterWrite() {
    db::Query* q = dbhouse->qins;
    q->ExecWith(u"insert into cl_wzjlb(Cphm,Wzxm,Wzrq,Fkje,Kf,Jsrxm,Wzdd,bz,sscd)"
                " values(:Cphm,:Wzxm,:Wzrq,:Fkje,:Kf,:Jsrxm,:Wzdd,:bz,:sscd)"_s,
                {
                    {u"Cphm"_s, Edit1->text()},
                    {u"Wzxm"_s, Edit2->text()},
                    {u"Wzrq"_s, v_.date},
                    {u"Fkje"_s, v_.fine},
                    {u"Kf"_s, v_.points},
                    {u"Jsrxm"_s, Edit6->text()},
                    {u"Wzdd"_s, Edit7->text()},
                    {u"bz"_s, Edit8->text()},
                    {u"sscd"_s, Edit20->text()},
                });

    // The iid is fetched before Post is entered, so it is that of the violation just inserted.
    Ledger::Post(fineLine(Ledger::InsertedRowIid()));
}
