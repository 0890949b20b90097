#include "flowlayout.h"

#include "displayformat.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QWidget>
#include <QWidgetItem>
#include <algorithm>

namespace {
// Hidden items take no room, unless their widget keeps it while hidden
// (QWidgetItem::isEmpty() says so).
bool takesRoom(QLayoutItem* it) {
    return !it->isEmpty();
}

// A caption belongs to the field after it; a ">>>" to the field before it.
bool joined(QLayoutItem* before, QLayoutItem* after) {
    if (qobject_cast<QLabel*>(before->widget()))
        return true;
    auto* b = qobject_cast<QAbstractButton*>(after->widget());
    return b && b->text() == QLatin1String(">>>");
}

QSize hintOf(QLayoutItem* it) {
    return it->sizeHint().expandedTo(it->minimumSize()).boundedTo(it->maximumSize());
}
} // namespace

FlowLayout::FlowLayout(QWidget* parent) : QLayout(parent) {}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* it = takeAt(0))
        delete it;
}

void FlowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
    invalidate();
}

void FlowLayout::insertWidget(int index, QWidget* w) {
    addChildWidget(w);
    if (index < 0 || index > items_.size())
        index = int(items_.size());
    items_.insert(index, new QWidgetItemV2(w));
    invalidate();
}

void FlowLayout::insertLayout(int index, QLayout* l) {
    addChildLayout(l);
    if (index < 0 || index > items_.size())
        index = int(items_.size());
    items_.insert(index, l);
    invalidate();
}

void FlowLayout::addLayout(QLayout* l) {
    insertLayout(-1, l);
}

int FlowLayout::count() const {
    return int(items_.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size())
        return nullptr;
    QLayoutItem* it = items_.takeAt(index);
    if (QLayout* l = it->layout())
        l->setParent(nullptr); // the caller owns a nested row taken out
    invalidate();
    return it;
}

Qt::Orientations FlowLayout::expandingDirections() const {
    return {};
}

int FlowLayout::hSpacing() const {
    if (spacing() >= 0)
        return spacing();
    QWidget* w = parentWidget();
    return w ? w->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, w) : 6;
}

int FlowLayout::lineSpacing() const {
    if (lineSpacing_ >= 0)
        return lineSpacing_;
    if (spacing() >= 0)
        return spacing();
    QWidget* w = parentWidget();
    return w ? w->style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, w) : 6;
}

int FlowLayout::heightForWidth(int width) const {
    return place(QRect(0, 0, width, 0), false);
}

QList<int> FlowLayout::lineStarts(int width) const {
    QList<int> starts;
    place(QRect(0, 0, width, 0), false, &starts);
    return starts;
}

QSize FlowLayout::minimumSize() const {
    // As narrow as the widest group of items that must stay on one line.
    int width = 0, run = 0;
    QLayoutItem* prev = nullptr;
    for (QLayoutItem* it : items_) {
        if (!takesRoom(it))
            continue;
        // Items keep the width they ask for; a nested row can wrap itself narrower.
        const int w = it->hasHeightForWidth() ? it->minimumSize().width() : hintOf(it).width();
        run = prev && joined(prev, it) ? run + hSpacing() + w : w;
        width = std::max(width, run);
        prev = it;
    }
    const QMargins m = contentsMargins();
    width += m.left() + m.right();
    // The height of one line: a box layout around this one asks for the height
    // at the width it really gives (heightForWidth), and a window's minimum
    // height would otherwise grow by every line of the narrowest wrapping.
    return QSize(width, sizeHint().height());
}

QSize FlowLayout::sizeHint() const {
    // Everything on one line.
    int width = 0, height = 0, n = 0;
    for (QLayoutItem* it : items_) {
        if (!takesRoom(it))
            continue;
        const QSize s = hintOf(it);
        width += s.width() + (n++ ? hSpacing() : 0);
        height = std::max(height, s.height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    place(rect, true);
}

// Lays the items out line by line in `rect` (its height is not used); returns
// the height the lines take, margins included.
int FlowLayout::place(const QRect& rect, bool apply, QList<int>* starts) const {
    const QMargins m = contentsMargins();
    const QRect r = rect.marginsRemoved(m);
    const int gap = hSpacing(), vgap = lineSpacing();
    struct Cell {
        QLayoutItem* item;
        int index;
        QSize size;
    };
    QList<QList<Cell>> lines;
    QList<Cell> line;
    int x = 0;
    // Groups of items that stay together on one line.
    QList<QList<Cell>> groups;
    QLayoutItem* prev = nullptr;
    for (int i = 0; i < items_.size(); ++i) {
        QLayoutItem* it = items_[i];
        if (!takesRoom(it))
            continue;
        QSize s = hintOf(it);
        if (s.width() > r.width()) {
            // Wider than a line: the line's width, and the height it needs there.
            s.setWidth(std::max(it->minimumSize().width(), r.width()));
            if (it->hasHeightForWidth())
                s.setHeight(it->heightForWidth(s.width()));
        }
        if (prev && joined(prev, it) && !groups.isEmpty())
            groups.last().append({it, i, s});
        else
            groups.append({{it, i, s}});
        prev = it;
    }
    for (const QList<Cell>& g : groups) {
        int gw = 0;
        for (const Cell& c : g)
            gw += c.size.width() + (gw ? gap : 0);
        if (!line.isEmpty() && x + gap + gw > r.width()) {
            lines.append(line);
            line.clear();
            x = 0;
        }
        for (const Cell& c : g) {
            if (!line.isEmpty())
                x += gap;
            line.append(c);
            x += c.size.width();
        }
    }
    if (!line.isEmpty())
        lines.append(line);

    int y = r.y();
    for (int l = 0; l < lines.size(); ++l) {
        int h = 0;
        for (const Cell& c : lines[l])
            h = std::max(h, c.size.height());
        if (starts)
            starts->append(lines[l].first().index);
        if (apply) {
            int cx = r.x();
            for (const Cell& c : lines[l]) {
                // Items of a line share its height, centred as in a row.
                QRect cell(QPoint(cx, y), QSize(c.size.width(), h));
                QSize s = c.size.boundedTo(c.item->maximumSize());
                if (c.item->expandingDirections() & Qt::Vertical)
                    s.setHeight(h);
                c.item->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignLeft | Qt::AlignVCenter, s, cell));
                cx += c.size.width() + gap;
            }
        }
        y += h + (l + 1 < lines.size() ? vgap : 0);
    }
    return y - r.y() + m.top() + m.bottom();
}

void KeepRoomWhenHidden(QWidget* w) {
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

QHBoxLayout* DateRangeRow(QWidget* parent, const QString& fromCaption, QLineEdit* from, QWidget* fromButton,
                          const QString& toCaption, QLineEdit* to, QWidget* toButton) {
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    auto add = [&](const QString& caption, QLineEdit* edit, QWidget* button) {
        row->addWidget(new QLabel(caption, parent));
        SizeForDate(edit);
        row->addWidget(edit);
        if (button) {
            KeepRoomWhenHidden(button);
            row->addWidget(button);
        }
    };
    add(fromCaption, from, fromButton);
    add(toCaption, to, toButton);
    return row;
}
