#include "commands.h"
#include "core/kit/listwindow.h"
#include "core/windowregistry.h"
#include "mainform.h"
#include "platform/ui/seams.h"
#include "showmaximised.h"
#include "vehicleuse/ccdj.h"
#include "vehicleuse/cjcx.h"

// Dispatch and return: the menu item s_ccdj opens the dispatch list; the
// registration window is opened by the list and by the status board.
void InstallVehicleUseBCommands(TFormmain* main) {
    (void)main;
    WindowRegistry::set(QStringLiteral("TFormcjcx"), [](QWidget*) { ShowMaximised(Formcjcx); });
    WindowRegistry::set(QStringLiteral("TFormccdj"), [](QWidget* owner) {
        auto* d = new TFormccdj(owner);
        Modal::exec(d);
        delete d;
    });
}
