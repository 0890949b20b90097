#include "app/login.h"
#include "app/mainform.h"
#include "app/upgradewindow.h"
#include "apptest.h"
#include "core/dbware.h"
#include "core/global.h"
#include "platform/db/clock.h"
#include "platform/db/connection.h"
#include "platform/db/dbcopy.h"
#include "platform/db/installation.h"
#include "platform/db/instancelock.h"
#include "platform/db/query.h"
#include "platform/db/schemaupgrade.h"
#include "platform/db/secrets.h"
#include "platform/ui/seams.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
QByteArray digest(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

bool ownerOnly(const QString& file) {
    return QFileInfo(file).isFile() && !(QFile::permissions(file) & 0x0077);
}

bool opensWith(const QString& file, const QString& key) {
    try {
        ValueIn(file, key, QStringLiteral("select count(*) from userk"));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Every menu item and shortcut button that works now.
QStringList working(TFormmain* m) {
    QStringList l;
    for (const QString& top : m->topMenuNames())
        for (const QString& item : m->itemNames(top))
            if (m->menuItem(item)->isEnabled() && !m->menuItem(item)->isSeparator())
                l << item;
    for (int i = 1; i <= 14; ++i)
        if (m->spSkinSpeedButton[i]->isEnabled())
            l << QStringLiteral("button%1").arg(i);
    return l;
}

// Test steps in place of the built-in ones, for one test.
const QList<db::Schema::Step> kTwoSteps{
    {1, "create table x_upgraded (iid integer primary key autoincrement, mc text collate nocase);"
        "insert into x_upgraded (mc) values ('seed');"},
    {2, "alter table cl_xhmxb add column owner_kind text collate nocase default '';"},
};
} // namespace

// Nothing but exit and help works until a login succeeds; a start-up that fails ends.
class TstClosedBeforeLogin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void onlyExitAndHelpBeforeTheLogin() {
        TestEnv env(false);
        TFormmain* m = StartMain();
        QVERIFY(m->startupDone());
        QVERIFY(m->Timer1->isActive()); // the second before the login
        QCOMPARE(working(m), (QStringList{"s_tc", "N9", "N4"}));
        // Triggers and clicks do nothing: no window, no prompt.
        for (const char* item : {"s_csh", "s_czygl", "s_sjbf", "N6", "s_cldagl"})
            m->menuItem(item)->trigger();
        m->spSkinSpeedButton[12]->click();
        m->spSkinSpeedButton[14]->click();
        QVERIFY(Modal::shownClasses().isEmpty());
        QVERIFY(m->mdi->subWindowList().isEmpty());
        QVERIFY(env.prompts.shown().isEmpty());
        m->menuItem("N9")->trigger();
        QCOMPARE(Desktop::opened().size(), 1);
    }

    // Failed attempts run the rights pass of whatever code was typed; the
    // window stays closed until an attempt succeeds.
    void failedAttemptsKeepItClosed() {
        TestEnv env(false);
        env.connect();
        env.addOperator("op1", "123", "002");
        env.exec("insert into yhqxb (loginuser, funcename, funccname) values ('op1','s_czygl','操作员管理')");
        db::Connection::main().close();
        TFormmain* m = StartMain();
        QStringList afterFailure;
        Modal::intercept("Tloginfm", [&](QDialog* d) {
            auto* dlg = static_cast<Tloginfm*>(d);
            dlg->Edit1->setText("op1");
            dlg->Edit2->setText("999");
            dlg->spSkinButton3->click();
            afterFailure = working(m);
            dlg->Edit2->setText("123");
            dlg->spSkinButton3->click();
        });
        m->Timer1Timer();
        QCOMPARE(afterFailure, (QStringList{"s_tc", "N9", "N4"}));
        QVERIFY(LoginOk);
        const QStringList now = working(m);
        QVERIFY(now.contains("s_czygl"));
        QVERIFY(!now.contains("s_csh")); // not granted
        for (const char* open : {"N6", "button12", "button14", "button13"})
            QVERIFY2(now.contains(open), open);
    }

    // A step after opening the database that fails ends the program after its
    // message, as the data error does: no login, nothing open, no exit copy.
    void failingStartupStepEndsTheProgram() {
        TestEnv env;
        env.exec("drop table cl_sscdb");
        db::Connection::main().close();
        TFormmain* m = StartMain();
        QCOMPARE(env.prompts.shown().size(), 1);
        QCOMPARE(env.prompts.shown()[0].kind, Prompt::Kind::Error);
        QVERIFY(env.prompts.last().contains("cl_sscdb"));
        QVERIFY(Shell::terminated());
        QVERIFY(!m->startupDone());
        QVERIFY(!m->Timer1->isActive());
        QCOMPARE(working(m), (QStringList{"s_tc", "N9", "N4"}));
        m->close();
        QVERIFY(!QDir(env.dir() + "backup").exists());
    }

    // An empty file is damaged, not a new database: "data error" with the cause, file untouched.
    void emptyDatabaseFileIsADataError() {
        TestEnv env(false);
        QFile f(env.dbFile());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.close();
        TFormmain* m = StartMain();
        QCOMPARE(env.prompts.texts().size(), 1);
        QVERIFY2(env.prompts.last().startsWith(QStringLiteral("data error\n原因：数据库密钥不对")),
                 qPrintable(env.prompts.last()));
        QVERIFY(Shell::terminated());
        QVERIFY(!m->startupDone());
        QCOMPARE(QFileInfo(env.dbFile()).size(), qint64(0));
        // Nothing beside it but the lock the start-up takes before it opens the file.
        QCOMPARE(QDir(env.dir() + "dat").entryList(QDir::Files), (QStringList{"derozir.ivi", "derozir.lock"}));
        db::Connection c;
        QVERIFY_THROWS_EXCEPTION(std::exception, c.open(env.dbFile(), Secrets::databasePassword()));
    }

    // The exit copy is owner-only like the database.
    void exitCopyIsOwnerOnly() {
        TestEnv env(false);
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(14, 10, 0)));
        TFormmain* m = StartMain();
        m->close();
        const QString copy = env.dir() + "backup/2024030514derozir.ivi";
        QVERIFY(ownerOnly(copy));
        QCOMPARE(ValueIn(copy, Secrets::databasePassword(), "select count(*) from userk").toInt(), 1);
        QVERIFY(QDir(env.dir() + "backup").entryList(QDir::Files).size() == 1); // no leftover temporary file
    }
};

