#include "commands.h"
#include "core/dbware.h"
#include "core/kit/listwindow.h"
#include "core/windowregistry.h"
#include "mainform.h"
#include "platform/db/query.h"
#include "platform/ui/seams.h"
#include "showmaximised.h"
#include "upkeep/qcgl.h"
#include "upkeep/wbcx.h"
#include "upkeep/xzwb.h"

#include <QLineEdit>

// Repair orders: the send-in and the pick-up (opened by the status board and the
// hidden menu item s_ccgl) and the repair records list (s_wxby).
void InstallRepairCommands(TFormmain* main) {
    (void)main;
    WindowRegistry::set(QStringLiteral("TFormxzwb"), [](QWidget* owner) {
        TFormxzwb d(owner);
        Modal::exec(&d);
    });
    WindowRegistry::set(QStringLiteral("TFormqcgl"), [](QWidget* owner) {
        TFormqcgl d(owner);
        // From the main menu: not prepared, only the plate emptied.
        if (owner && owner->inherits("TFormmain")) {
            d.Edit[1]->clear();
            dbhouse->qwxglbd->Close();
        }
        Modal::exec(&d);
    });
    WindowRegistry::set(QStringLiteral("TFormwbcx"), [](QWidget*) { ShowMaximised(Formwbcx); });
}
