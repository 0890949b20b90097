#pragma once
// How the keyboard moves through a window's fields.
//
// Tab goes from field to field in the order the operator reads them (the
// Enter order where a window has one); the ">>>" pick and date buttons are
// not in that chain: they stay clickable with the mouse. The one exception is
// the button of a field that nothing but that button can fill (a read-only
// unit or picture path): Tab goes from the field to its button. A focused
// button is clicked by Enter as by Space. A number field selects its text when
// it takes the focus, so typing replaces what it holds (a "0" does not become "0200").
#include <QList>

class QAbstractButton;
class QEvent;
class QLineEdit;
class QObject;
class QWidget;

namespace FocusChain {
// A ">>>" button (pick list or date picker beside a field).
bool isPickButton(const QObject* o);
// Application-wide: a ">>>" button leaves the Tab chain as it is first shown
// (unless keepInChain() named it), and every push button takes Enter as a click.
// Called for every event the application delivers (cheap for all others).
void onEvent(QObject* receiver, const QEvent* event);
// The button is reached by Tab (the only way to fill its read-only field).
void keepInChain(QAbstractButton* button);
// Tab leaves `picker` (a time picker) for the next field, as it leaves an
// edit, instead of walking its hour, minute and second (the arrow keys do that).
void tabLeaves(QWidget* picker);
// Tab moves through `widgets` in this order (hidden and disabled ones are passed over).
void tabInOrder(const QList<QWidget*>& widgets);
// The text of `edit` is selected whenever it takes the focus (by Tab, Enter
// or the mouse), so a typed number replaces the one shown.
void selectAllOnFocus(QLineEdit* edit);
} // namespace FocusChain
