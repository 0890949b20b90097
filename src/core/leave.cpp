/*
 * Closes overdue leaves in two passes: it first copies the ids and plates of the open leaves that
 * have ended, then updates them one by one. The query is closed before the first update, so
 * nothing is changed under an open cursor.
 */
#include "leave.h"

#include "dbware.h"
#include "platform/db/clock.h"
#include "platform/db/transaction.h"
#include "vehiclestate.h"

#include <QList>
#include <QPair>

void CloseExpiredLeave() {
    db::Query* qcx = dbhouse->qcx;
    qcx->OpenWith(QStringLiteral("select * from cl_bsjb where jssj< :rq0 and wjbz= :wjbz "),
                  {{QStringLiteral("rq0"), Clock::now()}, {QStringLiteral("wjbz"), QStringLiteral("否")}});
    QList<QPair<qint64, QString>> rows;
    for (qcx->First(); !qcx->Eof(); qcx->Next())
        rows.append({qcx->FieldByName(QStringLiteral("iid")).AsLargeInt(),
                     qcx->FieldByName(QStringLiteral("cphm")).AsString()});
    qcx->Close();
    // Closing a leave and settling its vehicle happen together.
    db::Query* qup = dbhouse->qup;
    for (const auto& r : rows) {
        // One transaction for each leave, so a failure further on does not take back those already
        // committed.
        db::Transaction t;
        qup->ExecWith(QStringLiteral("update cl_bsjb set wjbz= :wjbz where iid= :iid "),
                      {{QStringLiteral("wjbz"), QStringLiteral("是")}, {QStringLiteral("iid"), r.first}});
        // The vehicle goes back only when this leave was what held it.
        VehicleState::settle(r.second, VehicleState::OnLeave);
        t.commit();
    }
}
