/*
 * Records insurance policies in cl_bxjlb together with a cost-ledger line and a due row that carry
 * the policy's iid. InsuranceEditor builds the form, and a change to one of the partial amounts
 * recomputes the total through a hidden button. On saving, extraChecks validates the texts and
 * leaves converted dates and amounts in members; afterWrite then writes the three records from
 * them, choosing insert or update by mode, so it must not run before those checks succeed. The add
 * dialog uses a one-shot flag, set after a save, to decide which fields the next clearing keeps.
 */
#include "xzbx.h"

#include "core/dbware.h"
#include "core/duerows.h"
#include "core/ledger.h"
#include "masterdata/dcclxx.h"
#include "masterdata/dcdwxx.h"
#include "masterdata/dcfzxx.h"
#include "masterdata/dcycr.h"
#include "platform/db/clock.h"
#include "platform/db/query.h"
#include "platform/db/textfmt.h"
#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"
#include "upkeep/recent.h"
#include "vehicleuse/xzjyjl.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

const QString InsuranceCategory = u"投保费用"_s;
const QString InsuranceKindList = u"保险种类"_s;

namespace {
// The result is false in every case, so a check can show its message and refuse the save in one
// return statement.
bool Refuse(const QString& message) {
    Prompt::ShowMessage(message);
    return false;
}
} // namespace

InsuranceEditor::InsuranceEditor(QWidget* owner, Mode mode, const QString& caption) : Editor(owner, mode, caption) {
    const bool adding = mode == Mode::Add;
    buttonNames("BitBtn1", "spSkinButton1");
    spSkinButton1 = CloseButton;
    spSkinButton2 = SaveButton;
    spSkinButton2->setObjectName(u"spSkinButton2"_s);

    BitBtn10 = text("Edit20", adding ? u"车辆使用单位"_s : u"单位名称"_s, "sscd")
                   .readOnly()
                   .choose([this] { BitBtn10Click(); }, "BitBtn10")
                   .field()
                   .chooser;
    text("ezgbm", u"车辆所属单位"_s, "zgbm");
    text("Edit1", u"车牌号码"_s, "cphm").pick([this] { PickVehicle(this, {{u"cphm"_s, Edit1}}); }, "BitBtn2");
    text("Edit2", u"保单号码"_s, "bsdh");
    auto date = text("Edit3", u"投保日期"_s, "tbrq").dateButton(adding ? "Edit5" : nullptr, "BitBtn3");
    if (!adding)
        date.enterDoesNothing();
    text("Edit5", u"保险公司"_s, "bsgsmc").pick([this] { PickPartner(this, Edit5); }, "BitBtn5").enterTo("Edit6");
    const std::pair<const char*, const char*> parts[] = {{"Edit10", "qzje"}, {"Edit11", "cxje"}, {"Edit12", "jsyje"},
                                                         {"Edit13", "ckje"}, {"Edit14", "dsje"}, {"Edit15", "zrje"},
                                                         {"Edit16", "qtje"}, {"Edit17", "ccje"}};
    const QString labels[] = {u"交强险"_s,
                              u"车损险"_s,
                              u"车上人员责任险(驾驶员)"_s,
                              u"车上人员责任险(乘客)"_s,
                              u"第三责任险"_s,
                              u"自燃损失险"_s,
                              u"其它险种"_s,
                              u"车船使用税"_s};
    // The parts are money, though their labels name only the kind of cover:
    // they stand right-aligned like the other amounts.
    for (int i = 0; i < 8; ++i)
        text(parts[i].first, labels[i], parts[i].second).enterDoesNothing().holds(Width::Money);
    // Declared after the parts: a stored row shows its stored total.
    auto total = text("Edit6", u"保险合计金额"_s, "tbje");
    if (!adding)
        total.numeric(false);
    text("Edit7", u"经手人"_s, "jsr").pick([this] { PickEmployee(this, Edit7); }, "BitBtn6");
    text("Edit8", u"到期日期"_s, "dqrq").dateButton("Edit9", "BitBtn7");
    text("Edit9", u"备注"_s, "bz");

    // The pick lambdas above capture this and read these pointers only when clicked, so they can
    // be set up before the members are assigned.
    Edit20 = edit(u"Edit20"_s);
    ezgbm = edit(u"ezgbm"_s);
    Edit1 = edit(u"Edit1"_s);
    Edit2 = edit(u"Edit2"_s);
    Edit3 = edit(u"Edit3"_s);
    Edit5 = edit(u"Edit5"_s);
    Edit10 = edit(u"Edit10"_s);
    Edit11 = edit(u"Edit11"_s);
    Edit12 = edit(u"Edit12"_s);
    Edit13 = edit(u"Edit13"_s);
    Edit14 = edit(u"Edit14"_s);
    Edit15 = edit(u"Edit15"_s);
    Edit16 = edit(u"Edit16"_s);
    Edit17 = edit(u"Edit17"_s);
    Edit6 = edit(u"Edit6"_s);
    Edit7 = edit(u"Edit7"_s);
    Edit8 = edit(u"Edit8"_s);
    Edit9 = edit(u"Edit9"_s);
    BitBtn2 = findChild<QPushButton*>(u"BitBtn2"_s);
    BitBtn3 = findChild<QPushButton*>(u"BitBtn3"_s);
    BitBtn5 = findChild<QPushButton*>(u"BitBtn5"_s);
    BitBtn6 = findChild<QPushButton*>(u"BitBtn6"_s);
    BitBtn7 = findChild<QPushButton*>(u"BitBtn7"_s);

    comje = make<QPushButton>(this, "comje", u"comje"_s);
    comje->hide();
    connect(comje, &QPushButton::clicked, this, &InsuranceEditor::comjeClick);
    // textChanged also fires for setText, so filling or clearing the parts recomputes the total
    // just as typing does. The edits must be looked up before this loop, as amounts() returns the
    // member pointers.
    for (QLineEdit* a : amounts())
        connect(a, &QLineEdit::textChanged, comje, &QPushButton::click);
}

