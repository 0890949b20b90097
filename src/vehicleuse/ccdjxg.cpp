#include "ccdjxg.h"

#include "core/dbware.h"
#include "core/kit/editor.h"
#include "core/ledger.h"
#include "core/storedrecord.h"
#include "core/vehiclestate.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

using namespace Qt::StringLiterals;

TFormccdjxg::TFormccdjxg(QWidget* owner) : DispatchEditor(owner, u"出车登记修改"_s, false) {
    connect(BitBtn1, &QPushButton::clicked, this, &TFormccdjxg::BitBtn1Click);
}

void TFormccdjxg::fillFrom(const db::Query& row) {
    setRowIid(row.FieldByName(u"iid"_s).AsInteger());
    rsqdh_ = row.FieldByName(u"rsqdh"_s).Value();
    auto put = [this, &row](const char* field, const char* column) {
        edit(QLatin1String(field))->setText(row.FieldByName(QLatin1String(column)).AsString());
    };
    put("Edit1", "cphm");
    put("Edit2", "sqdh");
    put("Edit3", "ycbm");
    QString date;
    if (!row.FieldByName(u"ccsj"_s).IsNull())
        SplitDateTime(row.FieldByName(u"ccsj"_s).AsDateTime(), &date, dtp1);
    edit(u"Edit4"_s)->setText(date);
    ComboBox1->setCurrentText(row.FieldByName(u"yclx"_s).AsString());
    put("Edit5", "ycrxm");
    put("Edit6", "sxry");
    put("Edit7", "jsrxm");
    put("Edit8", "toaddr");
    put("Edit9", "ccyy");
    put("Edit10", "cclc");
    date.clear();
    if (!row.FieldByName(u"yjhcsj"_s).IsNull())
        SplitDateTime(row.FieldByName(u"yjhcsj"_s).AsDateTime(), &date, dtp2);
    edit(u"Edit11"_s)->setText(date);
    put("Edit12", "ccbz");
    put("Edit13", "wldw");
    // Every column the change writes: another workstation's change of one of them is not undone.
    compares({u"sqdh"_s, u"cphm"_s, u"Ycbm"_s, u"Ccsj"_s, u"Ycrxm"_s, u"Sxry"_s, u"Jsrxm"_s, u"Toaddr"_s, u"Ccyy"_s,
              u"Cclc"_s, u"Yjhcsj"_s, u"Ccbz"_s, u"yclx"_s, u"wldw"_s});
    rememberStored(row);
    seen_ = seenStored();
}

void TFormccdjxg::BitBtn1Click() {
    if (!requiredPass({{"Edit1", "车牌号不能为空！", "Edit1"},
                       {"Edit4", "出车时间不能为空！", "Edit4"},
                       {"Edit7", "驾驶员不能为空！", "Edit7"}}))
        return;
    int sqdh = 0;
    if (!conversionsPass(&sqdh))
        return;
    // A dispatch still out moves its vehicle with its plate: the new vehicle must
    // be available (tested under the write lock, as a registration tests it) and
    // the old one goes back unless another record holds it. The dispatch is the
    // one the list showed, as stored now: gone meanwhile, nothing is written.
    const QString plate = edit(u"Edit1"_s)->text();
    Stored::Record rec(u"cl_ccdjb"_s, rowIid(), u"修改"_s);
    rec.by(u"rsqdh"_s, rsqdh_);
    bool busy = false;
    const bool done = Stored::Change(rec, seen_, [&](Stored::Record& r) {
        const QString oldPlate = r.text(u"cphm"_s);
        const bool moves = r.value(u"hcsj"_s).isNull() && oldPlate.compare(plate, Qt::CaseInsensitive) != 0;
        if (moves && VehicleState::current(plate) != VehicleState::Available) {
            busy = true;
            Stored::refuse(u"此车目前状态,不能出车！"_s);
        }
        QVariantMap p = departureValues();
        p.insert(QVariantMap{{u"sqdh"_s, sqdh}, {u"iid"_s, r.iid()}});
        dbhouse->qup->ExecWith(u"update cl_ccdjb set sqdh= :sqdh,cphm= :cphm,Ycbm= :ycbm,Ccsj= :ccsj,Ycrxm= :ycrxm,"
                               "Sxry= :sxry,Jsrxm= :jsrxm,Toaddr= :toaddr,Ccyy= :ccyy,Cclc= :cclc,Yjhcsj= :yjhcsj,"
                               "Ccbz= :ccbz ,yclx= :yclx,wldw= :wldw  where iid= :iid "_s,
                               p);
        if (moves) {
            VehicleState::settle(oldPlate, VehicleState::Out);
            VehicleState::settle(plate);
        }
        // The trip's money belongs to the vehicle it is now entered for.
        if (!oldPlate.isEmpty() && oldPlate != plate)
            Ledger::SetPlate(Ledger::Source::Dispatch, r.iid(), plate);
    });
    if (!done) {
        if (busy)
            edit(u"Edit1"_s)->setFocus();
        else
            Prompt::Guarded([] { Reopen(dbhouse->qcjcx); });
        return;
    }
    Prompt::Guarded([] { Reopen(dbhouse->qcjcx); });
    Prompt::ShowMessage(u"修改成功！"_s);
    accept();
}
