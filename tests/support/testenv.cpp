/*
 * Builds a throwaway program folder for one test and points the application's process-wide state
 * at it: program directory, secrets, settings, data module, login and the modal and dialog seams.
 * The constructor resets that state and then optionally opens the main connection; the helpers run
 * SQL through default queries, so they need that connection open. The destructor turns unused
 * intercepts and broken invariants into test failures before it tears the globals down. Because
 * the globals are shared, a second TestEnv made while one lives would delete and replace the first
 * one's settings and data module.
 */
#include "testenv.h"
#include "invariants.h"

#include "app/commands.h"
#include "core/dbware.h"
#include "core/global.h"
#include "core/paths.h"
#include "platform/db/clock.h"
#include "platform/db/connection.h"
#include "platform/db/secrets.h"
#include "platform/ui/seams.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>

TestEnv::TestEnv(bool connectNow) : tmp_(std::make_unique<QTemporaryDir>()) {
    QDir(tmp_->path()).mkpath(QStringLiteral("dat"));
    QFile::copy(QStringLiteral(MARVOLT_BUILT_DB), dbFile());
    // QFile::copy carries the source's permissions over, so a read-only built database would
    // otherwise give a copy the test cannot write.
    QFile::setPermissions(dbFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString secrets = dir() + QStringLiteral("Marvolt.secrets");
    QFile::copy(QStringLiteral(MARVOLT_BUILT_SECRETS), secrets);
    QFile::setPermissions(secrets, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ProgramDir::set(tmp_->path());
    Secrets::load(secrets);
    Clock::unpin();
    Shell::reset();
    Modal::clearIntercepts();
    FileDialogs::clearAnswers();
    Desktop::opened().clear();
    Desktop::setNoProgram(false);
    ResetLoginState();
    delete GlobalSettings;
    GlobalSettings = new TGlobal(iniFile());
    delete dbhouse;
    dbhouse = new Tdbhouse();
    RegisterAllWindows();
    Invariants::resetSkips();
    if (connectNow)
        connect();
}

TestEnv::~TestEnv() {
    // An intercept no window used would answer a later test's window with this
    // test's (gone) variables: it fails the test and goes.
    const QStringList pending = Modal::pendingIntercepts();
    // Clearing comes after the names are taken, and before the windows below are closed.
    Modal::clearIntercepts();
    if (!pending.isEmpty() && !QTest::currentTestFailed())
        QTest::qFail(qPrintable(QStringLiteral("modal intercepts never used: ") + pending.join(QStringLiteral(", "))),
                     __FILE__, __LINE__);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        w->close();
        w->deleteLater();
    }
    // No event loop runs here to carry out deleteLater, so the deletions are forced now, while the
    // connection, data module and settings the windows may use still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Whatever the test asserted, the records it leaves must hold together.
    if (QTest::currentTestFunction() && !QTest::currentTestFailed()) {
        // Needs the main connection, hence its place before close(). A test that has already
        // failed, also through the intercept check above, skips it and keeps its first failure.
        const QStringList broken = Invariants::run();
        if (!broken.isEmpty())
            QTest::qFail(
                qPrintable(QStringLiteral("records left inconsistent:\n  ") + broken.join(QStringLiteral("\n  "))),
                __FILE__, __LINE__);
    }
    db::Connection::main().close();
    delete dbhouse;
    dbhouse = nullptr;
    delete GlobalSettings;
    GlobalSettings = nullptr;
    Clock::unpin();
    ProgramDir::set(QString());
}

QString TestEnv::dir() const {
    return tmp_->path() + QLatin1Char('/');
}
QString TestEnv::dbFile() const {
    return dir() + QStringLiteral("dat/derozir.ivi");
}
QString TestEnv::iniFile() const {
    return dir() + QStringLiteral("Marvolt.ini");
}

void TestEnv::connect() {
    db::Connection::main().open(dbFile(), Secrets::databasePassword());
}

void TestEnv::exec(const QString& sql, const QVariantMap& params) {
    db::Query q;
    q.SQL.Add(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.ParamByName(it.key()).setValue(it.value());
    q.ExecSQL();
}

// Answers the first column of the first row, or an invalid QVariant when there are no rows.
QVariant TestEnv::scalar(const QString& sql, const QVariantMap& params) {
    db::Query q;
    q.SQL.Add(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.ParamByName(it.key()).setValue(it.value());
    q.Open();
    return q.IsEmpty() ? QVariant() : q.Fields(0).Value();
}

// `table` and `where` are pasted into the SQL text and only `params` are bound: "userk" with
// "dm=:dm" runs "select count(*) from userk where dm=:dm".
int TestEnv::count(const QString& table, const QString& where, const QVariantMap& params) {
    return scalar(QStringLiteral("select count(*) from ") + table +
                      (where.isEmpty() ? QString() : QStringLiteral(" where ") + where),
                  params)
        .toInt();
}

// Sets the login globals directly, without a password check or a userk row; the next TestEnv
// resets them.
void TestEnv::loginAs(const QString& code, const QString& userId, const QString& name) {
    CurrentOperatorCode = code;
    CurrentUserId = userId;
    CurrentOperatorName = name;
    LoginOk = true;
}

void TestEnv::addOperator(const QString& code, const QString& password, const QString& userId, const QString& name) {
    exec(QStringLiteral("insert into userk (dm, loginuser, pd, userid) values (:dm, :n, :pd, :u)"),
         {{QStringLiteral("dm"), code},
          {QStringLiteral("n"), name},
          {QStringLiteral("pd"), PasswordHash::hash(password)},
          {QStringLiteral("u"), userId}});
}

QString TestEnv::unexpected() const {
    QStringList l = prompts.unexpected();
    l += Modal::unexpected();
    return l.join(QStringLiteral("; "));
}

QVariant ValueIn(const QString& file, const QString& key, const QString& sql) {
    db::Connection c;
    c.open(file, key);
    // Declared after its connection, so it is destroyed first.
    db::Query q(&c);
    q.SQL.Add(sql);
    q.Open();
    return q.IsEmpty() ? QVariant() : q.Fields(0).Value();
}
