/*
 * Provides one shared wait box for long work that blocks the event loop. Callers reach it through
 * tsfm(), show it with showTip() before the work and hide it with closeTip() afterwards.
 */
#include "ts.h"

#include "core/formwait.h"
#include "platform/ui/widgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>

Ttsfm::Ttsfm(QWidget* parent) : QWidget(parent, Qt::Dialog) {
    setObjectName(QStringLiteral("tsfm"));
    setWindowTitle(QStringLiteral("信息提示框"));
    auto* h = new QHBoxLayout(this);
    Animate1 = make<TWaitAnimation>(this, "Animate1");
    Label1 = make<QLabel>(this, "Label1");
    h->addWidget(Animate1);
    h->addWidget(Label1, 1);
    resize(360, 100);
}

void Ttsfm::showTip(const QString& text) {
    Label1->setText(text);
    Animate1->setActive(true);
    // Subtracting the box's own centre puts its middle over the middle of the active window. With
    // no active window it stays where it was.
    if (QWidget* screenOwner = QApplication::activeWindow())
        move(screenOwner->geometry().center() - rect().center());
    show();
    repaint();
}

void Ttsfm::closeTip() {
    Animate1->setActive(false);
    hide();
}

void Ttsfm::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        closeTip();
        return;
    }
    QWidget::keyPressEvent(e);
}

Ttsfm* tsfm() {
    // Test runs close every window between cases; a closed box is made again.
    static QPointer<Ttsfm> box;
    // QPointer becomes null when the widget is deleted, so the next call makes a new box instead
    // of returning a dangling pointer.
    if (!box)
        box = new Ttsfm;
    return box;
}
