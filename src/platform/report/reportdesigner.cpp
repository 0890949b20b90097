/*
 * Lets the operator edit a report template on a drawn page and in a property panel. The dialog
 * owns the layout, the selection and the undo history; the canvas turns mouse and keys into calls
 * on the dialog and draws what the dialog holds. Finished edits go through changeLayout, which
 * works on a copy, records the old layout and refreshes both views, while mouse drags show interim
 * layouts and are recorded once on release. Items are addressed by band and index, so an edit that
 * removes or moves items must also mend the selection. load must succeed before the dialog is
 * shown.
 */
#include "reportdesigner.h"

#include "platform/ui/prompt.h"
#include "platform/ui/screenfit.h"
#include "platform/ui/seams.h"
#include "reportengine.h"
#include "reportpreview.h"
#include "reportrender.h"
#include "reporttemplate.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace report;
using namespace Qt::StringLiterals;

namespace {

constexpr double kGrid = 1.0;         // mm
constexpr double kLeftPad = 70;       // px left of the paper, for the band captions
constexpr double kTopPad = 16;        // px
constexpr double kHandle = 6;         // px, side of a resize handle
constexpr double kNewBandHeight = 60; // mm, the detail band of a new template

// One list for the whole process, so items copied in one designer can be pasted into another. It
// holds copies, which later edits of the originals do not change.
QList<Item>& clipboard() {
    static QList<Item> items;
    return items;
}

// These kinds are bound to a data column: the panel enables the field list for them, and addItem
// refuses them when the data has no fields.
bool usesField(ItemKind k) {
    return k == ItemKind::Field || k == ItemKind::Sum || k == ItemKind::Image;
}

bool isTextual(ItemKind k) {
    return k == ItemKind::Text || k == ItemKind::Field || k == ItemKind::Sum || k == ItemKind::Count;
}

QString kindCaption(ItemKind k) {
    switch (k) {
    case ItemKind::Text:
        return u"文本"_s;
    case ItemKind::Field:
        return u"数据字段"_s;
    case ItemKind::Sum:
        return u"合计"_s;
    case ItemKind::Count:
        return u"计数"_s;
    case ItemKind::Line:
        return u"线条"_s;
    case ItemKind::Box:
        return u"方框"_s;
    case ItemKind::Image:
        return u"图片"_s;
    }
    return {};
}

// What an item shows on the design page: its text, or its field in brackets.
QString designText(const Item& it) {
    QString value;
    switch (it.kind) {
    case ItemKind::Text:
        return it.text;
    case ItemKind::Field:
        value = u"["_s + it.field + u"]"_s;
        break;
    case ItemKind::Sum:
        value = u"[合计 "_s + it.field + u"]"_s;
        break;
    case ItemKind::Count:
        value = u"[计数]"_s;
        break;
    default:
        return {};
    }
    // For a sum over "Amount", the text "共 {value} 元" shows as "共 [合计 Amount] 元". A text without
    // {value} is shown as it is, without the field.
    return it.text.isEmpty() ? value : QString(it.text).replace(u"{value}"_s, value);
}

QDoubleSpinBox* mmBox(QWidget* parent, const char* name, double min, double max) {
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    s->setDecimals(1);
    s->setSingleStep(1);
    s->setSuffix(u" mm"_s);
    // Each keystroke reports a value, so the page follows the typing; changeLayout merges these
    // reports into one undo step.
    s->setKeyboardTracking(true);
    return s;
}

template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

namespace report {

QString bandCaption(BandKind k) {
    switch (k) {
    case BandKind::PageHeader:
        return u"页眉"_s;
    case BandKind::Title:
        return u"标题"_s;
    case BandKind::ColumnHeader:
        return u"栏头"_s;
    case BandKind::GroupHeader:
        return u"分组头"_s;
    case BandKind::GroupChild:
        return u"分组子带"_s;
    case BandKind::Detail:
        return u"明细"_s;
    case BandKind::GroupFooter:
        return u"分组尾"_s;
    case BandKind::Summary:
        return u"汇总"_s;
    case BandKind::PageFooter:
        return u"页脚"_s;
    }
    return {};
}

// False means the template could not be loaded and no dialog appeared. True says only that the
// designer was open, not that anything was saved.
bool designTemplate(const QString& path, const RowsData& data, QWidget* parent) {
    TReportDesigner dlg(path, data, parent);
    QString error;
    if (!dlg.load(&error)) {
        Prompt::ShowMessage(error);
        return false;
    }
    Modal::exec(&dlg);
    return true;
}

// ---------------------------------------------------------------- canvas

DesignCanvas::DesignCanvas(TReportDesigner* owner) : QWidget(owner), d_(owner) {
    setObjectName(u"DesignCanvas"_s);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events arrive only while a button is held, which is when a drag can
    // be under way.
    setMouseTracking(false);
    setAutoFillBackground(false);
}

// At zoom 1 and 96 dpi this is 96 / 25.4, about 3.78 pixels per millimetre.
double DesignCanvas::pxPerMm() const {
    return d_->zoom() * logicalDpiX() / 25.4;
}

// Page millimetres start at the paper's corner, not at the margins. At 3.78 px per mm, x = 10 mm
// lands at 70 + 37.8 = 107.8 px. toMm is the exact inverse and must change together with this.
QPointF DesignCanvas::toPixels(QPointF mm) const {
    return {kLeftPad + mm.x() * pxPerMm(), kTopPad + mm.y() * pxPerMm()};
}

QPointF DesignCanvas::toMm(QPointF px) const {
    return {(px.x() - kLeftPad) / pxPerMm(), (px.y() - kTopPad) / pxPerMm()};
}

// Adds up the heights of the shown bands above the wanted one, starting at the top margin. With a
// margin of 10 mm and bands of 20 and 30 mm, the second starts at 30. A band that is not shown
// gets the bottom of the last shown one.
double DesignCanvas::bandTop(int band) const {
    const Layout& L = d_->layout();
    const QList<const Band*> bands = L.bands();
    double top = L.margins.top;
    for (int b : d_->shownBands()) {
        if (b == band)
            return top;
        top += bands[b]->height;
    }
    return top;
}

// A band includes its top edge and excludes its bottom edge, so a point on a border belongs to the
// lower band. Points in the margins or below the last band give -1.
int DesignCanvas::bandAt(double yMm) const {
    const QList<const Band*> bands = d_->layout().bands();
    double top = d_->layout().margins.top;
    for (int b : d_->shownBands()) {
        if (yMm >= top && yMm < top + bands[b]->height)
            return b;
        top += bands[b]->height;
    }
    return -1;
}

// Converts the item's place within its band into page millimetres. Width and height may be
// negative, so the rectangle is normalised for hit tests and handles. A reference to no existing
// item gives an empty rectangle.
QRectF DesignCanvas::itemRect(const ItemRef& r) const {
    const Item* it = d_->item(r);
    if (!it)
        return {};
    return QRectF(d_->layout().margins.left + it->x, bandTop(r.band) + it->y, it->w, it->h).normalized();
}

ItemRef DesignCanvas::itemAt(QPointF px) const {
    const QList<const Band*> bands = d_->layout().bands();
    // Three pixels expressed in millimetres, so the tolerance looks the same at each zoom.
    const double slack = 3 / pxPerMm(); // thin rules stay clickable
    const QPointF mm = toMm(px);
    const QList<int> shown = d_->shownBands();
    // The topmost item: the last painted.
    for (auto b = shown.crbegin(); b != shown.crend(); ++b)
        for (int i = int(bands[*b]->items.size()) - 1; i >= 0; --i) {
            const ItemRef r{*b, i};
            if (itemRect(r).adjusted(-slack, -slack, slack, slack).contains(mm))
                return r;
        }
    return {};
}

// Handles are numbered clockwise from the top left corner: 0, 2, 4 and 6 are corners, 1, 3, 5 and
// 7 edge middles. mouseMoveEvent chooses the edges to move by these numbers.
QPointF DesignCanvas::handleCenter(const ItemRef& r, int handle) const {
    const QRectF m = itemRect(r);
    const QRectF p(toPixels(m.topLeft()), toPixels(m.bottomRight()));
    switch (handle) {
    case 0:
        return p.topLeft();
    case 1:
        return {p.center().x(), p.top()};
    case 2:
        return p.topRight();
    case 3:
        return {p.right(), p.center().y()};
    case 4:
        return p.bottomRight();
    case 5:
        return {p.center().x(), p.bottom()};
    case 6:
        return p.bottomLeft();
    default:
        return {p.left(), p.center().y()};
    }
}

QRectF DesignCanvas::handleRect(const ItemRef& r, int handle) const {
    const QPointF c = handleCenter(r, handle);
    return QRectF(c.x() - kHandle / 2, c.y() - kHandle / 2, kHandle, kHandle);
}

// Handles exist only while exactly one item is selected. Where they coincide, as both left corners
// of a flat line do, the lowest number wins.
int DesignCanvas::handleAt(QPointF px) const {
    if (d_->selection().size() != 1)
        return -1;
    const ItemRef r = d_->selection().first();
    for (int h = 0; h < 8; ++h)
        if (handleRect(r, h).adjusted(-1, -1, 1, 1).contains(px))
            return h;
    return -1;
}

// Needed whenever the zoom, paper, margins or band heights change, because the scroll area takes
// its range from the widget's size. A change inside the page needs only update().
void DesignCanvas::relayout() {
    resize(sizeHint());
    update();
}

QSize DesignCanvas::sizeHint() const {
    const Layout& L = d_->layout();
    const QSizeF page = L.pageSize();
    double bottom = L.margins.top;
    const QList<const Band*> bands = L.bands();
    for (int b : d_->shownBands())
        bottom += bands[b]->height;
    // Bands may add up to more than one page while designing; the canvas then grows past the paper
    // so that the lower ones stay reachable.
    const double h = std::max(page.height(), bottom + L.margins.bottom);
    return QSize(int(kLeftPad + page.width() * pxPerMm() + 20), int(kTopPad + h * pxPerMm() + 20));
}

void DesignCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const Layout& L = d_->layout();
    const double s = pxPerMm();
    p.fillRect(rect(), QColor(0xa0, 0xa0, 0xa0));
    const QSizeF page = L.pageSize();
    const QRectF paper(toPixels({0, 0}), QSizeF(page.width() * s, page.height() * s));
    p.fillRect(paper, Qt::white);
    // Margins
    p.setPen(QPen(QColor(0xc0, 0xc0, 0xc0), 1, Qt::DotLine));
    p.drawRect(QRectF(toPixels({L.margins.left, L.margins.top}),
                      toPixels({page.width() - L.margins.right, page.height() - L.margins.bottom})));
    // Bands
    const QList<const Band*> bands = L.bands();
    // A one-page document is put together from the design items, so that paintPage draws them from
    // the same kind of data as a laid-out page.
    Document doc;
    doc.pageSize = page;
    doc.fontFamily = L.fontFamily;
    doc.fontSize = L.fontSize;
    Page pg;
    QList<QRectF> pictures;
    for (int b : d_->shownBands()) {
        const double top = bandTop(b);
        const QRectF br(toPixels({L.margins.left, top}), QSizeF(L.contentWidth() * s, bands[b]->height * s));
        p.fillRect(br, b == d_->currentBand() ? QColor(0xe8, 0xf0, 0xff) : QColor(0xfa, 0xfa, 0xfa));
        p.setPen(QPen(QColor(0x60, 0x80, 0xc0), 1, Qt::DashLine));
        p.drawLine(br.bottomLeft(), br.bottomRight());
        p.setPen(QColor(0x20, 0x20, 0x60));
        p.drawText(QRectF(2, br.top(), kLeftPad - 6, 18), Qt::AlignRight | Qt::AlignVCenter,
                   bandCaption(bands[b]->kind));
        for (int i = 0; i < bands[b]->items.size(); ++i) {
            const Item& it = bands[b]->items[i];
            PageItem pi;
            // Field, sum and count items are passed on as plain text, since designText has already
            // put the bracketed field name in place of a value.
            pi.kind = isTextual(it.kind) ? ItemKind::Text : it.kind;
            pi.rect = QRectF(L.margins.left + it.x, top + it.y, it.w, it.h);
            pi.text = designText(it);
            pi.style = it.style;
            pi.pen = it.pen;
            pi.name = it.name;
            // The design page has no picture to show, so the frame is remembered and a labelled
            // placeholder is drawn over it afterwards.
            if (it.kind == ItemKind::Image)
                pictures << itemRect({b, i});
            pg.items << pi;
        }
    }
    // Items are drawn after the loop has filled the bands; drawn inside it, an item hanging over
    // into the next band would be covered by that band's background.
    paintPage(p, doc, pg, s, toPixels({0, 0}));
    for (const QRectF& m : pictures) {
        const QRectF r(toPixels(m.topLeft()), toPixels(m.bottomRight()));
        p.setPen(QPen(Qt::darkGray, 1, Qt::DashDotLine));
        p.drawRect(r);
        p.drawText(r, Qt::AlignCenter, u"图片"_s);
    }
    // Selection
    for (const ItemRef& r : d_->selection()) {
        const QRectF m = itemRect(r);
        const QRectF px(toPixels(m.topLeft()), toPixels(m.bottomRight()));
        // The current item has the darker frame: align and sameSize take it as their reference,
        // and the panel shows its values.
        p.setPen(QPen(r == d_->currentItem() ? QColor(0, 0x60, 0xff) : QColor(0x40, 0xa0, 0xff), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(px.adjusted(-1, -1, 1, 1));
    }
    if (d_->selection().size() == 1) {
        p.setPen(Qt::black);
        p.setBrush(QColor(0, 0x60, 0xff));
        for (int h = 0; h < 8; ++h)
            p.drawRect(handleRect(d_->selection().first(), h));
    }
    if (drag_ == Drag::Rubber) {
        p.setPen(QPen(QColor(0, 0x60, 0xff), 1, Qt::DashLine));
        p.setBrush(QColor(0, 0x60, 0xff, 0x20));
        p.drawRect(QRect(pressPx_, rubberEnd_).normalized());
    }
}

void DesignCanvas::mousePressEvent(QMouseEvent* e) {
    setFocus();
    if (e->button() != Qt::LeftButton)
        return;
    const QPointF pos = e->position();
    shift_ = e->modifiers() & Qt::ShiftModifier;
    pressMm_ = toMm(pos);
    pressPx_ = pos.toPoint();
    // Keeps the layout as it was at the press. Moves are calculated from this copy, and endDrag
    // uses it as the undo state.
    before_ = d_->layout();
    const int h = handleAt(pos);
    // Handles are tested before items because they stick out over the item's edge and may lie on a
    // neighbour. With Shift held the press goes on to the selection instead.
    if (h >= 0 && !shift_) {
        drag_ = Drag::Resize;
        handle_ = h;
        return;
    }
    const ItemRef hit = itemAt(pos);
    if (hit.valid()) {
        d_->setCurrentBand(hit.band);
        QList<ItemRef> sel = d_->selection();
        if (shift_) {
            if (sel.contains(hit))
                sel.removeAll(hit);
            else
                sel << hit;
            // When the item was toggled off, the empty reference makes select fall back to the
            // first item that remains.
            d_->select(sel, sel.contains(hit) ? hit : ItemRef{});
            drag_ = Drag::None;
            return;
        }
        // Pressing an item that is already selected keeps the whole group, so that the group can
        // be dragged together; another item replaces the selection.
        if (!sel.contains(hit))
            sel = {hit};
        d_->select(sel, hit);
        drag_ = Drag::Move;
        return;
    }
    const int band = bandAt(pressMm_.y());
    if (band >= 0)
        d_->setCurrentBand(band);
    if (!shift_)
        d_->select({});
    // A press on empty ground starts a rubber band. With Shift the earlier selection is kept and
    // added to on release.
    drag_ = Drag::Rubber;
    rubberEnd_ = pressPx_;
    update();
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* e) {
    const QPointF mm = toMm(e->position());
    switch (drag_) {
    case Drag::None:
        return;
    case Drag::Rubber:
        rubberEnd_ = e->position().toPoint();
        update();
        return;
    case Drag::Move: {
        const ItemRef anchor = d_->currentItem();
        // Starting from before_ each time keeps snapping errors from adding up over many move
        // events.
        Layout L = before_;
        const QList<Band*> bands = L.bands();
        const Item& a = bands[anchor.band]->items[anchor.index];
        // Only the anchor is snapped, and the others move by the same distance, which keeps their
        // spacing. With an anchor at 12.3 mm, a 4 mm drag and the 1 mm grid, 16.3 snaps to 16 and
        // dx is 3.7; an item at 20 goes to 23.7.
        const double dx = d_->snap(a.x + mm.x() - pressMm_.x()) - a.x;
        const double dy = d_->snap(a.y + mm.y() - pressMm_.y()) - a.y;
        for (const ItemRef& r : d_->selection()) {
            Item& it = bands[r.band]->items[r.index];
            it.x += dx;
            it.y += dy;
        }
        d_->dragTo(L);
        return;
    }
    case Drag::Resize: {
        const ItemRef r = d_->selection().first();
        Layout L = before_;
        Item& it = L.bands()[r.band]->items[r.index];
        QRectF q = QRectF(it.x, it.y, it.w, it.h).normalized();
        const double x = d_->snap(mm.x() - L.margins.left);
        const double y = d_->snap(mm.y() - bandTop(r.band));
        // Lines may shrink to zero in one direction to become horizontal or vertical; other items
        // keep at least one grid step.
        const double minSize = it.kind == ItemKind::Line ? 0 : kGrid;
        // A corner handle passes two of these four tests and so moves two edges: handle 0 moves
        // left and top, handle 4 right and bottom. Each edge stops minSize short of the opposite
        // one, so the item cannot turn inside out.
        if (handle_ == 0 || handle_ == 6 || handle_ == 7)
            q.setLeft(std::min(x, q.right() - minSize));
        if (handle_ >= 2 && handle_ <= 4)
            q.setRight(std::max(x, q.left() + minSize));
        if (handle_ <= 2)
            q.setTop(std::min(y, q.bottom() - minSize));
        if (handle_ >= 4 && handle_ <= 6)
            q.setBottom(std::max(y, q.top() + minSize));
        it.x = q.x();
        it.y = q.y();
        it.w = q.width();
        it.h = q.height();
        d_->dragTo(L);
        return;
    }
    }
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    // The drag state is cleared before the dialog is called, so the repaints that follow no longer
    // draw the rubber band.
    const Drag was = std::exchange(drag_, Drag::None);
    if (was == Drag::Move || was == Drag::Resize) {
        d_->endDrag(before_);
    } else if (was == Drag::Rubber) {
        rubberEnd_ = e->position().toPoint();
        const QRectF area(toMm(QRect(pressPx_, rubberEnd_).normalized().topLeft()),
                          toMm(QRect(pressPx_, rubberEnd_).normalized().bottomRight()));
        QList<ItemRef> sel = shift_ ? d_->selection() : QList<ItemRef>{};
        const QList<const Band*> bands = d_->layout().bands();
        // A click without movement gives an area of zero width and height and so adds nothing;
        // without Shift this leaves the selection empty.
        if (area.width() > 0 || area.height() > 0)
            for (int b : d_->shownBands())
                for (int i = 0; i < bands[b]->items.size(); ++i) {
                    const ItemRef r{b, i};
                    const QRectF m = itemRect(r);
                    // QRectF does not count a rectangle of zero width or height as intersecting,
                    // so horizontal and vertical lines are caught by their top left corner
                    // instead.
                    if (!sel.contains(r) && (area.intersects(m) || area.contains(m.topLeft())))
                        sel << r;
                }
        d_->select(sel, sel.isEmpty() ? ItemRef{} : sel.first());
        update();
    }
}

// Arrow keys move the selection by one grid step, or by 0.1 mm with the grid off; with Shift they
// change its size, right and down making it larger. Unused keys go to the base class.
void DesignCanvas::keyPressEvent(QKeyEvent* e) {
    const double step = d_->snapping() ? kGrid : 0.1;
    const bool resize = e->modifiers() & Qt::ShiftModifier;
    double dx = 0, dy = 0;
    switch (e->key()) {
    case Qt::Key_Left:
        dx = -step;
        break;
    case Qt::Key_Right:
        dx = step;
        break;
    case Qt::Key_Up:
        dy = -step;
        break;
    case Qt::Key_Down:
        dy = step;
        break;
    case Qt::Key_Delete:
        d_->deleteSelection();
        return;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    if (resize)
        d_->resizeSelection(dx, dy);
    else
        d_->moveSelection(dx, dy);
}

void DesignCanvas::wheelEvent(QWheelEvent* e) {
    // An ignored wheel event goes on to the parent, so that plain wheel turns scroll the page;
    // only Ctrl changes the zoom.
    if (!(e->modifiers() & Qt::ControlModifier)) {
        e->ignore();
        return;
    }
    d_->zoomStep(e->angleDelta().y() > 0 ? 1 : -1);
    e->accept();
}

} // namespace report

// ---------------------------------------------------------------- designer

TReportDesigner::TReportDesigner(const QString& path, const RowsData& data, QWidget* parent)
    : QDialog(parent), path_(path), data_(data) {
    // The order of construction matters here: the canvas must exist before something can call
    // setZoom or refresh, and buildPanel reads the field names from data_. The layout itself stays
    // empty until load.
    setObjectName(u"TReportDesigner"_s);
    setWindowTitle(u"报表设计"_s);
    setSizeGripEnabled(true);
    ResizeWithinScreen(this, QSize(1150, 780));
    auto* top = new QVBoxLayout(this);
    auto* bar = named(new QToolBar(this), "ToolBar");
    top->addWidget(bar);

    QAction* saveAction = action("actSave", u"保存"_s, [this] { save(); });
    saveAction->setShortcut(QKeySequence::Save);
    bar->addAction(saveAction);
    bar->addAction(action("actPreview", u"预览"_s, [this] { preview(); }));
    bar->addSeparator();
    actUndo_ = action("actUndo", u"撤销"_s, [this] { undo(); });
    actUndo_->setShortcut(QKeySequence::Undo);
    actRedo_ = action("actRedo", u"重做"_s, [this] { redo(); });
    actRedo_->setShortcut(QKeySequence::Redo);
    bar->addAction(actUndo_);
    bar->addAction(actRedo_);
    QAction* a = action("actCopy", u"复制"_s, [this] { copy(); });
    a->setShortcut(QKeySequence::Copy);
    bar->addAction(a);
    a = action("actPaste", u"粘贴"_s, [this] { paste(); });
    a->setShortcut(QKeySequence::Paste);
    bar->addAction(a);
    bar->addAction(action("actDelete", u"删除"_s, [this] { deleteSelection(); }));
    bar->addSeparator();
    bar->addAction(action("actAddText", u"文本"_s, [this] { addItem(ItemKind::Text); }));
    bar->addAction(action("actAddField", u"字段"_s, [this] { addItem(ItemKind::Field); }));
    bar->addAction(action("actAddLine", u"线条"_s, [this] { addItem(ItemKind::Line); }));
    bar->addAction(action("actAddBox", u"方框"_s, [this] { addItem(ItemKind::Box); }));
    bar->addAction(action("actAddImage", u"图片"_s, [this] { addItem(ItemKind::Image); }));
    bar->addSeparator();
    bar->addAction(action("actAlignLeft", u"左对齐"_s, [this] { align(Align::Left); }));
    bar->addAction(action("actAlignRight", u"右对齐"_s, [this] { align(Align::Right); }));
    bar->addAction(action("actAlignTop", u"顶对齐"_s, [this] { align(Align::Top); }));
    bar->addAction(action("actAlignBottom", u"底对齐"_s, [this] { align(Align::Bottom); }));
    bar->addAction(action("actAlignHCenter", u"水平居中"_s, [this] { align(Align::HCenter); }));
    bar->addAction(action("actAlignVCenter", u"垂直居中"_s, [this] { align(Align::VCenter); }));
    bar->addAction(action("actSameWidth", u"同宽"_s, [this] { sameSize(true, false); }));
    bar->addAction(action("actSameHeight", u"同高"_s, [this] { sameSize(false, true); }));
    bar->addAction(action("actSameSize", u"同大小"_s, [this] { sameSize(true, true); }));
    bar->addSeparator();
    cbZoom_ = named(new QComboBox(bar), "cbZoom");
    for (int z : {50, 75, 100, 125, 150, 200, 300})
        cbZoom_->addItem(QString::number(z) + u"%"_s, z / 100.0);
    // Index 2 is 100%. It is chosen before the signal is connected, because setZoom uses the
    // canvas, which is created further down.
    cbZoom_->setCurrentIndex(2);
    connect(cbZoom_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!updating_ && i >= 0)
            setZoom(cbZoom_->itemData(i).toDouble());
    });
    bar->addWidget(cbZoom_);
    chkSnap_ = named(new QCheckBox(u"对齐网格"_s, bar), "chkSnap");
    chkSnap_->setChecked(true);
    bar->addWidget(chkSnap_);
    bar->addAction(action("actClose", u"关闭"_s, [this] { close(); }));

