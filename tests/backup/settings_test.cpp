#include "admin/csh.h"
#include "admin/mmts.h"
#include "admin/sygsmc.h"
#include "admin/xtbf.h"
#include "admin/zxbz.h"
#include "app/mainform.h"
#include "core/dbware.h"
#include "core/global.h"
#include "fixture.h"
#include "platform/db/inifile.h"
#include "platform/db/secrets.h"
#include "support/registry.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProgressBar>
#include <QTimer>
#include <memory>

using namespace BackupFixture;

namespace {
QStringList orgRows(TestEnv& env) {
    const QString all = env.scalar(QStringLiteral("select group_concat(gsmc, ';') from cl_sygsmcb")).toString();
    return all.isEmpty() ? QStringList() : all.split(QLatin1Char(';'));
}

// Opens the settings dialog as the Help menu does and lets `fill` work in it.
void withSettings(std::function<void(TFormsygsmc*)> fill) {
    Modal::intercept(QStringLiteral("TFormsygsmc"), [fill](QDialog* d) { fill(static_cast<TFormsygsmc*>(d)); });
    WindowRegistry::open(QStringLiteral("TFormsygsmc"));
}

QString iniValue(TestEnv& env, const char* key) {
    return IniFile(env.iniFile()).ReadString(QStringLiteral("judge"), QLatin1String(key), QStringLiteral("<none>"));
}
} // namespace

class TestOrganisationSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsTheStoredNameAndLeadDays() {
        TestEnv env;
        GlobalSettings->StrTqs = QStringLiteral("7");
        QString name, days, title;
        withSettings([&](TFormsygsmc* d) {
            title = d->windowTitle();
            name = d->Edit1->text();
            days = d->Edit2->text();
            click(d, "BitBtn2");
            QVERIFY(!d->isVisible());
        });
        QCOMPARE(title, QStringLiteral("使用单位名称设置"));
        QCOMPARE(name, QStringLiteral("岚拓车辆管理使用单位"));
        QCOMPARE(days, QStringLiteral("7"));

        env.exec(QStringLiteral("delete from cl_sygsmcb"));
        withSettings([&](TFormsygsmc* d) { name = d->Edit1->text(); });
        QCOMPARE(name, QString());
        QCOMPARE(env.unexpected(), QString());
    }

    // Each save replaces the one row; readers see the new name at once, the
    // approval sheet's start-up copy keeps the old one.
    void savingReplacesTheOneRow() {
        TestEnv env;
        OrganisationName = QStringLiteral("岚拓车辆管理使用单位");
        StartupOrganisationName = OrganisationName;
        env.exec(QStringLiteral("insert into cl_sygsmcb (gsmc) values ('stray second row')"));
        withSettings([&](TFormsygsmc* d) {
            d->Edit1->setText(QStringLiteral("东城区机关事务管理局"));
            click(d, "BitBtn1");
            QVERIFY(d->isVisible()); // stays open
            d->Edit1->setText(QStringLiteral("东城区车管中心"));
            click(d, "BitBtn1");
        });
        QCOMPARE(orgRows(env), QStringList{QStringLiteral("东城区车管中心")});
        QCOMPARE(OrganisationName, QStringLiteral("东城区车管中心"));
        QCOMPARE(StartupOrganisationName, QStringLiteral("岚拓车辆管理使用单位"));
        QCOMPARE(env.prompts.texts(), (QStringList{QStringLiteral("保存成功"), QStringLiteral("保存成功")}));
        QCOMPARE(env.unexpected(), QString());
    }

    void anEmptyNameIsRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("   ");
    }
    void anEmptyNameIsRefused() {
        QFETCH(QString, name);
        TestEnv env;
        OrganisationName = QStringLiteral("岚拓车辆管理使用单位");
        GlobalSettings->StrTqs = QStringLiteral("5");
        withSettings([&](TFormsygsmc* d) {
            d->Edit1->setText(name);
            d->Edit2->setText(QStringLiteral("9"));
            click(d, "BitBtn1");
        });
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("单位名称不能为空！")});
        QCOMPARE(orgRows(env), QStringList{QStringLiteral("岚拓车辆管理使用单位")});
        QCOMPARE(OrganisationName, QStringLiteral("岚拓车辆管理使用单位"));
        QCOMPARE(GlobalSettings->StrTqs, QStringLiteral("5"));
    }

    // Lead days are kept in memory only; the settings file gets them at the end.
    void leadDays_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("cleared") << QString() << QStringLiteral("0");
        QTest::newRow("digits") << QStringLiteral("15") << QStringLiteral("15");
        QTest::newRow("other keys dropped") << QStringLiteral("1a-2.") << QStringLiteral("12");
    }
    void leadDays() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        TestEnv env;
        GlobalSettings->StrTqs = QStringLiteral("3");
        GlobalSettings->SaveSettings();
        QString shown;
        withSettings([&](TFormsygsmc* d) {
            d->Edit2->selectAll();
            QTest::keyClick(d->Edit2, Qt::Key_Backspace);
            QTest::keyClicks(d->Edit2, typed);
            click(d, "BitBtn1");
            shown = d->Edit2->text();
        });
        QCOMPARE(shown, stored);
        QCOMPARE(GlobalSettings->StrTqs, stored);
        QCOMPARE(iniValue(env, "str_tqs"), QStringLiteral("3"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("保存成功")});
    }
};

class TestSupportPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void upgradeOnlyShowsItsSteps() {
        TestEnv env;
        WindowRegistry::open(QStringLiteral("TFormzxbz"));
        TFormzxbz* w = Formzxbz;
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("在线技术支持"));
        QVERIFY(!w->ProgressBar1->isVisible());
        QVERIFY(!w->GroupBox1->isVisible());
        QStringList steps;
        w->Pause = [&](int ms) {
            steps << QStringLiteral("%1:%2:%3").arg(ms).arg(w->ProgressBar1->value()).arg(w->ProgressBar1->isVisible());
        };
        const QString before = env.scalar(QStringLiteral("select count(*) from sqlite_master")).toString();
        click(w, "BitBtn3");
        QCOMPARE(steps, (QStringList{QStringLiteral("2000:0:1"), QStringLiteral("1000:30:1"),
                                     QStringLiteral("700:60:1"), QStringLiteral("500:100:1")}));
        QVERIFY(!w->ProgressBar1->isVisible());
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("已升级完成！")});
        QVERIFY(Desktop::opened().isEmpty());
        QCOMPARE(env.scalar(QStringLiteral("select count(*) from sqlite_master")).toString(), before);
    }

    void contactsOpenTheirAddresses() {
        TestEnv env;
        WindowRegistry::open(QStringLiteral("TFormzxbz"));
        TFormzxbz* w = Formzxbz;
        click(w, "BitBtn1");
        click(w, "BitBtn2");
        emit w->LinkLabel1->linkActivated(QLatin1String(SupportAddress::Website));
        QCOMPARE(Desktop::opened(),
                 (QStringList{QLatin1String(SupportAddress::Chat1), QLatin1String(SupportAddress::Chat2),
                              QLatin1String(SupportAddress::Website)}));
        QVERIFY(w->LinkLabel1->text().contains(QLatin1String(SupportAddress::Website)));
        click(w, "BitBtn5");
        QVERIFY(!Formzxbz);
    }

    // The repair button: only the super user, and only with the right password.
    void rightsRepairFromThePage() {
        TestEnv env;
        auto repairRows = [&] { return env.count(QStringLiteral("yhqxb"), QStringLiteral("loginuser='admin'")); };
        env.exec(QStringLiteral("delete from yhqxb where loginuser='admin'"));
        env.loginAs(QStringLiteral("op1"));
        WindowRegistry::open(QStringLiteral("TFormzxbz"));
        click(Formzxbz, "BitBtn4");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("您不是admin操作员，没有此功能！")});
        QCOMPARE(repairRows(), 0);

        env.loginAs(QStringLiteral("admin"));
        env.prompts.clear();
        for (const QString& password : {QStringLiteral("999"), Secrets::adminFactoryPassword()})
            Modal::intercept(QStringLiteral("TFormmmts"), [password](QDialog* d) {
                auto* dlg = static_cast<TFormmmts*>(d);
                dlg->Edit1->setText(password);
                dlg->BitBtn1->click();
            });
        click(Formzxbz, "BitBtn4");
        QCOMPARE(repairRows(), 0);
        click(Formzxbz, "BitBtn4");
        QCOMPARE(env.prompts.texts(),
                 (QStringList{QStringLiteral("密码不对！"), QStringLiteral("设置成功，请退出软件，再进入！")}));
        QCOMPARE(repairRows(), 3);
        QCOMPARE(env.unexpected(), QString());
    }
};

// The menu items of these windows open them.
class TestBackupMenus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void menuItemsOpenTheirWindows() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        auto main = std::make_unique<TFormmain>();
        main->show();
        main->Timer1->stop();
        main->menuItem(QStringLiteral("s_sjbf"))->trigger();
        QVERIFY(Formxtbf);
        QCOMPARE(main->mdi->subWindowList().size(), 1);
        main->menuItem(QStringLiteral("s_csh"))->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Formxtbf);
        QVERIFY(Formcsh);
        main->menuItem(QStringLiteral("N4"))->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Formcsh);
        QVERIFY(Formzxbz);
        bool shown = false;
        Modal::intercept(QStringLiteral("TFormsygsmc"), [&](QDialog* d) { shown = d->parentWidget() == main.get(); });
        main->menuItem(QStringLiteral("N6"))->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(shown);
        QVERIFY(!Formzxbz); // the modal command closes the other windows first
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(TestOrganisationSettings)
MARVOLT_TEST(TestSupportPage)
MARVOLT_TEST(TestBackupMenus)
#include "settings_test.moc"
