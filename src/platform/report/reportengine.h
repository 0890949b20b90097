#pragma once
#include "reportdata.h"
#include "reportlayout.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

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

// The pages of a report as the preview, the printer and a PDF file read them,
// one at a time.
class Pages {
public:
    virtual ~Pages() = default;
    // Title, paper, orientation, page size and fonts (no pages).
    virtual const Document& info() const = 0;
    virtual int pageCount() const = 0;
    virtual Page page(int index) const = 0; // 0-based
    // Every page at once (small reports, tests).
    Document document() const;
};

// The pages of a document laid out whole.
class DocumentPages : public Pages {
public:
    explicit DocumentPages(const Document& doc) : doc_(doc), info_(infoOf(doc)) {}
    const Document& info() const override { return info_; }
    int pageCount() const override { return int(doc_.pages.size()); }
    Page page(int index) const override { return doc_.pages.value(index); }

private:
    static Document infoOf(const Document& doc);
    const Document& doc_;
    Document info_;
};

// A report laid out as it is read: paginate() runs over every row once and
// keeps only where each page starts; a page's items are laid out when it is
// shown, printed or saved, and only the last few stay. Memory follows the
// pages on screen, not the length of the report. The data must outlive it.
class PagedReport : public Pages {
public:
    PagedReport(Layout layout, const DataSource& data, Options options = {});
    ~PagedReport() override;
    // Finds the page starts; `step(rows done, rows)` is called every few
    // thousand rows and may throw to stop. Throws ReportError as layoutReport does.
    void paginate(const std::function<void(qint64, qint64)>& step = {});
    const Document& info() const override { return info_; }
    int pageCount() const override;
    Page page(int index) const override;

private:
    struct Starts;
    Layout layout_;
    const DataSource& data_;
    Options options_;
    Document info_;
    std::unique_ptr<Starts> starts_;
    mutable QList<QPair<int, Page>> cache_;
};

// A value as the report prints it: numbers by a mask such as "#,##0.00",
// dates by a date pattern, else the program's own text forms; null is empty.
QString formatValue(const QVariant& v, const QString& format);

} // namespace report
