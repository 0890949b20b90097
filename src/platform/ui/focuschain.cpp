#include "focuschain.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace FocusChain {

bool isPickButton(const QObject* o) {
    auto* b = qobject_cast<const QAbstractButton*>(o);
    return b && b->text() == QLatin1String(">>>");
}

void onEvent(QObject* receiver, const QEvent* event) {
    if (event->type() != QEvent::Polish || !isPickButton(receiver))
        return;
    static_cast<QWidget*>(receiver)->setFocusPolicy(Qt::NoFocus);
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
