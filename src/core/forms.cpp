/*
 * Hosts forms in one shared MDI area and closes them in bulk. The area given to setArea sits in a
 * guarded pointer that show and closeOthers both read; while it is null, forms open as plain
 * top-level windows. Closing therefore gathers forms from both places before it closes the first
 * one.
 */
#include "forms.h"

#include "dbware.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

namespace {
QPointer<QMdiArea>& theArea() {
    static QPointer<QMdiArea> a;
    return a;
}

bool isForm(QWidget* w) {
    // Our forms keep their Delphi class names (TFormxxx, Tloginfm, TMSNPopUp ...).
    const char* cls = w->metaObject()->className();
    return cls[0] == 'T' && !qobject_cast<QMenu*>(w);
}

void closeOthers(const char* spared) {
    QList<QPointer<QWidget>> forms;
    if (theArea()) {
        for (QMdiSubWindow* sub : theArea()->subWindowList())
            if (sub->widget()) forms << sub->widget();
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isWindow() && isForm(w)) forms << w;
    for (const QPointer<QWidget>& f : forms) {
        // Closing one form may destroy another in the list; its guarded pointer then reads null
        // and is skipped.
        if (!f) continue;
        const QString cls = QString::fromLatin1(f->metaObject()->className());
        if (cls == QLatin1String("TFormmain") || (spared && cls == QLatin1String(spared))) continue;
        if (f->inherits("QDialog") && f->isVisible() && f->isModal()) continue; // a running modal dialog ends itself
        // Closing the subwindow takes its frame away too, and WA_DeleteOnClose from show then
        // deletes it with the form inside.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget()))
            sub->close();
        else
            f->close();
    }
}
} // namespace

namespace MdiHost {
void setArea(QMdiArea* area) { theArea() = area; }
QMdiArea* area() { return theArea(); }
QMdiSubWindow* show(QWidget* form) {
    if (!theArea()) {
        form->move(ChildFormLeft, ChildFormTop);
        form->show();
        return nullptr;
    }
    QMdiSubWindow* sub = theArea()->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(form->windowTitle());
    sub->move(ChildFormLeft, ChildFormTop);
    // A list window takes the room the frame offers, never less than it needs.
    const QSize room = theArea()->viewport()->size() - QSize(ChildFormLeft, ChildFormTop);
    // Takes the larger value per dimension: a hint of 800x700 in a room of 1000x600 gives
    // 1000x700.
    sub->resize(sub->sizeHint().expandedTo(room));
    sub->show();
    return sub;
}
} // namespace MdiHost

void CloseOtherForms() { closeOthers(nullptr); }
void CloseOtherFormsExceptStatus() { closeOthers("TFormftgl"); }
