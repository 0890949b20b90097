/*
 * Totals trips and distance in cl_ccdjb per department and shows them in the shared statistics
 * window. Opening lists a default date range, while the button's search groups again by department
 * name and then sums the trips in a second statement.
 */
#include "ycbmtj.h"

#include "core/dbware.h"
#include "dispatchbb.h"

#include <QComboBox>
#include <cmath>

using namespace Qt::StringLiterals;

TFormycbmtj* Formycbmtj = nullptr;

TFormycbmtj::TFormycbmtj()
    : DispatchStats({.caption = u"用车部门统计"_s,
                     .list = dbhouse->qbmtj,
                     .columns = {{u"ycbm"_s, u"用车部门"_s, 150},
                                 {u"expr1001"_s, u"用车次数"_s, 90},
                                 {u"expr1002"_s, u"行驶里程"_s, 90}},
                     .edit2Label = {},
                     .wheel = true},
                    {}, {u"总记录条数："_s, {}}, true) {}

// On opening the status bar counts departments; after 查询, dispatches.
void TFormycbmtj::listOpening() {
    run(dbhouse->qbmtj,
        u"select ycbm,sum(sl) as expr1001,sum(bcxc) as expr1002 from cl_ccdjb where drq>= :rq0 and drq<= :rq1 "
        u"group by ycbm  order by ycbm "_s,
        defaultRange());
    showCount();
}

void TFormycbmtj::spSkinButton2Click() {
    const auto f =
        query(u"select ycbm,sum(sl) as expr1001,sum(Bcxc) as expr1002 from cl_ccdjb where ycbm like :ycbm "_s,
              u"ycbm"_s, ComboBox2->currentText(), u" group by ycbm  order by ycbm "_s, u"没有查询到您需要的数据！"_s);
    if (!f)
        return;
    // The conditions and values that query() returned are used again, so the total covers the same
    // rows as the grouped list. Two departments with 3 and 4 trips give 7 here, not 2.
    const double n = sum(u"select sum(sl) as expr1001 from cl_ccdjb where ycbm like :ycbm "_s + f->sql, f->values);
    setPanel(1, QString::number(std::llround(n)));
}

report::Layout TFormycbmtj::layout() const {
    return TFormycbmtjbb().QuickRep1;
}
