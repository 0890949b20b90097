#include "xgbsj.h"

#include "core/dbware.h"
#include "core/storedrecord.h"
#include "core/vehiclestate.h"
#include "platform/db/query.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

using namespace Qt::StringLiterals;

TFormxgbsj::TFormxgbsj(QWidget* owner) : LeaveEditor(owner, Mode::Change, u"修改病事假"_s) {
    changesRecordOf(u"cl_bsjb"_s);
    writeSql(u"update cl_bsjb set Jsrxm= :jsrxm,Cphm= :cphm,Sjmc= :sjmc,Kssj= :kssj,Jssj= :jssj,bz= :bz,"
             "sscd= :sscd,czy= :czy,drq= :drq "_s +
             u" where iid = :iid "_s);
}

void TFormxgbsj::fillFrom(const db::Query& row) {
    Editor::fillFrom(row);
    const QDateTime ks = row.FieldByName(u"kssj"_s).AsDateTime();
    const QDateTime js = row.FieldByName(u"jssj"_s).AsDateTime();
    Edit4->setText(ks.isValid() ? ks.toString(u"yyyy-MM-dd"_s) : QString());
    Edit5->setText(js.isValid() ? js.toString(u"yyyy-MM-dd"_s) : QString());
    if (ks.isValid())
        dtp1->setTime(ks.time());
    if (js.isValid())
        dtp2->setTime(js.time());
    oldPlate_ = row.FieldByName(u"cphm"_s).AsString();
    open_ = row.FieldByName(u"wjbz"_s).AsString() != u"是"_s;
}

// The vehicle and state the save moves are the leave's as stored now, not as
// the list showed them.
QString TFormxgbsj::refusalUnderLock() {
    db::Query q;
    q.OpenWith(u"select cphm,wjbz from cl_bsjb where iid= :iid "_s, {{u"iid"_s, rowIid()}});
    if (q.IsEmpty())
        return Stored::goneMessage(u"修改"_s);
    oldPlate_ = q.FieldByName(u"cphm"_s).AsString();
    open_ = q.FieldByName(u"wjbz"_s).AsString() != u"是"_s;
    return {};
}

// An open leave moved to another vehicle gives the old vehicle back when the
// leave was what held it, and takes the new one out of service unless another
// record holds it; a closed leave changes no vehicle.
void TFormxgbsj::afterWrite() {
    if (!open_ || Edit2->text() == oldPlate_)
        return;
    VehicleState::settle(oldPlate_, VehicleState::OnLeave);
    VehicleState::settle(Edit2->text());
}
