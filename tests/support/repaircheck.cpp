// A repair order's cost is posted as it is stored: its one ledger line holds
// the order's total (none for a total of 0), whichever save wrote them, by the
// order's iid or by its number. An order whose cost no save has set yet (a
// send-in) is left to the ledger's owner check.
#include "invariants.h"

#include "core/ledger.h"
#include "platform/db/query.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

Invariants::Add cost("repair-cost", [] {
    QStringList v;
    db::Query q;
    q.OpenWith(u"select count(*) from sqlite_master where type='table' and name in ('cl_wbjlb','cl_xhmxb')"_s);
    if (q.Fields(0).AsInteger() < 2)
        return v;
    q.OpenWith(u"select w.iid, coalesce(w.djh,''), coalesce(w.wbfy,0) as total, (select coalesce(sum(x.Je),0) from"
               " cl_xhmxb x where "_s +
               Ledger::OwnerTableSql(u"x"_s) +
               u"='cl_wbjlb' and (x.riid=w.iid or (x.riid=0 and coalesce(w.djh,'')<>'' and x.djh=w.djh))) as posted"
               " from cl_wbjlb w where w.wbfy is not null and abs(total-posted)>0.005"_s);
    for (q.First(); !q.Eof(); q.Next())
        v << u"repair order %1 (%2) costs %3, its ledger line holds %4"_s.arg(
            q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString(), q.Fields(3).AsString());
    return v;
});

} // namespace
