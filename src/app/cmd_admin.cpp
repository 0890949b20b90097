#include "admin/user.h"
#include "admin/yhsqgl.h"
#include "commands.h"
#include "core/forms.h"
#include "core/windowregistry.h"
#include "mainform.h"

void InstallAdminCommands(TFormmain *main) {
    (void)main;
    // List windows live in their global instance while open.
    WindowRegistry::set(QStringLiteral("Tuserfm"), [](QWidget *) {
        if (!userfm) {
            userfm = new Tuserfm;
            MdiHost::show(userfm);
        }
    });
    WindowRegistry::set(QStringLiteral("Tyhsqglfm"), [](QWidget *) {
        if (!yhsqglfm) {
            yhsqglfm = new Tyhsqglfm;
            MdiHost::show(yhsqglfm);
        }
    });
}
