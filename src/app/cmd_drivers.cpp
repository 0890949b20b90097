#include "commands.h"
#include "core/windowregistry.h"
#include "mainform.h"
#include "masterdata/jsycx.h"
#include "masterdata/xzjsy.h"
#include "platform/ui/seams.h"

void InstallDriverCommands(TFormmain* main) {
    (void)main;
    WindowRegistry::set(QStringLiteral("TFormjsycx"), [](QWidget*) { ShowSingle(Formjsycx); });
    // The driver pick list's "新增" and any other owner: one modal add run.
    WindowRegistry::set(QStringLiteral("TFormxzjsy"), [](QWidget* owner) {
        auto* d = new TFormxzjsy(owner);
        Modal::exec(d);
        delete d;
    });
}
