#include "app/mainform.h"
#include "core/dbware.h"
#include "core/global.h"
#include "core/paths.h"
#include "platform/db/secrets.h"
#include "platform/ui/application.h"
#include "platform/ui/seams.h"

int main(int argc, char** argv) {
    MarvoltApplication app(argc, argv);
    Secrets::load(ProgramDir::secretsFile());
    GlobalSettings = new TGlobal();
    QApplication::setApplicationName(QStringLiteral("vavedidor"));
    Shell::setTerminateHandler([] { QCoreApplication::exit(0); });
    int rc = 0;
    {
        QApplication::setWindowIcon(ProgramIcon());
    auto* mainForm = new TFormmain();
        dbhouse = new Tdbhouse(&app);
        mainForm->showMaximized();
        if (!Shell::terminated()) rc = app.exec();
        delete mainForm;
    }
    delete GlobalSettings; // writes the settings file back
    GlobalSettings = nullptr;
    return rc;
}
