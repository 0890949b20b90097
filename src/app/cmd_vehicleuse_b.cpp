#include "commands.h"
#include "core/kit/listwindow.h"
#include "core/windowregistry.h"
#include "mainform.h"
#include "platform/ui/seams.h"
#include "vehicleuse/ccdj.h"
#include "vehicleuse/cjcx.h"

#include <QMdiSubWindow>

// Dispatch and return: the menu item s_ccdj opens the dispatch list; the
// registration window is opened by the list and by the status board.
void InstallVehicleUseBCommands(TFormmain* main) {
    (void)main;
    WindowRegistry::set(QStringLiteral("TFormcjcx"), [](QWidget*) {
        const bool created = !Formcjcx;
        ShowSingle(Formcjcx);
        if (created)
            if (auto* sub = qobject_cast<QMdiSubWindow*>(Formcjcx->parentWidget()))
                sub->showMaximized();
    });
    WindowRegistry::set(QStringLiteral("TFormccdj"), [](QWidget* owner) {
        auto* d = new TFormccdj(owner);
        Modal::exec(d);
        delete d;
    });
}
