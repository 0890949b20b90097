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

QList<QStringList> Rows(const QString& sql) {
    db::Query q;
    q.OpenWith(sql);
    QList<QStringList> out;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList r;
        for (int i = 0; i < q.FieldCount(); ++i)
            r << q.Fields(i).AsString();
        out << r;
    }
    return out;
}

bool HasTables(const QStringList& tables) {
    for (const QString& t : tables) {
        db::Query q;
        q.OpenWith(u"select count(*) from sqlite_master where type='table' and name= :n"_s, {{u"n"_s, t}});
        if (q.Fields(0).AsInteger() == 0)
            return false;
    }
    return true;
}

Invariants::Add cost("repair-cost", [] {
    QStringList v;
    if (!HasTables({u"cl_wbjlb"_s, u"cl_xhmxb"_s}))
        return v;
    const QString owner = Ledger::OwnerTableSql(u"x"_s);
    for (const QStringList& r :
         Rows(u"select w.iid, coalesce(w.djh,''), coalesce(w.wbfy,0) as total, (select coalesce(sum(x.Je),0) from "
              "cl_xhmxb x where "_s +
              owner +
              u"='cl_wbjlb' and (x.riid=w.iid or (x.riid=0 and coalesce(w.djh,'')<>'' and x.djh=w.djh))) as posted"
              " from cl_wbjlb w where w.wbfy is not null and abs(total-posted)>0.005"_s))
        v << u"repair order %1 (%2) costs %3, its ledger line holds %4"_s.arg(r[0], r[1], r[2], r[3]);
    return v;
});

} // namespace
