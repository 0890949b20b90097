/*
 * Registers the return of a dispatched vehicle. RegisterReturn picks the dispatch, stores its
 * number, iid, driver and departure odometer in shared variables, and then builds, fills and runs
 * TFormhcdj; the order matters because filling already triggers calculations with that odometer.
 * ReturnEditor holds the fields, the derived values, the input checks and the statements on
 * cl_ccdjb and cl_cldab. Saving checks the input first and then, inside Stored::Change, writes the
 * dispatch, settles the vehicles, adds the ledger lines and updates the vehicle's mileage.
 */
#include "hcdj.h"

#include "core/dbware.h"
#include "core/kit/rows.h"
#include "core/ledger.h"
#include "core/storedrecord.h"
#include "core/temp.h"
#include "core/vehiclestate.h"
#include "core/windowregistry.h"
#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"
#include "platform/ui/seams.h"
#include "vehicleuse/ccdj.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

using namespace Qt::StringLiterals;

namespace {
// The fields from 回车里程 to the last expense, in the order they are checked.
const char* const NumberFields[] = {"Edit3",  "Edit4",  "Edit5",  "Edit6",  "Edit7",  "Edit8", "Edit9",
                                    "Edit10", "Edit11", "Edit12", "Edit13", "Edit14", "Edit15"};
} // namespace

// Pairs each money field with its ledger category. Edit3, Edit4, Edit5 and Edit7 are missing
// because distance, days and rate are not amounts; Edit6 is the one income among the nine.
const ReturnEditor::Amount ReturnEditor::Amounts[9] = {
    {"Edit8", "公里补贴"}, {"Edit9", "差旅补贴"}, {"Edit10", "加班补贴"}, {"Edit11", "过路费"}, {"Edit12", "洗车费"},
    {"Edit13", "停车费"},  {"Edit14", "加水费"},  {"Edit15", "其它费用"}, {"Edit6", "运费收入"}};

// newReturn separates registering a return from editing one: it adds the unit field and the hidden
// Edit18, which holds the departure time, and switches the number fields to numeric input.
ReturnEditor::ReturnEditor(QWidget* owner, const QString& caption, bool newReturn)
    : Editor(owner, Mode::Change, caption) {
    // The kit's save is replaced by this window's own.
    disconnect(BitBtn1, &QPushButton::clicked, this, &Editor::save);
    if (newReturn)
        text("Edit20", u"单位名称"_s).readOnly();
    text("Edit1", u"车牌号"_s);
    text("Edit2", u"回车时间"_s).enterTo("dtp1");
    auto numberField = [this, newReturn](const char* name, const QString& label) {
        auto f = text(name, label);
        if (newReturn)
            f.numeric(false);
        return f;
    };
    numberField("Edit3", u"回车里程"_s);
    numberField("Edit4", u"本次行程"_s);
    numberField("Edit5", u"出车天数"_s);
    numberField("Edit6", u"运费收入"_s);
    numberField("Edit7", u"补贴标准"_s).hint(newReturn ? u"每公里"_s : u"公里"_s);
    numberField("Edit8", u"公里补贴"_s).hint(u"以下为支出明细"_s);
    numberField("Edit9", u"差旅补贴"_s);
    numberField("Edit10", u"加班补贴"_s);
    numberField("Edit11", u"过路费"_s);
    numberField("Edit12", u"洗车费"_s);
    numberField("Edit13", u"停车费"_s);
    numberField("Edit14", u"加水费"_s);
    numberField("Edit15", newReturn ? u"维护或其它费用"_s : u"其它费用"_s);
    text("Edit16", u"停放位置"_s);
    text("Edit17", u"回车备注"_s).enterDoesNothing();
    if (newReturn)
        text("Edit18", QString()).hidden();
    enterMoves(newReturn);
    if (auto* red = findChild<QLabel*>(u"Edit8Hint"_s))
        red->setStyleSheet(u"color: red"_s);
    // The picker is placed beside Edit2, so that field has to exist by now.
    dtp1 = TimePickerBeside(this, "Edit2", "dtp1");
    DeleteButton = addButton("DeleteButton", u"删除"_s);

    // textChanged also fires when code sets the text, so the values follow in a chain: Edit3 sets
    // Edit4, and Edit4 or Edit7 sets Edit8. Edit8 is connected to nothing here, so the chain ends
    // there.
    connect(edit(u"Edit3"_s), &QLineEdit::textChanged, this, &ReturnEditor::tripChanged);
    connect(edit(u"Edit4"_s), &QLineEdit::textChanged, this, &ReturnEditor::subsidyInputsChanged);
    connect(edit(u"Edit7"_s), &QLineEdit::textChanged, this, &ReturnEditor::subsidyInputsChanged);
}

