#pragma once
#include "reportdata.h"
#include "reportlayout.h"

#include <QDialog>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollArea;

namespace report {

// An item of the layout by its band (index in Layout::bands()) and its place in the band.
struct ItemRef {
    int band = -1;
    int index = -1;
    bool valid() const { return band >= 0 && index >= 0; }
    bool operator==(const ItemRef&) const = default;
};

class DesignCanvas;

} // namespace report

// The template designer: the page at its real size with its bands and items,
// edited with the mouse and the keyboard, a property panel, preview over the
// caller's row and atomic save in the template format the engine reads.
class TReportDesigner : public QDialog {
    Q_OBJECT
public:
    // data: the rows the preview prints; its field names are the columns offered for binding.
    TReportDesigner(const QString& path, const report::RowsData& data, QWidget* parent = nullptr);

    // Reads the template; a missing file gives an empty page of the default paper.
    // A template that does not parse is refused: the message names the line, and
    // the designer must not be shown (nothing may overwrite the file).
    bool load(QString* error);

    const QString& path() const { return path_; }
    const report::Layout& layout() const { return layout_; }
    QStringList columns() const { return data_.fieldNames(); }
    bool isModified() const { return layout_ != saved_; }
    report::DesignCanvas* canvas() const { return canvas_; }

    // Selection: the current item is the one the property panel shows and the
    // reference of align and same-size.
    const QList<report::ItemRef>& selection() const { return selection_; }
    report::ItemRef currentItem() const { return current_; }
    int currentBand() const { return currentBand_; }
    void select(const QList<report::ItemRef>& refs, report::ItemRef current = {});
    void setCurrentBand(int band);
    const report::Item* item(const report::ItemRef& r) const;
    // The bands drawn, as indices of Layout::bands(), top to bottom.
    QList<int> shownBands() const;

    enum class Align { Left, Right, Top, Bottom, HCenter, VCenter };
    bool save();
    void preview();
    void undo();
    void redo();
    bool canUndo() const { return !undo_.isEmpty(); }
    bool canRedo() const { return !redo_.isEmpty(); }
    void copy();
    void paste();
    void deleteSelection();
    void addItem(report::ItemKind kind);
    void align(Align a);
    void sameSize(bool width, bool height);
    void moveSelection(double dx, double dy);
    void resizeSelection(double dw, double dh);
    void setZoom(double zoom);
    void zoomStep(int steps); // to the next of the offered sizes (Ctrl + wheel)
    double zoom() const { return zoom_; }
    bool snapping() const;
    double snap(double mm) const;

    // One edit of the layout: an undo step unless nothing changed. Edits that
    // carry the same merge key one after another (typing in a field) make one step.
    void changeLayout(const std::function<void(report::Layout&)>& edit, const QString& mergeKey = {});
    // Dragging: the layout follows the mouse, and the release makes one undo step.
    void dragTo(const report::Layout& l);
    void endDrag(const report::Layout& before);

    // Closing asks whether to save changes first.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool confirmClose();
    void pushUndo(const report::Layout& before);
    void refresh();
    void refreshPanel();
    void updateActions();
    void applyItem(const QString& key, const std::function<void(report::Item&)>& edit, bool allSelected);
    void applyPage(const QString& key, const std::function<void(report::Layout&)>& edit);
    void moveAcrossBands();
    void clampSelection();
    report::Item* itemIn(report::Layout& l, const report::ItemRef& r) const;
    void buildPanel(QWidget* panel);
    QAction* action(const char* name, const QString& text, const std::function<void()>& slot);

    QString path_;
    report::RowsData data_;
    report::Layout layout_;
    report::Layout saved_;
    // The file's bytes when the designer read it or last saved it (none: no file).
    std::optional<QByteArray> opened_;
    QList<report::Layout> undo_, redo_;
    QString lastMerge_;
    QList<report::ItemRef> selection_;
    report::ItemRef current_;
    int currentBand_ = -1;
    double zoom_ = 1.0;
    bool updating_ = false;

    report::DesignCanvas* canvas_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* status_ = nullptr;
    QComboBox* cbZoom_ = nullptr;
    QCheckBox* chkSnap_ = nullptr;
    QAction *actUndo_ = nullptr, *actRedo_ = nullptr;
    // property panel
    QGroupBox *gbItem_ = nullptr, *gbBand_ = nullptr;
    QLabel* lblKind_ = nullptr;
    QLineEdit *edName_ = nullptr, *edText_ = nullptr, *edVar_ = nullptr;
    QDoubleSpinBox *sbX_ = nullptr, *sbY_ = nullptr, *sbW_ = nullptr, *sbH_ = nullptr, *sbSize_ = nullptr,
                   *sbPen_ = nullptr;
    QComboBox *cbField_ = nullptr, *cbFormat_ = nullptr, *cbFont_ = nullptr, *cbAlign_ = nullptr;
    QCheckBox *chkBold_ = nullptr, *chkItalic_ = nullptr, *chkWrap_ = nullptr;
    QCheckBox* chkFrame_[4] = {};
    QLabel* lblBand_ = nullptr;
    QDoubleSpinBox* sbBandHeight_ = nullptr;
    QComboBox *cbPaper_ = nullptr, *cbOrientation_ = nullptr;
    QDoubleSpinBox* sbMargin_[4] = {}; // top, bottom, left, right
};

namespace report {

// The page of a designer: the paper at the designer's zoom, the bands stacked
// under the top margin, and the mouse and keys of editing.
class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DesignCanvas(TReportDesigner* owner);

    double pxPerMm() const;
    // Widget pixels of a point in millimetres from the paper's top-left corner, and back.
    QPointF toPixels(QPointF mm) const;
    QPointF toMm(QPointF px) const;
    double bandTop(int band) const; // mm from the paper's top edge
    int bandAt(double yMm) const;   // -1 when no band is there
    // An item's rectangle in millimetres from the paper's corner (normalised).
    QRectF itemRect(const ItemRef& r) const;
    ItemRef itemAt(QPointF px) const;
    // The handle under a point of the one selected item: 0..7 clockwise from the
    // top-left corner, -1 none.
    int handleAt(QPointF px) const;
    QPointF handleCenter(const ItemRef& r, int handle) const; // widget pixels
    void relayout();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    enum class Drag { None, Move, Resize, Rubber };
    QRectF handleRect(const ItemRef& r, int handle) const;
    TReportDesigner* d_;
    Drag drag_ = Drag::None;
    int handle_ = -1;
    QPointF pressMm_;
    QPoint pressPx_, rubberEnd_;
    Layout before_;
    bool shift_ = false;
};

// Opens the designer on a template file, modally (Modal::exec); returns false
// when the file could not be read, after telling the operator why.
bool designTemplate(const QString& path, const RowsData& data, QWidget* parent = nullptr);

// The banner of a band as the designer shows it ("明细", "页眉" ...).
QString bandCaption(BandKind k);

} // namespace report
