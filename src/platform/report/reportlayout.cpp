/*
 * Builds items for layouts made in code, works out page and column measures in millimetres, and
 * gives names and quoted texts for writing layouts out. Everything that walks a layout goes
 * through bands(), so its order decides which item findItem() meets first. The measures build on
 * each other: paper size, turned page, width between the margins, width of one column.
 */
#include "reportlayout.h"

namespace report {

Item textItem(double x, double y, double w, double h, const QString& text, const QString& name) {
    Item it;
    it.name = name;
    it.x = x;
    it.y = y;
    it.w = w;
    it.h = h;
    it.text = text;
    return it;
}

// The text stays empty, so the value prints alone; the field doubles as the name, which lets
// findItem() and setText() reach the item by it.
Item fieldItem(double x, double y, double w, double h, const QString& field, const QString& format) {
    Item it = textItem(x, y, w, h, {}, field);
    it.kind = ItemKind::Field;
    it.field = field;
    it.format = format;
    return it;
}

// The name is overwritten even when none is given, so a sum does not answer to its field's name as
// a field item does.
Item sumItem(double x, double y, double w, double h, const QString& field, const QString& format, const QString& name) {
    Item it = fieldItem(x, y, w, h, field, format);
    it.kind = ItemKind::Sum;
    it.name = name;
    return it;
}

Item lineItem(double x, double y, double w, double h) {
    Item it = textItem(x, y, w, h, {});
    it.kind = ItemKind::Line;
    return it;
}

// Whatever is not A3 measures as A4, so a new Paper value needs its own branch here.
QSizeF paperSize(Paper p) {
    return p == Paper::A3 ? QSizeF(297, 420) : QSizeF(210, 297);
}

QSizeF Layout::pageSize() const {
    const QSizeF s = paperSize(paper);
    return orientation == Orientation::Landscape ? s.transposed() : s;
}

double Layout::contentWidth() const {
    return pageSize().width() - margins.left - margins.right;
}

// n columns have n - 1 gaps between them: A4 portrait with 10 mm margins, two columns and a gap of
// 10 gives (190 - 10) / 2 = 90. A column count below 1 is taken as 1, which also keeps the
// division defined.
double Layout::columnWidth() const {
    const int n = columns < 1 ? 1 : columns;
    return (contentWidth() - columnGap * (n - 1)) / n;
}

// The pointers lead into this layout and its groups list; adding or removing groups, or destroying
// the layout, leaves them dangling.
QList<Band*> Layout::bands() {
    QList<Band*> l{&pageHeader, &titleBand, &columnHeader};
    for (Group& g : groups)
        l << &g.header << &g.child << &g.footer;
    l << &detail << &summary << &pageFooter;
    return l;
}

QList<const Band*> Layout::bands() const {
    QList<const Band*> l;
    for (Band* b : const_cast<Layout*>(this)->bands())
        l << b;
    return l;
}

Item* Layout::findItem(const QString& name) {
    for (Band* b : bands())
        for (Item& it : b->items)
            if (it.name == name)
                return &it;
    return nullptr;
}

// Goes on after a match because several items may share a name. An empty name matches every
// unnamed item.
bool Layout::setText(const QString& name, const QString& text) {
    bool found = false;
    for (Band* b : bands())
        for (Item& it : b->items)
            if (it.name == name) {
                it.text = text;
                found = true;
            }
    return found;
}

QString bandKindName(BandKind k) {
    switch (k) {
    case BandKind::PageHeader:
        return QStringLiteral("pageheader");
    case BandKind::Title:
        return QStringLiteral("title");
    case BandKind::ColumnHeader:
        return QStringLiteral("columnheader");
    case BandKind::GroupHeader:
        return QStringLiteral("groupheader");
    case BandKind::GroupChild:
        return QStringLiteral("groupchild");
    case BandKind::Detail:
        return QStringLiteral("detail");
    case BandKind::GroupFooter:
        return QStringLiteral("groupfooter");
    case BandKind::Summary:
        return QStringLiteral("summary");
    case BandKind::PageFooter:
        return QStringLiteral("pagefooter");
    }
    return {};
}

QString itemKindName(ItemKind k) {
    switch (k) {
    case ItemKind::Text:
        return QStringLiteral("text");
    case ItemKind::Field:
        return QStringLiteral("field");
    case ItemKind::Sum:
        return QStringLiteral("sum");
    case ItemKind::Count:
        return QStringLiteral("count");
    case ItemKind::Line:
        return QStringLiteral("line");
    case ItemKind::Box:
        return QStringLiteral("box");
    case ItemKind::Image:
        return QStringLiteral("image");
    }
    return {};
}

// Backslashes must be doubled first; done later, the step would also double those added for quotes
// and line breaks. For example, a"b becomes "a\"b".
QString quoteText(const QString& s) {
    QString t = s;
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    t.replace(QLatin1Char('"'), QLatin1String("\\\""));
    t.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

} // namespace report
