#include "commands.h"
#include "core/windowregistry.h"
#include "mainform.h"
#include "masterdata/bmmc.h"
#include "masterdata/dyzl.h"
#include "masterdata/wlcx.h"
#include "masterdata/xzbm.h"
#include "masterdata/xzwldw.h"
#include "platform/ui/seams.h"

namespace {
template <class Dlg> void OpenModal(QWidget* owner) {
    Dlg d(owner);
    Modal::exec(&d);
}
} // namespace

// Code names, auxiliary lists, partner companies; the menu table routes
// s_bmmcgl and s_wldwxx here by class name.
void InstallCodeCommands(TFormmain* main) {
    (void)main;
    WindowRegistry::set(QStringLiteral("TFormbmmc"), [](QWidget*) { ShowSingle(Formbmmc); });
    WindowRegistry::set(QStringLiteral("TFormwlcx"), [](QWidget*) { ShowSingle(Formwlcx); });
    WindowRegistry::set(QStringLiteral("TFormxzbm"), &OpenModal<TFormxzbm>);
    WindowRegistry::set(QStringLiteral("TFormxzwldw"), &OpenModal<TFormxzwldw>);
    // The hidden Help item N14: the workbook import.
    WindowRegistry::set(QStringLiteral("TFormdyzl"), &OpenModal<TFormdyzl>);
}
