#include "commands.h"
#include "core/windowregistry.h"
#include "platform/ui/seams.h"
#include "showmaximised.h"
#include "upkeep/bxcx.h"
#include "upkeep/njcx.h"
#include "upkeep/xzbx.h"
#include "upkeep/xznj.h"

// Annual inspections and insurance policies. The menu table routes s_njjl,
// s_bxjl and their shortcut buttons here by class name.
void InstallInspectionCommands(TFormmain* main) {
    (void)main;
    WindowRegistry::set(QStringLiteral("TFormnjcx"), [](QWidget*) { ShowMaximised(Formnjcx); });
    WindowRegistry::set(QStringLiteral("TFormbxcx"), [](QWidget*) { ShowMaximised(Formbxcx); });
    WindowRegistry::set(QStringLiteral("TFormxznj"), [](QWidget* owner) {
        TFormxznj d(owner);
        Modal::exec(&d);
    });
    WindowRegistry::set(QStringLiteral("TFormxzbx"), [](QWidget* owner) {
        TFormxzbx d(owner);
        Modal::exec(&d);
    });
}
