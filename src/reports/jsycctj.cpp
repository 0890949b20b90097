/*
 * Totals dispatches and distance per driver from cl_ccdjb. Opening and querying share list() and
 * differ in one point: an empty opening list stays silent, an empty query result brings a message.
 */
#include "jsycctj.h"

#include "core/dbware.h"
#include "dispatchbb.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

TFormjsycctj* Formjsycctj = nullptr;

TFormjsycctj::TFormjsycctj()
    : DispatchStats({.caption = u"驾驶员出车统计"_s,
                     .list = dbhouse->qjsycctj,
                     .columns = {{u"jsrxm"_s, u"驾驶员"_s, 100},
                                 {u"expr1001"_s, u"出车次数"_s, 90},
                                 {u"expr1002"_s, u"行驶里程"_s, 90}},
                     .edit2Label = {},
                     .wheel = true},
                    u"驾驶员姓名"_s, {u"记录数："_s, {}}, false) {}

void TFormjsycctj::listOpening() {
    list({});
}

void TFormjsycctj::spSkinButton2Click() {
    list(u"没有您需要查询的数据！"_s);
}

// The count of dispatches is the sum of sl, one per registration.
void TFormjsycctj::list(const QString& empty) {
    // Grouping leaves one row per driver: three dispatches with sl 1 each and Bcxc 40, 60 and 100
    // become one row with 3 and 200.
    if (query(u"select jsrxm,sum(sl) as expr1001,sum(Bcxc) as expr1002  from cl_ccdjb where jsrxm like :jsrxm "_s,
              u"jsrxm"_s, Edit1->text(), u" group by jsrxm  order by jsrxm "_s, empty))
        showCount();
}

report::Layout TFormjsycctj::layout() const {
    return TFormjsycctjbb().QuickRep1;
}
