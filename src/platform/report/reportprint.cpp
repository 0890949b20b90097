#include "reportprint.h"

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
    if (Modal::testMode()) {
        if (handlers().isEmpty()) {
            Modal::unexpected() << QStringLiteral("print");
            return false;
        }
        return handlers().takeFirst()(doc);
    }
    if (doc.pages.isEmpty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(doc.title);
    printer.setFullPage(true);
    printer.setPageLayout(
        QPageLayout(QPageSize(doc.paper == report::Paper::A3 ? QPageSize::A3 : QPageSize::A4),
                    doc.orientation == report::Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                    QMarginsF(0, 0, 0, 0)));
    printer.setFromTo(1, int(doc.pages.size()));
    QPrintDialog dlg(&printer, parent);
    dlg.setMinMax(1, int(doc.pages.size()));
    dlg.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    int first = 0, last = int(doc.pages.size()) - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage() - 1;
        last = printer.toPage() > 0 ? printer.toPage() - 1 : last;
    }
    return report::renderPages(printer, doc, first, last);
}

} // namespace ReportPrinter
