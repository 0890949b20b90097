/*
 * Lists income from cl_srgl summed by plate and item, and by payer too once a query is run. The
 * opening list uses the default dates, a query uses the filters; both show a total taken with the
 * conditions of their list. The layout prints the rows of that list.
 */
#include "srtj.h"

#include "core/dbware.h"
#include "core/kit/search.h"
#include "platform/ui/prompt.h"
#include "statlayouts.h"

#include <QLineEdit>
#include <stdexcept>

using namespace Qt::StringLiterals;

TFormsrtj* Formsrtj = nullptr;

TFormsrtj::TFormsrtj()
    : StatsWindow({.caption = u"收入统计"_s,
                   .list = dbhouse->qsrtj,
                   .columns = {{u"cphm"_s, u"车牌号"_s, 110},
                               {u"fkr"_s, u"往来单位"_s, 150},
                               {u"srxm"_s, u"收入项目"_s, 120},
                               {u"expr1001"_s, u"金额"_s, 100}},
                   .edit2Label = u"付款单位"_s,
                   .wheel = false}) {}

// Grouped by plate and item only: the payer column stays empty until 查询.
void TFormsrtj::listDefault() {
    const QVariantMap v = defaultRange();
    const double total = sum(u"select sum(skje) as expr1001 from cl_srgl where skrq>= :rq0 and skrq<= :rq1 "_s, v);
    run(dbhouse->qsrtj,
        u"select cphm,srxm,sum(skje) as expr1001 from cl_srgl where skrq>= :rq0 and skrq<= :rq1 "
        u"group by cphm,srxm  order by cphm "_s,
        v);
    showTotals(total);
}

void TFormsrtj::spSkinButton2Click() {
    db::Query* q = dbhouse->qsrtj;
    // Closed before the dates convert: on a bad date this method returns normally, so runLong
    // restores nothing and the grid stays empty.
    q->Close();
    Filter f;
    try {
        f = filters(u"Skrq"_s, u"fkr"_s, false);
    } catch (const std::invalid_argument& e) {
        conversionError(e);
        return;
    }
    f.values.insert(u"cphm"_s, Search::likePrefix(Edit1->text()));
    run(q,
        u"select cphm,fkr,srxm,sum(skje) as expr1001 from cl_srgl where cphm like :cphm  "_s + f.sql +
            u" group by cphm,fkr,srxm order by cphm "_s,
        f.values);
    if (q->IsEmpty())
        Prompt::ShowMessage(u"没有您需要查询的数据！"_s);
    // Reuses the conditions and values of the list, so the total covers the same postings.
    showTotals(sum(u"select sum(skje) as expr1001 from cl_srgl where cphm like :cphm  "_s + f.sql, f.values));
}

report::Layout TFormsrtj::layout() const {
    return TFormsrtjbb().QuickRep1;
}
