#pragma once
// How the keyboard moves through a window's fields.
//
// Tab goes from field to field in the order the operator reads them (the
// Enter order where a window has one); the ">>>" pick and date buttons are
// never in that chain: they stay clickable with the mouse. A number field selects its text when it takes the
// focus, so typing replaces what it holds (a "0" does not become "0200").
#include <QList>

class QEvent;
class QLineEdit;
class QObject;
class QWidget;

namespace FocusChain {
// A ">>>" button (pick list or date picker beside a field).
bool isPickButton(const QObject* o);
// Application-wide: a ">>>" button leaves the Tab chain as it is first shown.
// Called for every event the application delivers (cheap for all others).
void onEvent(QObject* receiver, const QEvent* event);
// Tab moves through `widgets` in this order (hidden and disabled ones are passed over).
void tabInOrder(const QList<QWidget*>& widgets);
// The text of `edit` is selected whenever it takes the focus (by Tab, Enter
// or the mouse), so a typed number replaces the one shown.
void selectAllOnFocus(QLineEdit* edit);
} // namespace FocusChain