    auto* split = new QSplitter(this);
    scroll_ = named(new QScrollArea(split), "PageView");
    scroll_->setBackgroundRole(QPalette::Dark);
    canvas_ = new DesignCanvas(this);
    // The scroll area is not told to resize its widget, so the canvas keeps the size that relayout
    // gives it.
    scroll_->setWidget(canvas_);
    auto* panel = new QScrollArea(split);
    panel->setWidgetResizable(true);
    auto* inner = new QWidget(panel);
    buildPanel(inner);
    panel->setWidget(inner);
    split->addWidget(scroll_);
    split->addWidget(panel);
    split->setStretchFactor(0, 1);
    split->setSizes({820, 330});
    top->addWidget(split, 1);
    status_ = named(new QLabel(this), "lblStatus");
    top->addWidget(status_);
}

// The action is added to the dialog as well as, by the caller, to the toolbar, so its shortcut
// works wherever the focus is inside the window. The slot runs with the dialog as context and is
// disconnected with it.
QAction* TReportDesigner::action(const char* name, const QString& text, const std::function<void()>& slot) {
    auto* a = new QAction(text, this);
    a->setObjectName(QLatin1String(name));
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, slot);
    addAction(a);
    return a;
}

// Builds the widgets first and connects them at the end, so that filling the lists does not count
// as an edit. Item properties go through applyItem, band and page properties through applyPage.
// Position, size, name, text, variable, field and pen width act on the current item only; format
// and style settings act on the whole selection. refreshPanel is the counterpart that fills the
// same widgets from the layout, so a new property needs a line in both.
void TReportDesigner::buildPanel(QWidget* panel) {
    auto* v = new QVBoxLayout(panel);

    gbItem_ = named(new QGroupBox(u"对象"_s, panel), "gbItem");
    auto* f = new QFormLayout(gbItem_);
    lblKind_ = named(new QLabel(gbItem_), "lblKind");
    f->addRow(u"类型"_s, lblKind_);
    edName_ = named(new QLineEdit(gbItem_), "edName");
    f->addRow(u"名称"_s, edName_);
    // The ranges include negative values because an item may extend to the left of or above its x
    // and y; itemRect normalises such sizes.
    sbX_ = mmBox(gbItem_, "sbX", -1000, 1000);
    sbY_ = mmBox(gbItem_, "sbY", -1000, 1000);
    sbW_ = mmBox(gbItem_, "sbW", -1000, 1000);
    sbH_ = mmBox(gbItem_, "sbH", -1000, 1000);
    f->addRow(u"左 (X)"_s, sbX_);
    f->addRow(u"上 (Y)"_s, sbY_);
    f->addRow(u"宽"_s, sbW_);
    f->addRow(u"高"_s, sbH_);
    cbField_ = named(new QComboBox(gbItem_), "cbField");
    cbField_->addItems(data_.fieldNames());
    f->addRow(u"数据字段"_s, cbField_);
    edVar_ = named(new QLineEdit(gbItem_), "edVar");
    f->addRow(u"图片变量"_s, edVar_);
    cbFormat_ = named(new QComboBox(gbItem_), "cbFormat");
    cbFormat_->setEditable(true);
    cbFormat_->addItems({QString(), u"yyyy-MM-dd"_s, u"yyyy-MM-dd HH:mm"_s, u"yyyy-MM-dd HH:mm:ss"_s, u"yyyy年M月d日"_s,
                         u"0"_s, u"0.00"_s, u"#,##0.00"_s});
    f->addRow(u"显示格式"_s, cbFormat_);
    edText_ = named(new QLineEdit(gbItem_), "edText");
    edText_->setToolTip(u"数据字段的文本中 {value} 代表字段的值；{page} 页码，{pages} 总页数，{date} 打印日期"_s);
    f->addRow(u"文本"_s, edText_);
    cbFont_ = named(new QComboBox(gbItem_), "cbFont");
    cbFont_->setEditable(true);
    cbFont_->addItem(QString());
    cbFont_->addItems(QFontDatabase::families());
    f->addRow(u"字体"_s, cbFont_);
    sbSize_ = named(new QDoubleSpinBox(gbItem_), "sbSize");
    sbSize_->setRange(0, 200);
    sbSize_->setDecimals(1);
    // Shown in place of the minimum, so a size of 0 reads as the report's own font size.
    sbSize_->setSpecialValueText(u"报表字号"_s);
    f->addRow(u"字号"_s, sbSize_);
    auto* styles = new QHBoxLayout;
    chkBold_ = named(new QCheckBox(u"粗体"_s, gbItem_), "chkBold");
    chkItalic_ = named(new QCheckBox(u"斜体"_s, gbItem_), "chkItalic");
    chkWrap_ = named(new QCheckBox(u"折行"_s, gbItem_), "chkWrap");
    styles->addWidget(chkBold_);
    styles->addWidget(chkItalic_);
    styles->addWidget(chkWrap_);
    f->addRow(u"字形"_s, styles);
    cbAlign_ = named(new QComboBox(gbItem_), "cbAlign");
    // The entry's index is cast to HAlign and back, so the order here must match the enumeration.
    cbAlign_->addItems({u"左对齐"_s, u"居中"_s, u"右对齐"_s});
    f->addRow(u"对齐"_s, cbAlign_);
    auto* frame = new QHBoxLayout;
    // The order left, top, right, bottom matches the letters "LTRB" used to read and write the
    // frame string.
    const char* frameNames[4] = {"chkFrameL", "chkFrameT", "chkFrameR", "chkFrameB"};
    const QString frameText[4] = {u"左"_s, u"上"_s, u"右"_s, u"下"_s};
    for (int i = 0; i < 4; ++i) {
        chkFrame_[i] = named(new QCheckBox(frameText[i], gbItem_), frameNames[i]);
        frame->addWidget(chkFrame_[i]);
    }
    f->addRow(u"边框"_s, frame);
    sbPen_ = mmBox(gbItem_, "sbPen", 0, 10);
    sbPen_->setDecimals(2);
    sbPen_->setSingleStep(0.1);
    f->addRow(u"线宽"_s, sbPen_);
    v->addWidget(gbItem_);

    gbBand_ = named(new QGroupBox(u"报表带"_s, panel), "gbBand");
    auto* fb = new QFormLayout(gbBand_);
    lblBand_ = named(new QLabel(gbBand_), "lblBand");
    fb->addRow(u"报表带"_s, lblBand_);
    sbBandHeight_ = mmBox(gbBand_, "sbBandHeight", 0, 2000);
    fb->addRow(u"高度"_s, sbBandHeight_);
    v->addWidget(gbBand_);

    auto* gbPage = named(new QGroupBox(u"页面"_s, panel), "gbPage");
    auto* fp = new QFormLayout(gbPage);
    cbPaper_ = named(new QComboBox(gbPage), "cbPaper");
    cbPaper_->addItems({u"A4"_s, u"A3"_s});
    fp->addRow(u"纸张"_s, cbPaper_);
    cbOrientation_ = named(new QComboBox(gbPage), "cbOrientation");
    cbOrientation_->addItems({u"纵向"_s, u"横向"_s});
    fp->addRow(u"方向"_s, cbOrientation_);
    const char* marginNames[4] = {"sbMarginTop", "sbMarginBottom", "sbMarginLeft", "sbMarginRight"};
    const QString marginText[4] = {u"上边距"_s, u"下边距"_s, u"左边距"_s, u"右边距"_s};
    for (int i = 0; i < 4; ++i) {
        sbMargin_[i] = mmBox(gbPage, marginNames[i], 0, 200);
        fp->addRow(marginText[i], sbMargin_[i]);
    }
    v->addWidget(gbPage);
    v->addStretch(1);

    // Every widget writes its property through one undoable edit.
    auto number = [this](QDoubleSpinBox* s, const QString& key, double Item::*member) {
        connect(s, &QDoubleSpinBox::valueChanged, this, [this, key, member](double v) {
            applyItem(
                key, [v, member](Item& it) { it.*member = v; }, false);
        });
    };
    number(sbX_, u"x"_s, &Item::x);
    number(sbY_, u"y"_s, &Item::y);
    number(sbW_, u"w"_s, &Item::w);
    number(sbH_, u"h"_s, &Item::h);
    number(sbPen_, u"pen"_s, &Item::pen);
    connect(edName_, &QLineEdit::textChanged, this, [this](const QString& t) {
        applyItem(
            u"name"_s, [t](Item& it) { it.name = t; }, false);
    });
    connect(edText_, &QLineEdit::textChanged, this, [this](const QString& t) {
        applyItem(
            u"text"_s, [t](Item& it) { it.text = t; }, false);
    });
    connect(edVar_, &QLineEdit::textChanged, this, [this](const QString& t) {
        applyItem(
            u"var"_s, [t](Item& it) { it.variable = t; }, false);
    });
    connect(cbField_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        applyItem(
            u"field"_s,
            [t](Item& it) {
                // Clearing the list's choice reports an empty text, which must not wipe the
                // binding; kinds without a field are left alone too.
                if (usesField(it.kind) && !t.isEmpty())
                    it.field = t;
            },
            false);
    });
    connect(cbFormat_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        applyItem(
            u"format"_s, [t](Item& it) { it.format = t; }, true);
    });
    connect(cbFont_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        applyItem(
            u"font"_s, [t](Item& it) { it.style.family = t; }, true);
    });
    connect(sbSize_, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        applyItem(
            u"size"_s, [v](Item& it) { it.style.size = v; }, true);
    });
    auto flag = [this](QCheckBox* c, const QString& key, bool Style::*member) {
        connect(c, &QCheckBox::toggled, this, [this, key, member](bool on) {
            applyItem(
                key, [on, member](Item& it) { it.style.*member = on; }, true);
        });
    };
    flag(chkBold_, u"bold"_s, &Style::bold);
    flag(chkItalic_, u"italic"_s, &Style::italic);
    flag(chkWrap_, u"wrap"_s, &Style::wrap);
    connect(cbAlign_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            applyItem(
                u"align"_s, [i](Item& it) { it.style.align = HAlign(i); }, true);
    });
    for (int i = 0; i < 4; ++i)
        connect(chkFrame_[i], &QCheckBox::toggled, this, [this](bool) {
            // The string is rebuilt from all four boxes at each toggle: left and bottom ticked
            // give "LB". With several items selected, each receives this whole string, whatever
            // its frame was before.
            QString sides;
            for (int j = 0; j < 4; ++j)
                if (chkFrame_[j]->isChecked())
                    sides += QLatin1Char("LTRB"[j]);
            applyItem(
                u"frame"_s, [sides](Item& it) { it.style.frame = sides; }, true);
        });
    connect(sbBandHeight_, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        const int b = currentBand_;
        // The band number is part of the key, so changing the height of one band and then of
        // another makes two undo steps.
        applyPage(u"band%1"_s.arg(b), [b, v](Layout& L) {
            if (b >= 0 && b < L.bands().size())
                L.bands()[b]->height = v;
        });
    });
    connect(cbPaper_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            applyPage(u"paper"_s, [i](Layout& L) { L.paper = i == 1 ? Paper::A3 : Paper::A4; });
    });
    connect(cbOrientation_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            applyPage(u"orientation"_s,
                      [i](Layout& L) { L.orientation = i == 1 ? Orientation::Landscape : Orientation::Portrait; });
    });
    // Same order as marginNames above and as the four sbMargin_ lines in refreshPanel.
    double Margins::*const margins[4] = {&Margins::top, &Margins::bottom, &Margins::left, &Margins::right};
    for (int i = 0; i < 4; ++i) {
        double Margins::*m = margins[i];
        connect(sbMargin_[i], &QDoubleSpinBox::valueChanged, this,
                [this, i, m](double v) { applyPage(u"margin%1"_s.arg(i), [m, v](Layout& L) { L.margins.*m = v; }); });
    }
}

