#include "commands.h"
#include "core/windowregistry.h"
#include "mainform.h"
#include "masterdata/gbcx.h"
#include "masterdata/gsbmcx.h"
#include "masterdata/pjcx.h"
#include "masterdata/xzgb.h"
#include "masterdata/xzgsbm.h"
#include "masterdata/xzpj.h"
#include "masterdata/xzyg.h"
#include "masterdata/ygcx.h"
#include "platform/ui/seams.h"

namespace {
template <class Dlg> void OpenModal(QWidget* owner) {
    Dlg d(owner);
    Modal::exec(&d);
}
} // namespace

// Departments, VIP guests, employees and parts; the menu table routes s_bmxxsz,
// s_gbxxsz, s_ygxx and s_pjxx here by class name, the pick lists their "新增".
void InstallPeopleCommands(TFormmain* main) {
    (void)main;
    WindowRegistry::set(QStringLiteral("TFormgsbmcx"), [](QWidget*) { ShowSingle(Formgsbmcx); });
    WindowRegistry::set(QStringLiteral("TFormgbcx"), [](QWidget*) { ShowSingle(Formgbcx); });
    WindowRegistry::set(QStringLiteral("TFormygcx"), [](QWidget*) { ShowSingle(Formygcx); });
    WindowRegistry::set(QStringLiteral("TFormpjcx"), [](QWidget*) { ShowSingle(Formpjcx); });
    WindowRegistry::set(QStringLiteral("TFormxzgsbm"), &OpenModal<TFormxzgsbm>);
    WindowRegistry::set(QStringLiteral("TFormxzgb"), &OpenModal<TFormxzgb>);
    WindowRegistry::set(QStringLiteral("TFormxzyg"), &OpenModal<TFormxzyg>);
    WindowRegistry::set(QStringLiteral("TFormxzpj"), &OpenModal<TFormxzpj>);
}
