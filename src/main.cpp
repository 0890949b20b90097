/*
 * Starts the program, runs the main window and tears everything down in order. Secrets and
 * settings are loaded before the main form and the database house are built; the inner block
 * deletes the form while the application and the settings still exist.
 */
#include "app/mainform.h"
#include "core/dbware.h"
#include "core/global.h"
#include "core/paths.h"
#include "platform/db/secrets.h"
#include "platform/ui/application.h"
#include "platform/ui/seams.h"

#include <cstdio>

int main(int argc, char** argv) {
    // Without a desktop the toolkit would abort; say what is needed instead.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs("岚拓车辆管理系统需要图形桌面才能运行（未找到显示器）。\n"
                   "The program needs a graphical desktop. Without one, run it on a virtual display:\n"
                   "  xvfb-run -a scripts/run\n",
                   stderr);
        return 1;
    }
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
        // QCoreApplication::exit does nothing before the event loop runs, so a termination asked
        // for during start-up must be caught here, or exec would run on.
        if (!Shell::terminated())
            rc = app.exec();
        delete mainForm;
    }
    delete GlobalSettings; // adds only the keys the settings file lacks
    GlobalSettings = nullptr;
    return rc;
}
