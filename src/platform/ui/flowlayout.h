#pragma once
// FlowLayout: a row of filters and buttons that wraps onto as many lines as the
// window's width needs, so nothing of a list window's top panel ends up beyond
// the screen's edge.
//
// A caption stays on the line of the field after it, and a ">>>" button on the
// line of the field before it. An item wider than a whole line (a nested row)
// gets the line's width and, when it can wrap itself, the height it needs there.
// Widgets hidden with retainSizeWhenHidden keep their room, so a ">>>" shown
// only while its field has the focus moves nothing.
#include <QLayout>
#include <QList>

class QHBoxLayout;
class QLineEdit;
class QWidget;

class FlowLayout : public QLayout {
    Q_OBJECT
public:
    explicit FlowLayout(QWidget* parent = nullptr);
    ~FlowLayout() override;

    // The QBoxLayout calls the windows use to place their own widgets.
    void insertWidget(int index, QWidget* w);
    void insertLayout(int index, QLayout* l);
    void addLayout(QLayout* l);
    // Gap between lines (default: the style's vertical layout spacing).
    void setLineSpacing(int s) { lineSpacing_ = s; }
    int lineSpacing() const;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

    // The lines the items fall on at `width` (index of the first item of each line).
    QList<int> lineStarts(int width) const;

private:
    int place(const QRect& rect, bool apply, QList<int>* starts = nullptr) const;
    int hSpacing() const;
    QList<QLayoutItem*> items_;
    int lineSpacing_ = -1;
};

// Widgets that keep their room while hidden (">>>" buttons shown with the focus).
void KeepRoomWhenHidden(QWidget* w);

// A date range ("费用日期从 [date] >>> 到 [date] >>>") as one item of a flow: it
// stays on one line, or moves to the next line as a whole. Its date fields
// show a whole date; a button may be null.
QHBoxLayout* DateRangeRow(QWidget* parent, const QString& fromCaption, QLineEdit* from, QWidget* fromButton,
                          const QString& toCaption, QLineEdit* to, QWidget* toButton);
