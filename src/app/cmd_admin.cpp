/*
 * Registers the openers of the administration windows under their class names, so that callers of
 * WindowRegistry need not know the types. Five of them keep one instance in a global pointer and
 * go into the MDI area; TFormsygsmc gets an owner, runs modally and is destroyed afterwards.
 */
#include "admin/csh.h"
#include "admin/sygsmc.h"
#include "admin/user.h"
#include "admin/xtbf.h"
#include "admin/yhsqgl.h"
#include "admin/zxbz.h"
#include "commands.h"
#include "core/forms.h"
#include "core/windowregistry.h"
#include "mainform.h"
#include "platform/ui/seams.h"

void InstallAdminCommands(TFormmain* main) {
    (void)main;
    // List windows live in their global instance while open.
    WindowRegistry::set(QStringLiteral("Tuserfm"), [](QWidget*) {
        // While the pointer is set the opener does nothing, so it must be null again once the
        // window is gone, or a later open has no effect.
        if (!userfm) {
            userfm = new Tuserfm;
            MdiHost::show(userfm);
        }
    });
    WindowRegistry::set(QStringLiteral("Tyhsqglfm"), [](QWidget*) {
        if (!yhsqglfm) {
            yhsqglfm = new Tyhsqglfm;
            MdiHost::show(yhsqglfm);
        }
    });
    WindowRegistry::set(QStringLiteral("TFormxtbf"), [](QWidget*) {
        if (!Formxtbf) {
            Formxtbf = new TFormxtbf;
            MdiHost::show(Formxtbf);
        }
    });
    WindowRegistry::set(QStringLiteral("TFormcsh"), [](QWidget*) {
        if (!Formcsh) {
            Formcsh = new TFormcsh;
            MdiHost::show(Formcsh);
        }
    });
    WindowRegistry::set(QStringLiteral("TFormzxbz"), [](QWidget*) {
        if (!Formzxbz) {
            Formzxbz = new TFormzxbz;
            MdiHost::show(Formzxbz);
        }
    });
    // A dialog made for one use.
    WindowRegistry::set(QStringLiteral("TFormsygsmc"), [](QWidget* owner) {
        auto* dlg = new TFormsygsmc(owner);
        Modal::exec(dlg);
        delete dlg;
    });
}