namespace {
// The template file's bytes now; nothing when there is no file.
std::optional<QByteArray> bytesOnDisk(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}
} // namespace

// Fills the designer from the template file or, where there is none, with a new layout. The
// designer's state is assigned only after parsing has succeeded, so a failed load leaves it
// untouched and returns the reason in *error.
bool TReportDesigner::load(QString* error) {
    // Taken before the template is read: a file replaced while it is read is
    // taken as changed elsewhere, so the save asks before replacing it.
    const std::optional<QByteArray> onDisk = bytesOnDisk(path_);
    Layout L;
    if (!QFileInfo::exists(path_)) {
        // A new template: an empty page of the default paper with a detail band to place items on.
        L.name = QFileInfo(path_).completeBaseName();
        L.detail.height = kNewBandHeight;
    } else {
        try {
            L = loadTemplate(path_);
        } catch (const ReportError& e) {
            if (error)
                *error = e.message() + u"\n模板文件没有改动。"_s;
            return false;
        }
    }
    // Equal copies mark the layout as unmodified; save later moves saved_ forward in the same way.
    layout_ = saved_ = L;
    opened_ = onDisk;
    canvas_->setFocus();
    undo_.clear();
    redo_.clear();
    selection_.clear();
    current_ = {};
    const QList<int> shown = shownBands();
    const QList<const Band*> bands = std::as_const(layout_).bands();
    currentBand_ = -1;
    // The detail band is preferred as the place for new items; without a shown one, the first
    // shown band is taken.
    for (int b : shown)
        if (bands[b]->kind == BandKind::Detail)
            currentBand_ = b;
    if (currentBand_ < 0 && !shown.isEmpty())
        currentBand_ = shown.first();
    refresh();
    return true;
}

