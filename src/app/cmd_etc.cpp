#include "commands.h"
#include "core/windowregistry.h"
#include "mainform.h"
#include "records/etcgl.h"

// ETC cards and their movements: the hidden menu item ETC1 and the shortcut
// button spSkinSpeedButton12 reach the management window by class name; the
// card and movement windows are opened only from it.
void InstallEtcCommands(TFormmain* main) {
    (void)main;
    WindowRegistry::set(QStringLiteral("TFormetcgl"), [](QWidget*) { ShowEtcManagement(); });
}
