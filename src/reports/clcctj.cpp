/*
 * Sums sl per plate and lists one row per vehicle, first for the default range, then for the typed
 * plate prefix and filters. Grid, both queries and the printed layout meet in the names cphm and
 * expr1001, so an alias has to change in all of them together.
 */
#include "clcctj.h"

#include "core/dbware.h"
#include "dispatchbb.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

TFormclcctj* Formclcctj = nullptr;

TFormclcctj::TFormclcctj()
    : DispatchStats({.caption = u"车辆出车统计"_s,
                     .list = dbhouse->qcctj,
                     .columns = {{u"cphm"_s, u"车牌号"_s, 120}, {u"expr1001"_s, u"出车次数"_s, 90}},
                     .edit2Label = {},
                     .wheel = true},
                    u"车牌号码"_s, {u"总记录条数："_s, {}}, false) {}

void TFormclcctj::listOpening() {
    run(dbhouse->qcctj,
        u"select cphm,sum(sl) as expr1001 from cl_ccdjb where drq>= :rq0 and drq<= :rq1 group by cphm  order by cphm "_s,
        defaultRange());
    showCount();
}

void TFormclcctj::spSkinButton2Click() {
    // The GROUP BY is passed as the tail because the filters must still land inside the WHERE
    // clause.
    if (query(u"select cphm,sum(sl) as expr1001 from cl_ccdjb where cphm like :cphm "_s, u"cphm"_s, Edit1->text(),
              u" group by cphm order by cphm "_s, u"没有查询到您需要的数据！"_s))
        showCount();
}

report::Layout TFormclcctj::layout() const {
    return TFormclcctjbb().QuickRep1;
}
