#pragma once
#include "reportdata.h"
#include "reportlayout.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QVariantMap>

// Lays a banded layout out over rows into pages of positioned items. The pages
// are what the preview shows, the printer prints and the PDF holds; tests read
// their texts, sums and count instead of pixels.
namespace report {

struct PageItem {
    ItemKind kind = ItemKind::Text; // Text (also for fields, sums, counts), Line, Box or Image
    QRectF rect;                    // mm from the paper's top-left corner
    QString text;
    Style style;
    double pen = 0.2;
    QImage image;
    QString name;                     // the layout item's name
    BandKind band = BandKind::Detail; // the band that printed it
    bool isText() const { return kind == ItemKind::Text; }
};

struct Page {
    int number = 0; // 1-based
    QList<PageItem> items;
    QStringList texts() const;                    // every text, in print order
    QStringList texts(const QString& name) const; // texts of the items of that name
    QList<const PageItem*> inBand(BandKind band) const;
};

struct Document {
    QString title;
    Paper paper = Paper::A4;
    Orientation orientation = Orientation::Portrait;
    QSizeF pageSize; // mm
    QString fontFamily;
    double fontSize = 9;
    QList<Page> pages;

    QStringList texts(const QString& name) const; // over all pages, in order
    QStringList allTexts() const;
    // A stable text form of every page and item, for golden-file comparison.
    QString dump() const;
};

struct Options {
    QDateTime printDate;   // invalid: the clock's now
    QVariantMap variables; // {Name} in texts; pictures for image items
};

// Throws ReportError when an item names a field the data does not have.
Document layoutReport(const Layout& layout, const DataSource& data, const Options& options = {});

// A value as the report prints it: numbers by a mask such as "#,##0.00",
// dates by a date pattern, else the program's own text forms; null is empty.
QString formatValue(const QVariant& v, const QString& format);

} // namespace report
