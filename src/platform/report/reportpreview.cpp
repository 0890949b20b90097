/*
 * Shows a report's pages in a dialog with paging, zoom, printing and saving as PDF. Both preview()
 * functions end in the same dialog, which reads its pages through the Pages interface, whether the
 * document was laid out whole or is laid out page by page. Paging goes through showPage() and
 * zooming through applyZoom(); both hand the current page and zoom to the PageView, which keeps
 * the one page it draws. Printing and saving read from the same Pages object and do not depend on
 * the zoom.
 */
#include "reportpreview.h"

#include "platform/db/remote.h"
#include "platform/ui/longwork.h"
#include "platform/ui/prompt.h"
#include "platform/ui/screenfit.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "reportprint.h"
#include "reportrender.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace report {

// One page drawn at the preview's zoom; the page shown is the one laid out.
class PageView : public QWidget {
public:
    // Only a reference to the pages is kept, so they must outlive the view.
    PageView(const Pages& pages, QWidget* parent) : QWidget(parent), pages_(pages) {}
    // Hides QWidget::show() for callers holding a PageView. A change of zoom alone reuses the page
    // already fetched, since fetching may mean laying it out again. laidOut_ is needed because
    // page_ starts at 0, so the first request for page 0 would otherwise look already done.
    void show(int page, double zoom) {
        if (page != page_ || !laidOut_) {
            page_ = page;
            current_ = pages_.page(page);
            laidOut_ = true;
        }
        // Pixels per millimetre: at 96 dpi and 100% this is 96 / 25.4, about 3.78, so an A4 sheet
        // 210 mm wide becomes 793 + 1 = 794 pixels.
        dpmm_ = zoom * logicalDpiX() / 25.4;
        const QSizeF size = pages_.info().pageSize;
        setFixedSize(int(size.width() * dpmm_) + 1, int(size.height() * dpmm_) + 1);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::gray);
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so it is
        // drawn smaller to keep the right and bottom edges visible.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        // With no pages at all, page_ is still 0; the check then leaves a blank sheet.
        if (laidOut_ && page_ >= 0 && page_ < pages_.pageCount())
            paintPage(p, pages_.info(), current_, dpmm_);
    }

private:
    const Pages& pages_;
    int page_ = 0;
    bool laidOut_ = false;
    Page current_;
    double dpmm_ = 1;
};

namespace {
// A document laid out whole, kept by the preview.
class HeldDocument : public Pages {
public:
    explicit HeldDocument(Document doc) : doc_(std::move(doc)), pages_(doc_) {}
    const Document& info() const override { return pages_.info(); }
    int pageCount() const override { return pages_.pageCount(); }
    Page page(int index) const override { return pages_.page(index); }

private:
    // Must be declared before pages_, which keeps a reference to it and reads it while being
    // constructed.
    Document doc_;
    DocumentPages pages_;
};
} // namespace

void preview(const Document& doc, QWidget* parent) {
    TReportPreview dlg(doc, parent);
    Modal::exec(&dlg);
}

// Counts the pages first, since the dialog shows the total from the start. The pages themselves
// are laid out from the data while the dialog is open, so the data must stay alive and unchanged
// until it closes.
void preview(const Layout& layout, const DataSource& data, const Options& options, QWidget* parent) {
    auto pages = std::make_shared<PagedReport>(layout, data, options);
    const bool counted = LongWork::run(parent, QStringLiteral("正在计算报表页数，请稍候..."), [&] {
        LongWork::Scope* work = LongWork::Scope::current();
        pages->paginate([work](qint64 done, qint64 total) { work->step(done, total); });
    });
    if (!counted)
        return; // 取消: no preview
    TReportPreview dlg(pages, parent);
    Modal::exec(&dlg);
}

} // namespace report

namespace {
const char* const kZooms[] = {"50%", "75%", "100%", "125%", "150%", "200%"};
// These two captions are also compared with the combo box's text to pick the fitting zooms, so the
// list and the comparisons must share them.
const QString kPageWidth = QStringLiteral("页宽");
const QString kWholePage = QStringLiteral("整页");
} // namespace

