#pragma once
// What the start-up and set-up tests share: the set-up tool run as the
// administrator runs it, the keys a secrets file holds, a started main window.
#include "app/mainform.h"
#include "platform/db/schemaupgrade.h"
#include "platform/db/secrets.h"
#include "support/testenv.h"

#include <QFile>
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

// A file's bytes, "<missing>" when it cannot be read.
inline QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Opens with the key and passes the engine's full integrity check.
inline bool SoundWith(const QString& file, const QString& key) {
    try {
        return ValueIn(file, key, QStringLiteral("pragma integrity_check")).toString() == QLatin1String("ok");
    } catch (const std::exception&) {
        return false;
    }
}

// The program knows these upgrade steps for the life of the object.
struct StepsForTest {
    explicit StepsForTest(const QList<db::Schema::Step>& s) { db::Schema::setSteps(s); }
    ~StepsForTest() { db::Schema::useBuiltinSteps(); }
};
