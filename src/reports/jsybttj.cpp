/*
 * Lists the dispatches of cl_ccdjb for a driver's name and totals three subsidies: distance
 * (glbt), travel (clbt) and overtime (jbbt). Opening the window and pressing the query button do
 * the same work in list(), which first fills the grid and then runs one sum select over the same
 * filter for the panels.
 */
#include "jsybttj.h"

#include "core/dbware.h"
#include "dispatchbb.h"
#include "platform/db/textfmt.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

TFormjsybttj* Formjsybttj = nullptr;

TFormjsybttj::TFormjsybttj()
    : DispatchStats({.caption = u"驾驶员补贴统计"_s,
                     .list = dbhouse->qjsybt,
                     .columns = {{u"jsrxm"_s, u"驾驶员"_s, 80},
                                 {u"ccsj"_s, u"出车时间"_s, 130},
                                 {u"hcsj"_s, u"回车时间"_s, 130},
                                 {u"cphm"_s, u"车牌号码"_s, 90},
                                 {u"bcxc"_s, u"本次行程"_s, 80},
                                 {u"ccts"_s, u"出车天数"_s, 80},
                                 {u"glbt"_s, u"公里补贴"_s, 80},
                                 {u"clbt"_s, u"差旅补贴"_s, 80},
                                 {u"jbbt"_s, u"加班补贴"_s, 80}},
                     .edit2Label = {},
                     .wheel = false},
                    u"驾驶员姓名"_s,
                    {u"总记录数："_s, {}, u"合计金额："_s, {}, u"公里补贴"_s, {}, u"差旅补贴"_s, {}, u"加班补贴"_s, {}},
                    false) {}

// The opening list is 查询 over the default range.
void TFormjsybttj::listOpening() {
    list();
}

void TFormjsybttj::spSkinButton2Click() {
    list();
}

// An empty result shows no message: the empty grid and the zero sums say it.
void TFormjsybttj::list() {
    const auto f = query(u"select * from cl_ccdjb where jsrxm like :jsrxm "_s, u"jsrxm"_s, Edit1->text(),
                         u" order by jsrxm "_s, {});
    // Without a filter there is nothing to sum, and the panels keep their texts.
    if (!f)
        return;
    db::Query* q = dbhouse->qsum;
    // Reuses the filter lines and values of the list, so the sums cover the rows in the grid.
    run(q,
        u"select sum(glbt) as glbt,sum(clbt) as clbt,sum(jbbt) as jbbt from cl_ccdjb where jsrxm like :jsrxm "_s +
            f->sql,
        f->values);
    const double glbt = q->FieldByName(u"glbt"_s).AsFloat();
    const double clbt = q->FieldByName(u"clbt"_s).AsFloat();
    const double jbbt = q->FieldByName(u"jbbt"_s).AsFloat();
    q->Close();
    showCount();
    // Captions and values alternate in the panels, so values sit at odd indexes, with index 1 for
    // the record count. Subsidies of 100, 50 and 20 give 170 here, then 100, 50 and 20 in panels
    // 5, 7 and 9.
    setPanel(3, FloatToStr(glbt + clbt + jbbt));
    setPanel(5, FloatToStr(glbt));
    setPanel(7, FloatToStr(clbt));
    setPanel(9, FloatToStr(jbbt));
}

report::Layout TFormjsybttj::layout() const {
    return TFormjsybttjbb().QuickRep1;
}
