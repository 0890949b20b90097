#include "commands.h"
#include "core/windowregistry.h"
#include "mainform.h"
#include "masterdata/xzyk.h"
#include "masterdata/ykcz.h"
#include "masterdata/ykczcx.h"
#include "masterdata/ykxx.h"
#include "platform/ui/seams.h"

namespace {
template <class Dlg> void OpenModal(QWidget* owner) {
    Dlg d(owner);
    Modal::exec(&d);
}
} // namespace

// Fuel cards and top-ups; the menu table routes s_ykxx and s_ykcz here by
// class name. The hidden s_ykgl has no window behind it.
void InstallFuelCardCommands(TFormmain* main) {
    WindowRegistry::set(QStringLiteral("TFormykxx"), [](QWidget*) { ShowSingle(Formykxx); });
    WindowRegistry::set(QStringLiteral("TFormykczcx"), [](QWidget*) { ShowSingle(Formykczcx); });
    WindowRegistry::set(QStringLiteral("TFormxzyk"), &OpenModal<TFormxzyk>);
    WindowRegistry::set(QStringLiteral("TFormykcz"), &OpenModal<TFormykcz>);
    if (main)
        main->setCommand(QStringLiteral("s_ykgl"), [] {});
}
