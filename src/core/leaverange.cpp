/*
 * Closes overdue leaves within a range of entry times. The matching rows are copied out and the
 * query closed before the updates, which share a single transaction: the range is closed as a
 * whole or not at all.
 */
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
    // The range includes both ends, but the end time must lie strictly before now: a leave ending
    // at this very instant stays open.
    qcx->OpenWith(u"select * from cl_bsjb where drq>= :rq0 and drq<= :rq1  and wjbz= :wjbz  and jssj< :now "_s,
                  {
                      {u"rq0"_s, from},
                      {u"rq1"_s, to},
                      {u"wjbz"_s, u"否"_s},
                      {u"now"_s, Clock::now()},
                  });
    QList<QPair<qint64, QString>> rows;
    for (qcx->First(); !qcx->Eof(); qcx->Next())
        rows.append({qcx->FieldByName(u"iid"_s).AsLargeInt(), qcx->FieldByName(u"cphm"_s).AsString()});
    qcx->Close();
    if (rows.isEmpty())
        return;
    db::Transaction t;
    db::Query* qup = dbhouse->qup;
    for (const auto& [iid, cphm] : rows) {
        qup->ExecWith(u"update cl_bsjb set wjbz= :wjbz where iid= :iid "_s, {{u"wjbz"_s, u"是"_s}, {u"iid"_s, iid}});
        VehicleState::settle(cphm, VehicleState::OnLeave);
    }
    t.commit();
}
