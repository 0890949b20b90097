/*
 * Drives the organisation name dialog, the support page, the main menu and the shared settings
 * file through the real windows, then checks the database, the settings file, the globals and the
 * recorded prompts. Modal dialogs are worked from handlers registered before the action that opens
 * them, so each test reads its captured results straight after that action. The settings file is
 * reopened for each read, which separates what was stored from what GlobalSettings merely holds in
 * memory. For several programs sharing one file, a second TGlobal on the same path plays the other
 * program, and destroying it stands for that program's end.
 */
#include "admin/csh.h"
#include "admin/mmts.h"
#include "admin/qdlj2.h"
#include "admin/sygsmc.h"
#include "admin/xtbf.h"
#include "admin/zxbz.h"
#include "app/commands.h"
#include "app/login.h"
#include "app/mainform.h"
#include "core/dbware.h"
#include "core/global.h"
#include "fixture.h"
#include "masterdata/wlcx.h"
#include "platform/db/inifile.h"
#include "platform/db/secrets.h"
#include "platform/db/wholefile.h"
#include "support/registry.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProgressBar>
#include <QTimer>
#include <memory>

using namespace BackupFixture;

namespace {
// Joins the names in SQL and splits them here. With no rows group_concat gives null, which becomes
// an empty string; the check turns that into an empty list, since split alone would return one
// empty entry. A name containing a semicolon would count as two rows.
QStringList orgRows(TestEnv& env) {
    const QString all = env.scalar(QStringLiteral("select group_concat(gsmc, ';') from cl_sygsmcb")).toString();
    return all.isEmpty() ? QStringList() : all.split(QLatin1Char(';'));
}

// Opens the settings dialog as the Help menu does and lets `fill` work in it.
void withSettings(std::function<void(TFormsygsmc*)> fill) {
    // The handler has to be in place before the window opens. Callers pass lambdas that capture
    // their locals by reference and compare those locals right after this function returns, so
    // they depend on the handler having run by then.
    Modal::intercept(QStringLiteral("TFormsygsmc"), [fill](QDialog* d) { fill(static_cast<TFormsygsmc*>(d)); });
    WindowRegistry::open(QStringLiteral("TFormsygsmc"));
}

QString iniValue(TestEnv& env, const char* key) {
    return IniFile(env.iniFile()).ReadString(QStringLiteral("judge"), QLatin1String(key), QStringLiteral("<none>"));
}
} // namespace

// The dialog edits two things kept in different places: the name, in the table cl_sygsmcb with a
// copy in OrganisationName, and the lead days, in GlobalSettings->StrTqs and the file key str_tqs.
// A save can therefore succeed for one and fail for the other, so the tests check both places.
class TestOrganisationSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsTheStoredNameAndLeadDays() {
        TestEnv env;
        // Set in memory without saving, so the 7 expected in Edit2 shows that the dialog takes the
        // lead days from GlobalSettings.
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

