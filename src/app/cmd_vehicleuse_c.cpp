#include "commands.h"
#include "core/windowregistry.h"
#include "mainform.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "showmaximised.h"
#include "vehicleuse/cljytj.h"
#include "vehicleuse/ftgl.h"
#include "vehicleuse/jyjlcx.h"
#include "vehicleuse/kjytj.h"
#include "vehicleuse/xzjyjl.h"

#include <QLineEdit>

// Refuelling, its statistics and the vehicle status board. The menu table
// routes s_jygl, N16, N17, s_clztt and the board's shortcut button here by
// class name.
void InstallVehicleUseCCommands(TFormmain* main) {
    (void)main;
    WindowRegistry::set(QStringLiteral("TFormjyjlcx"), [](QWidget*) { ShowMaximised(Formjyjlcx); });
    // The return registration's "加油记录录入" opens it for the return's plate.
    WindowRegistry::set(QStringLiteral("TFormxzjyjl"), [](QWidget* owner) {
        QLineEdit* plate = owner && owner->inherits("TFormhcdj") ? child<QLineEdit>(owner, "Edit1") : nullptr;
        if (plate) {
            OpenRefuelFor(owner, plate->text());
            return;
        }
        TFormxzjyjl d(owner);
        Modal::exec(&d);
    });
    WindowRegistry::set(QStringLiteral("TFormcljytj"), [](QWidget*) { ShowStats(Formcljytj); });
    WindowRegistry::set(QStringLiteral("TFormkjytj"), [](QWidget*) { ShowStats(Formkjytj); });
    WindowRegistry::set(QStringLiteral("TFormftgl"), [](QWidget*) { ShowStatusBoard(); });
}
