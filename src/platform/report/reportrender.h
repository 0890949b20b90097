#pragma once
#include "reportengine.h"

#include <QPointF>
#include <functional>

class QPainter;
class QPagedPaintDevice;

// Paints laid-out pages: on screen (preview), on a printer and into a PDF file.
namespace report {

// One page at dotsPerMm device pixels per millimetre, the paper's corner at origin.
void paintPage(QPainter& p, const Document& doc, const Page& page, double dotsPerMm, QPointF origin = {});

// How far printing or saving is: pages done of pages; false stops it.
using PageStep = std::function<bool(int done, int total)>;

// Pages first..last (0-based, inclusive) onto a paged device already set to the
// document's paper and orientation with the full page as paint area. Each page
// is laid out as it is painted. False when the device failed or `step` stopped it.
bool renderPages(QPagedPaintDevice& device, const Pages& pages, int first, int last, const PageStep& step = {});
bool renderPages(QPagedPaintDevice& device, const Document& doc, int first, int last);

// Writes every page as a PDF file (fonts embedded); the file is replaced only
// when every page was written. error receives the reason of a failure.
bool writePdf(const Pages& pages, const QString& path, QString* error = nullptr, const PageStep& step = {});
bool writePdf(const Document& doc, const QString& path, QString* error = nullptr);

} // namespace report
