#pragma once
#include "reportengine.h"

#include <QDialog>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace report {
class PageView;
}

// The modal print preview of a report: page navigation, zoom, print (through
// ReportPrinter) and saving as PDF (through FileDialogs). Pages are laid out as
// they are shown, printed or saved.
class TReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit TReportPreview(report::Document doc, QWidget* parent = nullptr);
    explicit TReportPreview(std::shared_ptr<const report::Pages> pages, QWidget* parent = nullptr);
    const report::Pages& pages() const { return *pages_; }
    // Every page at once (tests; a long report costs its memory here).
    const report::Document& document() const;
    int currentPage() const { return page_; } // 0-based
    double zoom() const { return zoom_; }
    void showPage(int index);

    // The slots behind the buttons, for keyboard and tests alike.
    void FirstClick() { showPage(0); }
    void PriorClick() { showPage(page_ - 1); }
    void NextClick() { showPage(page_ + 1); }
    void LastClick() { showPage(pages_->pageCount() - 1); }
    void PrintClick();
    void SavePdfClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void build();
    void zoomChanged();
    void applyZoom();
    std::shared_ptr<const report::Pages> pages_;
    mutable std::optional<report::Document> whole_;
    int page_ = 0;
    double zoom_ = 1.0;
    report::PageView* view_;
    QScrollArea* scroll_;
    QLabel* lblPage_;
    QComboBox* cbZoom_;
    QPushButton *btnFirst_, *btnPrior_, *btnNext_, *btnLast_;
};

namespace report {
// Shows the preview modally (Modal::exec); returns when it closes.
void preview(const Document& doc, QWidget* parent = nullptr);
// Counts the pages (a long report as long work: progress and 取消, which shows
// no preview), then shows the preview, laying out the pages as they are shown.
void preview(const Layout& layout, const DataSource& data, const Options& options = {}, QWidget* parent = nullptr);
} // namespace report
