#pragma once
#include <functional>

class QWidget;

namespace report {
struct Document;
class Pages;
}

// Printing a report: the system print dialog, then the pages. Tests stub it.
namespace ReportPrinter {
// Asks for the printer and the page range, then prints; false when cancelled or failed.
bool print(const report::Document& doc, QWidget* parent);
// The same, each page laid out as it is printed, with progress and 取消.
bool print(const report::Pages& pages, QWidget* parent);
using Handler = std::function<bool(const report::Document&)>;
// Tests: the next print goes to h (with every page) instead of a printer. Without a handler a print
// in test mode is recorded as unexpected (Modal::unexpected) and prints nothing.
void intercept(Handler h);
void clearIntercepts();
} // namespace ReportPrinter
