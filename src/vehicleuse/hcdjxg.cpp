#include "hcdjxg.h"

#include "core/dbware.h"
#include "core/kit/rows.h"
#include "core/ledger.h"
#include "core/storedrecord.h"
#include "core/vehiclestate.h"
#include "platform/db/query.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"
#include "vehicleuse/ccdj.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

using namespace Qt::StringLiterals;

TFormhcdjxg::TFormhcdjxg(QWidget* owner) : ReturnEditor(owner, u"回车登记修改"_s, false) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormhcdjxg::BitBtn1Click);
    connect(DeleteButton, &QPushButton::clicked, this, &TFormhcdjxg::DeleteClick);
}

void TFormhcdjxg::fillFrom(const db::Query& row) {
    iid_ = row.FieldByName(u"iid"_s).AsInteger();
    rsqdh_ = row.FieldByName(u"rsqdh"_s).AsString();
    cphm_ = row.FieldByName(u"cphm"_s).AsString();
    jsrxm_ = row.FieldByName(u"jsrxm"_s).AsString();
    drq_ = row.FieldByName(u"drq"_s).AsDate();
    returned_ = !row.FieldByName(u"hcsj"_s).IsNull();
    ReturnStartMileage = row.FieldByName(u"cclc"_s).AsFloat();

    edit(u"Edit1"_s)->setText(cphm_);
    if (row.FieldByName(u"hcsj"_s).IsNull()) {
        edit(u"Edit2"_s)->clear();
    } else {
        QString date;
        SplitDateTime(row.FieldByName(u"hcsj"_s).AsDateTime(), &date, dtp1);
        edit(u"Edit2"_s)->setText(date);
    }
    // The stored figures are shown as stored, not recomputed by the field links.
    struct Copy {
        const char* field;
        const char* column;
    };
    const Copy copies[] = {{"Edit3", "hclc"},  {"Edit4", "bcxc"},  {"Edit5", "ccts"}, {"Edit6", "yfsr"},
                           {"Edit7", "btbz"},  {"Edit8", "Glbt"},  {"Edit9", "Clbt"}, {"Edit10", "Jbbt"},
                           {"Edit11", "Glf"},  {"Edit12", "Xcf"},  {"Edit13", "Tcf"}, {"Edit14", "Jsf"},
                           {"Edit15", "Qtfy"}, {"Edit16", "Tcwz"}, {"Edit17", "hcbz"}};
    for (const Copy& c : copies)
        edit(QLatin1String(c.field))->setText(row.FieldByName(QLatin1String(c.column)).AsString());
    // The plate the lines and the reading go to; what the return writes is
    // compared by the write itself, after the return's state is tested.
    compares({u"cphm"_s});
    rememberStored(row);
    seen_ = seenStored();
    // 本次行程 follows 回车里程 from the departure odometer shown.
    seen_.set(u"Cclc"_s, row.FieldByName(u"cclc"_s).Value());
}

namespace {
// The dispatch row the window was filled from, to be read again under the lock.
Stored::Record Dispatch(int iid, const QString& rsqdh, const QString& verb) {
    Stored::Record rec(u"cl_ccdjb"_s, iid, verb);
    if (!rsqdh.isEmpty())
        rec.by(u"rsqdh"_s, rsqdh);
    return rec;
}

// Refused when the return was registered or deleted since the list was read.
void RefuseChangedReturn(const Stored::Record& r, bool returnedWhenRead) {
    const bool returned = !r.value(u"hcsj"_s).isNull();
    if (returned != returnedWhenRead)
        Stored::refuse(Stored::changedMessage(returned ? u"该出车单已回车登记"_s : u"该出车单的回车登记已删除"_s));
}
} // namespace

void TFormhcdjxg::BitBtn1Click() {
    if (!platesAndDatePass() || !amountsPass())
        return;
    readFleet();
    // The dispatch the list showed, as stored now: gone, or its return
    // registered or deleted at another workstation meanwhile, nothing is
    // written. The lines take the stored plate, driver and date.
    Stored::Record rec = Dispatch(iid_, rsqdh_, u"修改"_s);
    const bool done = Stored::Change(rec, seen_, [this](Stored::Record& r) {
        RefuseChangedReturn(r, returned_);
        refuseReturnBeforeDeparture(r.value(u"ccsj"_s));
        const QString rsqdh = r.text(u"rsqdh"_s);
        // A dispatch returned here for the first time gives its vehicle back.
        const auto before = dispatchVehicles(rsqdh);
        writeDispatch(rsqdh);
        settleVehicles(before);
        // Every return amount follows the fields, the freight income too: a line
        // whose amount became 0 is removed below.
        for (const Amount& a : Amounts) {
            Ledger::Line l;
            l.source = Ledger::Source::Dispatch;
            l.riid = int(r.iid());
            l.cphm = r.text(u"cphm"_s);
            l.fsrq = r.value(u"drq"_s).toDate();
            l.fylb = QString::fromUtf8(a.category);
            l.je = amount(a.field);
            l.jsrxm = r.text(u"jsrxm"_s);
            l.czy = CurrentOperatorCode;
            l.sscd = CurrentFleet;
            l.income = QLatin1String(a.field) == QLatin1String("Edit6");
            l.emptyRsqdh = false;
            Ledger::Upsert(l);
        }
        Ledger::DeleteZeroLines(Ledger::Source::Dispatch, r.iid(), Ledger::ReturnCategories());
        // The vehicle's last return reading follows this return unless a later
        // dispatch of the vehicle came back since: an older return changed here
        // leaves that later return's reading. A later dispatch still out has no
        // reading of its own yet.
        db::Query later;
        later.OpenWith(u"select count(*) as n from cl_ccdjb where cphm= :cphm and iid> :iid and hcsj is not null "_s,
                       {{u"cphm"_s, edit(u"Edit1"_s)->text()}, {u"iid"_s, r.iid()}});
        if (later.Fields(0).AsInteger() == 0)
            keepReturnMileage();
    });
    if (!done)
        return;
    Prompt::ShowMessage(u"修改成功！"_s);
    accept();
}

void TFormhcdjxg::DeleteClick() {
    if (!AskToDelete(u"您确定要删除本次回车单吗？"_s))
        return;
    if (!platesAndDatePass())
        return;
    // The dispatch goes out again: refused while another dispatch or a repair
    // holds its vehicle, tested under the write lock on the stored row.
    Stored::Record rec = Dispatch(iid_, rsqdh_, u"删除"_s);
    const bool done = Stored::Act(rec, [this](Stored::Record& r) {
        RefuseChangedReturn(r, returned_);
        const QString heldBy = VehicleState::held(r.text(u"cphm"_s), r.iid());
        if (heldBy == VehicleState::Out || heldBy == VehicleState::InRepair)
            Stored::refuse(u"此车目前状态为“"_s + heldBy + u"”，不能删除本次回车单！"_s);
        const QString rsqdh = r.text(u"rsqdh"_s);
        const auto before = dispatchVehicles(rsqdh);
        resetDispatch(rsqdh);
        Ledger::Delete(Ledger::Source::Dispatch, r.iid(), Ledger::ReturnCategories());
        settleVehicles(before);
    });
    if (!done)
        return;
    // Refused, the fields keep the stored return; deleted, they show it emptied.
    zeroAmounts();
    Prompt::ShowMessage(u"删除回车登记成功！"_s);
    accept();
}
