/*
 * Builds the printed vehicle request form: one portrait A4 page with a heading, a ruled table of
 * caption and value cells, and a stamp image. SheetLayout fixes the geometry and leaves named
 * placeholders; document() pairs those names with the object's current fields, and Preview shows
 * the result. The fields must therefore be filled before either is called. A placeholder and its
 * entry in document() have to carry the same name.
 */
#include "spbb.h"

#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/report/reportpreview.h"

#include <QFont>
#include <QPainter>

using namespace Qt::StringLiterals;

// The font size is in pixels, so the lettering keeps its proportion to the 59 by 26 image whatever
// the screen resolution. Drawing text needs a running GUI application.
QImage ApprovalStamp() {
    QImage img(59, 26, QImage::Format_RGB888);
    img.fill(QColor(255, 255, 0));
    QPainter p(&img);
    QFont f(u"WenQuanYi Micro Hei"_s);
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(139, 0, 0));
    p.drawText(img.rect(), Qt::AlignCenter, u"同意"_s);
    return img;
}

namespace {
using report::Item;
using report::ItemKind;

// 210 mm less the two side margins of 10 set in SheetLayout; changing those margins means changing
// this too.
constexpr double PageWidth = 190; // A4 less the margins
constexpr double PairWidth = PageWidth / 3;
constexpr double LabelWidth = 24;
constexpr double RowHeight = 12;

// The values are variables of the sheet: a value is put in as it stands, so
// nothing typed is read as a placeholder.
Item value(const QString& name, double x, double y, double w, double h) {
    Item it;
    it.kind = ItemKind::Text;
    it.name = name;
    // For the name sqdh the text becomes {sqdh}, which document() supplies under the same key.
    it.text = u"{"_s + name + u"}"_s;
    it.x = x;
    it.y = y;
    it.w = w;
    it.h = h;
    return it;
}

Item label(const QString& text, double x, double y, double w, double h) {
    Item it;
    it.kind = ItemKind::Text;
    it.text = text;
    it.x = x;
    it.y = y;
    it.w = w;
    it.h = h;
    return it;
}

// A label cell and its value cell, ruled; the value runs to `right`.
void pair(report::Band& band, int row, int column, const QString& caption, const QString& name, double right = -1) {
    const double x = column * PairWidth;
    const double y = row * RowHeight;
    Item l = label(caption, x, y, LabelWidth, RowHeight);
    l.style.frame = u"LTRB"_s;
    l.style.align = report::HAlign::Center;
    band.items << l;
    // By default a pair fills one third of the page: column 2 starts at 126.67, its value at
    // 150.67, ending at 190. With right = PageWidth, column 1 starts its value at 87.33 and runs
    // 102.67 wide, across the third column as well.
    const double end = right < 0 ? x + PairWidth : right;
    Item v = value(name, x + LabelWidth, y, end - x - LabelWidth, RowHeight);
    v.style.frame = u"LTRB"_s;
    v.style.wrap = true;
    band.items << v;
}

report::Layout SheetLayout() {
    report::Layout l;
    l.name = u"spbb"_s;
    l.title = u"用车申请单"_s;
    l.paper = report::Paper::A4;
    l.orientation = report::Orientation::Portrait;
    l.margins = {10, 10, 10, 10};
    l.fontSize = 10;

    report::Band& head = l.pageHeader;
    head.height = 28;
    Item org = value(u"organisation"_s, 0, 0, PageWidth, 8);
    org.style.bold = true;
    org.style.size = 12; // 16 pixels
    org.style.align = report::HAlign::Center;
    head.items << org;
    Item title = label(u"用车申请单"_s, 0, 9, PageWidth, 8);
    title.name = u"title"_s;
    // Copies the finished style, so it must come after the organisation line's bold, size and
    // alignment are set.
    title.style = org.style;
    head.items << title;
    head.items << value(u"printer"_s, 0, 20, PageWidth / 2, 6);
    Item date = value(u"printDate"_s, PageWidth / 2, 20, PageWidth / 2, 6);
    date.style.align = report::HAlign::Right;
    head.items << date;

    report::Band& table = l.titleBand;
    // Must match the rows placed below, 0 to 4; another row needs a greater height.
    table.height = 5 * RowHeight;
    pair(table, 0, 0, u"申请单号"_s, u"sqdh"_s);
    pair(table, 0, 1, u"用车部门"_s, u"ycbm"_s);
    pair(table, 0, 2, u"用车人"_s, u"ycr"_s);
    pair(table, 1, 0, u"用车时间"_s, u"ycsj"_s);
    pair(table, 1, 1, u"估计用时"_s, u"gjys"_s);
    pair(table, 1, 2, u"用车事由"_s, u"ycsy"_s);
    pair(table, 2, 0, u"随车人数"_s, u"scrs"_s);
    pair(table, 2, 1, u"用车路线"_s, u"ycxl"_s);
    pair(table, 2, 2, u"申请日期"_s, u"sqrq"_s);
    pair(table, 3, 0, u"申请车型"_s, u"sqcx"_s);
    // Free text gets the rest of the row, so column 2 must stay empty here and in row 4.
    pair(table, 3, 1, u"用车备注"_s, u"ycbz"_s, PageWidth);
    pair(table, 4, 0, u"领导同意否"_s, u"ldty"_s);
    pair(table, 4, 1, u"领导备注"_s, u"ldbz"_s, PageWidth);
    // The stamp inside the agreement cell (59 by 26 pixels at 96 dpi).
    Item stamp;
    stamp.kind = ItemKind::Image;
    stamp.name = u"Image1"_s;
    stamp.variable = u"Image1"_s;
    // At 96 dpi 59 pixels are 15.6 mm and 26 are 6.9 mm. The image starts 2 mm inside the value
    // cell, and 2.5 mm down it sits about midway in the 12 mm row.
    stamp.x = LabelWidth + 2;
    stamp.y = 4 * RowHeight + 2.5;
    stamp.w = 15.6;
    stamp.h = 6.9;
    table.items << stamp;
    return l;
}
} // namespace

// Date and layout are fixed at construction; an object kept past midnight still prints the earlier
// date.
TFormspbb::TFormspbb() : printDate(u"打印日期："_s + DateToStr(Clock::today())), QuickRep3(SheetLayout()) {}

report::Document TFormspbb::document() const {
    report::Options options;
    options.variables = {
        {u"organisation"_s, organisation},
        {u"printer"_s, printer},
        {u"printDate"_s, printDate},
        {u"sqdh"_s, sqdh},
        {u"ycbm"_s, ycbm},
        {u"ycr"_s, ycr},
        {u"ycsj"_s, ycsj},
        {u"gjys"_s, gjys},
        {u"ycsy"_s, ycsy},
        {u"scrs"_s, scrs},
        {u"ycxl"_s, ycxl},
        {u"sqrq"_s, sqrq},
        {u"sqcx"_s, sqcx},
        {u"ycbz"_s, ycbz},
        {u"ldty"_s, ldty},
        {u"ldbz"_s, ldbz},
        {u"Image1"_s, Image1},
    };
    // The form has no detail rows, so the row data is empty and all content comes from the
    // variables.
    return report::layoutReport(QuickRep3, report::RowsData(), options);
}

void TFormspbb::Preview(QWidget* parent) const {
    report::preview(document(), parent);
}
