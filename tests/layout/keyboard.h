#pragma once
// Typing into a window as the operator does: the window shown and active, so
// that keys go where the focus is.
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWidget>

// Shows `d` and makes it the active window; false when it cannot be.
inline bool makeActive(QWidget* d) {
    d->show();
    if (!QTest::qWaitForWindowExposed(d))
        return false;
    d->activateWindow();
    (void)QTest::qWaitForWindowActive(d, 2000);
    if (!d->isActiveWindow())
        QApplication::setActiveWindow(d);
    QApplication::processEvents();
    return d->isActiveWindow();
}

// The widget the operator sees focused (a combo box for its line edit).
inline QWidget* focused() {
    QWidget* w = QApplication::focusWidget();
    if (w && qobject_cast<QComboBox*>(w->parentWidget()))
        return w->parentWidget();
    return w;
}
