#include "leave.h"

#include "dbware.h"
#include "platform/db/clock.h"
#include "platform/db/transaction.h"
#include "vehiclestate.h"

#include <QList>
#include <QPair>

void CloseExpiredLeave() {
    db::Query* qcx = dbhouse->qcx;
    qcx->Close();
    qcx->SQL.Clear();
    qcx->SQL.Add(QStringLiteral("select * from cl_bsjb where jssj< :rq0 and wjbz= :wjbz "));
    qcx->ParamByName(QStringLiteral("rq0")).setValue(Clock::now());
    qcx->ParamByName(QStringLiteral("wjbz")).setValue(QStringLiteral("否"));
    qcx->Open();
    QList<QPair<qint64, QString>> rows;
    for (qcx->First(); !qcx->Eof(); qcx->Next())
        rows.append({qcx->FieldByName(QStringLiteral("iid")).AsLargeInt(),
                     qcx->FieldByName(QStringLiteral("cphm")).AsString()});
    qcx->Close();
    // Closing a leave and settling its vehicle happen together.
    db::Query* qup = dbhouse->qup;
    for (const auto& r : rows) {
        db::Transaction t;
        qup->Close();
        qup->SQL.Clear();
        qup->SQL.Add(QStringLiteral("update cl_bsjb set wjbz= :wjbz where iid= :iid "));
        qup->ParamByName(QStringLiteral("wjbz")).setValue(QStringLiteral("是"));
        qup->ParamByName(QStringLiteral("iid")).setValue(r.first);
        qup->ExecSQL();
        // The vehicle goes back only when this leave was what held it.
        VehicleState::settle(r.second, VehicleState::OnLeave);
        t.commit();
    }
}
