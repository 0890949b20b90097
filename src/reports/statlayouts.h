#pragma once
#include "platform/report/reportlayout.h"

// The pieces every statistics layout is made of.
namespace StatBands {
constexpr double RowH = 6;

struct Column {
    QString caption, field;
    double width;
    QString format;
};

// Organisation (QRLabel1), title (QRLabel2) and the page number (QRLabel3;
// none when `page` is empty) across the page.
void Head(report::Layout& l, const QString& title, const QString& page = QStringLiteral("页码：{page}"));
// One framed cell per column, captions or fields, from x = 0.
void Row(report::Band& b, double y, const QList<Column>& cols, bool captions);
// A label and a sum of `field` in the band's scope, named `name`.
void Total(report::Band& b, double x, const QString& label, const QString& field, const QString& format,
           const QString& name);
} // namespace StatBands

// The same bands under the name the fuel, leave and status layouts use.
namespace StatLayout = StatBands;

// The report layouts of the cost, income and profit statistics. Each prints the
// rows of its window's list query as they stand; QRLabel1 takes the
// organisation's name before the preview.

// "车辆费用明细表": every cost posting, with the report's total.
class TFormxhmxbb {
public:
    TFormxhmxbb();
    report::Layout QuickRep1;
};

// "明细费有按车牌号分类报表": the postings grouped by plate with subtotals.
class TFormyghzb {
public:
    TFormyghzb();
    report::Layout QuickRep1;
};

// "费用分类汇总表": category sums grouped by plate, two columns per page.
class TFormyghzb2 {
public:
    TFormyghzb2();
    report::Layout QuickRep1;
};

// "车辆收入统计汇总表": income per item grouped by plate, two columns.
class TFormsrtjbb {
public:
    TFormsrtjbb();
    report::Layout QuickRep1;
};

// "车辆利润统计汇总表": income and costs grouped by plate; the subtotal is the
// vehicle's profit.
class TFormlrtjbb {
public:
    TFormlrtjbb();
    report::Layout QuickRep1;
};
