// The vehicle-state check: a vehicle's state follows its open records. "出车"
// when it has an unreturned dispatch, else "维修" when it has an open repair
// order (not picked up), else "其它" when it has an open leave; a vehicle with
// none of these is neither "出车" nor "维修". A test that types a state into the
// vehicle file without the record behind it declares
//   Invariants::skip("vehicle-state");
// where it seeds.
#include "invariants.h"

#include "platform/db/query.h"

using namespace Qt::StringLiterals;

namespace {

bool hasTables() {
    db::Query q;
    q.SQL.Add(u"select count(*) from sqlite_master where type='table' and name in "
              "('cl_cldab','cl_ccdjb','cl_wbjlb','cl_bsjb')"_s);
    q.Open();
    return q.Fields(0).AsInteger() == 4;
}

QStringList vehicleStates() {
    QStringList v;
    if (!hasTables())
        return v;
    db::Query q;
    q.SQL.Add(u"select v.cphm, coalesce(v.dqzt,''),"
              " exists(select 1 from cl_ccdjb d where d.cphm=v.cphm and d.hcsj is null),"
              " exists(select 1 from cl_wbjlb w where w.cphm=v.cphm and w.qcrq is null),"
              " exists(select 1 from cl_bsjb b where b.cphm=v.cphm and b.wjbz='否')"
              " from cl_cldab v order by v.iid"_s);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const QString plate = q.Fields(0).AsString(), state = q.Fields(1).AsString();
        const bool out = q.Fields(2).AsInteger(), repair = q.Fields(3).AsInteger(), leave = q.Fields(4).AsInteger();
        const QString due = out ? u"出车"_s : repair ? u"维修"_s : leave ? u"其它"_s : QString();
        if (!due.isEmpty() && state != due)
            v << u"vehicle %1 is \"%2\" but its open records make it \"%3\""_s.arg(plate, state, due);
        else if (due.isEmpty() && (state == u"出车"_s || state == u"维修"_s))
            v << u"vehicle %1 is \"%2\" with no open dispatch or repair order"_s.arg(plate, state);
    }
    return v;
}

const Invariants::Add registered("vehicle-state", vehicleStates);

} // namespace
