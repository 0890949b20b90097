#include "commands.h"
#include "core/windowregistry.h"
#include "reports/bsjtj.h"
#include "reports/cyhtj.h"
#include "reports/pjtj.h"
#include "reports/zhqkcx.h"

// The fuel, leave and repair-part statistics. The menu table routes s_clyhtj,
// s_bsjcx, N8 and the status-query shortcut button here by class name.
void InstallStats3Commands(TFormmain* main) {
    (void)main;
    WindowRegistry::set(QStringLiteral("TFormcyhtj"), [](QWidget*) { ShowStats(Formcyhtj); });
    WindowRegistry::set(QStringLiteral("TFormbsjtj"), [](QWidget*) { ShowStats(Formbsjtj); });
    WindowRegistry::set(QStringLiteral("TFormpjtj"), [](QWidget*) { ShowStats(Formpjtj); });
    WindowRegistry::set(QStringLiteral("TFormzhqkcx"), [](QWidget*) { ShowStats(Formzhqkcx); });
}