// Returns indexes into bands(), in page order. The current band is included even when it is not
// present, so that it can be given a height or items. Because of this, changing currentBand_ can
// shift the bands below it on the canvas.
QList<int> TReportDesigner::shownBands() const {
    QList<int> out;
    const QList<const Band*> bands = std::as_const(layout_).bands();
    for (int i = 0; i < bands.size(); ++i)
        if (bands[i]->present() || i == currentBand_)
            out << i;
    return out;
}

// The pointer leads into layout_ and is valid only until the layout is next changed. References
// out of range give null, which callers use to detect an empty or outdated selection.
const Item* TReportDesigner::item(const ItemRef& r) const {
    const QList<const Band*> bands = std::as_const(layout_).bands();
    if (r.band < 0 || r.band >= bands.size() || r.index < 0 || r.index >= bands[r.band]->items.size())
        return nullptr;
    return &bands[r.band]->items[r.index];
}

// The writable counterpart of item(), for the copy that an edit function is given rather than for
// layout_.
Item* TReportDesigner::itemIn(Layout& l, const ItemRef& r) const {
    const QList<Band*> bands = l.bands();
    if (r.band < 0 || r.band >= bands.size() || r.index < 0 || r.index >= bands[r.band]->items.size())
        return nullptr;
    return &bands[r.band]->items[r.index];
}

