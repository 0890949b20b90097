/*
 * Builds the inspection form and, on a save, writes one inspection to three places: its own row in
 * cl_yjjlb, a cost line and a due row, the last two tied to the first by its iid. extraChecks
 * tests the text fields and leaves the converted dates and fee in njrq_, dqrq_ and njfy_.
 * refusalUnderLock and afterWrite use those members instead of converting the text again, so the
 * checks must have passed before either runs. The add window clears most fields between saves and
 * previews a number that is claimed only when the record is written.
 */
#include "xznj.h"

#include "core/dbware.h"
#include "core/duerows.h"
#include "core/ledger.h"
#include "core/temp.h"
#include "masterdata/dcclxx.h"
#include "masterdata/dcdwxx.h"
#include "masterdata/dcfzxx.h"
#include "masterdata/dcycr.h"
#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/ui/prompt.h"
#include "upkeep/recent.h"
#include "vehicleuse/xzjyjl.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

const QString InspectionCategory = u"年检费用"_s;
const QString InspectionItemKind = u"项目名称"_s;

// The filter is on the inspection date njrq, not on the day of entry: an inspection entered late,
// with a date outside the range, is stored but does not show in this list.
void ReopenRecentInspections() {
    ReopenRecent(dbhouse->qnjcx, u"select * from cl_yjjlb where njrq>= :rq0 and njrq<= :rq1  order by iid "_s, 360);
}

namespace {
// Always returns false, so a check can show its message and fail in one return statement.
bool Refuse(const QString& message) {
    Prompt::ShowMessage(message);
    return false;
}
} // namespace

InspectionEditor::InspectionEditor(QWidget* owner, Mode mode, const QString& caption) : Editor(owner, mode, caption) {
    const bool adding = mode == Mode::Add;
    buttonNames("BitBtn1", "spSkinButton1");
    spSkinButton1 = CloseButton;
    spSkinButton2 = SaveButton;
    spSkinButton2->setObjectName(u"spSkinButton2"_s);

    BitBtn10 = text("Edit20", u"单位名称"_s, "sscd")
                   .readOnly()
                   .choose([this] { BitBtn10Click(); }, "BitBtn10")
                   .field()
                   .chooser;
    text("ezgbm", u"车辆所属单位"_s, "zgbm");
    text("Edit1", u"车牌号"_s, "cphm")
        .pick(
            [this] {
                PickVehicle(this, {{u"cphm"_s, Edit1}});
            },
            "BitBtn2")
        .enterTo("Edit2");
    // The builder is kept in a variable because the hint is added in add mode only, and the
    // chooser button is read from it afterwards.
    auto item = text("Edit9", u"项目名称"_s, "xmmc").choose([this] { BitBtn7Click(); }, "BitBtn7").enterDoesNothing();
    if (adding)
        item.hint(u"(没有的可以直接输入)"_s);
    BitBtn7 = item.field().chooser;
    text("Edit2", u"年检号"_s, "njh");
    text("Edit3", u"年检日期"_s, "njrq").dateButton("Edit4", "BitBtn3");
    text("Edit4", u"年检费用"_s, "njfy").numeric(false);
    text("Edit5", u"车管所"_s, "cgsmc").pick([this] { PickPartner(this, Edit5); }, "BitBtn4");
    text("Edit6", u"经手人"_s, "jsr").pick([this] { PickEmployee(this, Edit6); }, "BitBtn6");
    text("Edit7", u"到期日期"_s, "dqrq").dateButton(adding ? nullptr : "Edit8", "BitBtn5");
    text("Edit8", u"备注"_s, "bz");
    enterMoves(adding);

    // The members are looked up by object name, so these lines must come after the calls above
    // that create the fields and buttons. A name that matches no button leaves its member null.
    Edit20 = edit(u"Edit20"_s);
    ezgbm = edit(u"ezgbm"_s);
    Edit1 = edit(u"Edit1"_s);
    Edit9 = edit(u"Edit9"_s);
    Edit2 = edit(u"Edit2"_s);
    Edit3 = edit(u"Edit3"_s);
    Edit4 = edit(u"Edit4"_s);
    Edit5 = edit(u"Edit5"_s);
    Edit6 = edit(u"Edit6"_s);
    Edit7 = edit(u"Edit7"_s);
    Edit8 = edit(u"Edit8"_s);
    BitBtn2 = findChild<QPushButton*>(u"BitBtn2"_s);
    BitBtn3 = findChild<QPushButton*>(u"BitBtn3"_s);
    BitBtn4 = findChild<QPushButton*>(u"BitBtn4"_s);
    BitBtn5 = findChild<QPushButton*>(u"BitBtn5"_s);
    BitBtn6 = findChild<QPushButton*>(u"BitBtn6"_s);
}

void InspectionEditor::BitBtn10Click() {
    ChooseRecordVehicle(this, Edit20, Edit1, ezgbm);
}

void InspectionEditor::BitBtn7Click() {
    PickAuxValue(this, InspectionItemKind, Edit9);
}

