#pragma once
// Tests that look at windows on the office's screens: the test program runs
// itself again, one test class, once per screen size, with the offscreen
// platform configured for that screen (the variable below names the size in
// the child run).
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace OnScreen {
inline const char* const kVar = "MARVOLT_LAYOUT_SCREEN";

// True inside a run on one screen.
inline bool inside() {
    return qEnvironmentVariableIsSet(kVar);
}

// Runs `testClass` (its other test functions, which check inside()) on a
// w×h screen; empty when it passed, else what it printed.
inline QString run(const char* testClass, int w, int h) {
    QTemporaryDir dir;
    if (!dir.isValid())
        return QStringLiteral("no temporary folder");
    const QString config = dir.filePath(QStringLiteral("screen-%1x%2.json").arg(w).arg(h));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write ") + config;
    const QJsonObject screen{{QStringLiteral("name"), QStringLiteral("Office")},
                             {QStringLiteral("x"), 0},
                             {QStringLiteral("y"), 0},
                             {QStringLiteral("width"), w},
                             {QStringLiteral("height"), h},
                             {QStringLiteral("logicalDpi"), 96},
                             {QStringLiteral("logicalBaseDpi"), 96},
                             {QStringLiteral("dpr"), 1}};
    f.write(QJsonDocument(QJsonObject{{QStringLiteral("screens"), QJsonArray{screen}}}).toJson());
    f.close();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QString::fromLatin1(kVar), QStringLiteral("%1x%2").arg(w).arg(h));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(testClass)});
    if (!p.waitForFinished(600000))
        return QStringLiteral("screen %1x%2: no end after ten minutes").arg(w).arg(h);
    const QString out = QString::fromUtf8(p.readAll());
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return {};
    return QStringLiteral("screen %1x%2:\n").arg(w).arg(h) + out;
}
} // namespace OnScreen
