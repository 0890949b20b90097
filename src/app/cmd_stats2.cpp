#include "commands.h"
#include "core/windowregistry.h"
#include "reports/bmycmx.h"
#include "reports/ccmxcx.h"
#include "reports/clcctj.h"
#include "reports/jsybttj.h"
#include "reports/jsyccmx.h"
#include "reports/jsycctj.h"
#include "reports/ycbmtj.h"

// The dispatch and driver statistics. The menu table routes s_ycbmtj,
// s_clcctj, s_clccmxcx, s_bmycmxcx, s_jsybtcx, s_jsycctj and s_jsyccmxcx here
// by class name.
void InstallStats2Commands(TFormmain* main) {
    (void)main;
    WindowRegistry::set(QStringLiteral("TFormycbmtj"), [](QWidget*) { ShowStats(Formycbmtj); });
    WindowRegistry::set(QStringLiteral("TFormclcctj"), [](QWidget*) { ShowStats(Formclcctj); });
    WindowRegistry::set(QStringLiteral("TFormccmxcx"), [](QWidget*) { ShowStats(Formccmxcx); });
    WindowRegistry::set(QStringLiteral("TFormbmycmx"), [](QWidget*) { ShowStats(Formbmycmx); });
    WindowRegistry::set(QStringLiteral("TFormjsybttj"), [](QWidget*) { ShowStats(Formjsybttj); });
    WindowRegistry::set(QStringLiteral("TFormjsycctj"), [](QWidget*) { ShowStats(Formjsycctj); });
    WindowRegistry::set(QStringLiteral("TFormjsyccmx"), [](QWidget*) { ShowStats(Formjsyccmx); });
}
