#pragma once
#include <QString>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

// The main window's MDI area, where list windows live.
namespace MdiHost {
void setArea(QMdiArea* area);
QMdiArea* area();
// Puts a form into the MDI area at ChildFormLeft/ChildFormTop and shows it.
QMdiSubWindow* show(QWidget* form);
} // namespace MdiHost

// Closes every other form (MDI windows, modeless windows, hidden forms, desktop
// alerts) except the main window.
void CloseOtherForms();
// The same, but the vehicle status board stays open too.
void CloseOtherFormsExceptStatus();
