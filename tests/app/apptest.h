#pragma once
// What the start-up and set-up tests share: the set-up tool run as the
// administrator runs it, the keys a secrets file holds, a started main window.
#include "app/mainform.h"
#include "platform/db/secrets.h"

#include <QProcess>
#include <QString>

struct SetupRun {
    int code;
    QString out;
};

// Runs the set-up command `cmd` on `programDir` (the database key from the
// secrets file only); `stopAt` ends it early through MARVOLT_SETUP_STOP_AT.
inline SetupRun RunSetupTool(const QString& cmd, const QString& programDir, const QString& stopAt = {}) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.remove(QStringLiteral("MARVOLT_DB_PASSWORD"));
    if (!stopAt.isEmpty())
        e.insert(QStringLiteral("MARVOLT_SETUP_STOP_AT"), stopAt);
    p.setProcessEnvironment(e);
    p.start(QStringLiteral(MARVOLT_SETUP_TOOL), {cmd, programDir});
    if (!p.waitForFinished(60000))
        return {-1, QStringLiteral("timed out")};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

inline QString KeyOf(const QString& secretsFile) {
    return Secrets::fileValue(secretsFile, QStringLiteral("db_password"));
}

inline TFormmain* StartMain() {
    auto* m = new TFormmain();
    m->show();
    return m;
}
