/*
 * Sums the cost postings of cl_xhmxb per plate and category, limited to rows whose srbz is 否, and
 * takes the grand total from a second select without grouping. The opening list uses the default
 * date range, the query button the window's filters. Either way one value map is bound to both
 * selects, so a condition added to one has to be added to the other, or the total no longer
 * matches the rows.
 */
#include "fyhzcx.h"

#include "core/dbware.h"
#include "core/kit/search.h"
#include "platform/ui/prompt.h"
#include "platform/ui/querymodel.h"
#include "statlayouts.h"

#include <QLineEdit>
#include <stdexcept>

using namespace Qt::StringLiterals;

TFormfyhzcx* Formfyhzcx = nullptr;

TFormfyhzcx::TFormfyhzcx()
    : StatsWindow(
          {.caption = u"费用汇总查询"_s,
           .list = dbhouse->qfyhz,
           .columns = {{u"cphm"_s, u"车牌号"_s, 110}, {u"fylb"_s, u"费用类别"_s, 120}, {u"expr1001"_s, u"金额"_s, 100}},
           .edit2Label = {}}) {
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
}

void TFormfyhzcx::listDefault() {
    QVariantMap v = defaultRange();
    v.insert(u"srbz"_s, u"否"_s);
    const double total =
        sum(u"select sum(je) as expr1001 from cl_xhmxb where fsrq>= :rq0 and fsrq<= :rq1 and srbz= :srbz "_s, v);
    run(dbhouse->qfyhz,
        u"select cphm,fylb,sum(je) as expr1001 from cl_xhmxb where fsrq>= :rq0 and fsrq<= :rq1 and srbz= :srbz "
        u"group by cphm,fylb  order by cphm "_s,
        v);
    showTotals(total);
}

void TFormfyhzcx::spSkinButton2Click() {
    db::Query* q = dbhouse->qfyhz;
    q->Close();
    Filter f;
    try {
        f = filters(u"fsrq"_s);
    } catch (const std::invalid_argument& e) {
        // The list was closed above, so a filter that does not convert leaves it closed instead of
        // showing rows of the previous query.
        conversionError(e);
        return;
    }
    f.sql += u" and srbz= :srbz "_s;
    f.values.insert(u"srbz"_s, u"否"_s);
    // The plate condition stands first in the where clause, which is why the pieces in f.sql can
    // start with "and".
    f.values.insert(u"cphm"_s, Search::likePrefix(Edit1->text()));
    run(q,
        u"select cphm,fylb,sum(je) as expr1001 from cl_xhmxb where cphm like :cphm "_s + f.sql +
            u" group by cphm,fylb"_s + u" order by cphm"_s,
        f.values);
    if (q->IsEmpty())
        Prompt::ShowMessage(u"没有查询到您需要的数据！"_s);
    showTotals(sum(u"select sum(je) as expr1001 from cl_xhmxb where cphm like :cphm "_s + f.sql, f.values));
}

report::Layout TFormfyhzcx::layout() const {
    return TFormyghzb2().QuickRep1;
}
