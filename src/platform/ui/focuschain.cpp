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

// An application-wide filter of key presses: its rule answers whether it took the key.
class KeyRule : public QObject {
public:
    using Rule = bool (*)(QWidget* receiver, const QKeyEvent* key);
    explicit KeyRule(Rule rule) : QObject(QCoreApplication::instance()), rule_(rule) {}

    // Has `rule` see the key presses of `w` first (one filter object per rule).
    static void install(QWidget* w, Rule rule, QPointer<KeyRule>& filter) {
        if (!filter)
            filter = new KeyRule(rule);
        w->installEventFilter(filter);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        return e->type() == QEvent::KeyPress && rule_(static_cast<QWidget*>(o), static_cast<QKeyEvent*>(e));
    }

private:
    Rule rule_;
};

// Enter (Return or the keypad's) on a focused button clicks it, as Space does.
// The key goes no further, so a button that is also the dialog's default is
// not clicked twice.
bool EnterClicks(QWidget* w, const QKeyEvent* k) {
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
        return false;
    if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (!k->isAutoRepeat() && w->isEnabled() && w->isVisible())
        static_cast<QAbstractButton*>(w)->click();
    return true;
}

// Tab and Shift+Tab go to the next or previous widget of the window's chain
// that takes the focus by Tab.
bool TabLeaves(QWidget* from, const QKeyEvent* k) {
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const bool back = k->key() == Qt::Key_Backtab || (k->key() == Qt::Key_Tab && k->modifiers() & Qt::ShiftModifier);
    if (!back && k->key() != Qt::Key_Tab)
        return false;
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
    static QPointer<KeyRule> enter;
    KeyRule::install(static_cast<QWidget*>(receiver), EnterClicks, enter);
    if (isPickButton(receiver) && !receiver->property(InChain).toBool())
        static_cast<QWidget*>(receiver)->setFocusPolicy(Qt::NoFocus);
}

void tabLeaves(QWidget* picker) {
    static QPointer<KeyRule> tab;
    KeyRule::install(picker, TabLeaves, tab);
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
