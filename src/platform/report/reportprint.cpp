/*
 * Sends a report's pages to the printer picked in the system dialog, or to a queued handler when
 * Modal is in test mode. Both print overloads end in the one taking Pages, which sets up the
 * printer, turns the dialog's page range into 0-based indexes and lets renderPages do the
 * painting. A LongWork scope around that run shows progress and carries the user's stop.
 */
#include "reportprint.h"

#include "platform/db/remote.h"
#include "platform/ui/longwork.h"
#include "platform/ui/seams.h"
#include "reportrender.h"

#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

namespace ReportPrinter {

namespace {
QList<Handler>& handlers() {
    static QList<Handler> h;
    return h;
}
} // namespace

void intercept(Handler h) {
    handlers().append(std::move(h));
}
void clearIntercepts() {
    handlers().clear();
}

bool print(const report::Document& doc, QWidget* parent) {
    return print(report::DocumentPages(doc), parent);
}

bool print(const report::Pages& pages, QWidget* parent) {
    if (Modal::testMode()) {
        if (handlers().isEmpty()) {
            Modal::unexpected() << QStringLiteral("print");
            return false;
        }
        // A handler serves one print, oldest first: two intercept calls cover the next two prints.
        return handlers().takeFirst()(pages.document());
    }
    const report::Document& doc = pages.info();
    const int n = pages.pageCount();
    if (n == 0)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(doc.title);
    // Full page with zero margins puts the painter's origin at the paper's corner, from which
    // paintPage measures.
    printer.setFullPage(true);
    printer.setPageLayout(
        QPageLayout(QPageSize(doc.paper == report::Paper::A3 ? QPageSize::A3 : QPageSize::A4),
                    doc.orientation == report::Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                    QMarginsF(0, 0, 0, 0)));
    printer.setFromTo(1, n);
    QPrintDialog dlg(&printer, parent);
    dlg.setMinMax(1, n);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    int first = 0, last = n - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        // The dialog counts from 1, so pages 3 to 5 become 2 to 4.
        first = printer.fromPage() - 1;
        last = printer.toPage() > 0 ? printer.toPage() - 1 : last;
    }
    bool ok = false;
    LongWork::Scope work(parent, QStringLiteral("正在打印，请稍候..."));
    // A stop arrives as an exception and leaves as false, so renderPages ends its painter in the
    // ordinary way.
    ok = report::renderPages(printer, pages, first, last, [&work](int done, int total) {
        try {
            work.step(done, total);
            return true;
        } catch (const db::Cancelled&) {
            return false;
        }
    });
    if (!ok && work.cancelled())
        printer.abort(); // 取消: what was not yet sent to the printer is dropped
    return ok;
}

} // namespace ReportPrinter