// 本次行程 = 回车里程 − the departure odometer.
void ReturnEditor::tripChanged() {
    double back = 0;
    const QString t = edit(u"Edit3"_s)->text();
    // Empty or half-typed text leaves the last trip value standing. With a departure odometer of
    // 12000, a reading of 12350 gives a trip of 350.
    if (t.isEmpty() || !TryStrToFloat(t, &back))
        return;
    edit(u"Edit4"_s)->setText(FloatToStr(back - ReturnStartMileage));
}

// 公里补贴 = 补贴标准 × 本次行程; a typed value holds until one of them changes.
void ReturnEditor::subsidyInputsChanged() {
    double rate = 0, trip = 0;
    const QString r = edit(u"Edit7"_s)->text(), t = edit(u"Edit4"_s)->text();
    // Both factors must be numbers, otherwise the subsidy stays as it is. A rate of 0.5 and a trip
    // of 350 give 175.
    if (r.isEmpty() || t.isEmpty() || !TryStrToFloat(r, &rate) || !TryStrToFloat(t, &trip))
        return;
    edit(u"Edit8"_s)->setText(FloatToStr(rate * trip));
}

QDateTime ReturnEditor::returnTime() const {
    return JoinDateTime(edit(u"Edit2"_s)->text(), dtp1);
}

void ReturnEditor::refuseReturnBeforeDeparture(const QVariant& departure) const {
    // A dispatch without a departure time passes, and so does a return at exactly the departure
    // time. It is called with the stored departure, not the text shown in the window.
    if (!departure.isNull() && returnTime() < departure.toDateTime())
        Stored::refuse(u"回车时间不能早于出车时间！"_s);
}

bool ReturnEditor::platesAndDatePass() {
    // Shows the message, moves the focus to the field at fault and returns false, so each check
    // can be a single return.
    auto refuse = [this](const QString& m, const QString& focus) {
        Prompt::ShowMessage(m);
        widget(focus)->setFocus();
        return false;
    };
    if (edit(u"Edit1"_s)->text().isEmpty())
        return refuse(u"车牌号码不能为空！"_s, u"Edit1"_s);
    if (edit(u"Edit2"_s)->text().isEmpty())
        return refuse(u"回车时间不能为空！"_s, u"Edit2"_s);
    return true;
}

bool ReturnEditor::amountsPass() {
    if (!IsValidDateText(edit(u"Edit2"_s)->text())) {
        Prompt::ShowMessage(u"回车时间格式不对！"_s);
        edit(u"Edit2"_s)->setFocus();
        return false;
    }
    // Empty fields become 0 in the window itself, so the number test below and the later calls of
    // amount() have text they can convert.
    for (const char* n : NumberFields) {
        QLineEdit* e = edit(QLatin1String(n));
        if (e->text().isEmpty())
            e->setText(u"0"_s);
    }
    // A reading or amount that is no number stops the save before anything is written.
    for (const Field& f : fields()) {
        // The outer loop runs over the editor's own fields because they carry the label for the
        // message. The first bad number gets the focus and ends the check.
        for (const char* n : NumberFields)
            if (f.name == QLatin1String(n) && !TryStrToFloat(f.edit->text())) {
                Prompt::ShowMessage(f.label + u"格式不对！"_s);
                f.edit->setFocus();
                return false;
            }
    }
    return true;
}

void ReturnEditor::zeroAmounts() {
    // The order of the list matters, since setting a field can recalculate a later one. With a
    // departure odometer of 12000, setting Edit3 to 0 puts -12000 into Edit4, which the next step
    // overwrites with 0; Edit8 likewise follows Edit4 and Edit7.
    for (const char* n : NumberFields)
        edit(QLatin1String(n))->setText(u"0"_s);
}

double ReturnEditor::amount(const char* field) const {
    // Expects a number in the field, so amountsPass has to succeed before this is used.
    return StrToFloat(edit(QLatin1String(field))->text());
}

