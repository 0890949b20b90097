/*
 * Registers the institution list as a single maximised MDI window, and the institution chooser as
 * a dialog that reports back through its owner.
 */
#include "commands.h"
#include "core/forms.h"
#include "core/windowregistry.h"
#include "mainform.h"
#include "masterdata/dckhkwt.h"
#include "masterdata/khgl.h"

#include <QMdiSubWindow>
#include <QVariant>

void InstallInstitutionCommands(TFormmain* main) {
    (void)main;
    WindowRegistry::set(QStringLiteral("TFormkhgl"), [](QWidget*) {
        if (!Formkhgl) {
            Formkhgl = new TFormkhgl();
            if (QMdiSubWindow* sub = MdiHost::show(Formkhgl))
                sub->showMaximized();
        }
    });
    // The caller reads the modal result from its "ModalResult" property (6 when chosen).
    WindowRegistry::set(QStringLiteral("TFormdckhkwt"), [](QWidget* owner) {
        // With a null owner the chooser still runs, but its result is dropped.
        const int result = ShowInstitutionChooser(owner);
        if (owner)
            owner->setProperty("ModalResult", result);
    });
}