        // An empty table must still give a dialog that opens, with a blank name. The variable
        // still holds the name from the first opening, so the empty result proves that it was read
        // again.
        env.exec(QStringLiteral("delete from cl_sygsmcb"));
        withSettings([&](TFormsygsmc* d) { name = d->Edit1->text(); });
        QCOMPARE(name, QString());
        QCOMPARE(env.unexpected(), QString());
    }

    // Each save replaces the one row; readers see the new name at once, the
    // approval sheet's start-up copy keeps the old one.
    void savingReplacesTheOneRow() {
        TestEnv env;
        // Both globals start equal, so the comparisons at the end show which of them the save
        // moved.
        OrganisationName = QStringLiteral("岚拓车辆管理使用单位");
        StartupOrganisationName = OrganisationName;
        // With two rows present, a save that updated or removed just one of them would leave a row
        // behind, and the list compared below would have two entries.
        env.exec(QStringLiteral("insert into cl_sygsmcb (gsmc) values ('stray second row')"));
        withSettings([&](TFormsygsmc* d) {
            d->Edit1->setText(QStringLiteral("东城区机关事务管理局"));
            click(d, "BitBtn1");
            QVERIFY(d->isVisible()); // stays open
            // The second save comes from the same open dialog. It has to replace the row written
            // by the first save as well, so the first name must be gone and each click gives its
            // own message.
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
        // Three spaces count as empty, so a test for zero length alone would not be enough.
        QTest::newRow("blanks") << QStringLiteral("   ");
    }
    void anEmptyNameIsRefused() {
        QFETCH(QString, name);
        TestEnv env;
        OrganisationName = QStringLiteral("岚拓车辆管理使用单位");
        GlobalSettings->StrTqs = QStringLiteral("5");
        withSettings([&](TFormsygsmc* d) {
            d->Edit1->setText(name);
            // Valid lead days are typed beside the bad name to show that the refusal stops the
            // whole save: StrTqs must stay at 5 and not become 9.
            d->Edit2->setText(QStringLiteral("9"));
            click(d, "BitBtn1");
        });
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("单位名称不能为空！")});
        QCOMPARE(orgRows(env), QStringList{QStringLiteral("岚拓车辆管理使用单位")});
        QCOMPARE(OrganisationName, QStringLiteral("岚拓车辆管理使用单位"));
        QCOMPARE(GlobalSettings->StrTqs, QStringLiteral("5"));
    }

    // Lead days are stored in the settings file at once (not at the end of the
    // run, where they could overwrite what another program stored meanwhile).
    void leadDays_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("cleared") << QString() << QStringLiteral("0");
        QTest::newRow("digits") << QStringLiteral("15") << QStringLiteral("15");
        // Of the five characters typed, 'a', '-' and '.' are dropped and the digits keep their
        // order, so "1a-2." ends as "12".
        QTest::newRow("other keys dropped") << QStringLiteral("1a-2.") << QStringLiteral("12");
    }
    // The name is stored, the lead days cannot be: the box names the settings
    // file and its cause, and no "保存成功" follows it.
    void leadDaysThatCannotBeSavedAreNoSuccess() {
        TestEnv env;
        // Read from the file before the dialog opens, so the comparison after the failed save does
        // not depend on what the test folder starts with.
        const QString before = iniValue(env, "str_tqs");
        withSettings([&](TFormsygsmc* d) {
            d->Edit1->setText(QStringLiteral("新单位"));
            d->Edit2->setText(QStringLiteral("9"));
            // The write failure is switched on just for the click and off again with -1. Left on,
            // it would also hit later writes to settings files.
            WholeFile::failWritesAfter(0);
            click(d, "BitBtn1");
            WholeFile::failWritesAfter(-1);
        });
        QCOMPARE(env.prompts.texts().size(), 1);
        QVERIFY2(env.prompts.last().startsWith(
                     QStringLiteral("设置文件“%1”保存失败：磁盘空间已满").arg(QDir::toNativeSeparators(env.iniFile()))),
                 qPrintable(env.prompts.last()));
        QCOMPARE(iniValue(env, "str_tqs"), before);
        // The failed file write does not undo the database part: the row keeps the new name while
        // the file keeps the old lead days.
        QCOMPARE(env.scalar(QStringLiteral("select gsmc from cl_sygsmcb")).toString(), QStringLiteral("新单位"));
        QCOMPARE(env.unexpected(), QString());
    }

    void leadDays() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        TestEnv env;
        // The file starts at 3, which no data row expects, so a save that wrote nothing cannot
        // pass by chance.
        GlobalSettings->StrTqs = QStringLiteral("3");
        GlobalSettings->SaveSettings();
        QString shown;
        withSettings([&](TFormsygsmc* d) {
            // The text goes in as key presses because setText would bypass the key handling of the
            // edit. Selecting all and pressing Backspace first removes the 3, and in the "cleared"
            // row nothing is typed after that.
            d->Edit2->selectAll();
            QTest::keyClick(d->Edit2, Qt::Key_Backspace);
            QTest::keyClicks(d->Edit2, typed);
            click(d, "BitBtn1");
            // Read after the save, so a cleared box must itself show the "0" that was stored and
            // not stay blank.
            shown = d->Edit2->text();
        });
        QCOMPARE(shown, stored);
        QCOMPARE(GlobalSettings->StrTqs, stored);
        QCOMPARE(iniValue(env, "str_tqs"), stored);
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("保存成功")});
    }
};

