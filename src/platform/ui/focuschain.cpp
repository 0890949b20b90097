#include "focuschain.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

namespace FocusChain {

namespace {
const char* const InChain = "marvoltTabStop";

// Enter (Return or the keypad's) on a focused button clicks it, as Space does.
// The key goes no further, so a button that is also the dialog's default is
// not clicked twice.
class EnterClicks : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            return false;
        if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* b = static_cast<QAbstractButton*>(o);
        if (!k->isAutoRepeat() && b->isEnabled() && b->isVisible())
            b->click();
        return true;
    }
};

// Tab and Shift+Tab go to the next or previous widget of the window's chain
// that takes the focus by Tab.
class TabLeaves : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        const bool back =
            k->key() == Qt::Key_Backtab || (k->key() == Qt::Key_Tab && k->modifiers() & Qt::ShiftModifier);
        if (!back && k->key() != Qt::Key_Tab)
            return false;
        auto* from = static_cast<QWidget*>(o);
        QWidget* w = from;
        for (int guard = 0; guard < 10000; ++guard) {
            w = back ? w->previousInFocusChain() : w->nextInFocusChain();
            if (!w || w == from)
                return false;
            if (w->window() == from->window() && !from->isAncestorOf(w) && w->isVisibleTo(from->window()) &&
                w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
                w->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
                return true;
            }
        }
        return false;
    }
};

EnterClicks* enterClicks() {
    static QPointer<EnterClicks> filter;
    if (!filter)
        filter = new EnterClicks(QCoreApplication::instance());
    return filter;
}
} // namespace

bool isPickButton(const QObject* o) {
    auto* b = qobject_cast<const QAbstractButton*>(o);
    return b && b->text() == QLatin1String(">>>");
}

void onEvent(QObject* receiver, const QEvent* event) {
    if (event->type() != QEvent::Polish)
        return;
    if (!qobject_cast<QPushButton*>(receiver) && !qobject_cast<QToolButton*>(receiver))
        return;
    receiver->installEventFilter(enterClicks());
    if (isPickButton(receiver) && !receiver->property(InChain).toBool())
        static_cast<QWidget*>(receiver)->setFocusPolicy(Qt::NoFocus);
}

void tabLeaves(QWidget* picker) {
    static QPointer<TabLeaves> filter;
    if (!filter)
        filter = new TabLeaves(QCoreApplication::instance());
    picker->installEventFilter(filter);
}

void keepInChain(QAbstractButton* button) {
    button->setProperty(InChain, true);
    if (!(button->focusPolicy() & Qt::TabFocus))
        button->setFocusPolicy(Qt::TabFocus); // by Tab; a mouse click leaves the focus in the field
}

void tabInOrder(const QList<QWidget*>& widgets) {
    QWidget* last = nullptr;
    for (QWidget* w : widgets) {
        if (!w || w->focusPolicy() == Qt::NoFocus)
            continue;
        if (last)
            QWidget::setTabOrder(last, w);
        last = w;
    }
}

namespace {
class SelectOnFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) {
            // After the mouse press that gave the focus has placed the cursor.
            QPointer<QLineEdit> edit = static_cast<QLineEdit*>(o);
            QTimer::singleShot(0, edit, [edit] {
                if (edit && edit->hasFocus())
                    edit->selectAll();
            });
        }
        return false;
    }
};

} // namespace

void selectAllOnFocus(QLineEdit* edit) {
    static const char* const marked = "marvoltSelectsOnFocus";
    if (!edit || edit->property(marked).toBool())
        return;
    edit->setProperty(marked, true);
    edit->installEventFilter(new SelectOnFocus(edit));
}

} // namespace FocusChain
