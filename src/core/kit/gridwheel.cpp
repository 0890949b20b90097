/*
 * Turns wheel events over a focused grid into Up or Down key presses, using one filter on both the
 * grid and its viewport.
 */
#include "gridwheel.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWheelEvent>

namespace {
class WheelToKeys : public QObject {
public:
    explicit WheelToKeys(QAbstractItemView *grid) : QObject(grid), grid_(grid) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() != QEvent::Wheel || !grid_->hasFocus())
            return false;
        const auto *w = static_cast<QWheelEvent *>(e);
        // A sideways wheel reports only x, so x is used when y is 0; a delta of 120 sends Up, -120
        // sends Down.
        const int delta = w->angleDelta().y() != 0 ? w->angleDelta().y() : w->angleDelta().x();
        QKeyEvent key(QEvent::KeyPress, delta > 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(grid_, &key);
        return true;
    }

private:
    QAbstractItemView *grid_;
};
} // namespace

void GridWheelToKeys(QAbstractItemView *grid) {
    auto *f = new WheelToKeys(grid);
    grid->installEventFilter(f);
    grid->viewport()->installEventFilter(f);
}
