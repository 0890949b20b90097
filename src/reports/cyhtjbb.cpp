/*
 * Lays out the consumption table for printing: captions under the title, one detail row per
 * vehicle and a closing print date. Its fields are the aliases of the window's query, such as
 * bglyh2, so a renamed alias has to change in both places.
 */
#include "cyhtjbb.h"

#include "statlayouts.h"

using namespace Qt::StringLiterals;
using namespace report;
using namespace StatLayout;

TFormcyhtjbb::TFormcyhtjbb() {
    Layout& l = QuickRep1;
    l.name = u"cyhtjbb"_s;
    l.title = u"车辆油耗平均值表"_s;
    l.margins = {10, 10, 10, 10};
    Head(l, l.title, u"页码:{page}"_s);
    const QList<Column> cols = {{u"车牌号"_s, u"cphm"_s, 38, {}},
                                {u"总金额"_s, u"je2"_s, 36, u"0.00"_s},
                                {u"总油量"_s, u"jyl2"_s, 36, u"0.00"_s},
                                {u"总行程"_s, u"bclc2"_s, 36, u"0.00"_s},
                                {u"百公里油耗(升)"_s, u"bglyh2"_s, 40, u"0.00"_s}};
    // Captions and values take the same column list, which keeps them aligned.
    Row(l.pageHeader, l.pageHeader.height, cols, true);
    Row(l.detail, 0, cols, false);
    l.summary.add(textItem(0, 1, 60, RowH, u"打印日期:{date}"_s, u"PrintDate"_s));
    l.summary.height = RowH + 1;
}
