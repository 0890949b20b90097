#pragma once
#include "platform/db/query.h"
#include "platform/ui/prompt.h"
#include "invariants.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>

// A fresh program folder for one test: a copy of the built database, the
// secrets file, its own settings file, the data module, the prompt recorder and
// the modal-window seam in test mode.
class TestEnv {
public:
    explicit TestEnv(bool connect = true);
    ~TestEnv();
    TestEnv(const TestEnv&) = delete;
    TestEnv& operator=(const TestEnv&) = delete;

    QString dir() const; // with trailing "/"
    QString dbFile() const;
    QString iniFile() const;
    void connect();

    // Direct database access for arranging and asserting.
    void exec(const QString& sql, const QVariantMap& params = {});
    QVariant scalar(const QString& sql, const QVariantMap& params = {});
    int count(const QString& table, const QString& where = {}, const QVariantMap& params = {});

    // Acts as if this operator had logged in (code, name, user ID).
    void loginAs(const QString& code, const QString& userId = QStringLiteral("001"), const QString& name = {});
    // Adds an operator row with a hashed password.
    void addOperator(const QString& code, const QString& password, const QString& userId,
                     const QString& name = QStringLiteral("测试员"));

    // Fails when a prompt or modal window was shown that the test did not answer.
    QString unexpected() const;

    Prompt::Recorder prompts;

private:
    std::unique_ptr<QTemporaryDir> tmp_;
};

// Opens `file` with `key` on a connection of its own and answers the first value
// of `sql` (throws when the key is wrong or the file is no database).
QVariant ValueIn(const QString& file, const QString& key, const QString& sql);
