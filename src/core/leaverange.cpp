#include "leaverange.h"

#include "dbware.h"
#include "platform/db/clock.h"
#include "platform/db/transaction.h"
#include "vehiclestate.h"

#include <QList>
#include <QPair>

using namespace Qt::StringLiterals;

void CloseExpiredLeaveEnteredBetween(const QDateTime& from, const QDateTime& to) {
    db::Query* qcx = dbhouse->qcx;
    qcx->Close();
    qcx->SQL.Clear();
    qcx->SQL.Add(u"select * from cl_bsjb where drq>= :rq0 and drq<= :rq1  and wjbz= :wjbz  and jssj< :now "_s);
    qcx->ParamByName(u"rq0"_s).setValue(from);
    qcx->ParamByName(u"rq1"_s).setValue(to);
    qcx->ParamByName(u"wjbz"_s).setValue(u"否"_s);
    qcx->ParamByName(u"now"_s).setValue(Clock::now());
    qcx->Open();
    QList<QPair<qint64, QString>> rows;
    for (qcx->First(); !qcx->Eof(); qcx->Next())
        rows.append({qcx->FieldByName(u"iid"_s).AsLargeInt(), qcx->FieldByName(u"cphm"_s).AsString()});
    qcx->Close();
    if (rows.isEmpty())
        return;
    db::Transaction t;
    db::Query* qup = dbhouse->qup;
    for (const auto& [iid, cphm] : rows) {
        qup->Close();
        qup->SQL.Clear();
        qup->SQL.Add(u"update cl_bsjb set wjbz= :wjbz where iid= :iid "_s);
        qup->ParamByName(u"wjbz"_s).setValue(u"是"_s);
        qup->ParamByName(u"iid"_s).setValue(iid);
        qup->ExecSQL();
        VehicleState::settle(cphm, VehicleState::OnLeave);
    }
    t.commit();
}