// Position decides the meaning: index 0 is Edit10 and goes to qzje, index 7 is Edit17 and goes to
// ccje. parts_ and the column list in afterWrite use the same order, so reordering only this list
// would save amounts under the wrong columns.
QList<QLineEdit*> InsuranceEditor::amounts() const {
    return {Edit10, Edit11, Edit12, Edit13, Edit14, Edit15, Edit16, Edit17};
}

// The total follows the parts; a part that is no number leaves the total as it is.
void InsuranceEditor::comjeClick() {
    double sum = 0;
    for (QLineEdit* a : amounts()) {
        if (a->text().isEmpty())
            continue;
        double v = 0;
        // With 950 in Edit10, 120 in Edit17 and the rest empty, the total becomes 1070. If Edit11
        // then holds text such as abc, the method returns here before Edit6 is touched and 1070
        // stays.
        if (!TryStrToFloat(a->text(), &v))
            return;
        sum += v;
    }
    Edit6->setText(FloatToStr(sum));
}

void InsuranceEditor::BitBtn10Click() {
    ChooseRecordVehicle(this, Edit20, Edit1, ezgbm);
}

void InsuranceEditor::fillFrom(const db::Query& row) {
    Editor::fillFrom(row);
    // No edit holds the kind, and the update writes bszl from kind_, so without this line a change
    // would overwrite the stored kind.
    kind_ = row.FieldByName(u"bszl"_s).AsString();
}

bool InsuranceEditor::extraChecks() {
    const std::pair<QLineEdit*, QString> required[] = {
        {Edit20, u"单位名称不能为空！"_s}, {Edit1, u"车牌号码不能为空！"_s}, {Edit3, u"投保日期不能为空！"_s},
        {Edit5, u"保险公司不能为空！"_s},  {Edit6, u"投保金额不能为空！"_s}, {Edit8, u"到期日期不能为空！"_s}};
    // The total is tested before blanks become 0, so an empty total is refused, not saved as 0.
    for (const auto& [field, message] : required)
        if (field->text().trimmed().isEmpty())
            return Refuse(message);
    if (!IsValidDateText(Edit3->text()))
        return Refuse(u"投保日期格式不对！"_s);
    if (!IsValidDateText(Edit8->text()))
        return Refuse(u"到期日期格式不对！"_s);
    // Empty parts become 0, which recomputes the total; a total typed over
    // the computed one therefore stays only when every part was filled.
    for (QLineEdit* a : {Edit10, Edit11, Edit12, Edit13, Edit14, Edit15, Edit16, Edit6, Edit17})
        if (a->text().isEmpty())
            a->setText(u"0"_s);
    tbrq_ = StrToDateTime(Edit3->text());
    dqrq_ = StrToDateTime(Edit8->text());
    // Every amount is converted before the first write.
    try {
        const QList<QLineEdit*> parts = amounts();
        for (int i = 0; i < 8; ++i)
            parts_[i] = StrToFloat(parts[i]->text());
        tbje_ = StrToFloat(Edit6->text());
    } catch (const std::invalid_argument& e) {
        Prompt::ErrorBox(QString::fromUtf8(e.what()));
        return false;
    }
    // Set last, so a refused save leaves CurrentFleet as it was.
    CurrentFleet = VehicleUnit(Edit1->text());
    return true;
}