void ReturnEditor::readFleet() {
    db::Query* q = dbhouse->qcx;
    q->OpenWith(u"select * from cl_cldab where cphm= :cphm "_s, {{u"cphm"_s, edit(u"Edit1"_s)->text()}});
    // Kept in the shared CurrentFleet; a plate that is not in the vehicle table leaves it empty.
    CurrentFleet = q->IsEmpty() ? QString() : q->FieldByName(u"sscd"_s).AsString();
    q->Close();
}

void ReturnEditor::writeDispatch(const QString& rsqdh) {
    // The row is found by rsqdh, not by iid, so every row under that number gets the same return
    // values. The amounts must have passed amountsPass.
    QVariantMap p = {{u"hcsj"_s, returnTime()},
                     {u"hclc"_s, amount("Edit3")},
                     {u"bcxc"_s, amount("Edit4")},
                     {u"ccts"_s, amount("Edit5")},
                     {u"yfsr"_s, amount("Edit6")},
                     {u"btbz"_s, amount("Edit7")},
                     {u"glbt"_s, amount("Edit8")},
                     {u"clbt"_s, amount("Edit9")},
                     {u"jbbt"_s, amount("Edit10")},
                     {u"glf"_s, amount("Edit11")},
                     {u"xcf"_s, amount("Edit12")},
                     {u"tcf"_s, amount("Edit13")},
                     {u"jsf"_s, amount("Edit14")},
                     {u"qtfy"_s, amount("Edit15")},
                     {u"tcwz"_s, edit(u"Edit16"_s)->text()},
                     {u"hcbz"_s, edit(u"Edit17"_s)->text()},
                     {u"rsqdh"_s, rsqdh}};
    dbhouse->qup->ExecWith(
        u"update cl_ccdjb set Hcsj= :hcsj,Hclc= :hclc,Bcxc= :bcxc,Ccts= :ccts,Yfsr= :yfsr,Btbz= :btbz,Glbt= :glbt,"
        "Clbt= :clbt,Jbbt= :jbbt,Glf= :glf,Xcf= :xcf,Tcf= :tcf,Jsf= :jsf,Qtfy= :qtfy,Tcwz= :tcwz,Hcbz= :hcbz "
        " where rsqdh= :rsqdh "_s,
        p);
}

void ReturnEditor::resetDispatch(const QString& rsqdh) {
    // A null Hcsj is what marks a dispatch as still out, so the time is set to null while amounts
    // go to 0 and texts to empty.
    dbhouse->qup->ExecWith(
        u"update cl_ccdjb set Hcsj=null,Hclc=0,Bcxc=0,Ccts=0,Yfsr=0,Btbz=0,Glbt=0,Clbt=0,Jbbt=0,Glf=0,Xcf=0,Tcf=0,"
        "Jsf=0,Qtfy=0,Tcwz='',Hcbz='' where rsqdh= :rsqdh "_s,
        {{u"rsqdh"_s, rsqdh}});
}

QList<QPair<QString, bool>> ReturnEditor::dispatchVehicles(const QString& rsqdh) {
    db::Query* q = dbhouse->qcx;
    q->OpenWith(u"select cphm, hcsj from cl_ccdjb where rsqdh= :rsqdh "_s, {{u"rsqdh"_s, rsqdh}});
    // Each entry holds a plate and whether its vehicle was still out. It has to be read before the
    // return is written or reset, as both statements change hcsj for all these rows and the
    // earlier situation would be lost.
    QList<QPair<QString, bool>> v;
    for (q->First(); !q->Eof(); q->Next())
        v.append({q->FieldByName(u"cphm"_s).AsString(), q->FieldByName(u"hcsj"_s).IsNull()});
    q->Close();
    return v;
}

void ReturnEditor::settleVehicles(const QList<QPair<QString, bool>>& before) {
    // Out is passed for a vehicle that was still out before the write and an empty string for one
    // already back. The plate in Edit1 is settled as well, because the text in the window need not
    // be among the plates of the dispatch.
    for (const auto& [plate, out] : before)
        VehicleState::settle(plate, out ? VehicleState::Out : QString());
    VehicleState::settle(edit(u"Edit1"_s)->text());
}

void ReturnEditor::keepReturnMileage() {
    const double back = amount("Edit3");
    // 0 also stands for a reading left empty, so the mileage stored with the vehicle is kept
    // instead of being overwritten by it.
    if (back == 0)
        return;
    dbhouse->qup->ExecWith(u"update cl_cldab set sclcr= :sclcr where cphm= :cphm "_s,
                           {{u"sclcr"_s, back}, {u"cphm"_s, edit(u"Edit1"_s)->text()}});
}

