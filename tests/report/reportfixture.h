/*
 * Builds one sample report for the tests: a layout grouped by plate and the ledger rows to fill
 * it. The layout's items refer to columns by name, costFields() gives those names, and costRows()
 * supplies values in the same order, so the three have to change together. Tests usually join the
 * rows of several plates into one RowsData and pass it with the layout to layoutReport(). The
 * small item helpers put the item's name first and hand the rest to the engine's own factories.
 */
#pragma once
// Layouts and rows shared by the report tests.
#include "platform/report/reportengine.h"

#include <QDateTime>
#include <QStringList>

namespace reportfixture {

using namespace report;

// The test names come first, as the pages are read by item name.
inline Item text(const QString& name, double x, double y, double w, double h, const QString& t) {
    return textItem(x, y, w, h, t, name);
}

inline Item field(const QString& name, double x, double y, double w, double h, const QString& f,
                  const QString& format = {}) {
    // fieldItem() is given no name, so it is set afterwards; texts() finds the printed values by
    // it.
    Item it = fieldItem(x, y, w, h, f, format);
    it.name = name;
    return it;
}

inline Item sum(const QString& name, double x, double y, double w, double h, const QString& f) {
    Item it = sumItem(x, y, w, h, f, QStringLiteral("0.00"), name);
    it.style.align = HAlign::Right;
    return it;
}

// The cost detail grouped by plate, as the statistics print it: A4 portrait,
// margins 10, 10, 3, 3. Heights: page header 27, group header 7, captions 6,
// detail 6, group footer 7, summary 14, page footer 7 (mm).
inline Layout costLayout() {
    Layout L;
    L.name = QStringLiteral("yghzb");
    L.title = QStringLiteral("明细费有按车牌号分类报表");
    // The items span 204 mm, which is A4's 210 less the two side margins of 3; the 10s are top and
    // bottom.
    L.margins = Margins{10, 10, 3, 3};
    L.pageHeader.height = 27;
    Item org = text(QStringLiteral("QRLabel1"), 0, 0, 204, 10, QStringLiteral("单位名称"));
    org.style.size = 16;
    org.style.bold = true;
    org.style.align = HAlign::Center;
    L.pageHeader.items << org;
    Item title = text(QStringLiteral("title"), 0, 10, 204, 9, QStringLiteral("明细费有按车牌号分类报表"));
    title.style.bold = true;
    title.style.align = HAlign::Center;
    L.pageHeader.items << title;
    L.pageHeader.items << text(QStringLiteral("pageNo"), 160, 19, 44, 8, QStringLiteral("页码：{page}"));
    // Drawn at y = 27, the lower edge of the 27 mm header.
    L.pageHeader.add(lineItem(0, 27, 204, 0));

    Group g;
    g.field = QStringLiteral("cphm");
    g.header.height = 7;
    g.header.items << field(QStringLiteral("plate"), 0, 0, 80, 7, QStringLiteral("cphm"));
    // {value} is replaced by the field's value, giving "车牌号：京A001" for that plate.
    g.header.items.last().text = QStringLiteral("车牌号：{value}");
    g.child.height = 6;
    const QStringList caps{QStringLiteral("发生日期"), QStringLiteral("费用类别"), QStringLiteral("金额"),
                           QStringLiteral("经手人")};
    for (int i = 0; i < caps.size(); ++i) {
        // Three captions of 50 mm and a last one of 54 make up the full 204, matching the widths
        // of the detail fields below.
        Item c = text(QStringLiteral("caption"), i * 50, 0, i == 3 ? 54 : 50, 6, caps[i]);
        c.style.frame = QStringLiteral("LTRB");
        g.child.items << c;
    }
    g.footer.height = 7;
    g.footer.items << text(QStringLiteral("subLabel"), 50, 0, 50, 7, QStringLiteral("小计金额："));
    g.footer.items << sum(QStringLiteral("groupSum"), 100, 0, 50, 7, QStringLiteral("je"));
    L.groups << g;

    L.detail.height = 6;
    L.detail.items << field(QStringLiteral("fsrq"), 0, 0, 50, 6, QStringLiteral("fsrq"), QStringLiteral("yyyy-MM-dd"));
    L.detail.items << field(QStringLiteral("fylb"), 50, 0, 50, 6, QStringLiteral("fylb"));
    L.detail.items << field(QStringLiteral("je"), 100, 0, 50, 6, QStringLiteral("je"), QStringLiteral("0.00"));
    L.detail.items.last().style.align = HAlign::Right;
    L.detail.items << field(QStringLiteral("jsrxm"), 150, 0, 54, 6, QStringLiteral("jsrxm"));
    // Runs after the last detail item is added, so that no cell misses its frame.
    for (Item& it : L.detail.items)
        it.style.frame = QStringLiteral("LTRB");

    L.summary.height = 14;
    L.summary.items << text(QStringLiteral("totalLabel"), 50, 0, 50, 7, QStringLiteral("总计金额："));
    // The same column as groupSum; standing in the summary band makes it the total of the whole
    // report.
    L.summary.items << sum(QStringLiteral("reportSum"), 100, 0, 50, 7, QStringLiteral("je"));
    L.summary.items << text(QStringLiteral("printDate"), 0, 7, 100, 7, QStringLiteral("打印日期：{date}"));

    L.pageFooter.height = 7;
    // {pages} needs the final page count, so this text cannot be completed until the whole report
    // has been paginated.
    Item foot = text(QStringLiteral("pageFoot"), 0, 0, 204, 7, QStringLiteral("第{page}页 共{pages}页"));
    foot.style.align = HAlign::Center;
    L.pageFooter.items << foot;
    return L;
}

// Rows of the cost ledger for one plate: dates counting up, amounts that are
// not round, one posting without an amount.
inline QList<QVariantList> costRows(const QString& plate, int n, int seed) {
    QList<QVariantList> rows;
    for (int i = 0; i < n; ++i) {
        // The third row has no amount. With seed 1, row 0 gives 12.25 * 2 + 1 = 25.50 and row 8
        // wraps round to 12.25 * 1 + 1 = 13.25. Amounts are multiples of 0.25, which a double
        // holds exactly, so sums carry no rounding error.
        const QVariant je = i == 2 ? QVariant() : QVariant(12.25 * ((i + seed) % 9 + 1) + seed);
        rows << QVariantList{plate, QDateTime(QDate(2024, 1, 1).addDays(i), QTime(0, 0)),
                             i % 2 ? QStringLiteral("过路费") : QStringLiteral("加油费"), je, QStringLiteral("王师傅")};
    }
    return rows;
}

// The order is that of the values in costRows(); a column moved here must be moved there too.
inline QStringList costFields() {
    return {QStringLiteral("cphm"), QStringLiteral("fsrq"), QStringLiteral("fylb"), QStringLiteral("je"),
            QStringLiteral("jsrxm")};
}

} // namespace reportfixture