// Wraps the document so that the dialog owns it and one constructor does the building.
TReportPreview::TReportPreview(report::Document doc, QWidget* parent)
    : TReportPreview(std::make_shared<report::HeldDocument>(std::move(doc)), parent) {}

TReportPreview::TReportPreview(std::shared_ptr<const report::Pages> pages, QWidget* parent)
    : QDialog(parent), pages_(std::move(pages)) {
    build();
}

// Collects every page on the first call and keeps the result for later ones. For a long report
// this gives up the saving of page-by-page layout, so the dialog's own actions use pages_ instead.
const report::Document& TReportPreview::document() const {
    if (!whole_)
        whole_ = pages_->document();
    return *whole_;
}

void TReportPreview::build() {
    const QString title = pages_->info().title;
    setWindowTitle(title.isEmpty() ? QStringLiteral("打印预览") : QStringLiteral("打印预览 - ") + title);
    ResizeWithinScreen(this, QSize(1000, 760));
    auto* top = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    top->addLayout(bar);
    btnFirst_ = make<QPushButton>(this, "btnFirst", QStringLiteral("首页"));
    btnPrior_ = make<QPushButton>(this, "btnPrior", QStringLiteral("上一页"));
    btnNext_ = make<QPushButton>(this, "btnNext", QStringLiteral("下一页"));
    btnLast_ = make<QPushButton>(this, "btnLast", QStringLiteral("末页"));
    lblPage_ = make<QLabel>(this, "lblPage");
    cbZoom_ = make<QComboBox>(this, "cbZoom");
    for (const char* z : kZooms)
        cbZoom_->addItem(QString::fromLatin1(z));
    cbZoom_->addItem(kPageWidth);
    cbZoom_->addItem(kWholePage);
    // Chosen before the change signal is connected: applyZoom() uses scroll_ and view_, which do
    // not exist yet at this point.
    cbZoom_->setCurrentText(QStringLiteral("100%"));
    auto* btnPrint = make<QPushButton>(this, "btnPrint", QStringLiteral("打印"));
    auto* btnPdf = make<QPushButton>(this, "btnSavePdf", QStringLiteral("保存PDF"));
    auto* btnClose = make<QPushButton>(this, "btnClose", QStringLiteral("关闭"));
    for (QWidget* w :
         {static_cast<QWidget*>(btnFirst_), static_cast<QWidget*>(btnPrior_), static_cast<QWidget*>(btnNext_),
          static_cast<QWidget*>(btnLast_), static_cast<QWidget*>(lblPage_), static_cast<QWidget*>(cbZoom_),
          static_cast<QWidget*>(btnPrint), static_cast<QWidget*>(btnPdf)})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(btnClose);

    scroll_ = make<QScrollArea>(this, "scrollArea");
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new report::PageView(*pages_, scroll_);
    view_->setObjectName(QStringLiteral("pageView"));
    scroll_->setWidget(view_);
    top->addWidget(scroll_, 1);

    connect(btnFirst_, &QPushButton::clicked, this, &TReportPreview::FirstClick);
    connect(btnPrior_, &QPushButton::clicked, this, &TReportPreview::PriorClick);
    connect(btnNext_, &QPushButton::clicked, this, &TReportPreview::NextClick);
    connect(btnLast_, &QPushButton::clicked, this, &TReportPreview::LastClick);
    connect(btnPrint, &QPushButton::clicked, this, &TReportPreview::PrintClick);
    connect(btnPdf, &QPushButton::clicked, this, &TReportPreview::SavePdfClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbZoom_, &QComboBox::currentTextChanged, this, &TReportPreview::zoomChanged);
    // Sets the first zoom by hand, as the choice above was made before the connection. showPage()
    // then fills in the page label and the button states.
    zoomChanged();
    showPage(0);
}

