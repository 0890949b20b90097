/*
 * Builds the report layouts of the dispatch statistics out of a few shared builders. Plain sets up
 * a page, TwoColumns makes the narrow summary tables, Detail the grouped A3 lists, and SumsUnder
 * puts sums under their columns. The constructors pick titles, fields and widths; the driver
 * subsidy and driver count tables also assemble their bands themselves. Field names tie the items
 * to the columns of the printed query.
 */
#include "dispatchbb.h"

#include "statlayouts.h"

using namespace Qt::StringLiterals;
using namespace report;
using namespace StatBands;

namespace {
// A label in the first column's cell, then the sums of `fields` each under
// its column, named prefix + field.
void SumsUnder(Band& b, const QString& label, const QList<Column>& cols, const QStringList& fields,
               const QString& format, const QString& prefix) {
    // x is the left edge of the current column and doubles as the test for the first one. In the
    // subsidy table the widths 34, 34, 28, 20 and 20 put the sum of glbt at 136, clbt at 158 and
    // jbbt at 180. The label takes the first cell, so a field in that column gets no sum.
    double x = 0;
    // The match in fields is case-sensitive, so a name there must be spelled as in the column:
    // Glbt would not find glbt.
    for (const Column& c : cols) {
        if (x == 0)
            b.add(textItem(0, 0, c.width, RowH, label, prefix + u"Label"_s));
        else if (fields.contains(c.field)) {
            Item& s = b.add(sumItem(x, 0, c.width, RowH, c.field, format, prefix + c.field));
            s.style.frame = u"LTRB"_s;
            s.style.align = HAlign::Right;
        }
        x += c.width;
    }
    b.height = std::max(b.height, RowH + 1);
}

Layout Plain(const QString& name, const QString& title, int columns, const QString& page) {
    Layout l;
    l.name = name;
    l.title = title;
    l.margins = {10, 10, 10, 10};
    l.columns = columns;
    Head(l, title, page);
    return l;
}

// The summary tables of two columns: captions atop every column, the rows,
// and the report's totals across the page.
Layout TwoColumns(const QString& name, const QString& title, const QList<Column>& cols,
                  const QList<std::pair<QString, QString>>& totals) {
    Layout l = Plain(name, title, 2, u"页码:{page}"_s);
    // Captions go into the column header, not the page header, so that they stand over both
    // columns. A row has half the page: 45 + 25 + 25 = 95 for the departments, 50 + 40 = 90 for
    // the vehicles.
    Row(l.columnHeader, 0, cols, true);
    Row(l.detail, 0, cols, false);
    double x = 0;
    for (const auto& [label, field] : totals) {
        Total(l.summary, x, label, field, {}, u"Tot_"_s + field);
        x += 70;
    }
    return l;
}

// The dispatch columns of the A3 detail layouts; `second`, `fourth` and
// `last` are what each layout prints in those places.
QList<Column> DetailColumns(const Column& second, const Column& fourth, const Column& last) {
    const QString time = u"yyyy-MM-dd HH:mm"_s;
    // The widths add up to 400, 398 and 406 in the plate, department and driver layouts, within
    // the 420 mm of A3 landscape; widening a column uses up what is left.
    return {{u"出车时间"_s, u"ccsj"_s, 30, time}, second,
            {u"用车人"_s, u"ycrxm"_s, 16, {}},    fourth,
            {u"目的地"_s, u"toaddr"_s, 26, {}},   {u"出车原因"_s, u"ccyy"_s, 26, {}},
            {u"出车里程"_s, u"Cclc"_s, 15, {}},   {u"回车时间"_s, u"hcsj"_s, 30, time},
            {u"回车里程"_s, u"hclc"_s, 15, {}},   {u"本次里程"_s, u"Bcxc"_s, 15, {}},
            {u"出车天数"_s, u"ccts"_s, 15, {}},   {u"运费收入"_s, u"yfsr"_s, 15, {}},
            {u"补贴标准"_s, u"btbz"_s, 15, {}},   {u"公里补贴"_s, u"glbt"_s, 15, {}},
            {u"差旅补贴"_s, u"clbt"_s, 15, {}},   {u"加班补贴"_s, u"jbbt"_s, 15, {}},
            {u"过路费"_s, u"glf"_s, 15, {}},      {u"洗车费"_s, u"xcf"_s, 15, {}},
            {u"停车费"_s, u"tcf"_s, 15, {}},      {u"加水费"_s, u"jsf"_s, 15, {}},
            {u"其它费用"_s, u"qtfy"_s, 15, {}},   last};
}

// The plate and driver layouts leave out the column they group by, as the group header prints it.
// The department layout has no header text and prints the department in its last column instead.
const Column Department{u"用车部门"_s, u"ycbm"_s, 22, {}};
const Column Driver{u"驾驶员"_s, u"jsrxm"_s, 16, {}};
const Column Plate{u"车牌号"_s, u"cphm"_s, 22, {}};
const Column Remark{u"回车注备"_s, u"hcbz"_s, 24, {}};

// The A3 dispatch detail: print date and page in the header, a group per run
// of equal `groupField` (its header `groupLabel` and the value, or nothing),
// captions under it, subtotals of the money columns, and the report's totals.
Layout Detail(const QString& name, const QString& title, const QString& groupField, const QString& groupLabel,
              const QList<Column>& cols) {
    Layout l;
    l.name = name;
    l.title = title;
    l.paper = Paper::A3;
    l.orientation = Orientation::Landscape;
    l.margins = {5, 5, 3, 3};
    Head(l, title);
    l.pageHeader.add(textItem(0, 17, 70, 5, u"打印日期：{date}"_s, u"PrintDate"_s));
    Group g;
    g.field = groupField;
    if (!groupLabel.isEmpty()) {
        g.header.add(textItem(0, 1, 20, RowH, groupLabel, u"GroupLabel"_s));
        g.header.add(fieldItem(20, 1, 50, RowH, groupField));
        g.header.height = RowH + 1;
    } else {
        // Without a label the group still breaks and gets its subtotal; its header just shrinks to
        // an empty strip.
        g.header.height = 1;
    }
    Row(g.child, 0, cols, true);
    // btbz is a rate, so it is left out: adding it up would mean nothing.
    const QStringList money = {u"yfsr"_s, u"glbt"_s, u"clbt"_s, u"jbbt"_s, u"glf"_s,
                               u"xcf"_s,  u"tcf"_s,  u"jsf"_s,  u"qtfy"_s};
    SumsUnder(g.footer, u"小计栏："_s, cols, money, {}, u"Sub_"_s);
    // The group is copied into the layout here, so its header, child and footer have to be
    // finished before.
    l.groups << g;
    Row(l.detail, 0, cols, false);
    SumsUnder(l.summary, u"总计栏："_s, cols, money, {}, u"Tot_"_s);
    return l;
}
} // namespace