// Sets the selection and keeps its rules: each reference exists and appears once, and the current
// item is one of the selected or none. If the wanted current item is not selected, the first one
// takes its place. The current band follows the current item and stays as it was when nothing is
// selected.
void TReportDesigner::select(const QList<ItemRef>& refs, ItemRef current) {
    selection_.clear();
    for (const ItemRef& r : refs)
        if (item(r) && !selection_.contains(r))
            selection_ << r;
    current_ = selection_.contains(current) ? current : (selection_.isEmpty() ? ItemRef{} : selection_.first());
    if (current_.valid())
        currentBand_ = current_.band;
    refreshPanel();
    canvas_->update();
}

void TReportDesigner::setCurrentBand(int band) {
    if (band == currentBand_)
        return;
    currentBand_ = band;
    refreshPanel();
    canvas_->update();
}

// After an undo, redo or edit the layout may hold fewer items. References are places, not
// identities, so one is kept if its place still exists, even if another item now stands there;
// edits that shift items correct the selection themselves.
void TReportDesigner::clampSelection() {
    QList<ItemRef> keep;
    for (const ItemRef& r : selection_)
        if (item(r))
            keep << r;
    selection_ = keep;
    if (!item(current_))
        current_ = selection_.isEmpty() ? ItemRef{} : selection_.first();
    if (currentBand_ >= layout_.bands().size())
        currentBand_ = -1;
}