void InsuranceEditor::afterWrite() {
    const bool adding = mode() == Mode::Add;
    QVariantMap values{{u"cphm"_s, Edit1->text()},   {u"bsdh"_s, Edit2->text()},  {u"bszl"_s, kind_},
                       {u"bsgsmc"_s, Edit5->text()}, {u"tbje"_s, tbje_},          {u"jsr"_s, Edit7->text()},
                       {u"dqrq"_s, dqrq_},           {u"sscd"_s, Edit20->text()}, {u"bz"_s, Edit9->text()},
                       {u"zgbm"_s, ezgbm->text()}};
    const char* columns[] = {"qzje", "cxje", "jsyje", "ckje", "dsje", "zrje", "qtje", "ccje"};
    for (int i = 0; i < 8; ++i)
        values.insert(QLatin1String(columns[i]), parts_[i]);
    QString sql;
    if (adding) {
        sql = u"insert into cl_bxjlb( Cphm,Bsdh,Tbrq,Bszl,Bsgsmc,Tbje,Jsr,Dqrq,sscd,bz,czy   \n"
              ",qzje,cxje,jsyje,ckje,dsje,zrje,qtje,ccje,zgbm)\n"
              " values(:Cphm,:Bsdh,:Tbrq,:Bszl,:Bsgsmc,:Tbje,:Jsr,:Dqrq,:sscd,:bz,:czy \n"
              ",:qzje,:cxje,:jsyje,:ckje,:dsje,:zrje,:qtje,:ccje,:zgbm)"_s;
        // The insert names the policy date :tbrq and the update names it :rq, so each branch adds
        // it under its own name.
        values.insert(u"tbrq"_s, tbrq_);
        values.insert(u"czy"_s, CurrentOperatorCode);
    } else {
        // The operator who added the policy stays its czy.
        sql = u"update  cl_bxjlb set Cphm= :cphm,Bsdh= :bsdh,Tbrq= :rq,Bszl= :bszl,Bsgsmc= :bsgsmc,Tbje= :tbje,"
              "Jsr= :jsr,Dqrq= :dqrq,sscd= :sscd,bz= :bz   \n"
              ",qzje= :qzje,cxje= :cxje,jsyje= :jsyje,ckje= :ckje,dsje= :dsje,zrje= :zrje,qtje= :qtje,"
              "ccje= :ccje,zgbm= :zgbm  where iid= :iid"_s;
        values.insert(u"rq"_s, tbrq_);
        values.insert(u"iid"_s, rowIid());
    }
    // The policy is written first because the ledger line and the due row need its iid. In add
    // mode that iid is read straight after this insert, before the other rows are written.
    dbhouse->qins->ExecWith(sql, values);
    // This connection's own new row, not max(iid), which another user's save could be.
    const int iid = adding ? Ledger::InsertedRowIid() : rowIid();

    WriteCostLine(Ledger::Source::Insurance, adding, iid, Edit1->text(), tbrq_.date(), InsuranceCategory, tbje_,
                  Edit7->text(), Edit20->text());

    DueRows::InsuranceDue due;
    due.riid = iid;
    due.cphm = Edit1->text();
    due.tbrq = tbrq_;
    due.tbdh = Edit2->text();
    due.bxzl = kind_;
    due.bxje = tbje_;
    due.bxgs = Edit5->text();
    due.dqrq = dqrq_;
    due.bz = Edit9->text();
    due.sscd = Edit20->text();

    if (adding) {
        DueRows::insertInsurance(due);
    } else {
        DueRows::updateInsurance(due);
        LearnAuxValue(InsuranceKindList, kind_);
    }
}

// No statement is set here: afterWrite builds the insert itself from mode().
TFormxzbx::TFormxzbx(QWidget* owner) : InsuranceEditor(owner, Mode::Add, u"新增保险"_s) {}

void TFormxzbx::afterSave() {
    ReopenRecent(dbhouse->qbxcx, u"select * from cl_bxjlb where tbrq>= :rq0 and tbrq<= :rq1  order by iid "_s, 360);
    // Tells the next clearFields that it follows a save; that call resets the flag.
    saved_ = true;
}

// On show everything is empty (the total then reads 0); after a save the
// parts and the owning unit stay for the next policy and the total is empty
// until a part changes.
void TFormxzbx::clearFields() {
    // Editor::clearFields is not called, so a field added to the form must be listed here to be
    // emptied.
    QList<QLineEdit*> fields = {Edit1, Edit2, Edit3, Edit5, Edit6, Edit7, Edit8, Edit9, Edit20};
    if (!saved_)
        fields << amounts() << ezgbm;
    // After a save with parts 950 and 120, Edit6 goes blank while the parts stay; changing 120 to
    // 130 runs the sum and shows 1080. Without such a change or a typed total, extraChecks refuses
    // the next save.
    for (QLineEdit* f : fields)
        f->clear();
    // Clearing a part that is already empty emits no textChanged, so on a fresh form the total
    // would stay blank without this call.
    if (!saved_)
        comjeClick();
    Edit3->setText(DateToStr(Clock::today()));
    saved_ = false;
}
