#include "commands.h"
#include "core/windowregistry.h"
#include "reports/khqkcx.h"
#include "reports/qktj.h"
#include "reports/statwindow.h"

// Customer debts: the management window and the debt statistics. The main
// window's hidden BitBtn1 and BitBtn2 (clicked by N11 and N12) open them by
// class name beside the status board.
void InstallDebtCommands(TFormmain* main) {
    (void)main;
    WindowRegistry::set(QStringLiteral("TFormkhqkcx"), [](QWidget*) { ShowStats(Formkhqkcx); });
    WindowRegistry::set(QStringLiteral("TFormqktj"), [](QWidget*) { ShowStats(Formqktj); });
}
