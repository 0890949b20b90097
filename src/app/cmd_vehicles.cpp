#include "commands.h"
#include "core/windowregistry.h"
#include "mainform.h"
#include "masterdata/cldacx.h"
#include "masterdata/xzcl.h"
#include "platform/ui/seams.h"
#include "showmaximised.h"

// The vehicle file: the menu item s_cldagl and the shortcut button open the
// list; the vehicle pick list's "新增" opens the add window.
void InstallVehicleCommands(TFormmain* main) {
    (void)main;
    WindowRegistry::set(QStringLiteral("TFormcldacx"), [](QWidget*) { ShowMaximised(Formcldacx); });
    WindowRegistry::set(QStringLiteral("TFormxzcl"), [](QWidget* owner) {
        auto* d = new TFormxzcl(owner);
        Modal::exec(d);
        delete d;
    });
}