// Runs from presence to format to conversion, and stops at the first failure, so the operator sees
// one message at a time.
bool InspectionEditor::extraChecks() {
    const std::pair<QLineEdit*, QString> required[] = {{Edit20, u"单位名称不能为空！"_s},
                                                       {Edit1, u"车牌号不能为空！"_s},
                                                       {Edit3, u"年检日期不能为空！"_s},
                                                       {Edit7, u"到期日期不能为空！"_s},
                                                       {Edit9, u"项目名称不能为空！"_s}};
    // The text is trimmed for this test only: a plate of two spaces counts as empty and is
    // refused, while a plate with a space at its end passes and is stored as typed.
    for (const auto& [field, message] : required)
        if (field->text().trimmed().isEmpty())
            return Refuse(message);
    // A blank fee is taken as 0, which lets the conversion below succeed; the operator sees the 0
    // in the field.
    if (Edit4->text().isEmpty())
        Edit4->setText(u"0"_s);
    if (!IsValidDateText(Edit3->text()))
        return Refuse(u"年检日期格式不对！"_s);
    if (!IsValidDateText(Edit7->text()))
        return Refuse(u"到期日期格式不对！"_s);
    njrq_ = StrToDateTime(Edit3->text());
    dqrq_ = StrToDateTime(Edit7->text());
    // The fee is converted before anything is written: a fee that is no number
    // ("." or "-" alone) stops the save with nothing stored.
    try {
        njfy_ = StrToFloat(Edit4->text());
    } catch (const std::invalid_argument& e) {
        Prompt::ErrorBox(QString::fromUtf8(e.what()));
        return false;
    }
    // Set only after every check has passed, so a refused form leaves the previous fleet in place.
    CurrentFleet = VehicleUnit(Edit1->text());
    return true;
}

// One inspection per plate and inspection date, tested under the save's write
// lock: two desks saving the same inspection at once cannot both find it free.
QString InspectionEditor::refusalUnderLock() {
    // A change is not tested: with plate and date untouched, the record's own row would be counted
    // and the save refused.
    if (mode() != Mode::Add)
        return {};
    db::Query* q = dbhouse->qcx;
    q->OpenWith(u"select count(*) as expr1001 from cl_yjjlb where cphm= :cphm  and njrq= :njrq "_s,
                {{u"cphm"_s, Edit1->text()}, {u"njrq"_s, njrq_}});
    const int n = q->FieldByName(u"expr1001"_s).AsInteger();
    q->Close();
    return n > 0 ? u"存在年检号相同记录，不能保存！"_s : QString();
}

void InspectionEditor::afterWrite() {
    const bool adding = mode() == Mode::Add;
    // A new inspection claims the number it previewed; a number typed by the operator stays.
    if (adding)
        ClaimShownNumber(Edit2);
    // One map serves both statements. The dates and the fee come from the converted members, the
    // rest from the fields as they stand, including the number just claimed.
    QVariantMap values{{u"cphm"_s, Edit1->text()},  {u"njh"_s, Edit2->text()},
                       {u"njrq"_s, njrq_},          {u"njfy"_s, njfy_},
                       {u"cgsmc"_s, Edit5->text()}, {u"jsr"_s, Edit6->text()},
                       {u"dqrq"_s, dqrq_},          {u"bz"_s, Edit8->text()},
                       {u"sscd"_s, Edit20->text()}, {u"czy"_s, CurrentOperatorCode},
                       {u"xmmc"_s, Edit9->text()},  {u"zgbm"_s, ezgbm->text()}};
    // Only the update names :iid; a new row has no iid until the insert has run.
    if (!adding)
        values.insert(u"iid"_s, rowIid());
    dbhouse->qins->ExecWith(adding ? u"insert into cl_yjjlb(Cphm,Njh,Njrq,Njfy,Cgsmc,Jsr,Dqrq,Bz,sscd,czy,xmmc,zgbm)\n"
                                     " values(:Cphm,:Njh,:Njrq,:Njfy,:Cgsmc,:Jsr,:Dqrq,:Bz,:sscd,:czy,:xmmc,:zgbm)"_s
                                   : u"update cl_yjjlb set Cphm= :cphm,Njh= :njh,Njrq= :njrq,Njfy= :njfy,Cgsmc= :cgsmc,"
                                     "Jsr= :jsr,Dqrq= :dqrq,Bz= :bz,sscd= :sscd,czy= :czy,xmmc= :xmmc,zgbm= :zgbm \n"
                                     " where iid= :iid "_s,
                            values);
    // This connection's own new row, not max(iid), which another user's save could be.
    const int iid = adding ? Ledger::InsertedRowIid() : rowIid();

    // The cost line carries the inspection date rather than today's, and the adding flag tells
    // whether the line is new or belongs to an inspection already stored.
    WriteCostLine(Ledger::Source::Inspection, adding, iid, Edit1->text(), njrq_.date(), InspectionCategory, njfy_,
                  Edit6->text(), Edit20->text());

    DueRows::InspectionDue due;
    due.riid = iid;
    due.cphm = Edit1->text();
    due.njrq = njrq_;
    due.xcnjrq = dqrq_;
    due.njh = Edit2->text();
    due.njje = njfy_;
    due.cgsmc = Edit5->text();
    due.sscd = Edit20->text();
    // The due row's bz takes the item name, while the remark in Edit8 goes to cl_yjjlb only.
    due.bz = Edit9->text();

    if (adding)
        DueRows::insertInspection(due);
    else
        DueRows::updateInspection(due);
    LearnAuxValue(InspectionItemKind, Edit9->text());
}

void InspectionEditor::afterSave() {
    ReopenRecentInspections();
}

TFormxznj::TFormxznj(QWidget* owner) : InspectionEditor(owner, Mode::Add, u"新增年检"_s) {}

// On show and after a save: a new number and today's date; the item and the
// owning unit stay for the next inspection.
void TFormxznj::clearFields() {
    // The loop also empties the date and number fields, so the two lines after it must stay behind
    // it.
    for (QLineEdit* f : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit20})
        f->clear();
    Edit3->setText(DateToStr(Clock::today()));
    // This only shows a number. It is claimed in afterWrite, so a window closed without saving
    // claims none.
    ShowNumberPreview(Edit2, NextInspectionNo());
}
