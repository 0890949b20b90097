#include "commands.h"
#include "core/windowregistry.h"
#include "mainform.h"
#include "records/dqts.h"

// The reminder centre: the menu item s_dqtx, its shortcut button and the desktop
// alerts reach it by class name. The alerts then show the kind's tab through the
// page control pg1 and click the tab's query button.
void InstallReminderCommands(TFormmain* main) {
    (void)main;
    WindowRegistry::set(QStringLiteral("TFormdqts"), [](QWidget*) { ShowReminderCentre(); });
}
