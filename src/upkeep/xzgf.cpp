/*
 * Registers fee payments in cl_gfglb and keeps their cost-ledger line and, for periodic ones, a
 * due row in step. FeeEditor builds the form, and its convert() turns date, amount and cycle into
 * members that the statement's parameters and writeLines both read, so convert() must succeed
 * before anything is written. In the add dialog, extraChecks calls it, the row is inserted, and
 * afterWrite fetches the new iid before writeLines ties the other rows to it. The choice in
 * ComboBox1 decides whether a due row is kept.
 */
#include "xzgf.h"

#include "core/dbware.h"
#include "core/duerows.h"
#include "core/ledger.h"
#include "masterdata/dcclxx.h"
#include "masterdata/dcdwxx.h"
#include "masterdata/dcpub.h"
#include "masterdata/dcycr.h"
#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/ui/prompt.h"
#include "vehicleuse/dcclkwt.h"
#include "vehicleuse/xzjyjl.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

const QString FeeCategory = u"规费费用"_s;
const QString AllFees = u"select * from cl_gfglb  order by iid "_s;

namespace {
// These texts are both the combo's entries and the values saved in Jffs, and periodic() compares
// against them; rewording one would leave rows already saved unmatched.
const QString Once = u"一次付"_s;
const QString Periodic = u"周期付"_s;
} // namespace

FeeEditor::FeeEditor(QWidget* owner, Mode mode, const QString& caption) : Editor(owner, mode, caption) {
    // BitBtn1 is the fee name's ">>>" here; the kit's hidden save button gets another name.
    buttonNames("BitBtn9", "spSkinButton1");
    spSkinButton1 = CloseButton;
    spSkinButton2 = SaveButton;
    spSkinButton2->setObjectName(u"spSkinButton2"_s);

    text("Edit1", u"车牌号码"_s, "Cphm")
        .pick(
            [this] {
                PickVehicle(this, {{u"cphm"_s, Edit1}});
            },
            "BitBtn2")
        .enterTo("Edit2");
    text("Edit20", u"单位名称"_s, "sscd").readOnly().enterTo("Edit1").choose([this] { BitBtn10Click(); }, "BitBtn10");
    text("Edit2", u"费用名称"_s, "Fymc").pick([this] { PickCodeName(this, Edit2); }, "BitBtn1");
    text("Edit3", u"交费日期"_s, "Jfrq").dateButton("Edit4", "BitBtn3");
    text("Edit4", u"交费金额"_s, "Jfje").numeric(false);
    text("Edit5", u"收费单位"_s, "Sfdw").pick([this] { PickPartner(this, Edit5); }, "BitBtn5");
    combo("ComboBox1", u"交费方式"_s, "Jffs", {Once, Periodic}).chooseOnly();
    text("Edit6", u"周期(月)"_s, "Zqsl").numeric(false);
    text("Edit7", u"经手人"_s, "Jsr").pick([this] { PickEmployee(this, Edit7); }, "BitBtn4");
    text("Edit8", u"备注"_s, "Bz").enterDoesNothing();

    Edit20 = edit(u"Edit20"_s);
    Edit1 = edit(u"Edit1"_s);
    Edit2 = edit(u"Edit2"_s);
    Edit3 = edit(u"Edit3"_s);
    Edit4 = edit(u"Edit4"_s);
    Edit5 = edit(u"Edit5"_s);
    Edit6 = edit(u"Edit6"_s);
    Edit7 = edit(u"Edit7"_s);
    Edit8 = edit(u"Edit8"_s);
    ComboBox1 = findChild<QComboBox*>(u"ComboBox1"_s);
    BitBtn1 = findChild<QPushButton*>(u"BitBtn1"_s, Qt::FindDirectChildrenOnly);
    BitBtn2 = findChild<QPushButton*>(u"BitBtn2"_s);
    BitBtn3 = findChild<QPushButton*>(u"BitBtn3"_s);
    BitBtn4 = findChild<QPushButton*>(u"BitBtn4"_s);
    BitBtn5 = findChild<QPushButton*>(u"BitBtn5"_s);
    BitBtn10 = findChild<QPushButton*>(u"BitBtn10"_s);
    connect(ComboBox1, &QComboBox::currentTextChanged, this, &FeeEditor::modeChanged);

    // The row takes the converted values, not the texts.
    param(u"Jfrq"_s, [this] { return QVariant(jfrq_); });
    param(u"Jfje"_s, [this] { return QVariant(jfje_); });
    param(u"Zqsl"_s, [this] { return QVariant(zqsl_); });
    reloadAfter(dbhouse->qgfcx, AllFees);
}

void FeeEditor::BitBtn10Click() {
    ChooseUnitAndVehicle(this, {Edit20, Edit1});
}

// With nothing chosen this is false, yet modeChanged leaves Edit6 editable, since it locks only on
// the one-off text.
bool FeeEditor::periodic() const {
    return ComboBox1->currentText() == Periodic;
}

// A one-off payment has no cycle to type.
void FeeEditor::modeChanged() {
    Edit6->setReadOnly(ComboBox1->currentText() == Once);
}

