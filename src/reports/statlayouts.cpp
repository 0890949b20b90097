/*
 * Builds the printed reports of the statistics out of shared bands: a page head, framed rows of
 * cells and a labelled sum. Grouped joins them into a report with a block and a subtotal per
 * plate; four of the classes only pass it their texts, columns and sum field, while TFormxhmxbb
 * puts its bands together itself. The finished layout lies in QuickRep1, ready to be copied out
 * for a preview.
 */
#include "statlayouts.h"

#include "platform/ui/displayformat.h"

using namespace Qt::StringLiterals;
using namespace report;

namespace StatBands {
void Head(Layout& l, const QString& title, const QString& pageText) {
    const double w = l.contentWidth();
    Item& org = l.pageHeader.add(textItem(0, 0, w, 9, {}, u"QRLabel1"_s));
    org.style.size = 15;
    org.style.bold = true;
    org.style.align = HAlign::Center;
    Item& t = l.pageHeader.add(textItem(0, 9, w, 8, title, u"QRLabel2"_s));
    t.style.size = 13;
    t.style.bold = true;
    t.style.align = HAlign::Center;
    if (!pageText.isEmpty()) {
        Item& page = l.pageHeader.add(textItem(w - 40, 17, 40, 5, pageText, u"QRLabel3"_s));
        page.style.align = HAlign::Right;
    }
    // The lines end at 9, 17 and 22, so 23 leaves a gap of 1. The height is set, not raised, so
    // Head must come before any Row in the page header.
    l.pageHeader.height = 23;
}
void Row(Band& b, double y, const QList<Column>& cols, bool captions) {
    double x = 0;
    for (const Column& c : cols) {
        // Amounts print as money (two decimals, right-aligned) unless the column has its own format.
        const ValueKind kind = ValueKindOf(c.caption, c.field);
        const QString format = c.format.isEmpty() ? DefaultNumberFormat(kind) : c.format;
        Item& it = b.add(captions ? textItem(x, y, c.width, RowH, c.caption, u"Caption_"_s + c.field)
                                  : fieldItem(x, y, c.width, RowH, c.field, format));
        it.style.frame = u"LTRB"_s;
        it.style.align = captions ? HAlign::Center : (kind == ValueKind::Plain ? HAlign::Left : HAlign::Right);
        if (captions)
            it.style.bold = true;
        x += c.width;
    }
    // Raised, never lowered: a row at y = 23 in a band 23 high makes it 29, while a row that ends
    // higher up leaves the band as it is.
    b.height = std::max(b.height, y + RowH);
}

// The label takes 26 and the sum 34, so x = 110 fills 110 to 170. The same call serves for a
// subtotal in a group footer and a grand total in the summary.
void Total(Band& b, double x, const QString& label, const QString& field, const QString& format, const QString& name) {
    b.add(textItem(x, 0, 26, RowH, label));
    Item& s = b.add(sumItem(x + 26, 0, 34, RowH, field, format, name));
    s.style.align = HAlign::Right;
    b.height = std::max(b.height, RowH + 1);
}

} // namespace StatBands

namespace {
using namespace StatBands;

// The plate groups of the summary layouts: a header with the plate, the
// captions under it, the rows, the group's subtotal, the report's total.
Layout Grouped(const QString& name, const QString& title, const Margins& m, int columns, const QList<Column>& cols,
               const QString& sumField, const QString& format, const QString& totalLabel) {
    Layout l;
    l.name = name;
    l.title = title;
    l.margins = m;
    l.columns = columns;
    Head(l, title);
    Group g;
    // A group ends when the plate changes, so the rows must arrive sorted by cphm; otherwise one
    // plate is split into several blocks with partial subtotals.
    g.field = u"cphm"_s;
    g.header.add(textItem(0, 1, 16, RowH, u"车牌号："_s));
    g.header.add(fieldItem(16, 1, 40, RowH, u"cphm"_s));
    g.header.height = RowH + 1;
    Row(g.child, 0, cols, true);
    Total(g.footer, 0, u"小计金额："_s, sumField, format, u"GroupSum"_s);
    l.groups << g;
    Row(l.detail, 0, cols, false);
    Total(l.summary, 0, totalLabel, sumField, format, u"ReportSum"_s);
    return l;
}
} // namespace

TFormxhmxbb::TFormxhmxbb() {
    Layout& l = QuickRep1;
    l.name = u"xhmxbb"_s;
    l.title = u"车辆费用明细表"_s;
    l.margins = {10, 10, 10, 10};
    Head(l, l.title);
    const QList<Column> cols = {{u"车牌号码"_s, u"cphm"_s, 38, {}},
                                {u"发生日期"_s, u"fsrq"_s, 38, u"yyyy-MM-dd"_s},
                                {u"费用类别"_s, u"fylb"_s, 42, {}},
                                {u"金额"_s, u"je"_s, 36, {}},
                                {u"经手人"_s, u"jsrxm"_s, 36, {}}};
    // Starts at the 23 that Head left and ends at 29. Here the captions belong to the page header,
    // unlike in the grouped layouts, where they stand under each plate.
    Row(l.pageHeader, l.pageHeader.height, cols, true);
    Row(l.detail, 0, cols, false);
    l.summary.add(textItem(0, 1, 60, RowH, u"打印日期：{date}"_s, u"PrintDate"_s));
    Total(l.summary, 110, u"金额合计："_s, u"je"_s, {}, u"ReportSum"_s);
}

TFormyghzb::TFormyghzb()
    : QuickRep1(Grouped(u"yghzb"_s, u"明细费有按车牌号分类报表"_s, {10, 10, 3, 3}, 1,
                        {{u"发生日期"_s, u"fsrq"_s, 50, u"yyyy-MM-dd"_s},
                         {u"费用类别"_s, u"fylb"_s, 54, {}},
                         {u"金额"_s, u"je"_s, 44, {}},
                         {u"经手人"_s, u"jsrxm"_s, 44, {}}},
                        u"je"_s, u"0.00"_s, u"总计金额："_s)) {}

TFormyghzb2::TFormyghzb2()
    : QuickRep1(Grouped(u"yghzb2"_s, u"费用分类汇总表"_s, {10, 10, 3, 3}, 2,
                        {{u"费用类别"_s, u"fylb"_s, 50, {}}, {u"金额"_s, u"expr1001"_s, 40, {}}}, u"expr1001"_s,
                        u"0.00"_s, u"  总金额："_s)) {}

TFormsrtjbb::TFormsrtjbb()
    : QuickRep1(Grouped(u"srtjbb"_s, u"车辆收入统计汇总表"_s, {10, 10, 3, 3}, 2,
                        {{u"费用类别"_s, u"srxm"_s, 50, {}}, {u"金额"_s, u"expr1001"_s, 40, {}}}, u"expr1001"_s, {},
                        u"  总金额："_s)) {}

// Costs arrive as negative je, so a plate with income of 800 and costs of -300 gets a subtotal of
// 500.
TFormlrtjbb::TFormlrtjbb()
    : QuickRep1(Grouped(u"lrtjbb"_s, u"车辆利润统计汇总表"_s, {10, 10, 3, 3}, 2,
                        {{u"费用类别"_s, u"fylb"_s, 50, {}}, {u"金额"_s, u"je"_s, 40, {}}}, u"je"_s, u"0.00"_s,
                        u"  总金额："_s)) {}
