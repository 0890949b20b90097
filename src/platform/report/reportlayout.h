#pragma once
#include <QColor>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <stdexcept>

// The banded report model: a layout is a page format plus bands of positioned
// items; the engine (reportengine.h) lays it out over rows into pages. Every
// length is in millimetres, font sizes in points.
namespace report {

// A layout or data fault the operator should read (unknown field, bad template).
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Bounds of what a template may ask for: far above any sheet the program prints,
// low enough that a hostile file is refused in a moment instead of costing
// minutes and gigabytes. The reader and the engine refuse what goes beyond them.
inline constexpr int kMaxTemplateGroups = 32;                // nested groups
inline constexpr int kMaxTemplateItems = 5000;               // items over all bands
inline constexpr int kMaxTemplateText = 10000;               // characters of one value (a text, a field name)
inline constexpr int kMaxTemplateLine = 20000;               // characters of one line
inline constexpr qint64 kMaxTemplateBytes = 4 * 1024 * 1024; // bytes of a template file
inline constexpr double kMaxTemplateMillimetres = 10000;     // a position, size, height, margin or font size
inline constexpr int kMaxReportPages = 10000;                // pages one layout makes

enum class Paper { A4, A3 };
enum class Orientation { Portrait, Landscape };

enum class BandKind {
    PageHeader,   // top of every page, page wide
    Title,        // under the page header of the first page, page wide
    ColumnHeader, // top of every column in which rows are printed
    GroupHeader,  // when the group's field changes from one row to the next
    GroupChild,   // printed right under its group header (column captions)
    Detail,       // once per row
    GroupFooter,  // after the group's last row; sums over the group
    Summary,      // after the last row, page wide; sums over the report
    PageFooter    // bottom of every page, page wide
};

enum class ItemKind {
    Text,  // fixed text; may hold {page} {pages} {date} {time} {Variable}
    Field, // the row's value of a field
    Sum,   // sum of a field over the band's scope (group or report)
    Count, // number of rows in the band's scope
    Line,  // a rule from (x, y) to (x + w, y + h)
    Box,   // a framed rectangle
    Image  // a picture from a variable (QImage or image bytes) or a blob field
};

enum class HAlign { Left, Center, Right };

struct Style {
    QString family;  // empty: the layout's font
    double size = 0; // points; 0: the layout's size
    bool bold = false;
    bool italic = false;
    HAlign align = HAlign::Left;
    bool wrap = false;
    QColor color;  // invalid: black
    QString frame; // sides drawn round the item: any of "LTRB"
    bool operator==(const Style&) const = default;
};

struct Item {
    ItemKind kind = ItemKind::Text;
    QString name; // lets code set a text before laying out (QRLabel1 := organisation)
    double x = 0, y = 0, w = 0, h = 0;
    // Text items: the text. Field, Sum and Count items: a pattern in which {value}
    // stands for the value (empty means the value alone).
    QString text;
    QString field;    // Field, Sum, Image: the data field
    QString variable; // Image: the variable holding the picture
    // Numbers: "0", "0.00", "#,##0.00" (literal text may stand before and after);
    // dates: a date pattern such as "yyyy-MM-dd HH:mm".
    QString format;
    double pen = 0.2; // width of rules and frames
    Style style;
    // Kept from a template file and written back unchanged: settings this program
    // does not know (as written, "key=value" or a flag) and the comment and blank
    // lines that stood before the record.
    QStringList extra{};
    QStringList comments{};
    bool operator==(const Item&) const = default;
};

struct Band {
    BandKind kind = BandKind::Detail;
    double height = 0;
    QList<Item> items;
    QStringList extra{};    // unknown settings of the band record, as written
    QStringList comments{}; // comment and blank lines before the band record
    bool present() const { return height > 0 || !items.isEmpty(); }
    // Adds an item and returns it, so a layout built in code can set its style.
    Item& add(const Item& it) {
        items << it;
        return items.last();
    }
    bool operator==(const Band&) const = default;
};

struct Group {
    QString field;
    Band header{BandKind::GroupHeader, 0, {}};
    Band child{BandKind::GroupChild, 0, {}};
    Band footer{BandKind::GroupFooter, 0, {}};
    QStringList extra{};    // unknown settings of the group record, as written
    QStringList comments{}; // comment and blank lines before the group record
    bool operator==(const Group&) const = default;
};

struct Margins {
    double top = 10, bottom = 10, left = 10, right = 10;
    bool operator==(const Margins&) const = default;
};

struct Layout {
    QString name;
    QString title; // the document's title (PDF, print job)
    Paper paper = Paper::A4;
    Orientation orientation = Orientation::Portrait;
    Margins margins;
    int columns = 1; // group, detail and column bands flow down the columns in turn
    double columnGap = 0;
    QString fontFamily = QStringLiteral("WenQuanYi Micro Hei");
    double fontSize = 9;

    Band pageHeader{BandKind::PageHeader, 0, {}};
    Band titleBand{BandKind::Title, 0, {}};
    Band columnHeader{BandKind::ColumnHeader, 0, {}};
    QList<Group> groups; // outermost first
    Band detail{BandKind::Detail, 0, {}};
    Band summary{BandKind::Summary, 0, {}};
    Band pageFooter{BandKind::PageFooter, 0, {}};

    // What a template file held beyond the model, written back on save: comment
    // lines before its first record, before the report record and after the last
    // record, and the report record's unknown settings.
    QStringList leadComments{};
    QStringList reportComments{};
    QStringList tailComments{};
    QStringList reportExtra{};

    bool operator==(const Layout&) const = default;

    QSizeF pageSize() const; // paper turned by the orientation
    double contentWidth() const;
    double columnWidth() const;
    // Every band, in the order the template file lists them.
    QList<Band*> bands();
    QList<const Band*> bands() const;
    // The first item of that name in any band (nullptr when none).
    Item* findItem(const QString& name);
    // Sets the text of every item of that name; false when there is none.
    bool setText(const QString& name, const QString& text);
};

// Shorthands for layouts built in code. A field item is named after its field.
Item textItem(double x, double y, double w, double h, const QString& text, const QString& name = {});
Item fieldItem(double x, double y, double w, double h, const QString& field, const QString& format = {});
Item sumItem(double x, double y, double w, double h, const QString& field, const QString& format = {},
             const QString& name = {});
Item lineItem(double x, double y, double w, double h);

QSizeF paperSize(Paper p); // portrait, mm
QString bandKindName(BandKind k);
QString itemKindName(ItemKind k);
// In double quotes with \" \\ \n escapes, as template files and layout dumps write texts.
QString quoteText(const QString& s);

} // namespace report