// Login answers an unknown code with the same work as a wrong password.
class TstLoginWork : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void unknownCodeCostsOneVerification_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << "admin"
                                        << "口令错误!,请核对后重新输入！";
        QTest::newRow("unknown code") << "nobody"
                                      << "用户或密码输入不对！";
        QTest::newRow("empty stored hash") << "blank"
                                           << "口令错误!,请核对后重新输入！";
    }
    void unknownCodeCostsOneVerification() {
        QFETCH(QString, code);
        QFETCH(QString, message);
        TestEnv env;
        env.exec("insert into userk (dm, loginuser, pd, userid) values ('blank', 'x', '', '009')");
        Tloginfm dlg;
        dlg.show();
        dlg.Edit1->setText(code);
        dlg.Edit2->setText("1234");
        const long long before = PasswordHash::verifications();
        dlg.BitBtn1->click();
        QCOMPARE(PasswordHash::verifications() - before, 1LL);
        QCOMPARE(env.prompts.texts(), QStringList{message});
    }
};

// The schema version: older databases are upgraded in place, newer ones refused.
class TstSchemaVersion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void builtDatabaseCarriesTheProgramVersion() {
        TestEnv env;
        QCOMPARE(db::Schema::version(db::Connection::main()), db::Schema::programVersion());
    }

    void olderDatabaseIsUpgradedInPlaceAfterASafetyCopy() {
        StepsForTest steps(kTwoSteps);
        TestEnv env;
        db::Schema::setVersion(db::Connection::main(), 0); // a database before both steps
        env.exec("insert into cl_xhmxb (cphm) values ('京A1')");
        const QStringList before = {env.scalar("select count(*) from cl_xhmxb").toString()};
        db::Connection::main().close();
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(9, 0, 0)));
        const QString safety = env.dir() + "dat/derozir.v0-20240305090000.ivi";
        // The window with its steps is there before the first step begins.
        QStringList shown;
        StartupUpgrade::onShown([&](TFormsjsj* w) {
            shown << w->Label1->text();
            for (QLabel* l : w->steps)
                shown << l->text();
            shown << (QFileInfo::exists(safety) ? "copied already" : "nothing done yet");
        });
        TFormmain* m = StartMain();
        StartupUpgrade::onShown({});
        QCOMPARE(shown, (QStringList{"正在把数据文件从版本0升级到版本2，请稍候，不要关闭计算机。",
                                     "1. 保存升级前的数据（安全副本）", "2. 升级数据结构", "3. 更新查询统计信息",
                                     "nothing done yet"}));
        QVERIFY(m->startupDone());
        QVERIFY(!Shell::terminated());
        QCOMPARE(env.prompts.texts(), QStringList{"数据文件已从版本0升级到版本2，升级前的数据已保存为：" + safety});
        QCOMPARE(db::Schema::version(db::Connection::main()), 2);
        QCOMPARE(env.scalar("select mc from x_upgraded").toString(), QStringLiteral("seed"));
        QCOMPARE(env.scalar("select count(*) from cl_xhmxb where owner_kind=''").toInt(), 1); // data kept
        // The copy is the database as it was.
        QVERIFY(ownerOnly(safety));
        QCOMPARE(ValueIn(safety, Secrets::databasePassword(), "pragma user_version").toInt(), 0);
        QCOMPARE(
            ValueIn(safety, Secrets::databasePassword(), "select count(*) from sqlite_master where name='x_upgraded'")
                .toInt(),
            0);
        // The next start finds nothing to do.
        m->close();
        env.prompts.clear();
        shown.clear();
        StartupUpgrade::onShown([&](TFormsjsj*) { shown << "window"; });
        m = StartMain();
        StartupUpgrade::onShown({});
        QVERIFY(shown.isEmpty()); // nothing to upgrade: no window
        QVERIFY(env.prompts.shown().isEmpty());
        QCOMPARE(QDir(env.dir() + "dat").entryList({"*.ivi"}, QDir::Files).size(), 2);
    }

    void failingStepChangesNothing() {
        // The failing step lies above the built database's version, so the start-up runs it.
        const int above = db::Schema::programVersion() + 1;
        StepsForTest steps({kTwoSteps[0], {above, "insert into no_such_table values (1);"}});
        TestEnv env(false);
        {
            // A database older than both steps, whatever version the build stamps.
            db::Connection c;
            c.open(env.dbFile(), Secrets::databasePassword());
            db::Schema::setVersion(c, 0);
        }
        const QByteArray before = digest(env.dbFile());
        TFormmain* m = StartMain();
        QVERIFY(Shell::terminated());
        QVERIFY(!m->startupDone());
        QCOMPARE(env.prompts.shown().size(), 1);
        QVERIFY(env.prompts.last().startsWith("数据文件不能升级，数据未作任何改动，程序将退出。"));
        // The engine's text is in the details only.
        QVERIFY(!env.prompts.last().contains("no_such_table"));
        QVERIFY(env.prompts.shown()[0].details.contains("no_such_table"));
        QCOMPARE(digest(env.dbFile()), before);
        QCOMPARE(working(m), (QStringList{"s_tc", "N9", "N4"}));
    }

    void newerDatabaseIsRefusedUntouched() {
        StepsForTest steps(kTwoSteps);
        TestEnv env;
        db::Schema::setVersion(db::Connection::main(), 3);
        db::Connection::main().close();
        const QByteArray before = digest(env.dbFile());
        TFormmain* m = StartMain();
        QCOMPARE(env.prompts.texts(),
                 QStringList{"数据文件的版本(3)比本程序的版本(2)新，本程序不能使用它，请使用新版本的程序！"});
        QVERIFY(Shell::terminated());
        QVERIFY(!m->startupDone());
        m->close();
        QCOMPARE(digest(env.dbFile()), before);
        QCOMPARE(QDir(env.dir() + "dat").entryList({"*.ivi"}, QDir::Files), QStringList{"derozir.ivi"});
        QVERIFY(!QDir(env.dir() + "backup").exists());
    }
};

