#include "commands.h"
#include "core/windowregistry.h"
#include "reports/fyhzcx.h"
#include "reports/srlrtj.h"
#include "reports/srtj.h"
#include "reports/xhmxcx.h"

// The cost, income and profit statistics. The menu table routes s_clfymxcx,
// s_clfyhztj, s_clsrcx, s_cllrtj and the shortcut buttons 8 and 9 here by
// class name.
void InstallStatsCommands(TFormmain* main) {
    (void)main;
    WindowRegistry::set(QStringLiteral("TFormxhmxcx"), [](QWidget*) { ShowStats(Formxhmxcx); });
    WindowRegistry::set(QStringLiteral("TFormfyhzcx"), [](QWidget*) { ShowStats(Formfyhzcx); });
    WindowRegistry::set(QStringLiteral("TFormsrtj"), [](QWidget*) { ShowStats(Formsrtj); });
    WindowRegistry::set(QStringLiteral("TFormsrlrtj"), [](QWidget*) { ShowStats(Formsrlrtj); });
}