bool TReportDesigner::snapping() const {
    return chkSnap_->isChecked();
}

double TReportDesigner::snap(double mm) const {
    const double step = snapping() ? kGrid : 0.1;
    // With the grid on, 12.34 becomes 12; with it off, values still round to 0.1 mm and give 12.3.
    return std::round(mm / step) * step;
}

// The common path for edits other than mouse drags. The edit runs on a copy; if nothing changed,
// the history and the redo list stay as they are. A non-empty mergeKey equal to that of the
// previous edit adds no new undo state: typing 25 into a box sends 2 and then 25, and one undo
// returns to the value before both. An empty key always makes a step of its own.
void TReportDesigner::changeLayout(const std::function<void(Layout&)>& edit, const QString& mergeKey) {
    Layout next = layout_;
    edit(next);
    if (next == layout_)
        return;
    if (mergeKey.isEmpty() || mergeKey != lastMerge_ || undo_.isEmpty())
        pushUndo(layout_);
    lastMerge_ = mergeKey;
    // The undone states belong to a course that this edit has left, so they can no longer be
    // redone.
    redo_.clear();
    layout_ = std::move(next);
    // Must come before refresh, which reads the items the selection refers to.
    clampSelection();
    refresh();
}

void TReportDesigner::pushUndo(const Layout& before) {
    constexpr int kUndoSteps = 500;
    undo_ << before;
    // The oldest state is dropped, so the history kept here is limited to the last 500 steps.
    if (undo_.size() > kUndoSteps)
        undo_.removeFirst();
}

// Shows an interim state of a drag without touching the history. The scroll range is left alone
// until endDrag refreshes everything.
void TReportDesigner::dragTo(const Layout& l) {
    layout_ = l;
    canvas_->update();
    refreshPanel();
}

void TReportDesigner::endDrag(const Layout& before) {
    // A press and release without movement ends here and leaves no undo step.
    if (layout_ == before)
        return;
    // Done before the undo state is pushed and without one of its own, so the drag and the change
    // of band are undone together.
    moveAcrossBands();
    pushUndo(before);
    lastMerge_.clear();
    redo_.clear();
    refresh();
}

// An item dropped with its top edge in another band belongs to that band from now on.
void TReportDesigner::moveAcrossBands() {
    const QList<Band*> bands = layout_.bands();
    struct Move {
        ItemRef from;
        int to;
        double y;
    };
    QList<Move> moves;
    for (const ItemRef& r : selection_) {
        const Item& it = bands[r.band]->items[r.index];
        // The upper edge in page millimetres; for an item with negative height that is y + h.
        const double top = canvas_->bandTop(r.band) + std::min(it.y, it.y + it.h);
        if (top >= canvas_->bandTop(r.band) && top < canvas_->bandTop(r.band) + bands[r.band]->height)
            continue;
        const int to = canvas_->bandAt(top);
        // Dropped outside the bands, the item stays with its old one. Otherwise y is adjusted so
        // that it does not move on the page: with band tops at 10 and 30 mm, y = 25 in the first
        // lies at 35, and 25 - (30 - 10) = 5 in the second lies at 35 too.
        if (to >= 0 && to != r.band)
            moves << Move{r, to, it.y - (canvas_->bandTop(to) - canvas_->bandTop(r.band))};
    }
    if (moves.isEmpty())
        return;
    // Remove from the back so that the other places stay valid, then append.
    std::sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) { return a.from.index > b.from.index; });
    QList<ItemRef> moved;
    QList<Item> taken;
    for (const Move& m : moves) {
        Item it = bands[m.from.band]->items.takeAt(m.from.index);
        it.y = m.y;
        taken << it;
    }
    // Appending waits until all items have been taken out, because a later removal from a target
    // band would make the indexes recorded here wrong.
    for (qsizetype i = 0; i < moves.size(); ++i) {
        bands[moves[i].to]->items << taken[i];
        moved << ItemRef{moves[i].to, int(bands[moves[i].to]->items.size()) - 1};
    }
    // The items that stayed keep their place relative to what was removed before them.
    QList<ItemRef> sel;
    for (const ItemRef& r : selection_) {
        bool gone = false;
        // Counts the removed items that stood before this one in its band: when item 1 leaves,
        // item 3 is found at index 2.
        int shift = 0;
        for (const Move& m : moves) {
            if (m.from == r)
                gone = true;
            else if (m.from.band == r.band && m.from.index < r.index)
                ++shift;
        }
        if (!gone)
            sel << ItemRef{r.band, r.index - shift};
    }
    sel << moved;
    selection_ = sel;
    // The moved items were added last, so the current item is one that has just changed its band.
    current_ = selection_.isEmpty() ? ItemRef{} : selection_.last();
    currentBand_ = current_.band;
}

