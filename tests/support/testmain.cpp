#include "registry.h"

#include "platform/ui/application.h"
#include "platform/ui/seams.h"

#include <QDir>
#include <QTest>
#include <cstdio>

namespace TestRegistry {
std::vector<std::pair<const char*, Factory>>& all() {
    static std::vector<std::pair<const char*, Factory>> v;
    return v;
}
} // namespace TestRegistry

// Runs every registered test class. Arguments: an optional class name to run
// alone, then the usual QTest arguments (e.g. a test function name).
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A crash must end the run, not wait for a debugger to print its stack.
    if (qEnvironmentVariableIsEmpty("QTEST_DISABLE_STACK_DUMP")) qputenv("QTEST_DISABLE_STACK_DUMP", "1");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray d = QDir::tempPath().toUtf8() + "/marvolt-xdg";
        QDir().mkpath(QString::fromUtf8(d));
        QFile::setPermissions(QString::fromUtf8(d), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", d);
    }
    MarvoltApplication app(argc, argv);
    Modal::setTestMode(true);
    QStringList args = app.arguments();
    QString only;
    if (args.size() > 1 && !args[1].startsWith(QLatin1Char('-'))) {
        bool isClass = false;
        for (auto& t : TestRegistry::all()) isClass |= args[1] == QLatin1String(t.first);
        if (isClass) only = args.takeAt(1);
    }
    int failed = 0, passed = 0;
    for (auto& t : TestRegistry::all()) {
        if (!only.isEmpty() && only != QLatin1String(t.first)) continue;
        QObject* o = t.second();
        const int rc = QTest::qExec(o, args);
        delete o;
        if (rc) ++failed; else ++passed;
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}