// The page is reached through the global Formzxbz, which is set while the window is open and null
// again once its close button has been clicked.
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
        // Replacing Pause removes the real waiting and records the state of the page at each pause
        // as milliseconds, bar value and visibility. "1000:30:1" means a pause of one second with
        // the bar at 30 and visible.
        w->Pause = [&](int ms) {
            steps << QStringLiteral("%1:%2:%3").arg(ms).arg(w->ProgressBar1->value()).arg(w->ProgressBar1->isVisible());
        };
        // The number of schema objects is compared before and after, so an upgrade that created or
        // dropped a table or index would show up.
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
        // The signal is emitted directly, without a mouse click on the rendered link. That alone
        // would pass with any label text, so the text is checked separately below for the address.
        emit w->LinkLabel1->linkActivated(QLatin1String(SupportAddress::Website));
        QCOMPARE(Desktop::opened(),
                 (QStringList{QLatin1String(SupportAddress::Chat1), QLatin1String(SupportAddress::Chat2),
                              QLatin1String(SupportAddress::Website)}));
        QVERIFY(w->LinkLabel1->text().contains(QLatin1String(SupportAddress::Website)));
        // This click closes the window and clears Formzxbz, so w must not be used after it.
        click(w, "BitBtn5");
        QVERIFY(!Formzxbz);
    }

    // The repair button: only the super user, and only with the right password.
    void rightsRepairFromThePage() {
        TestEnv env;
        auto repairRows = [&] { return env.count(QStringLiteral("yhqxb"), QStringLiteral("loginuser='admin'")); };
        // The rights rows are removed first so that a repair can be seen: the count stays at 0
        // through both refusals and becomes 3 after the right password.
        env.exec(QStringLiteral("delete from yhqxb where loginuser='admin'"));
        env.loginAs(QStringLiteral("op1"));
        WindowRegistry::open(QStringLiteral("TFormzxbz"));
        // No handler for the password dialog is registered yet, because this operator must be
        // turned away before any password is asked for.
        click(Formzxbz, "BitBtn4");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("您不是admin操作员，没有此功能！")});
        QCOMPARE(repairRows(), 0);

        env.loginAs(QStringLiteral("admin"));
        env.prompts.clear();
        // Two handlers are queued for the same dialog and used in order, one per opening: the
        // first click on the page enters 999, the second the factory password. The password is
        // captured by value because the loop variable is gone when the handlers run.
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

namespace {
// The keys of the settings file as a program started from the folder finds them.
using Settings = QList<QPair<QString, QString>>;
// The list serves twice: it is written to the file as the starting state, and later it is the
// expectation against which each key is compared. A key added here is therefore checked for
// unwanted changes as well.
Settings startingSettings(TestEnv& env) {
    return {{QStringLiteral("server_name"), QStringLiteral("10.0.0.9")},
            {QStringLiteral("strfd"), QStringLiteral("07")},
            {QStringLiteral("strtmd"), QStringLiteral("128")},
            {QStringLiteral("stryfje"), QStringLiteral("5")},
            {QStringLiteral("strtq"), QStringLiteral("2")},
            {QStringLiteral("strwq"), QStringLiteral("1")},
            {QStringLiteral("strmj"), QStringLiteral("1")},
            {QStringLiteral("strjffs"), QStringLiteral("1")},
            {QStringLiteral("str_tqs"), QStringLiteral("3")},
            {QStringLiteral("strautopath"), env.dir() + QStringLiteral("backup")},
            {QStringLiteral("strjczy"), QStringLiteral("zhang")},
            {QStringLiteral("strexportpath"), env.dir() + QStringLiteral("exports")}};
}

QString fileValue(TestEnv& env, const QString& key) {
    return IniFile(env.iniFile()).ReadString(QStringLiteral("judge"), key, QStringLiteral("<none>"));
}

// What a program's window does to change one setting.
using ChangeSetting = std::function<void(TestEnv&)>;
} // namespace
// Lets QTest carry a std::function in a data column, for addColumn and QFETCH. The macro has to
// stand at global scope, which is why it follows the closed namespace.
Q_DECLARE_METATYPE(ChangeSetting)