// ---------------------------------------------------------------- new return

TFormhcdj::TFormhcdj(QWidget* owner) : ReturnEditor(owner, u"回车登记"_s, true) {
    // With CustomizeWindowHint just the listed hints apply, so the title bar has no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    RefuelButton = addButton("RefuelButton", u"加油记录录入"_s);
    DeleteButton->hide(); // present, never shown
    connect(BitBtn1, &QPushButton::clicked, this, &TFormhcdj::BitBtn1Click);
    connect(DeleteButton, &QPushButton::clicked, this, &TFormhcdj::DeleteClick);
    connect(RefuelButton, &QPushButton::clicked, this, &TFormhcdj::RefuelClick);
    connect(dtp1, &QTimeEdit::timeChanged, this, &TFormhcdj::dtp1Change);
    dtp1->installEventFilter(this);
}

bool TFormhcdj::eventFilter(QObject* o, QEvent* e) {
    // The time picker is in the Enter order, between the date and 回车里程.
    if (o == dtp1 && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            edit(u"Edit3"_s)->setFocus();
            // The key is used up here; passed on, it could also act on the picker or the dialog.
            return true;
        }
    }
    return ReturnEditor::eventFilter(o, e);
}

void TFormhcdj::fillFromDispatch(const db::Query& row) {
    // Remembers the row as it was loaded. BitBtn1Click hands it to Stored::Change together with
    // the record as stored at that time.
    seen_.clear();
    seen_.keepRow(row);
    seen_.take(row, {u"Cclc"_s, u"Ccsj"_s});
    const QDateTime now = Clock::now();
    edit(u"Edit1"_s)->setText(row.FieldByName(u"cphm"_s).AsString());
    edit(u"Edit2"_s)->setText(now.date().toString(u"yyyy-MM-dd"_s));
    dtp1->setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    // Setting the departure odometer runs tripChanged, which puts a trip of 0 into Edit4. The next
    // line clears it, so the trip stays blank until the reading is changed.
    edit(u"Edit3"_s)->setText(row.FieldByName(u"Cclc"_s).AsString());
    edit(u"Edit4"_s)->clear();
    edit(u"Edit18"_s)->setText(row.FieldByName(u"Ccsj"_s).AsString());
    // Called directly because the signal from setTime above came before Edit18 held this
    // departure, and no signal comes at all when the time is unchanged. Edit5 gets its value here
    // and is therefore missing from the fields cleared below.
    dtp1Change();
    for (const char* n : {"Edit6", "Edit7", "Edit8", "Edit9", "Edit10", "Edit11", "Edit12", "Edit13", "Edit14",
                          "Edit15", "Edit16", "Edit17"})
        edit(QLatin1String(n))->clear();
    edit(u"Edit20"_s)->setText(row.FieldByName(u"sscd"_s).AsString());
}

void TFormhcdj::dtp1Change() {
    const QString date = edit(u"Edit2"_s)->text(), departure = edit(u"Edit18"_s)->text();
    if (!IsValidDateText(date) || !IsValidDateText(departure))
        return;
    // The difference in milliseconds is divided by those of one day, so parts of a day count: from
    // 08:00 to 20:00 on the next day is 36 hours, or 1.5 days before rounding.
    const double days = StrToDateTime(departure).msecsTo(returnTime()) / 86400000.0;
    edit(u"Edit5"_s)->setText(FloatToStr(RoundToDigits(1, days)));
}

