#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

// The small picture files of the driver tests (tests/data/drivers_*).
inline QString fixture(const char *name) {
    return QStringLiteral(MARVOLT_TEST_DATA "/") + QLatin1String(name);
}
inline QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