bool FeeEditor::eventFilter(QObject* o, QEvent* e) {
    // Applies the read-only state again on entering Edit6, because currentTextChanged comes only
    // when the choice changes. The event still goes on to Editor.
    if (o == Edit6 && e->type() == QEvent::FocusIn)
        modeChanged();
    return Editor::eventFilter(o, e);
}

bool FeeEditor::convert(const QString& dateMessage) {
    if (!IsValidDateText(Edit3->text())) {
        Prompt::ShowMessage(dateMessage);
        return false;
    }
    // A failure partway can leave some members new and others old, so callers must not use them
    // after a false result.
    try {
        jfrq_ = StrToDateTime(Edit3->text());
        jfje_ = StrToFloat(Edit4->text());
        zqsl_ = StrToFloat(Edit6->text());
    } catch (const std::invalid_argument& e) {
        Prompt::ErrorBox(QString::fromUtf8(e.what()));
        return false;
    }
    // The next payment is a whole number of 30-day months away: a periodic
    // payment needs a cycle that is one, or it would get no sound due date.
    if (periodic() && (zqsl_ < 0 || zqsl_ != std::floor(zqsl_))) {
        Prompt::ShowMessage(u"交费周期必须是不小于0的整数！"_s);
        Edit6->setFocus();
        return false;
    }
    return true;
}

// The ledger line and, for a periodic payment, the due row of the payment rowIid().
void FeeEditor::writeLines() {
    Ledger::Line line;
    line.source = Ledger::Source::Fee;
    line.riid = rowIid();
    line.cphm = Edit1->text();
    line.fsrq = jfrq_.date();
    line.fylb = FeeCategory;
    line.je = jfje_;
    line.jsrxm = Edit7->text();
    line.czy = CurrentOperatorCode;
    line.sscd = Edit20->text();
    if (mode() == Mode::Add)
        Ledger::Post(line);
    else
        Ledger::Update(line);

    DueRows::FeeDue due;
    due.riid = rowIid();
    due.cphm = Edit1->text();
    due.jfrq = jfrq_;
    due.fymc = Edit2->text();
    due.fyje = jfje_;
    due.sfdw = Edit5->text();
    due.jffs = ComboBox1->currentText();
    due.jfzq = zqsl_;
    due.bz = Edit8->text();
    due.sscd = Edit20->text();
    if (!periodic()) {
        // A payment that is no longer periodic is due no more.
        if (mode() == Mode::Change)
            DueRows::deleteFee(rowIid());
        return;
    }
    // On adding, the short circuit skips the update. On changing, a payment that was one-off until
    // now has no due row, so updateFee returns 0 and the row is inserted.
    if (mode() == Mode::Add || DueRows::updateFee(due) == 0)
        DueRows::insertFee(due);
}

TFormxzgf::TFormxzgf(QWidget* owner) : FeeEditor(owner, Mode::Add, u"新增规费"_s) {
    writeSql(u"insert into cl_gfglb(Cphm,Fymc,Jfrq,Jfje,Sfdw,Jffs,Zqsl,Jsr,Bz,sscd) "_s +
             u" values(:Cphm,:Fymc,:Jfrq,:Jfje,:Sfdw,:Jffs,:Zqsl,:Jsr,:Bz,:sscd)"_s);
}

bool TFormxzgf::extraChecks() {
    // The table's order decides which blank field is reported first. The text is kept beside the
    // widget because the combo and the edits share only QWidget and are read through different
    // calls.
    const struct {
        QWidget* w;
        QString text, message;
    } required[] = {
        {ComboBox1, ComboBox1->currentText(), u"交费方式不能为空！"_s},
        {Edit1, Edit1->text(), u"车牌号码不能为空！"_s},
        {Edit2, Edit2->text(), u"费用名称不能为空！"_s},
        {Edit3, Edit3->text(), u"交费日期不能为空！"_s},
        {Edit4, Edit4->text(), u"交费金额不能为空！"_s},
    };
    for (const auto& r : required)
        if (r.text.trimmed().isEmpty())
            return RefuseSave(r.message, r.w);
    // The cycle is not required: a blank becomes 0, which convert() accepts even for a periodic
    // payment.
    if (Edit6->text().isEmpty())
        Edit6->setText(u"0"_s);
    if (!convert(u"交费日期格式不对！"_s))
        return false;
    CurrentFleet = VehicleUnit(Edit1->text());
    return true;
}

void TFormxzgf::afterWrite() {
    // Read before writeLines, whose ledger and due inserts would otherwise make another row the
    // latest one.
    setRowIid(Ledger::InsertedRowIid());
    writeLines();
}

// On showing, the plate and unit put there by the opener stay; after a save
// everything is emptied. The date starts as today.
void TFormxzgf::clearFields() {
    // Editor::clearFields empties these edits, so their texts are kept first. They are put back
    // only on the first call, as shownOnce_ never returns to false.
    const QString plate = Edit1->text();
    const QString unit = Edit20->text();
    Editor::clearFields();
    if (!shownOnce_) {
        shownOnce_ = true;
        Edit1->setText(plate);
        Edit20->setText(unit);
    }
    Edit3->setText(DateToStr(Clock::today()));
}