// The set-up commands: secrets, factory password, rekey.
class TstSetup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void secretsAreMadeOnceAndOwnerOnly() {
        TestEnv env(false);
        const QString file = env.dir() + "fresh.secrets";
        QString pw;
        QVERIFY(Installation::ensureSecrets(file, &pw).ok);
        QVERIFY(ownerOnly(file));
        QVERIFY(QRegularExpression("^[1-9][0-9]{6}$").match(pw).hasMatch());
        const QString key = Secrets::fileValue(file, "db_password");
        QVERIFY(QRegularExpression("^[0-9a-f]{64}$").match(key).hasMatch());
        QCOMPARE(Secrets::fileValue(file, "admin_password"), pw);
        // A second run keeps both and shows no password.
        QString again;
        QVERIFY(Installation::ensureSecrets(file, &again).ok);
        QVERIFY(again.isEmpty());
        QCOMPARE(Secrets::fileValue(file, "db_password"), key);
        // Another installation gets another key.
        QString other;
        QVERIFY(Installation::ensureSecrets(env.dir() + "other.secrets", &other).ok);
        QVERIFY(Secrets::fileValue(env.dir() + "other.secrets", "db_password") != key);
        // A file others could read is taken back; a missing password is filled in.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[secrets]\ndb_password=" + key.toUtf8() + "\n");
        f.close();
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        const Installation::Report r = Installation::ensureSecrets(file, &pw);
        QVERIFY(r.ok);
        QVERIFY(r.text.contains("readable by other users"));
        QVERIFY(ownerOnly(file));
        QCOMPARE(Secrets::fileValue(file, "db_password"), key);
        QVERIFY(!pw.isEmpty());
    }

    // The build's command prints the factory password the one time it makes it.
    void setupToolShowsThePasswordOnce() {
        TestEnv env(false);
        const QString file = env.dir() + "tool.secrets";
        QProcess p;
        p.start(QStringLiteral(MARVOLT_SETUP_TOOL), {"init-secrets", file});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(out.contains(Secrets::fileValue(file, "admin_password")), qPrintable(out));
        p.start(QStringLiteral(MARVOLT_SETUP_TOOL), {"init-secrets", file});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(!QString::fromUtf8(p.readAllStandardOutput()).contains(Secrets::fileValue(file, "admin_password")));
    }

    void resetAdminGivesANewFactoryPassword() {
        TestEnv env(false);
        QString pw;
        const Installation::Report r = Installation::resetAdmin(env.dir(), &pw);
        QVERIFY2(r.ok, qPrintable(r.text));
        QVERIFY(QRegularExpression("^[1-9][0-9]{6}$").match(pw).hasMatch());
        QCOMPARE(Secrets::fileValue(env.dir() + "Marvolt.secrets", "admin_password"), pw);
        QVERIFY(ownerOnly(env.dir() + "Marvolt.secrets"));
        // The administrator logs in with it through the real dialog; the note shows.
        Secrets::load(env.dir() + "Marvolt.secrets");
        TFormmain* m = StartMain();
        bool note = false;
        Modal::intercept("Tloginfm", [&](QDialog* d) {
            auto* dlg = static_cast<Tloginfm*>(d);
            note = dlg->lts->isVisible();
            dlg->Edit1->setText("admin");
            dlg->Edit2->setText(pw);
            dlg->spSkinButton3->click();
        });
        m->Timer1Timer();
        QVERIFY(LoginOk);
        QVERIFY(note);
    }

    void rekeyWaitsForTheProgramAndKeepsTheOldKeyBeside() {
        TestEnv env(false);
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(9, 0, 0)));
        const QString secrets = env.dir() + "Marvolt.secrets";
        const QString oldKey = Secrets::fileValue(secrets, "db_password");
        // A running program holds the database: refused, nothing changed.
        TFormmain* m = StartMain();
        env.exec("update cl_sygsmcb set gsmc='before the rekey'");
        Installation::Report r = Installation::rekey(env.dir());
        QVERIFY(!r.ok);
        QVERIFY(r.text.contains("close every instance"));
        QCOMPARE(Secrets::fileValue(secrets, "db_password"), oldKey);
        m->close();
        // The key from the environment is not the file's: refused.
        qputenv("MARVOLT_DB_PASSWORD", oldKey.toUtf8());
        r = Installation::rekey(env.dir());
        qunsetenv("MARVOLT_DB_PASSWORD");
        QVERIFY(!r.ok);
        QVERIFY(r.text.contains("MARVOLT_DB_PASSWORD"));

        r = Installation::rekey(env.dir());
        QVERIFY2(r.ok, qPrintable(r.text));
        const QString newKey = Secrets::fileValue(secrets, "db_password");
        QVERIFY(!newKey.isEmpty() && newKey != oldKey);
        QVERIFY(ownerOnly(secrets));
        QVERIFY(!opensWith(env.dbFile(), oldKey));
        QCOMPARE(ValueIn(env.dbFile(), newKey, "select gsmc from cl_sygsmcb").toString(),
                 QStringLiteral("before the rekey"));
        // The copy made before and the previous secrets stay under the old key.
        const QString safety = env.dir() + "dat/derozir.before-rekey-20240305090000.ivi";
        QVERIFY(ownerOnly(safety));
        QVERIFY(opensWith(safety, oldKey));
        QCOMPARE(Secrets::fileValue(secrets + ".20240305090000", "db_password"), oldKey);
        QVERIFY(!QFile::exists(secrets + ".new"));

        // The program starts with the new key; an exit copy made before the rekey is
        // made restorable by rekey-backup with the old secrets.
        const QString outFile = env.dir() + "restorable.ivi";
        r = Installation::rekeyBackup(env.dir(), safety, outFile, oldKey);
        QVERIFY2(r.ok, qPrintable(r.text));
        QVERIFY(ownerOnly(outFile));
        QVERIFY(opensWith(outFile, newKey));
        QVERIFY(!Installation::rekeyBackup(env.dir(), safety, outFile, oldKey).ok);             // never overwrites
        QVERIFY(!Installation::rekeyBackup(env.dir(), safety, env.dir() + "x.ivi", newKey).ok); // wrong old key

        Secrets::load(secrets);
        env.prompts.clear();
        m = StartMain();
        QVERIFY(m->startupDone());
        QVERIFY(env.prompts.shown().isEmpty());
    }
};

MARVOLT_TEST(TstClosedBeforeLogin)
MARVOLT_TEST(TstLoginWork)
MARVOLT_TEST(TstSchemaVersion)
MARVOLT_TEST(TstSetup)
#include "test_security.moc"