void TFormhcdj::BitBtn1Click() {
    if (edit(u"Edit20"_s)->text().isEmpty()) {
        Prompt::ShowMessage(u"单位名称不能为空！"_s);
        // The unit field is read-only in this window, so the focus goes to the plate instead.
        edit(u"Edit1"_s)->setFocus();
        return;
    }
    // The checks run in this order and stop at the first failure, so one message appears and
    // nothing has been written.
    if (!platesAndDatePass() || !amountsPass())
        return;
    readFleet();
    // The dispatch being completed, as stored now: gone or returned at another
    // workstation since the board opened this window, nothing is written.
    Stored::Record rec(u"cl_ccdjb"_s, ReturnDispatchIid, u"回车登记"_s);
    if (!ReturnDispatchNo.isEmpty())
        rec.by(u"rsqdh"_s, ReturnDispatchNo);
    const bool done = Stored::Change(rec, seen_, [this](Stored::Record& r) {
        // The time of return is tested in the stored record, because the window was filled from an
        // earlier read.
        if (!r.value(u"hcsj"_s).isNull())
            Stored::refuse(Stored::changedMessage(u"该出车单已回车登记"_s));
        refuseReturnBeforeDeparture(r.value(u"ccsj"_s));
        const QString rsqdh = r.text(u"rsqdh"_s);
        // Taken before writeDispatch, after which no row of this number has an empty hcsj any
        // more.
        const auto before = dispatchVehicles(rsqdh);
        writeDispatch(rsqdh);
        settleVehicles(before);
        for (const Amount& a : Amounts) {
            const double je = amount(a.field);
            // An amount of 0 makes no ledger line. With a toll of 30, freight of 500 and the rest
            // 0, two lines are written: 过路费 as a cost and 运费收入 as income.
            if (je == 0)
                continue;
            Ledger::Line l;
            l.source = Ledger::Source::Dispatch;
            // Ties the line to its dispatch by iid; DeleteClick uses the same source and iid to
            // find the cost lines again.
            l.riid = int(r.iid());
            l.cphm = edit(u"Edit1"_s)->text();
            l.fsrq = StrToDate(edit(u"Edit2"_s)->text());
            l.fylb = QString::fromUtf8(a.category);
            l.je = je;
            l.jsrxm = r.text(u"jsrxm"_s);
            l.czy = CurrentOperatorCode;
            l.sscd = edit(u"Edit20"_s)->text();
            l.income = QLatin1String(a.field) == QLatin1String("Edit6");
            l.emptyRsqdh = false;
            Ledger::Upsert(l);
        }
        keepReturnMileage();
    });
    // When the change was not carried out the window stays open with the input as typed.
    if (!done)
        return;
    Prompt::ShowMessage(u"保存成功！"_s);
    accept();
}

// Hidden: empties the return part again; the freight income line stays.
void TFormhcdj::DeleteClick() {
    if (!AskToDelete(u"您确定要删除本次回车单吗？"_s))
        return;
    if (!platesAndDatePass())
        return;
    Stored::Record rec(u"cl_ccdjb"_s, ReturnDispatchIid, u"删除"_s);
    if (!ReturnDispatchNo.isEmpty())
        rec.by(u"rsqdh"_s, ReturnDispatchNo);
    const bool done = Stored::Act(rec, [this](Stored::Record& r) {
        const QString rsqdh = r.text(u"rsqdh"_s);
        // Read before the reset for the same reason as when saving: the reset makes every row of
        // this number count as out.
        const auto before = dispatchVehicles(rsqdh);
        resetDispatch(rsqdh);
        // The category list limits the deletion to the costs of the return.
        Ledger::Delete(Ledger::Source::Dispatch, r.iid(), Ledger::ReturnCostCategories());
        settleVehicles(before);
    });
    if (!done)
        return;
    zeroAmounts();
    Prompt::ShowMessage(u"删除成功！"_s);
    accept();
}

void TFormhcdj::RefuelClick() {
    WindowRegistry::open(u"TFormxzjyjl"_s, this);
}

bool RegisterReturn(QWidget* owner, const QString& plate) {
    db::Query* q = dbhouse->qcx;
    // The dispatch still out comes last, so the return completes the trip that
    // holds the vehicle, also when an earlier trip's return was deleted after a
    // later trip came back.
    q->OpenWith(u"select * from cl_ccdjb where cphm= :cphm order by (hcsj is null), iid "_s, {{u"cphm"_s, plate}});
    if (q->IsEmpty()) {
        q->Close();
        return false;
    }
    q->Last();
    ReturnDispatchNo = q->FieldByName(u"rsqdh"_s).AsString();
    ReturnDispatchIid = q->FieldByName(u"iid"_s).AsInteger();
    ReturnDriverName = q->FieldByName(u"jsrxm"_s).AsString();
    // Has to be set before the window is filled, since tripChanged subtracts it as soon as Edit3
    // gets its text.
    ReturnStartMileage = q->FieldByName(u"Cclc"_s).AsFloat();
    auto* w = new TFormhcdj(owner);
    // The row is read straight from the open query, so the query is closed after filling but
    // before the window runs, whose own methods reopen qcx.
    w->fillFromDispatch(*q);
    q->Close();
    Modal::exec(w);
    delete w;
    // True means that a dispatch was found and the window was shown, whether the user saved or
    // cancelled.
    return true;
}
