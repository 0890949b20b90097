#pragma once
#include "reportengine.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace report {
class PageView;
}

// The modal print preview of a laid-out report: page navigation, zoom, print
// (through ReportPrinter) and saving as PDF (through FileDialogs).
class TReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit TReportPreview(report::Document doc, QWidget* parent = nullptr);
    const report::Document& document() const { return doc_; }
    int currentPage() const { return page_; } // 0-based
    double zoom() const { return zoom_; }
    void showPage(int index);

    // The slots behind the buttons, for keyboard and tests alike.
    void FirstClick() { showPage(0); }
    void PriorClick() { showPage(page_ - 1); }
    void NextClick() { showPage(page_ + 1); }
    void LastClick() { showPage(int(doc_.pages.size()) - 1); }
    void PrintClick();
    void SavePdfClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void zoomChanged();
    void applyZoom();
    report::Document doc_;
    int page_ = 0;
    double zoom_ = 1.0;
    report::PageView* view_;
    QScrollArea* scroll_;
    QLabel* lblPage_;
    QComboBox* cbZoom_;
    QPushButton *btnFirst_, *btnPrior_, *btnNext_, *btnLast_;
};

namespace report {
// Lays out and shows the preview modally (Modal::exec); returns when it closes.
void preview(const Document& doc, QWidget* parent = nullptr);
void preview(const Layout& layout, const DataSource& data, const Options& options = {}, QWidget* parent = nullptr);
} // namespace report
