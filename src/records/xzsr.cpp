/*
 * Runs the income entry window and records each receipt twice: as a row of cl_srgl and as an
 * income line in the cost ledger. extraChecks looks up the vehicle's unit and converts the date
 * and amount; afterWrite then uses those same values for both records, so they agree. The unit
 * travels through CurrentFleet, which is shared state outside the class, so the checks must run
 * before the write.
 */
#include "xzsr.h"

#include "core/dbware.h"
#include "core/ledger.h"
#include "core/temp.h"
#include "masterdata/dcclxx.h"
#include "masterdata/dcdwxx.h"
#include "masterdata/dcpub.h"
#include "masterdata/dcycr.h"
#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/ui/prompt.h"

#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

using namespace Qt::StringLiterals;

TFormxzsr* Formxzsr = nullptr;

IncomeEditor::IncomeEditor(QWidget* owner, Mode mode, const QString& caption, const QString& vehicleSql)
    : Editor(owner, mode, caption) {
    buttonNames("BitBtn1", "spSkinButton1");
    // The class declares its own BitBtn1, which hides the base member of the same name; the
    // qualified name copies the base's button into it.
    BitBtn1 = Editor::BitBtn1;
    spSkinButton1 = CloseButton;
    spSkinButton2 = SaveButton;
    spSkinButton2->setObjectName(u"spSkinButton2"_s);

    // The statement is captured by value because the handler runs long after the constructor's
    // reference parameter has gone.
    text("Edit1", u"车牌号"_s, "Cphm")
        .required(u"车牌号码不能为空！"_s)
        .pick(
            [this, vehicleSql] {
                RunPickList(new TFormdcclxx(this), vehicleSql, {}, {{u"cphm"_s, Edit1}});
            },
            "BitBtn2");
    text("Edit2", u"收入项目"_s, "Srxm")
        .required(u"收入项目不能为空！"_s)
        .pick([this] { PickCodeName(this, Edit2); }, "BitBtn3");
    text("Edit3", u"收款日期"_s, "Skrq")
        .required(u"收款日期不能为空！"_s)
        .mustBeDate(u"收款日期格式不对！"_s)
        .dateButton("Edit4", "BitBtn5");
    text("Edit4", u"收款金额"_s, "Skje").numeric(false);
    text("Edit5", u"付款单位"_s, "Fkr")
        .pick(
            [this] {
                if (PickPartner(this, Edit5))
                    Edit6->setFocus();
            },
            "BitBtn6")
        .hint(u"到达公司"_s);
    text("Edit6", u"经手人"_s, "Jsr").pick([this] { PickEmployee(this, Edit6); }, "BitBtn4");
    text("Edit7", u"备注"_s, "Bz");

    Edit1 = edit(u"Edit1"_s);
    Edit2 = edit(u"Edit2"_s);
    Edit3 = edit(u"Edit3"_s);
    Edit4 = edit(u"Edit4"_s);
    Edit5 = edit(u"Edit5"_s);
    Edit6 = edit(u"Edit6"_s);
    Edit7 = edit(u"Edit7"_s);
}

bool IncomeEditor::extraChecks() {
    db::Query* q = dbhouse->qcx;
    q->OpenWith(u"select sscd from cl_cldab where cphm= :cphm "_s, {{u"cphm"_s, Edit1->text()}});
    // A plate with no vehicle record gives an empty unit and does not stop the save. CurrentFleet
    // is set before the conversions, so it keeps the new unit even when the amount is then
    // refused.
    CurrentFleet = q->IsEmpty() ? QString() : q->FieldByName(u"sscd"_s).AsString();
    q->Close();
    try {
        date_ = StrToDateTime(Edit3->text());
        amount_ = StrToFloat(Edit4->text());
    } catch (const std::invalid_argument& e) {
        Prompt::ErrorBox(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// The list keeps its statement and filter; its panels are not refreshed.
void IncomeEditor::afterSave() {
    // A list that is not open stays closed.
    if (dbhouse->qsrcx->Active())
        Reopen(dbhouse->qsrcx);
}

TFormxzsr::TFormxzsr(QWidget* owner)
    : IncomeEditor(owner, Mode::Add, u"新增收入管理"_s, u"select * from cl_cldab   order by iid "_s) {}

void TFormxzsr::afterWrite() {
    db::Query* q = dbhouse->qins;
    q->ExecWith(u"insert into cl_srgl(Cphm,Srxm,Skrq,Skje,Fkr,Jsr,Bz,sscd,czy )"
                " values(:Cphm,:Srxm,:Skrq,:Skje,:Fkr,:Jsr,:Bz,:sscd,:czy )"_s,
                {
                    {u"Cphm"_s, Edit1->text()},
                    {u"Srxm"_s, Edit2->text()},
                    {u"Skrq"_s, date_},
                    {u"Skje"_s, amount_},
                    {u"Fkr"_s, Edit5->text()},
                    {u"Jsr"_s, Edit6->text()},
                    {u"Bz"_s, Edit7->text()},
                    {u"sscd"_s, CurrentFleet},
                    {u"czy"_s, CurrentOperatorCode},
                });

    // The ledger line repeats the row just inserted: the income item becomes its category, the
    // handler its person, and the date loses its time of day. An amount of 500 is posted as 500
    // with income set, not as a negative cost.
    Ledger::Line l;
    l.source = Ledger::Source::Income;
    // Read straight after the insert and before Post, so that riid refers to the cl_srgl row.
    l.riid = Ledger::InsertedRowIid();
    l.cphm = Edit1->text();
    l.fsrq = date_.date();
    l.fylb = Edit2->text();
    l.je = amount_;
    l.jsrxm = Edit6->text();
    l.czy = CurrentOperatorCode;
    l.sscd = CurrentFleet;
    l.income = true;
    l.emptyRsqdh = true; // marks the register's line apart from a return's freight line
    Ledger::Post(l);
}

void TFormxzsr::clearFields() {
    Editor::clearFields();
    // Must follow the base call, which would otherwise empty the date again.
    Edit3->setText(DateToStr(Clock::today()));
}
