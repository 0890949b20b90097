/*
 * Lets a window list its grid columns as short initializers and turns that list into the grid's
 * own column records, one for one and in order; a column given just field and title is 100 wide,
 * shown and has an empty format.
 */
#pragma once
#include "platform/ui/querymodel.h"

#include <QVector>

// A grid column as a window declares it: {field, title, width, shown, format}.
struct Col {
    Col(const QString &f, const QString &t, int w = 100, bool v = true, const QString &fmt = {})
        : field(f), title(t), width(w), visible(v), format(fmt) {}
    QString field, title;
    int width;
    bool visible;
    QString format;
};
using Cols = QVector<Col>;

inline QVector<GridColumn> GridColumns(const Cols &cols) {
    QVector<GridColumn> out;
    out.reserve(cols.size());
    for (const Col &c : cols) {
        GridColumn g;
        g.field = c.field;
        g.title = c.title;
        g.width = c.width;
        g.visible = c.visible;
        g.format = c.format;
        out << g;
    }
    return out;
}
