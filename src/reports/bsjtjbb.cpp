/*
 * Builds the print layout of the leave records: a title with page number, one caption row, the
 * detail rows and a print date at the end. The finished layout lies in QuickRep1 once the object
 * is constructed.
 */
#include "bsjtjbb.h"

#include "statlayouts.h"

using namespace Qt::StringLiterals;
using namespace report;
using namespace StatLayout;

TFormbsjtjbb::TFormbsjtjbb() {
    Layout& l = QuickRep1;
    l.name = u"bsjtjbb"_s;
    l.title = u"病事假统计表"_s;
    l.margins = {5, 5, 5, 5};
    Head(l, l.title, u"页码:{page}"_s);
    const QList<Column> cols = {{u"车牌号"_s, u"cphm"_s, 24, {}},
                                {u"驾驶员"_s, u"jsrxm"_s, 22, {}},
                                {u"假期类别"_s, u"sjmc"_s, 22, {}},
                                {u"起始时间"_s, u"kssj"_s, 32, u"yyyy-MM-dd HH:mm"_s},
                                {u"结束时间"_s, u"jssj"_s, 32, u"yyyy-MM-dd HH:mm"_s},
                                {u"完假标志"_s, u"wjbz"_s, 18, {}},
                                {u"备注"_s, u"bz"_s, 50, {}}};
    // Head has to run first, since the captions are placed at the header height it leaves.
    Row(l.pageHeader, l.pageHeader.height, cols, true);
    Row(l.detail, 0, cols, false);
    l.summary.add(textItem(0, 1, 60, RowH, u"打印日期:{date}"_s, u"PrintDate"_s));
    l.summary.height = RowH + 1;
}
