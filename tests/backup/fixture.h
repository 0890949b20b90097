/*
 * Helpers that press a window's button by name, write and hash files, and read from a TestEnv
 * whether the database answers and which prompt captions it recorded. They keep no state of their
 * own.
 */
#pragma once
#include "core/windowregistry.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/ui/prompt.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "support/testenv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

// Small helpers shared by the backup, settings and initialisation tests.
namespace BackupFixture {

inline void click(QWidget* window, const char* button) {
    auto* b = child<QPushButton>(window, button);
    // A failed check returns from this helper only; the calling test runs on with the failure
    // recorded.
    QVERIFY2(b, button);
    b->click();
}

inline QByteArray digest(const QString& file) {
    QFile f(file);
    // An unopenable file gives an empty array, while an empty file still gives a 32-byte hash.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The main connection answers a statement (it was reopened after a copy).
inline bool connected(TestEnv& env) {
    try {
        // An empty userk yields false, just as a DbError does.
        return env.scalar(QStringLiteral("select count(*) from userk")).toInt() >= 1;
    } catch (const db::DbError&) {
        return false;
    }
}

inline QStringList captions(const TestEnv& env) {
    QStringList l;
    for (const Prompt::Shown& s : env.prompts.shown())
        l << s.caption;
    return l;
}

} // namespace BackupFixture
