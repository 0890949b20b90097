#include "commands.h"
#include "core/windowregistry.h"
#include "mainform.h"
#include "platform/ui/seams.h"
#include "showmaximised.h"
#include "vehicleuse/ycsq.h"
#include "vehicleuse/ycsqcx.h"

// Vehicle-use requests: s_sqdlr files a request (modal), s_sqdgl and its
// shortcut button open the request list, maximised in the MDI area.
void InstallVehicleUseACommands(TFormmain* main) {
    (void)main;
    WindowRegistry::set(QStringLiteral("TFormycsq"), [](QWidget* owner) {
        TFormycsq d(owner);
        Modal::exec(&d);
    });
    WindowRegistry::set(QStringLiteral("TFormycsqcx"), [](QWidget*) { ShowMaximised(Formycsqcx); });
}