TFormycbmtjbb::TFormycbmtjbb()
    : QuickRep1(TwoColumns(u"ycbmtjbb"_s, u"用车部门统计表"_s,
                           {{u"用车部门"_s, u"ycbm"_s, 45, {}},
                            {u"用车次数"_s, u"expr1001"_s, 25, {}},
                            {u"行驶里程"_s, u"expr1002"_s, 25, {}}},
                           {{u"总次数:"_s, u"expr1001"_s}, {u"总里程:"_s, u"expr1002"_s}})) {}

TFormclcctjbb::TFormclcctjbb()
    : QuickRep1(TwoColumns(u"clcctjbb"_s, u"车辆出车统计表"_s,
                           {{u"车牌号码"_s, u"cphm"_s, 50, {}}, {u"出车次数"_s, u"expr1001"_s, 40, {}}},
                           {{u"总次数:"_s, u"expr1001"_s}})) {}

// One group per plate needs rows ordered by cphm; ordered by time, a plate that comes back later
// opens another group with its own subtotal.
TFormyghzbccmx::TFormyghzbccmx()
    : QuickRep1(Detail(u"yghzbccmx"_s, u"车辆出车明细查询表"_s, u"cphm"_s, u"车牌号："_s,
                       DetailColumns(Department, Driver, Remark))) {}

TFormyghzbbmycmx::TFormyghzbbmycmx()
    : QuickRep1(
          Detail(u"yghzbbmycmx"_s, u"部门用车明细表"_s, u"ycbm"_s, {}, DetailColumns(Plate, Driver, Department))) {}

TFormjsyccmxbb::TFormjsyccmxbb()
    : QuickRep1(Detail(u"jsyccmxbb"_s, u"驾驶员出车明细查询表"_s, u"jsrxm"_s, u"驾驶员："_s,
                       DetailColumns(Department, Plate, Remark))) {}

TFormjsybttjbb::TFormjsybttjbb() {
    Layout& l = QuickRep1;
    // The assignment replaces the whole layout, so margins and bands are set after it.
    l = Plain(u"jsybttjbb"_s, u"驾驶员补贴统计表"_s, 1, u"页码：{page}"_s);
    l.margins = {10, 10, 3, 3};
    const QString time = u"yyyy-MM-dd HH:mm"_s;
    const QList<Column> cols = {{u"出车时间"_s, u"ccsj"_s, 34, time}, {u"回车时间"_s, u"hcsj"_s, 34, time},
                                {u"车牌号"_s, u"cphm"_s, 28, {}},     {u"本次行程"_s, u"bcxc"_s, 20, {}},
                                {u"出车天数"_s, u"ccts"_s, 20, {}},   {u"公里补贴"_s, u"glbt"_s, 22, {}},
                                {u"差旅补贴"_s, u"clbt"_s, 22, {}},   {u"加班补贴"_s, u"jbbt"_s, 22, {}}};
    const QStringList money = {u"glbt"_s, u"clbt"_s, u"jbbt"_s};
    Group g;
    g.field = u"jsrxm"_s;
    g.header.add(textItem(0, 1, 20, RowH, u"驾驶员："_s, u"GroupLabel"_s));
    g.header.add(fieldItem(20, 1, 50, RowH, u"jsrxm"_s));
    g.header.height = RowH + 1;
    Row(g.child, 0, cols, true);
    SumsUnder(g.footer, u"小计金额："_s, cols, money, u"0.00"_s, u"Sub_"_s);
    l.groups << g;
    Row(l.detail, 0, cols, false);
    SumsUnder(l.summary, u"  总金额："_s, cols, money, u"0.00"_s, u"Tot_"_s);
}

TFormjsycctjbb::TFormjsycctjbb() {
    Layout& l = QuickRep1;
    l = Plain(u"jsycctjbb"_s, u"驾驶员出车统计表"_s, 1, {});
    const QList<Column> cols = {{u"驾驶员"_s, u"jsrxm"_s, 60, {}},
                                {u"出车次数"_s, u"expr1001"_s, 40, {}},
                                {u"行驾里程"_s, u"expr1002"_s, 40, {}}};
    Row(l.pageHeader, l.pageHeader.height, cols, true);
    Row(l.detail, 0, cols, false);
    // The sums land at 60 and 100, the left edges of the two number columns, while the label fills
    // the name column.
    SumsUnder(l.summary, u"合计栏："_s, cols, {u"expr1001"_s, u"expr1002"_s}, {}, u"Tot_"_s);
}
