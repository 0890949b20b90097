#include "commands.h"
#include "core/kit/listwindow.h"
#include "core/windowregistry.h"
#include "records/ebcx.h"
#include "records/qtgl.h"
#include "records/srcx.h"
#include "showmaximised.h"

// Second-level maintenance, other reminder items and income. The menu table
// routes N19 (and its shortcut button), N21 and s_srgl here by class name.
void InstallItemCommands(TFormmain* main) {
    (void)main;
    WindowRegistry::set(QStringLiteral("TFormebcx"), [](QWidget*) { ShowMaximised(Formebcx); });
    WindowRegistry::set(QStringLiteral("TFormqtgl"), [](QWidget*) { ShowMaximised(Formqtgl); });
    WindowRegistry::set(QStringLiteral("TFormsrcx"), [](QWidget*) { ShowMaximised(Formsrcx); });
}
