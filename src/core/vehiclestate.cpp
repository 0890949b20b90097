/*
 * Works out which open record holds a vehicle and stores that state in cl_cldab. held queries the
 * three record tables in order of precedence and stops at the first hit; settle writes the result,
 * and checks the stored state through current before it frees a vehicle.
 */
#include "vehiclestate.h"

#include "platform/db/query.h"

using namespace Qt::StringLiterals;

namespace VehicleState {

namespace {

// `except` is bound only from 0 upwards, so SQL without :iid must leave it at -1.
bool any(const QString& sql, const QString& plate, qint64 except = -1) {
    QVariantMap values{{u"cphm"_s, plate}};
    if (except >= 0)
        values.insert(u"iid"_s, except);
    db::Query q;
    q.OpenWith(sql, values);
    return !q.IsEmpty();
}

} // namespace

QString held(const QString& plate, qint64 exceptDispatch) {
    if (any(u"select iid from cl_ccdjb where cphm= :cphm and hcsj is null and iid<> :iid limit 1"_s, plate,
            exceptDispatch))
        return Out;
    if (any(u"select iid from cl_wbjlb where cphm= :cphm and qcrq is null limit 1"_s, plate))
        return InRepair;
    if (any(u"select iid from cl_bsjb where cphm= :cphm and wjbz= '否' limit 1"_s, plate))
        return OnLeave;
    return {};
}

QString current(const QString& plate) {
    db::Query q;
    q.OpenWith(u"select dqzt from cl_cldab where cphm= :cphm "_s, {{u"cphm"_s, plate}});
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

void settle(const QString& plate, const QString& released) {
    if (plate.isEmpty())
        return;
    QString state = held(plate);
    if (state.isEmpty()) {
        // Example: released "出车" while "其它" is stored leaves "其它".
        if (released.isEmpty() || current(plate) != released)
            return;
        state = Available;
    }
    db::Query q;
    // Null needs its own test, because null <> 'x' is not true in SQL.
    q.ExecWith(u"update cl_cldab set dqzt= :dqzt where cphm= :cphm and (dqzt is null or dqzt<> :dqzt)"_s,
               {{u"dqzt"_s, state}, {u"cphm"_s, plate}});
}

} // namespace VehicleState
