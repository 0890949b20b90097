#include "commands.h"
#include "core/windowregistry.h"
#include "mainform.h"
#include "platform/ui/seams.h"
#include "showmaximised.h"
#include "upkeep/bsjcx.h"
#include "upkeep/gfglcx.h"
#include "upkeep/xzbsj.h"
#include "upkeep/xzgf.h"

// Drivers' leave and fee payments. The menu table routes s_bsjgl and s_gfgl
// here by class name; the status board opens the add windows.
void InstallLeaveFeeCommands(TFormmain* main) {
    (void)main;
    WindowRegistry::set(QStringLiteral("TFormbsjcx"), [](QWidget*) { ShowMaximised(Formbsjcx); });
    WindowRegistry::set(QStringLiteral("TFormgfglcx"), [](QWidget*) { ShowMaximised(Formgfglcx); });
    WindowRegistry::set(QStringLiteral("TFormxzbsj"), [](QWidget* owner) {
        TFormxzbsj d(owner);
        Modal::exec(&d);
    });
    WindowRegistry::set(QStringLiteral("TFormxzgf"), [](QWidget* owner) {
        TFormxzgf d(owner);
        Modal::exec(&d);
    });
}