// The full update after a finished change: canvas size, panel, and the state of the actions and
// title. Changes of selection use only refreshPanel and a repaint.
void TReportDesigner::refresh() {
    canvas_->relayout();
    refreshPanel();
    updateActions();
}

void TReportDesigner::updateActions() {
    actUndo_->setEnabled(canUndo());
    actRedo_->setEnabled(canRedo());
    const QString name = QFileInfo(path_).fileName();
    setWindowTitle(u"报表设计 - "_s + name + (isModified() ? u" *"_s : QString()));
    status_->setText(path_ + (isModified() ? u"（已修改，未保存）"_s : QString()));
}

namespace {
// Only a different value is put back: a field being typed in keeps its cursor.
void putText(QLineEdit* e, const QString& t) {
    if (e->text() != t)
        e->setText(t);
}
void putText(QComboBox* c, const QString& t) {
    if (c->currentText() != t)
        c->setCurrentText(t);
}
} // namespace

void TReportDesigner::refreshPanel() {
    // Setting the widgets fires their change signals. While this flag is on, applyItem and
    // applyPage ignore them; otherwise showing an item would edit it, for instance by writing back
    // a position rounded to the spin box's one decimal.
    updating_ = true;
    const Item* it = item(current_);
    gbItem_->setEnabled(it != nullptr);
    // A default item stands in when nothing is selected, so that the widgets show neutral values
    // instead of those of the last item.
    const Item empty;
    const Item& i = it ? *it : empty;
    lblKind_->setText(it ? kindCaption(i.kind) : QString());
    putText(edName_, i.name);
    sbX_->setValue(i.x);
    sbY_->setValue(i.y);
    sbW_->setValue(i.w);
    sbH_->setValue(i.h);
    cbField_->setEnabled(usesField(i.kind));
    if (!i.field.isEmpty() && cbField_->findText(i.field) < 0)
        cbField_->addItem(i.field); // a field the data lacks stays visible (the preview names it)
    cbField_->setCurrentIndex(i.field.isEmpty() ? -1 : cbField_->findText(i.field));
    edVar_->setEnabled(i.kind == ItemKind::Image);
    putText(edVar_, i.variable);
    putText(cbFormat_, i.format);
    edText_->setEnabled(isTextual(i.kind));
    putText(edText_, i.text);
    putText(cbFont_, i.style.family);
    sbSize_->setValue(i.style.size);
    chkBold_->setChecked(i.style.bold);
    chkItalic_->setChecked(i.style.italic);
    chkWrap_->setChecked(i.style.wrap);
    cbAlign_->setCurrentIndex(int(i.style.align));
    for (int k = 0; k < 4; ++k)
        chkFrame_[k]->setChecked(i.style.frame.contains(QLatin1Char("LTRB"[k])));
    sbPen_->setValue(i.pen);

    const QList<const Band*> bands = std::as_const(layout_).bands();
    const bool band = currentBand_ >= 0 && currentBand_ < bands.size();
    gbBand_->setEnabled(band);
    lblBand_->setText(band ? bandCaption(bands[currentBand_]->kind) : QString());
    sbBandHeight_->setValue(band ? bands[currentBand_]->height : 0);

    cbPaper_->setCurrentIndex(layout_.paper == Paper::A3 ? 1 : 0);
    cbOrientation_->setCurrentIndex(layout_.orientation == Orientation::Landscape ? 1 : 0);
    sbMargin_[0]->setValue(layout_.margins.top);
    sbMargin_[1]->setValue(layout_.margins.bottom);
    sbMargin_[2]->setValue(layout_.margins.left);
    sbMargin_[3]->setValue(layout_.margins.right);
    updating_ = false;
}

// Applies one property change from the panel to the current item or to the whole selection.
// Signals raised by refreshPanel are ignored, as is input without a current item.
void TReportDesigner::applyItem(const QString& key, const std::function<void(Item&)>& edit, bool allSelected) {
    if (updating_ || !current_.valid())
        return;
    const QList<ItemRef> targets = allSelected ? selection_ : QList<ItemRef>{current_};
    QString merge = key;
    // The targets become part of the merge key, for example "x@5/0" for the first item of band 5,
    // so the same property changed on another item starts a new undo step.
    for (const ItemRef& r : targets)
        merge += u"@%1/%2"_s.arg(r.band).arg(r.index);
    changeLayout(
        [&](Layout& L) {
            for (const ItemRef& r : targets)
                if (Item* it = itemIn(L, r))
                    edit(*it);
        },
        merge);
}

void TReportDesigner::applyPage(const QString& key, const std::function<void(Layout&)>& edit) {
    if (updating_)
        return;
    changeLayout(edit, key);
}

// Moves the present layout to the redo list and takes the last recorded one; redo does the
// reverse.
void TReportDesigner::undo() {
    if (undo_.isEmpty())
        return;
    redo_ << layout_;
    layout_ = undo_.takeLast();
    // Forgets the last key, so that an edit of the same property after an undo records its own
    // step instead of merging.
    lastMerge_.clear();
    clampSelection();
    refresh();
}

void TReportDesigner::redo() {
    if (redo_.isEmpty())
        return;
    undo_ << layout_;
    layout_ = redo_.takeLast();
    lastMerge_.clear();
    clampSelection();
    refresh();
}

void TReportDesigner::copy() {
    QList<Item> items;
    for (const ItemRef& r : selection_)
        items << *item(r);
    // With nothing selected, the earlier clipboard contents are kept.
    if (!items.isEmpty())
        clipboard() = items;
}

void TReportDesigner::paste() {
    if (clipboard().isEmpty())
        return;
    int band = currentBand_;
    // Without a current band the items go to the detail band. Its index is found by address, so
    // the list searched must come from layout_ itself.
    if (band < 0 || band >= layout_.bands().size())
        band = int(layout_.bands().indexOf(&layout_.detail));
    // A copy of the shared list, so this paste works on its own items.
    const QList<Item> items = clipboard();
    QList<ItemRef> pasted;
    changeLayout([&](Layout& L) {
        Band* b = L.bands()[band];
        for (Item it : items) {
            // Beside the original, and nameless: a name belongs to one item.
            it.x += 2 * kGrid;
            it.y += 2 * kGrid;
            it.name.clear();
            it.comments.clear();
            b->items << it;
            pasted << ItemRef{band, int(b->items.size()) - 1};
        }
    });
    // The references were collected while editing the copy; they are valid now because that copy
    // has become layout_.
    select(pasted);
}

void TReportDesigner::deleteSelection() {
    if (selection_.isEmpty())
        return;
    QList<ItemRef> doomed = selection_;
    // Within a band the highest index goes first. With items 1 and 3 selected, removing 1 first
    // would move 3 to place 2, and the next removal would hit the wrong item.
    std::sort(doomed.begin(), doomed.end(), [](const ItemRef& a, const ItemRef& b) {
        return a.band != b.band ? a.band < b.band : a.index > b.index;
    });
    // Cleared before the edit because clampSelection checks only whether a place exists; kept
    // references could end up on the items that move up.
    selection_.clear();
    current_ = {};
    changeLayout([&](Layout& L) {
        for (const ItemRef& r : doomed)
            L.bands()[r.band]->items.removeAt(r.index);
    });
    refreshPanel();
}

