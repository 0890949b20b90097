#pragma once
#include "reportengine.h"

#include <QPointF>

class QPainter;
class QPagedPaintDevice;

// Paints laid-out pages: on screen (preview), on a printer and into a PDF file.
namespace report {

// One page at dotsPerMm device pixels per millimetre, the paper's corner at origin.
void paintPage(QPainter& p, const Document& doc, const Page& page, double dotsPerMm, QPointF origin = {});

// Pages first..last (0-based, inclusive) onto a paged device already set to the
// document's paper and orientation with the full page as paint area.
bool renderPages(QPagedPaintDevice& device, const Document& doc, int first, int last);

// Writes the whole document as a PDF file (fonts embedded); the file is replaced
// only when every page was written. error receives the reason of a failure.
bool writePdf(const Document& doc, const QString& path, QString* error = nullptr);

} // namespace report