// Several programs started from one folder share Marvolt.ini. Each setting
// this program writes, changed through its own window while another program
// (started earlier, holding the file as it was) runs: only that key moves in
// the file; the other program's own change afterwards writes only its key;
// neither program's end of the run puts an old value back.
class TestSettingsOfSeveralPrograms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls this after each test function and data row, and onlyTheChangedKeyMoves also
    // calls it by hand. It removes the windows that the change functions create with new and never
    // delete. The deferred deletes are sent explicitly because no event loop runs here to deliver
    // them.
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            w->close();
            w->deleteLater();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void onlyTheChangedKeyMoves_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("before"); // the key's value in the file at the start ("" = as in startingSettings)
        QTest::addColumn<ChangeSetting>("change");
        QTest::addColumn<QString>("after"); // "<dir>" stands for the program folder

        QTest::newRow("strautopath: 自动备份路径选择")
            << QStringLiteral("strautopath") << QString() << ChangeSetting([](TestEnv& env) {
                   const QString chosen = env.dir() + QStringLiteral("nightly");
                   QVERIFY(QDir().mkpath(chosen));
                   WindowRegistry::open(QStringLiteral("TFormxtbf"));
                   // The lambda captures by reference, which holds because the dialog opens and
                   // closes within the click below, before this function returns.
                   Modal::intercept(QStringLiteral("TFormqdlj2"), [&](QDialog* d) {
                       auto* p = static_cast<TFormqdlj2*>(d);
                       p->setFolder(chosen);
                       p->BitBtn2->click();
                   });
                   click(Formxtbf, "BitBtn151");
               })
            << QStringLiteral("<dir>nightly");
        // The same folder chosen again is still the operator's choice: it is
        // stored, whatever another program stored meanwhile.
        QTest::newRow("strautopath: the folder chosen again")
            << QStringLiteral("strautopath") << QString() << ChangeSetting([](TestEnv& env) {
                   // Writing the file directly plays another program's save. GlobalSettings still
                   // holds the backup folder, so choosing that folder again looks like no change
                   // in memory; a save skipped for that reason would leave "/elsewhere" in the
                   // file.
                   IniFile(env.iniFile())
                       .WriteString(QStringLiteral("judge"), QStringLiteral("strautopath"),
                                    QStringLiteral("/elsewhere"));
                   WindowRegistry::open(QStringLiteral("TFormxtbf"));
                   Modal::intercept(QStringLiteral("TFormqdlj2"), [&](QDialog* d) {
                       auto* p = static_cast<TFormqdlj2*>(d);
                       p->setFolder(env.dir() + QStringLiteral("backup"));
                       p->BitBtn2->click();
                   });
                   click(Formxtbf, "BitBtn151");
               })
            << QStringLiteral("<dir>backup");
        QTest::newRow("strautopath: start-up gives the empty folder its default")
            << QStringLiteral("strautopath") << QStringLiteral("<empty>") << ChangeSetting([](TestEnv&) {
                   // The marker "<empty>" in the row puts an empty path into the file, since an
                   // empty cell means "keep the starting value". The main window is left for
                   // cleanup() to delete, and its timer is stopped so that it cannot fire during
                   // the checks.
                   auto* main = new TFormmain();
                   main->show();
                   main->Timer1->stop();
                   QVERIFY(main->startupDone());
               })
            << QStringLiteral("<dir>backup");
        QTest::newRow("str_tqs: 使用单位名称设置")
            << QStringLiteral("str_tqs") << QString() << ChangeSetting([](TestEnv&) {
                   withSettings([](TFormsygsmc* d) {
                       d->Edit2->setText(QStringLiteral("15"));
                       click(d, "BitBtn1");
                   });
               })
            << QStringLiteral("15");
        QTest::newRow("str_tqs: lead days that are no number become 0")
            << QStringLiteral("str_tqs") << QStringLiteral("x1") << ChangeSetting([](TestEnv&) {
                   auto* main = new TFormmain();
                   main->show();
                   main->Timer1->stop();
                   // The pass is run directly, with the timer stopped. It finds "x1" as the lead
                   // days and must leave "0" in the file, without touching the other keys.
                   RunAlertPass(main);
               })
            << QStringLiteral("0");
        QTest::newRow("strjczy: the code typed at login")
            << QStringLiteral("strjczy") << QString() << ChangeSetting([](TestEnv& env) {
                   // Login name and user ID differ on purpose: the file must receive "op7", the
                   // text typed, and not "007". The box first shows "zhang", which comes from the
                   // starting file.
                   env.addOperator(QStringLiteral("op7"), QStringLiteral("123"), QStringLiteral("007"));
                   Tloginfm dlg;
                   dlg.show();
                   QCOMPARE(dlg.Edit1->text(), QStringLiteral("zhang"));
                   dlg.Edit1->setText(QStringLiteral("op7"));
                   dlg.Edit2->setText(QStringLiteral("123"));
                   dlg.BitBtn1->click();
                   QVERIFY(LoginOk);
               })
            << QStringLiteral("op7");
        QTest::newRow("strexportpath: the folder of an export")
            << QStringLiteral("strexportpath") << QString() << ChangeSetting([](TestEnv& env) {
                   env.exec(QStringLiteral("insert into cl_wldwb(Gsmc,Sfty) values('甲公司','否')"));
                   const QString folder = env.dir() + QStringLiteral("sheets");
                   QVERIFY(QDir().mkpath(folder));
                   WindowRegistry::open(QStringLiteral("TFormwlcx"));
                   // The answer is queued before the click that asks for it. It names a file, but
                   // the setting keeps just the folder: ".../sheets/partners.xls" is stored as
                   // ".../sheets".
                   FileDialogs::queueAnswer(folder + QStringLiteral("/partners.xls"), QStringLiteral("EXCEL电子表格"));
                   Formwlcx->ExportButton->click();
               })
            << QStringLiteral("<dir>sheets");
    }

    void onlyTheChangedKeyMoves() {
        QFETCH(QString, key);
        QFETCH(QString, before);
        QFETCH(ChangeSetting, change);
        QFETCH(QString, after);
        TestEnv env;
        Settings start = startingSettings(env);
        // The binding is by reference, so the row's own starting value goes into the list itself.
        // The file is then written from it and the later comparisons use the same values.
        for (auto& [k, v] : start)
            if (k == key && !before.isEmpty())
                v = before == QStringLiteral("<empty>") ? QString() : before;
        {
            IniFile ini(env.iniFile());
            // The section is written as "Judge" and read elsewhere as "judge", so the test also
            // relies on section names matching without regard to case. The extra section [other]
            // shows whether a save loses content that the program does not know.
            QVERIFY(ini.WriteStrings(QStringLiteral("Judge"), start));
            QVERIFY(ini.WriteString(QStringLiteral("other"), QStringLiteral("x"), QStringLiteral("1")));
        }
        // The other program was started earlier from the same folder; this one now.
        auto other = std::make_unique<TGlobal>(env.iniFile());
        GlobalSettings->LoadSettings();

        change(env);
        after.replace(QStringLiteral("<dir>"), env.dir());
        // The keys of the file that are not as expected, each with what it holds.
        const auto differing = [&](const QString& otherKey, const QString& otherValue) {
            QStringList out;
            for (const auto& [k, v] : start) {
                const QString expected = k == key ? after : k == otherKey ? otherValue : v;
                if (fileValue(env, k) != expected)
                    out << k + QStringLiteral("=") + fileValue(env, k) + QStringLiteral(" (not ") + expected + u')';
            }
            if (IniFile(env.iniFile()).ReadString(QStringLiteral("other"), QStringLiteral("x"), QString()) != u"1")
                out << QStringLiteral("[other] x");
            return out.join(QStringLiteral(", "));
        };
        QCOMPARE(differing({}, {}), QString());

        // The other program changes a setting of its own: only that key is
        // written, and it takes over what this program stored.
        const bool tqs = key != QStringLiteral("str_tqs");
        QVERIFY(other->SaveSetting(tqs ? &TGlobal::StrTqs : &TGlobal::StrJczy, QStringLiteral("8")));
        const QString otherKey = tqs ? QStringLiteral("str_tqs") : QStringLiteral("strjczy");
        QCOMPARE(differing(otherKey, QStringLiteral("8")), QString());
        const QMap<QString, QString TGlobal::*> fields{{QStringLiteral("strautopath"), &TGlobal::StrAutoPath},
                                                       {QStringLiteral("str_tqs"), &TGlobal::StrTqs},
                                                       {QStringLiteral("strjczy"), &TGlobal::StrJczy},
                                                       {QStringLiteral("strexportpath"), &TGlobal::StrExportPath}};
        // A key missing from the map would yield a null member pointer, and using that on the next
        // line is undefined, so a new data row needs its field listed here too.
        QVERIFY(fields.contains(key));
        QCOMPARE((*other).*fields.value(key), after);

        // The other program ends, then this one: the file stays as they stored it.
        other.reset();
        QCOMPARE(differing(otherKey, QStringLiteral("8")), QString());
        // The windows go first, while the settings object still exists. Deleting GlobalSettings
        // then stands for the end of this program, and a new object takes its place because the
        // global is used after this test as well.
        cleanup();
        delete GlobalSettings;
        GlobalSettings = new TGlobal(env.iniFile());
        QCOMPARE(differing(otherKey, QStringLiteral("8")), QString());
        QCOMPARE(env.unexpected(), QString());
    }

    // The other program ends after this one chose a setting, with every key it
    // carries as it read them (as every program did at its end before): the
    // chosen setting stays, and so does each key.
    void aChosenSettingSurvivesAnotherProgramsEnd() {
        TestEnv env;
        const Settings start = startingSettings(env);
        QVERIFY(IniFile(env.iniFile()).WriteStrings(QStringLiteral("Judge"), start));
        // Created before the choice is saved, so it holds the old folder, and deleted by hand
        // because its end must come after the save.
        auto* other = new TGlobal(env.iniFile());
        GlobalSettings->LoadSettings();
        QVERIFY(GlobalSettings->SaveSetting(&TGlobal::StrAutoPath, env.dir() + QStringLiteral("chosen")));
        delete other;
        QCOMPARE(fileValue(env, QStringLiteral("strautopath")), env.dir() + QStringLiteral("chosen"));
        // A third object reads the file afresh, as the next program start would, and must find the
        // chosen folder.
        QCOMPARE(TGlobal(env.iniFile()).StrAutoPath, env.dir() + QStringLiteral("chosen"));
        for (const auto& [k, v] : start)
            if (k != QStringLiteral("strautopath"))
                QCOMPARE(fileValue(env, k), v);
    }

    // A program's end adds only the keys the file lacks, never a value it read.
    void theEndAddsOnlyMissingKeys() {
        TestEnv env;
        writeFile(env.iniFile(), "[judge]\r\nstr_tqs=4\r\n");
        auto* program = new TGlobal(env.iniFile());
        // Three values compete for str_tqs: 4 as read at the start, 9 in memory, and 6 written by
        // another program meanwhile. The end of the program must leave the 6. The keys absent from
        // the file are added with their defaults, such as "admin" for strjczy.
        program->StrTqs = QStringLiteral("9"); // changed in memory, never saved
        IniFile(env.iniFile()).WriteString(QStringLiteral("judge"), QStringLiteral("str_tqs"), QStringLiteral("6"));
        delete program;
        QCOMPARE(fileValue(env, QStringLiteral("str_tqs")), QStringLiteral("6"));
        QCOMPARE(fileValue(env, QStringLiteral("strjczy")), QStringLiteral("admin"));
        QCOMPARE(fileValue(env, QStringLiteral("server_name")), QStringLiteral("127.0.0.1"));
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
        // Opening the next window closes the previous one by deferred deletion. Without an event
        // loop the deletion has to be sent here, otherwise the global pointer would not be null
        // yet at the check below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Formxtbf);
        QVERIFY(Formcsh);
        main->menuItem(QStringLiteral("N4"))->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Formcsh);
        QVERIFY(Formzxbz);
        bool shown = false;
        // The dialog must have the main window as its parent. The flag starts false, so the test
        // also fails if the dialog never opens.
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
MARVOLT_TEST(TestSettingsOfSeveralPrograms)
#include "settings_test.moc"