void TReportDesigner::addItem(ItemKind kind) {
    // The kinds bound to a field take the first field name below, which needs a list that is not
    // empty.
    if (usesField(kind) && data_.fieldNames().isEmpty()) {
        Prompt::ShowMessage(u"没有可以绑定的数据字段！"_s);
        return;
    }
    int band = currentBand_;
    if (band < 0 || band >= layout_.bands().size())
        band = int(layout_.bands().indexOf(&layout_.detail));
    Item it;
    it.kind = kind;
    switch (kind) {
    case ItemKind::Line:
        it.w = 40;
        break;
    case ItemKind::Box:
        it.w = 30;
        it.h = 15;
        break;
    case ItemKind::Image:
        it.w = it.h = 20;
        it.field = data_.fieldNames().first();
        break;
    case ItemKind::Field:
    case ItemKind::Sum:
        it.w = 40;
        it.h = 6;
        it.field = data_.fieldNames().first();
        break;
    default:
        it.w = 30;
        it.h = 6;
        it.text = u"文本"_s;
        break;
    }
    ItemRef added;
    changeLayout([&](Layout& L) {
        Band* b = L.bands()[band];
        // A band of zero height is opened far enough for the new item: 15 mm for a box, and at
        // least 10 mm for lower items such as a text of 6 mm.
        if (b->height <= 0)
            b->height = std::max(it.h, 10.0);
        b->items << it;
        added = ItemRef{band, int(b->items.size()) - 1};
    });
    select({added}, added);
}

// Aligns the selected items to the current one, which keeps its place. It needs at least two
// selected items; the whole alignment is one undo step.
void TReportDesigner::align(Align a) {
    const Item* ref = item(current_);
    if (!ref || selection_.size() < 2)
        return;
    // A copy of the reference item, so the values stay fixed while the layout is being edited.
    const Item r = *ref;
    changeLayout([&](Layout& L) {
        for (const ItemRef& s : selection_) {
            Item* it = itemIn(L, s);
            switch (a) {
            case Align::Left:
                it->x = r.x;
                break;
            case Align::Right:
                // With the reference at x = 10 and 40 wide, an item 15 wide goes to 10 + 40 - 15 =
                // 35, so both end at 50.
                it->x = r.x + r.w - it->w;
                break;
            case Align::Top:
                it->y = r.y;
                break;
            case Align::Bottom:
                it->y = r.y + r.h - it->h;
                break;
            case Align::HCenter:
                it->x = r.x + (r.w - it->w) / 2;
                break;
            case Align::VCenter:
                it->y = r.y + (r.h - it->h) / 2;
                break;
            }
        }
    });
}

// Gives the selected items the current item's width, height or both; their x and y stay, so they
// grow or shrink at the right and lower edge.
void TReportDesigner::sameSize(bool width, bool height) {
    const Item* ref = item(current_);
    if (!ref || selection_.size() < 2)
        return;
    const Item r = *ref;
    changeLayout([&](Layout& L) {
        for (const ItemRef& s : selection_) {
            Item* it = itemIn(L, s);
            if (width)
                it->w = r.w;
            if (height)
                it->h = r.h;
        }
    });
}

// Each item is snapped by itself, unlike in a mouse drag: with the grid on, an item at 12.3 mm
// moved right by 1 goes to 13. No merge key is given, so each key press is one undo step.
void TReportDesigner::moveSelection(double dx, double dy) {
    changeLayout([&](Layout& L) {
        for (const ItemRef& s : selection_) {
            Item* it = itemIn(L, s);
            it->x = snap(it->x + dx);
            it->y = snap(it->y + dy);
        }
    });
}

void TReportDesigner::resizeSelection(double dw, double dh) {
    changeLayout([&](Layout& L) {
        for (const ItemRef& s : selection_) {
            Item* it = itemIn(L, s);
            // Items other than lines cannot be made smaller than one grid step, and the width of a
            // line stops at zero.
            const double min = it->kind == ItemKind::Line ? 0 : kGrid;
            it->w = std::max(min, snap(it->w + dw));
            it->h = std::max(it->kind == ItemKind::Line ? it->h + dh : min, snap(it->h + dh));
        }
    });
}

void TReportDesigner::setZoom(double zoom) {
    zoom_ = std::clamp(zoom, 0.25, 4.0);
    // Choosing the matching entry fires the list's signal, which would call this function again;
    // the flag stops that.
    updating_ = true;
    const int i = cbZoom_->findData(zoom_);
    if (i >= 0)
        cbZoom_->setCurrentIndex(i);
    else
        cbZoom_->setEditText(QString::number(int(std::lround(zoom_ * 100))) + u"%"_s);
    updating_ = false;
    canvas_->relayout();
}

// Steps through the entries of the zoom list and stops at its ends. The zoom itself is changed by
// the list's signal, which calls setZoom.
void TReportDesigner::zoomStep(int steps) {
    cbZoom_->setCurrentIndex(std::clamp(cbZoom_->currentIndex() + steps, 0, cbZoom_->count() - 1));
}

// Returns true only when the file has been written. A refusal, a failure or the operator's cancel
// returns false, which confirmClose passes on so that the dialog stays open.
bool TReportDesigner::save() {
    // What is written must read back: the engine refuses a template it cannot parse.
    const QString text = templateText(layout_);
    try {
        parseTemplate(text, path_);
    } catch (const ReportError& e) {
        Prompt::ShowMessage(u"报表模板不能保存：%1"_s.arg(e.message()));
        return false;
    }
    // Another program (another workstation's designer) may have saved the
    // template since this one opened it: it is not replaced without a word.
    const std::optional<QByteArray> now = bytesOnDisk(path_);
    // A file that is gone or cannot be read gives no value and raises no question. A file that
    // appeared after a new template was begun differs from the empty opened_ and does raise it.
    if (now && now != opened_ &&
        Prompt::Box(u"报表模板“%1”在本设计器打开后已被其他程序修改。\n"
                    "覆盖：用这里的设计替换它；取消：不保存，保留其他程序保存的模板。"_s.arg(path_),
                    u"询问"_s, Prompt::Buttons::OkCancel, Prompt::Icon::Question,
                    {u"覆盖"_s, u"取消"_s}) != Prompt::mrOk)
        return false;
    // A new template may be meant for a folder that does not exist yet.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QString error;
    if (!saveTemplate(layout_, path_, &error)) {
        Prompt::ShowMessage(u"报表模板“%1”保存失败：%2"_s.arg(path_, error));
        return false;
    }
    // What this designer wrote is what it has now seen: its next save asks only
    // when someone else writes the file after this.
    opened_ = text.toUtf8();
    // From here the layout counts as unmodified, which updateActions shows in the title and status
    // line.
    saved_ = layout_;
    updateActions();
    return true;
}

void TReportDesigner::preview() {
    try {
        // Shows the layout as it stands, saved or not. The namespace is needed because this member
        // function hides the free function of the same name.
        report::preview(layout_, data_, {}, this);
    } catch (const ReportError& e) {
        Prompt::ShowMessage(e.message());
    }
}

// True means the window may close. Yes closes only if the save succeeds; cancelling the question
// keeps the window open with the changes in place.
bool TReportDesigner::confirmClose() {
    if (!isModified())
        return true;
    switch (
        Prompt::Box(u"报表模板已修改，是否保存？"_s, u"询问"_s, Prompt::Buttons::YesNoCancel, Prompt::Icon::Question)) {
    case Prompt::mrYes:
        return save();
    case Prompt::mrNo:
        return true;
    default:
        return false;
    }
}

// Escape arrives here without a close event, so the question has to be asked here as well.
void TReportDesigner::reject() {
    if (confirmClose())
        QDialog::reject();
}

void TReportDesigner::closeEvent(QCloseEvent* e) {
    if (confirmClose()) {
        e->accept();
        // Calls done directly, since reject would ask the question a second time. It also sets the
        // result and ends the modal loop.
        QDialog::done(QDialog::Rejected);
    } else {
        e->ignore();
    }
}