// An index outside the report lands on the nearest page: -1 gives the first, the page count gives
// the last. With no pages the upper bound is held at 0 so the clamp stays valid, the label reads 0
// of 0 and all four buttons are disabled.
void TReportPreview::showPage(int index) {
    const int n = pages_->pageCount();
    page_ = std::clamp(index, 0, std::max(0, n - 1));
    lblPage_->setText(QStringLiteral("第 %1 页 / 共 %2 页").arg(n ? page_ + 1 : 0).arg(n));
    btnFirst_->setEnabled(page_ > 0);
    btnPrior_->setEnabled(page_ > 0);
    btnNext_->setEnabled(page_ + 1 < n);
    btnLast_->setEnabled(page_ + 1 < n);
    view_->show(page_, zoom_);
}

void TReportPreview::zoomChanged() {
    applyZoom();
}

// The fitting zooms divide the room in the viewport by the page's size at 100%: with 952 pixels of
// room and an A4 width of about 794 pixels at 96 dpi, the zoom is about 1.2. The whole page takes
// the smaller of the two ratios so that neither side overflows. Other entries are read as
// percentages, "75%" giving 0.75.
void TReportPreview::applyZoom() {
    const QString z = cbZoom_->currentText();
    const double dpmm = logicalDpiX() / 25.4;
    // The 8 pixels held back also cover the extra pixel that PageView adds to each side.
    const QSize room = scroll_->viewport()->size() - QSize(8, 8);
    if (z == kPageWidth)
        zoom_ = room.width() / (pages_->info().pageSize.width() * dpmm);
    else if (z == kWholePage)
        zoom_ = std::min(room.width() / (pages_->info().pageSize.width() * dpmm),
                         room.height() / (pages_->info().pageSize.height() * dpmm));
    else
        zoom_ = QString(z).remove(QLatin1Char('%')).toDouble() / 100.0;
    // A viewport smaller than the margin held back would give a zero or negative zoom; the clamp
    // turns that into 0.1.
    zoom_ = std::clamp(zoom_, 0.1, 8.0);
    view_->show(page_, zoom_);
}

// Only the two fitting zooms depend on the window's size; a percentage stays as chosen.
void TReportPreview::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    if (cbZoom_->currentText() == kPageWidth || cbZoom_->currentText() == kWholePage)
        applyZoom();
}

// Page Up and Page Down turn whole pages. Home and End do so only with Ctrl; without it they go on
// to QDialog, as do all other keys, which keeps Escape closing the dialog.
void TReportPreview::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_PageDown:
        NextClick();
        return;
    case Qt::Key_PageUp:
        PriorClick();
        return;
    case Qt::Key_Home:
        if (e->modifiers() & Qt::ControlModifier) {
            FirstClick();
            return;
        }
        break;
    case Qt::Key_End:
        if (e->modifiers() & Qt::ControlModifier) {
            LastClick();
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(e);
}

void TReportPreview::PrintClick() {
    ReportPrinter::print(*pages_, this);
}

void TReportPreview::SavePdfClick() {
    const QString title = pages_->info().title;
    QString path = FileDialogs::getSaveFileName(this, QStringLiteral("保存为PDF文件"),
                                                title.isEmpty() ? QString() : title + QStringLiteral(".pdf"),
                                                QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    // An extension is added only when the name has none: "list" becomes "list.pdf", while a name
    // with some other extension is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    QString error;
    bool ok = false;
    LongWork::Scope work(this, QStringLiteral("正在保存PDF文件，请稍候..."));
    // step() signals a cancel by throwing, whereas writePdf() expects false from its callback. The
    // exception is turned into that here so it does not pass through the writer; any other
    // exception still does.
    ok = report::writePdf(*pages_, path, &error, [&work](int done, int total) {
        try {
            work.step(done, total);
            return true;
        } catch (const db::Cancelled&) {
            return false;
        }
    });
    // 取消 keeps whatever file was there before and needs no message.
    if (!ok && !work.cancelled())
        Prompt::ShowMessage(QStringLiteral("PDF文件“%1”保存失败：%2").arg(path, error));
}
