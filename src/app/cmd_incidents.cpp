#include "commands.h"
#include "core/windowregistry.h"
#include "records/sgcx.h"
#include "records/wzjlcx.h"
#include "showmaximised.h"

// Traffic violations and accidents. The menu table routes s_wzjl, s_sgjl and
// the violations' shortcut button here by class name.
void InstallIncidentCommands(TFormmain* main) {
    (void)main;
    WindowRegistry::set(QStringLiteral("TFormwzjlcx"), [](QWidget*) { ShowMaximised(Formwzjlcx); });
    WindowRegistry::set(QStringLiteral("TFormsgcx"), [](QWidget*) { ShowMaximised(Formsgcx); });
}
