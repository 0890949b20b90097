/*
 * Lists sick and personal leave by entry date and plate. Both the default list and the search
 * first run the expiry pass over the chosen dates and only then read cl_bsjb, so the rows show its
 * result.
 */
#include "bsjtj.h"

#include "bsjtjbb.h"
#include "core/dbware.h"
#include "core/kit/search.h"
#include "core/leaverange.h"
#include "platform/ui/querymodel.h"

#include <QLineEdit>
#include <stdexcept>

using namespace Qt::StringLiterals;

TFormbsjtj* Formbsjtj = nullptr;

TFormbsjtj::TFormbsjtj()
    : StatsWindow({.caption = u"病事假统计"_s,
                   .list = dbhouse->qbsjtj,
                   .columns = {{u"cphm"_s, u"车牌号"_s, 100},
                               {u"Jsrxm"_s, u"驾驶员"_s, 90},
                               {u"Sjmc"_s, u"假期类别"_s, 90},
                               {u"Kssj"_s, u"开始时间"_s, 140, true, u"yyyy-MM-dd HH:mm"_s},
                               {u"Jssj"_s, u"结束时间"_s, 140, true, u"yyyy-MM-dd HH:mm"_s},
                               {u"wjbz"_s, u"完假标志"_s, 70},
                               {u"bz"_s, u"备注"_s, 200}},
                   .edit2Label = {},
                   .wheel = false,
                   .countCaption = u"总记录条数："_s,
                   .total = false}) {}

// If a default date does not convert, the error is shown and neither the expiry pass nor the query
// runs.
void TFormbsjtj::listDefault() {
    QVariantMap range;
    try {
        range = defaultRange();
    } catch (const std::invalid_argument& e) {
        conversionError(e);
        return;
    }
    CloseExpiredLeaveEnteredBetween(range.value(u"rq0"_s).toDateTime(), range.value(u"rq1"_s).toDateTime());
    run(dbhouse->qbsjtj, u"select * from cl_bsjb where drq>= :rq0 and drq<= :rq1   order by cphm"_s, range);
    showTotals(0);
}

void TFormbsjtj::spSkinButton2Click() {
    db::Query* q = dbhouse->qbsjtj;
    // Closed before the dates are read, so after a bad date the window shows no old rows beside
    // the count of 0.
    q->Close();
    QVariantMap range;
    Filter f;
    // Both dates bound the expiry pass, so neither may be empty here.
    try {
        range = defaultRange();
        f = filters(u"drq"_s);
    } catch (const std::invalid_argument& e) {
        conversionError(e);
        showTotals(0);
        return;
    }
    CloseExpiredLeaveEnteredBetween(range.value(u"rq0"_s).toDateTime(), range.value(u"rq1"_s).toDateTime());
    // The filter brings its own SQL and values for drq; the plate pattern joins the same map
    // because one statement binds them all.
    f.values.insert(u"cphm"_s, Search::likePrefix(Edit1->text()));
    run(q, u"select * from cl_bsjb where cphm like :cphm "_s + f.sql + u" order by cphm "_s, f.values);
    showTotals(0);
}

report::Layout TFormbsjtj::layout() const {
    return TFormbsjtjbb().QuickRep1;
}
