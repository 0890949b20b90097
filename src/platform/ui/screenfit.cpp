#include "screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>

void GrowToScreenHeight(QWidget* w) {
    ResizeWithinScreen(w, QSize(w->width(), QWIDGETSIZE_MAX));
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect r = w->frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    r.moveTop(std::max(r.top(), screen->availableGeometry().top()));
    w->move(r.topLeft());
}

void ResizeWithinScreen(QWidget* w, const QSize& wanted) {
    QScreen* screen = w->parentWidget() ? w->parentWidget()->window()->screen() : w->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen) {
        w->resize(wanted);
        return;
    }
    // The frame is not known before the window is first shown: allow for a
    // title bar and a border as window managers draw them.
    const int border = 4;
    const int title = std::max(w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w), 24) + 6;
    const QSize room = screen->availableGeometry().size() - QSize(2 * border, title + border);
    w->resize(wanted.boundedTo(room));
}
