/*
 * Paints laid-out pages, whose items are placed in millimetres, through a QPainter, and takes
 * paged devices through a run of pages. writePdf sets up a PDF writer inside an atomic save and
 * hands it to renderPages, which opens the painter, asks the step callback whether to go on,
 * starts new sheets and calls paintPage. The Document overloads wrap their argument in
 * DocumentPages and follow the same path.
 */
#include "reportrender.h"

#include "platform/spreadsheet/atomicfile.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

namespace report {

namespace {

QPageSize pageSizeOf(Paper p) {
    return QPageSize(p == Paper::A3 ? QPageSize::A3 : QPageSize::A4);
}

QPageLayout::Orientation orientationOf(Orientation o) {
    return o == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

} // namespace

void paintPage(QPainter& p, const Document& doc, const Page& page, double dpmm, QPointF origin) {
    // At 600 dpi a millimetre is 23.62 dots, so x=10 lands about 236 dots right of the origin.
    auto toDev = [&](const QRectF& r) {
        return QRectF(origin.x() + r.x() * dpmm, origin.y() + r.y() * dpmm, r.width() * dpmm, r.height() * dpmm);
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PageItem& it : page.items) {
        const QRectF r = toDev(it.rect);
        const QColor color = it.style.color.isValid() ? it.style.color : QColor(Qt::black);
        QPen pen(color);
        // Never thinner than one device dot: a 0.2 mm pen at 96 dpi would come to 0.76 dots and is
        // raised to 1.
        pen.setWidthF(std::max(1.0, it.pen * dpmm));
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        switch (it.kind) {
        case ItemKind::Line:
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ItemKind::Box:
            p.drawRect(r);
            break;
        case ItemKind::Image:
            if (!it.image.isNull())
                p.drawImage(r, it.image);
            break;
        default: {
            QFont f(it.style.family.isEmpty() ? doc.fontFamily : it.style.family);
            const double pt = it.style.size > 0 ? it.style.size : doc.fontSize;
            // Sized in pixels so that text follows dpmm like the rectangles do, whatever
            // resolution the device reports. 10 pt at 600 dpi is 10 * 25.4 / 72 * 23.62 = 83.3, so
            // 83 pixels.
            f.setPixelSize(std::max(1, int(std::lround(pt * 25.4 / 72.0 * dpmm))));
            f.setBold(it.style.bold);
            f.setItalic(it.style.italic);
            p.setFont(f);
            int flags = Qt::AlignVCenter | (it.style.wrap ? Qt::TextWordWrap : Qt::TextSingleLine);
            flags |= it.style.align == HAlign::Center  ? Qt::AlignHCenter
                     : it.style.align == HAlign::Right ? Qt::AlignRight
                                                       : Qt::AlignLeft;
            // A little room inside framed cells, as ruled tables print.
            const double pad = it.style.frame.isEmpty() ? 0 : 0.8 * dpmm;
            p.drawText(r.adjusted(pad, 0, -pad, 0), flags, it.text);
            break;
        }
        }
        // Frame sides share the item's pen and are drawn after its content, so an image cannot
        // cover them.
        const QString& fr = it.style.frame;
        if (fr.contains(QLatin1Char('L')))
            p.drawLine(r.topLeft(), r.bottomLeft());
        if (fr.contains(QLatin1Char('T')))
            p.drawLine(r.topLeft(), r.topRight());
        if (fr.contains(QLatin1Char('R')))
            p.drawLine(r.topRight(), r.bottomRight());
        if (fr.contains(QLatin1Char('B')))
            p.drawLine(r.bottomLeft(), r.bottomRight());
    }
    p.restore();
}

bool renderPages(QPagedPaintDevice& device, const Pages& pages, int first, int last, const PageStep& step) {
    first = std::max(0, first);
    last = std::min(pages.pageCount() - 1, last);
    QPainter p;
    if (!p.begin(&device))
        return false;
    const double dpmm = device.logicalDpiX() / 25.4;
    for (int i = first; i <= last; ++i) {
        // Asked before the page is laid out, with the count already finished: three pages give
        // (0,3), (1,3) and (2,3).
        if (step && !step(i - first, last - first + 1)) {
            p.end();
            return false;
        }
        // begin() has already opened the first sheet; a newPage() there would leave it blank.
        if (i > first && !device.newPage()) {
            p.end();
            return false;
        }
        paintPage(p, pages.info(), pages.page(i), dpmm);
    }
    return p.end();
}

bool renderPages(QPagedPaintDevice& device, const Document& doc, int first, int last) {
    return renderPages(device, DocumentPages(doc), first, last);
}

bool writePdf(const Pages& pages, const QString& path, QString* error, const PageStep& step) {
    const Document& doc = pages.info();
    bool stopped = false;
    const bool ok = SaveFileAtomically(
        path,
        [&](QIODevice& dev) {
            QPdfWriter w(&dev);
            w.setResolution(600);
            w.setTitle(doc.title);
            w.setCreator(QStringLiteral("Marvolt"));
            w.setPageLayout(QPageLayout(pageSizeOf(doc.paper), orientationOf(doc.orientation), QMarginsF(0, 0, 0, 0)));
            return renderPages(w, pages, 0, pages.pageCount() - 1, [&](int done, int total) {
                // Remembers that step refused, which the false from renderPages alone cannot tell
                // apart from a device failure. Without a step nothing is stopped.
                stopped = step && !step(done, total);
                return !stopped;
            });
        },
        error);
    // Set after the save has returned, so it replaces any reason the save itself stored.
    if (stopped && error)
        *error = QStringLiteral("已取消");
    return ok;
}

bool writePdf(const Document& doc, const QString& path, QString* error) {
    return writePdf(DocumentPages(doc), path, error);
}

} // namespace report
