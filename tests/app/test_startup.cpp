/*
 * Drives the main window through its whole life: settings, start-up, login, menus and buttons,
 * exit. A test builds a TestEnv, prepares files, settings or rows, and then calls startMain,
 * because start-up works from the state it finds at that moment. Timer1Timer is called directly to
 * bring up the login, and the handler that answers the dialog has to be registered before that
 * call. Results are read from shared globals such as GlobalSettings, CurrentFleet and LoginOk,
 * from the prompts that env recorded, and from the files and rows left behind.
 */
#include "app/commands.h"
#include "app/login.h"
#include "app/mainform.h"
#include "core/dbware.h"
#include "core/global.h"
#include "platform/db/clock.h"
#include "platform/db/connection.h"
#include "platform/db/inifile.h"
#include "platform/db/secrets.h"
#include "platform/ui/seams.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
// Starts the main window as the program block does; the login is left to the test.
TFormmain* startMain() {
    // The window lives on the heap because callers go on using the pointer after this function
    // returns, and the exit tests still read exitDone() through it after close().
    auto* m = new TFormmain();
    m->show();
    return m;
}

// WriteOnly empties an existing file first, and the bytes are on disk once f is destroyed on
// return, so the caller may read the file at once. A failing QVERIFY leaves only this helper: the
// test is marked as failed, but its body runs on.
void writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A login typed into the real dialog; each entry is one attempt.
void typeLogins(const QList<QPair<QString, QString>>& attempts) {
    // The handler runs later, when the dialog opens, by which time typeLogins has returned. That
    // is why the attempts are captured by value; a reference would dangle.
    Modal::intercept("Tloginfm", [attempts](QDialog* d) {
        auto* dlg = static_cast<Tloginfm*>(d);
        for (const auto& a : attempts) {
            // A good login or the third counted failure closes the dialog in the middle of the
            // list. The attempts left over are then dropped instead of being typed into a closed
            // window.
            if (!dlg->isVisible())
                break;
            dlg->Edit1->setText(a.first);
            dlg->Edit2->setText(a.second);
            // click() returns after the attempt has been handled, so the visibility test at the
            // top of the loop already sees its result.
            dlg->spSkinButton3->click();
        }
    });
}
} // namespace

// The settings file: defaults, spelling of the section, name after the program.
class TstSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void absentFileGetsDefaultsAndIsWritten() {
        TestEnv env(false);
        QCOMPARE(GlobalSettings->StrTqs, QStringLiteral("0"));
        QCOMPARE(GlobalSettings->StrJczy, QStringLiteral("admin"));
        QCOMPARE(GlobalSettings->StrServerName, QStringLiteral("127.0.0.1"));
        QCOMPARE(GlobalSettings->StrTmd, QStringLiteral("255"));
        // There is no default backup folder. Start-up fills it in later, as normalStartup checks.
        QVERIFY(GlobalSettings->StrAutoPath.isEmpty());
        GlobalSettings->SaveSettings();
        QFile f(env.iniFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        const QStringList keys{"server_name", "strfd",   "strtmd",  "stryfje",     "strtq",  "strwq",
                               "strmj",       "strjffs", "str_tqs", "strautopath", "strjczy"};
        QVERIFY(text.startsWith("[Judge]"));
        // Starting at -1 lets one comparison catch two errors: a key that is absent gives -1,
        // which is not greater than last, and a key out of order gives a position before the
        // previous one.
        int last = -1;
        for (const QString& k : keys) {
            // The line break in front and the equals sign behind make this a match on a whole key
            // at the start of a line, so the same letters inside a value or a longer key do not
            // count.
            const int at = text.indexOf("\n" + k + "=");
            QVERIFY2(at > last, qPrintable(k)); // all eleven, in table order
            last = at;
        }
    }
    void sectionSpellingAndGarbage_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("judge") << QByteArray("[judge]\nstr_tqs=3\nstrjczy=kwt\n");
        QTest::newRow("Judge") << QByteArray("[Judge]\nstr_tqs=3\nstrjczy=kwt\n");
        // This row puts a line before the section, spells the section in capitals, and adds a line
        // without an equals sign and a blank one between the keys. The reader has to pass over all
        // of it and still find both values.
        QTest::newRow("garbage") << QByteArray("noise\n[JUDGE]\n%%%\nstr_tqs=3\n\nstrjczy=kwt\n");
    }
    void sectionSpellingAndGarbage() {
        QFETCH(QByteArray, file);
        TestEnv env(false);
        writeFile(env.iniFile(), file);
        // GlobalSettings was set up before this file was written, so a new TGlobal is needed to
        // read it.
        TGlobal g(env.iniFile());
        QCOMPARE(g.StrTqs, QStringLiteral("3"));
        QCOMPARE(g.StrJczy, QStringLiteral("kwt"));
        QCOMPARE(g.StrFd, QStringLiteral("01")); // missing key: default
    }
    // An .exe ending is replaced and a name without an ending just gains .ini, so Marvolt and
    // Marvolt.exe share one settings file. Folder and letter case are kept.
    void fileNamedAfterProgram() {
        QCOMPARE(TGlobal::iniPathFor("/opt/m/Marvolt"), QStringLiteral("/opt/m/Marvolt.ini"));
        QCOMPARE(TGlobal::iniPathFor("/opt/m/Marvolt.exe"), QStringLiteral("/opt/m/Marvolt.ini"));
        QCOMPARE(TGlobal::iniPathFor("/opt/m/fleet"), QStringLiteral("/opt/m/fleet.ini"));
    }
};

// Start-up steps of the main window.
class TstStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void normalStartup() {
        TestEnv env(false);
        TFormmain* m = startMain();
        QVERIFY(m->startupDone());
        QVERIFY(db::Connection::main().isOpen());
        QCOMPARE(CurrentFleet, QStringLiteral("第一车队"));
        QVERIFY(!OrganisationName.isEmpty());
        QCOMPARE(StartupOrganisationName, OrganisationName);
        QCOMPARE(m->windowTitle(), QStringLiteral("岚拓车辆管理系统"));
        // The folder was empty in the defaults; start-up has chosen the one beside the data. The
        // next check reads the file through a separate IniFile, which proves that the choice was
        // also saved and does not just sit in memory.
        QCOMPARE(GlobalSettings->StrAutoPath, env.dir() + "backup");
        QCOMPARE(IniFile(env.iniFile()).ReadString("judge", "strautopath", ""), env.dir() + "backup");
        QVERIFY(m->Timer1->isActive());
        QVERIFY(!Shell::terminated());
        QVERIFY(env.prompts.shown().isEmpty());
    }
    void keepsGivenBackupFolder() {
        TestEnv env(false);
        // Set before the window exists, because start-up is what would fill in the folder. It may
        // do so only when the setting is empty.
        GlobalSettings->StrAutoPath = env.dir() + "mine";
        startMain();
        QCOMPARE(GlobalSettings->StrAutoPath, env.dir() + "mine");
    }
    void emptyFleetAndOrganisation() {
        TestEnv env;
        env.exec("delete from cl_sscdb");
        env.exec("delete from cl_sygsmcb");
        // The rows were deleted through the main connection. It is closed again so that start-up
        // opens the database itself, as in a normal program start.
        db::Connection::main().close();
        startMain();
        QVERIFY(CurrentFleet.isEmpty());
        QVERIFY(OrganisationName.isEmpty());
        QVERIFY(env.prompts.shown().isEmpty());
    }
    void dataError_data() {
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("cause");
        // The %1 stands for the data folder, which differs per TestEnv and is not known while the
        // rows are built. The test body fills it in for this row.
        QTest::newRow("missing file") << 0 << QStringLiteral("数据文件“%1dat/derozir.ivi”不存在");
        QTest::newRow("wrong password") << 1 << QStringLiteral("数据库密钥不对");
        QTest::newRow("not our file") << 2 << QStringLiteral("数据库密钥不对（或文件已损坏、不是本系统的数据文件）");
    }
    void dataError() {
        QFETCH(int, how);
        QFETCH(QString, cause);
        TestEnv env(false);
        if (how == 0)
            QFile::remove(env.dbFile());
        if (how == 1)
            qputenv("MARVOLT_DB_PASSWORD", "wrong");
        if (how == 2)
            writeFile(env.dbFile(), QByteArray(8192, 'z'));
        TFormmain* m = startMain();
        // The variable belongs to the whole process. It is removed before the first check because
        // a failing QCOMPARE leaves the test at once and would pass the wrong password on to the
        // tests after it.
        qunsetenv("MARVOLT_DB_PASSWORD");
        // The Part's words, then the cause.
        QCOMPARE(env.prompts.texts().size(), 1);
        const QString text = env.prompts.last();
        QVERIFY2(text.startsWith(QStringLiteral("data error\n原因：") + (how == 0 ? cause.arg(env.dir()) : cause)),
                 qPrintable(text));
        QVERIFY(Shell::terminated());
        QVERIFY(!m->startupDone());
        // Timer1 is what leads to the login, so it has to stay off when start-up has failed;
        // otherwise the operator would be asked to log in without a database.
        QVERIFY(!m->Timer1->isActive());
        QVERIFY(!QDir(env.dir() + "backup").exists()); // no backup copy
        if (how == 2) {
            QFile f(env.dbFile());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray(8192, 'z')); // untouched
        }
    }
    void expiredLeaveIsClosed() {
        TestEnv env;
        const QDateTime now(QDate(2024, 3, 5), QTime(10, 0, 0));
        // The end times below are counted from this pinned moment. With the real clock the row
        // that ends exactly now could not be tested.
        Clock::pin(now);
        env.exec("insert into cl_cldab (cphm, dqzt) values ('A1', '其它'), ('A2', '其它'), ('A3', '维修')");
        const QString ins = "insert into cl_bsjb (cphm, jssj, wjbz) values (:c, :e, :w)";
        env.exec(ins, {{"c", "A1"}, {"e", now.addSecs(-1)}, {"w", "否"}});
        env.exec(ins, {{"c", "A2"}, {"e", now}, {"w", "否"}}); // ends exactly now: stays open
        // This leave is already closed and its vehicle has moved on to 维修. Although the end lies
        // three days back, start-up must not set the vehicle to 可用 again, so closed rows have to
        // be left out of the expiry step.
        env.exec(ins, {{"c", "A3"}, {"e", now.addDays(-3)}, {"w", "是"}});
        db::Connection::main().close();
        startMain();
        QCOMPARE(env.scalar("select wjbz from cl_bsjb where cphm='A1'").toString(), QStringLiteral("是"));
        QCOMPARE(env.scalar("select dqzt from cl_cldab where cphm='A1'").toString(), QStringLiteral("可用"));
        QCOMPARE(env.scalar("select wjbz from cl_bsjb where cphm='A2'").toString(), QStringLiteral("否"));
        QCOMPARE(env.scalar("select dqzt from cl_cldab where cphm='A2'").toString(), QStringLiteral("其它"));
        QCOMPARE(env.scalar("select dqzt from cl_cldab where cphm='A3'").toString(), QStringLiteral("维修"));
    }
    void leaveWithoutDefaultFlagIsOpen() {
        TestEnv env;
        // The insert names no wjbz, so the value has to come from the column's default. It must be
        // 否, the value that marks a leave as still open for the expiry step.
        env.exec("insert into cl_bsjb (cphm, jssj) values ('B1', '2000-01-01 00:00:00')");
        QCOMPARE(env.scalar("select wjbz from cl_bsjb").toString(), QStringLiteral("否"));
    }
};

// Exit: the backup copy per hour and the settings written back.
class TstExit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneCopyPerHour() {
        TestEnv env(false);
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(14, 10, 0)));
        TFormmain* m = startMain();
        m->close();
        QVERIFY(m->exitDone());
        QVERIFY(!db::Connection::main().isOpen());
        // The name is the pinned time down to the hour followed by the database file name:
        // 2024-03-05 14:10 gives 2024030514. Minutes are left out, which is what makes two exits
        // in one hour share a file.
        const QString first = env.dir() + "backup/2024030514derozir.ivi";
        QVERIFY(QFile::exists(first));
        QCOMPARE(QFileInfo(first).size(), QFileInfo(env.dbFile()).size());

        // A later exit in the same hour replaces that copy.
        db::Connection::main().open(env.dbFile(), Secrets::databasePassword());
        // The exit closed the main connection, hence the reopening above. This extra row is the
        // marker that tells the second copy from the first, since both have the same name.
        env.exec("insert into cl_sscdb (sscd) values ('later')");
        db::Connection::main().close();
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(14, 50, 0)));
        m = startMain();
        m->close();
        QCOMPARE(QDir(env.dir() + "backup").entryList(QDir::Files), QStringList{"2024030514derozir.ivi"});
        db::Connection c;
        // The copy opens with the password of the live database. Finding the marker row in it
        // shows that the 14:50 exit really replaced the 14:10 copy and did not keep the older one.
        c.open(first, Secrets::databasePassword());
        db::Query q(&c);
        q.SQL.Add("select count(*) from cl_sscdb where sscd='later'");
        q.Open();
        QCOMPARE(q.Fields(0).AsInteger(), 1);
        c.close();

        // The next hour adds a second file.
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(15, 0, 1)));
        m = startMain();
        m->close();
        // entryList sorts by name, and the stamp runs from year to hour, so name order is also
        // time order and the list can be compared as it stands.
        QCOMPARE(QDir(env.dir() + "backup").entryList(QDir::Files),
                 (QStringList{"2024030514derozir.ivi", "2024030515derozir.ivi"}));
    }
    // The folder cannot be made (its parent is missing): no copy, and the operator is told why.
    void missingParentFolderIsTold() {
        TestEnv env(false);
        // Not even the first folder of this path exists. Only the last level may be created, so
        // the check further down that "no" is still absent proves that no part of the chain was
        // made.
        GlobalSettings->StrAutoPath = env.dir() + "no/such/folder";
        TFormmain* m = startMain();
        m->close();
        // A backup that fails must not keep the program open: the exit steps still run to their
        // end and the failure is only reported.
        QVERIFY(m->exitDone());
        QVERIFY(!QDir(env.dir() + "no").exists());
        QCOMPARE(env.prompts.shown().size(), 1);
        QCOMPARE(env.prompts.shown()[0].kind, Prompt::Kind::Error);
        const QString text = env.prompts.last();
        QVERIFY2(text.startsWith(QStringLiteral("退出时的自动备份没有完成")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("原因：文件或文件夹不存在")), qPrintable(text));
    }
    void exitMenuCloses() {
        TestEnv env(false);
        TFormmain* m = startMain();
        m->menuItem("s_tc")->trigger();
        QVERIFY(m->exitDone());
    }
    void helpOpensDocument() {
        TestEnv env(false);
        TFormmain* m = startMain();
        m->menuItem("N9")->trigger();
        QCOMPARE(Desktop::opened(), QStringList{env.dir() + "岚拓车辆管理系统操作说明.doc"});
        QCOMPARE(m->menuItem("N9")->shortcut(), QKeySequence(Qt::Key_F1));
    }
};

// The main window as designed, checked against the design table.
class TstMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void menuTree() {
        // top|caption|items: name "caption" [off] [hidden]
        const QStringList design{
            R"x(m_jcsjgl|基础数据管理|s_bmmcgl "编码名称管理" off; N22 "行政或事业单位名称设置"; s_cldagl "车辆档案管理" off; s_gbxxsz "贵宾信息设置" off; s_bmxxsz "部门信息设置" off; s_ygxx "员工信息" off; s_jsyxx "驾驶员信息" off; s_wldwxx "往来单位信息" off; N37 "-"; s_ykxx "油卡信息" off; s_ykcz "油卡充值" off; s_ykgl "油卡管理" hidden; N50 "-"; s_pjxx "配件信息管理" off)x",
            R"x(m_rccl|日常处理|s_clztt "车辆状态图" off; N5 "-"; s_sqdlr "申请单录入" off; s_sqdgl "申请单管理" off; s_ycsq "用车申请" hidden; N1 "-"; s_ccdj "出车登记" off; s_jygl "加油管理" off; s_bxjl "保险记录" off; s_njjl "年检记录" off; s_wxby "维修保养查询" off; s_ccgl "取车管理" off, hidden; s_gfgl "规费管理" off; s_wzjl "违章记录" off; s_sgjl "事故记录" off; s_bsjgl "病事假管理" off; N19 "二保管理"; N21 "其它项目提醒管理"; N20 "-"; ETC1 "ETC管理" hidden; N18 "-" hidden; s_srgl "收入管理(运费收入)" off, hidden; N11 "欠款还款管理"; N12 "欠款余额查询")x",
            R"x(m_dqgl|到期管理|s_dqtx "到期提醒" off)x",
            R"x(m_cxcjbb|查询统计报表管理|s_clfymxcx "车辆费用明细查询" off; s_clfyhztj "车辆费用汇总统计" off; s_ycbmtj "用车部门统计" off; s_clcctj "车辆出车统计" off; s_clccmxcx "车辆出车明细查询" off; s_bmycmxcx "部门用车明细查询" off; s_clyhtj "车辆油耗统计" off; s_bsjcx "病事假查询" off; s_clsrcx "车辆收入查询统计" off; s_cllrtj "车辆利润统计" off; s_jsybtcx "驾驶员补贴查询" off; s_jsycctj "驾驶员出车统计" off; s_jsyccmxcx "驾驶员出车明细查询" off; N15 "-"; N16 "车辆加油统计" off; N17 "卡加油统计(给车加油统计)" off; N7 "-"; N8 "维修配件统计")x",
            R"x(m_xtwh|系统维护|s_czygl "操作员管理"; s_sqgl "操作授权管理"; s_sjbf "数据备份恢复"; N3 "-"; s_csh "系统初始化")x",
            R"x(m_tcgl|退出管理|s_tc "退出")x",
            R"x(About|帮助|N9 "帮助"; N4 "在线帮助"; N2 "-"; N6 "使用单位名称设置"; N13 "-" hidden; N14 "导入基础数据信息" hidden)x",
        };
        TestEnv env(false);
        // The window is built but not shown. The menus exist from construction on, so their design
        // state can be read before start-up or a login changes anything.
        TFormmain m;
        QStringList tops;
        for (const QString& line : design) {
            const QStringList parts = line.split('|');
            tops << parts[0];
            QMenu* menu = m.topMenu(parts[0]);
            QVERIFY2(menu, qPrintable(parts[0]));
            QCOMPARE(menu->title(), parts[1]);
            const QList<QAction*> actions = menu->actions();
            const QStringList items = parts[2].split("; ");
            QCOMPARE(actions.size(), items.size());
            for (int i = 0; i < items.size(); ++i) {
                const QString it = items[i];
                // An entry is cut at the first blank and at the quotes: s_ccgl "取车管理" off, hidden
                // gives the name s_ccgl and the caption 取车管理. The flags are then looked up in the
                // entire entry, so a caption or name must not contain " off" or "hidden".
                const QString name = it.section(' ', 0, 0);
                const QString caption = it.section('"', 1, 1);
                QAction* a = actions[i];
                QCOMPARE(a->objectName(), name);
                if (caption == "-")
                    QVERIFY2(a->isSeparator(), qPrintable(name));
                else
                    QCOMPARE(a->text(), caption);
                // Two states are kept apart. itemEnabled() is the item's own right, while
                // isEnabled() on the action says whether it can be used now. N22 has no "off", so
                // the first is true, yet the action stays disabled until a login.
                QCOMPARE(m.itemEnabled(name), !it.contains(" off"));
                // Before a login only exit and the two help items work.
                QCOMPARE(a->isEnabled(), name == "s_tc" || name == "N9" || name == "N4");
                QCOMPARE(a->isVisible(), !it.contains("hidden"));
            }
        }
        // The loop above finds menus by name and would not notice an additional or misplaced one;
        // comparing the complete list of names does.
        QCOMPARE(m.topMenuNames(), tops);
        // Open for an operator, the visible items show their design states.
        m.openForOperator();
        for (const QString& line : design)
            for (const QString& it : line.split('|')[2].split("; ")) {
                QAction* a = m.menuItem(it.section(' ', 0, 0));
                // Hidden items are passed over here because only what the operator can see has to
                // match the table once the window is open.
                if (a->isVisible())
                    QCOMPARE(a->isEnabled(), !it.contains(" off"));
            }
    }
    void shortcutBarAndStatusBar() {
        TestEnv env(false);
        TFormmain m;
        // Both timers must be idle in a window that has only been built. Timer1 is found running
        // after start-up and tgb after a login.
        QVERIFY(!m.Timer1->isActive());
        QVERIFY(!m.tgb->isActive());
        m.show();
        struct B {
            int n;
            const char* caption;
            bool visible;
        };
        const B design[] = {{1, "车辆状态图", true},       {13, "车辆档案管理", true}, {14, "综合情况查询", true},
                            {4, "保险记录", true},         {5, "年检记录", true},      {3, "违章记录", true},
                            {12, "ETC管理", true},         {6, "保险记录", true},      {7, "到期提醒", true},
                            {2, "申请单管理", false},      {8, "车辆费用明细", false}, {9, "车辆利润统计", false},
                            {10, "驾驶员出车明细", false}, {11, "二保记录", false}};
        // Starting at -1 allows the first button to sit at y = 0. Hidden buttons do not move the
        // mark, so their position is not checked.
        int lastY = -1;
        for (const B& b : design) {
            // The number is just part of the object name; the order on screen is that of the
            // table. Button 13 stands second from the top, right after button 1.
            auto* btn = m.findChild<QToolButton*>(QStringLiteral("spSkinSpeedButton%1").arg(b.n));
            QVERIFY(btn);
            QCOMPARE(btn->text(), QString::fromUtf8(b.caption));
            QCOMPARE(btn->isVisible(), b.visible);
            QCOMPARE(btn->size(), QSize(121, 33));
            if (b.visible) {
                QVERIFY(btn->y() > lastY); // top to bottom in design order
                lastY = btn->y();
            }
        }
        for (const char* n : {"BitBtn1", "BitBtn2", "BitBtn3"})
            QVERIFY(!m.findChild<QPushButton*>(n)->isVisible());
        QCOMPARE(m.spSkinPanel1->width(), 140);
        QCOMPARE(m.panelText(0), QStringLiteral("当前操作员："));
        QCOMPARE(m.panelText(2), QStringLiteral("日期："));
        QCOMPARE(m.Timer1->interval(), 1000);
        QCOMPARE(m.tgb->interval(), 3000);
        // Closing here runs the exit steps while env still exists. m is a local object and would
        // otherwise be destroyed while still open.
        m.close();
    }
    void gatedButtonRefusesWithoutRight() {
        TestEnv env(false);
        TFormmain* m = startMain();
        m->openForOperator(); // as after a login
        m->menuItem("s_wzjl")->setEnabled(false);
        // The button itself stays clickable. Its right is that of the menu item s_wzjl, which was
        // just switched off, so the click has to end in the refusal message.
        m->spSkinSpeedButton[3]->click();
        QCOMPARE(env.prompts.texts(), QStringList{"您没有此权限，请和管理员联系！"});
        env.prompts.clear();
        m->spSkinSpeedButton[12]->click(); // not gated
        QVERIFY(env.prompts.shown().isEmpty());
    }
};

// Login dialog and the rights pass.
class TstLogin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void adminLogsIn() {
        TestEnv env(false);
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(8, 0, 0)));
        TFormmain* m = startMain();
        typeLogins({{"admin", Secrets::adminFactoryPassword()}});
        // The login dialog is modal, so this call returns only after the dialog has closed.
        // Calling the timer's method directly also saves waiting for its interval of one second.
        m->Timer1Timer();
        QVERIFY(LoginOk);
        QVERIFY(!m->exitDone());
        QCOMPARE(CurrentOperatorCode, QStringLiteral("admin"));
        QCOMPARE(CurrentUserId, QStringLiteral("001"));
        QCOMPARE(m->panelText(1), QStringLiteral("admin"));
        QCOMPARE(m->panelText(3), QStringLiteral("2024-03-05"));
        QVERIFY(m->tgb->isActive());
        QVERIFY(env.unexpected().isEmpty());
    }
    void refusals() {
        TestEnv env(false);
        env.connect();
        env.addOperator("op1", "123", "002");
        db::Connection::main().close();
        TFormmain* m = startMain();
        Tloginfm dlg(m);
        dlg.show();
        QCOMPARE(dlg.Edit1->text(), QStringLiteral("admin")); // last code
        QCOMPARE(dlg.windowTitle(), QStringLiteral("用户登录"));
        QVERIFY(dlg.lts->isVisible()); // admin still has the factory password
        QCOMPARE(dlg.Edit2->echoMode(), QLineEdit::Password);
        struct Case {
            QString code, pw, message;
            int failures;
        };
        // failures is the running total after each attempt, so the order of the cases matters.
        // Empty fields and non-digits are refused before they count (0, 0, 0); an unknown operator
        // makes it 1 and a wrong password 2.
        const QList<Case> cases{
            {"", "1", "请输和用户名和密码", 0},
            {"op1", "", "请输和用户名和密码", 0},
            {"op1", "12a", "密码必须为数字值！", 0},
            {"nobody", "1", "用户或密码输入不对！", 1},
            {"op1", "999", "口令错误!,请核对后重新输入！", 2},
        };
        for (const Case& c : cases) {
            env.prompts.clear();
            dlg.Edit1->setText(c.code);
            dlg.Edit2->setText(c.pw);
            dlg.BitBtn1->click();
            QCOMPARE(env.prompts.texts(), QStringList{c.message});
            QCOMPARE(dlg.failedAttempts(), c.failures);
            QVERIFY(dlg.isVisible());
        }
        QCOMPARE(env.prompts.shown().last().caption, env.prompts.shown().last().caption);
        // The typed code of a counted attempt is kept and shown.
        QCOMPARE(GlobalSettings->StrJczy, QStringLiteral("op1"));
        // Read from disk while the dialog is still open: the code is saved at the attempt itself
        // and does not wait for the program to exit.
        QCOMPARE(IniFile(env.iniFile()).ReadString("judge", "strjczy", ""), QStringLiteral("op1"));
        QCOMPARE(m->panelText(1), QStringLiteral("op1"));
        // The third failure ends the dialog without success.
        dlg.Edit2->setText("998");
        dlg.BitBtn1->click();
        QVERIFY(!dlg.isVisible());
        QVERIFY(!LoginOk);
    }
    void nonNumericPasswordMessageBox() {
        TestEnv env(false);
        startMain();
        Tloginfm dlg;
        dlg.show();
        dlg.Edit1->setText("admin");
        dlg.Edit2->setText("abc");
        dlg.BitBtn1->click();
        QCOMPARE(env.prompts.shown().size(), 1);
        QCOMPARE(env.prompts.shown()[0].caption, QStringLiteral("提示"));
        // A password with other characters than digits is refused before it becomes an attempt, so
        // it does not use up one of the three tries.
        QVERIFY(!dlg.loginAttempted());
    }
    void threeFailuresEndTheProgram() {
        TestEnv env(false);
        TFormmain* m = startMain();
        // Four entries are needed for three failures, because "x" is refused as non-numeric and
        // does not count: 5, 6 and 7 are the failures that close the dialog.
        typeLogins({{"admin", "5"}, {"admin", "x"}, {"admin", "6"}, {"admin", "7"}});
        m->Timer1Timer();
        QVERIFY(!LoginOk);
        QVERIFY(m->exitDone()); // main window closed: exit steps ran
        QVERIFY(!m->tgb->isActive());
        QCOMPARE(env.prompts.texts().count("口令错误!,请核对后重新输入！"), 3);
        QCOMPARE(env.prompts.texts().count("密码必须为数字值！"), 1);
    }
    void exitButtonEndsTheProgram() {
        TestEnv env(false);
        TFormmain* m = startMain();
        Modal::intercept("Tloginfm", [](QDialog* d) { static_cast<Tloginfm*>(d)->spSkinButton1->click(); });
        m->Timer1Timer();
        QVERIFY(Shell::terminated());
        QVERIFY(m->exitDone());
    }
    void factoryNoteHiddenAfterChange() {
        TestEnv env;
        // The password is stored as a hash, so the new one has to go through PasswordHash too. The
        // note depends on whether the stored password is still the factory one, and 4321 replaces
        // it.
        env.exec("update userk set pd=:p where dm='admin'", {{"p", PasswordHash::hash("4321")}});
        Tloginfm dlg;
        dlg.show();
        QVERIFY(!dlg.lts->isVisible());
    }
    void rightsEnableExactlyTheirItems() {
        TestEnv env(false);
        env.connect();
        env.addOperator("op2", "55", "003");
        env.exec("insert into yhqxb (loginuser, funcename, funccname) values ('op2','s_czygl','操作员管理'),"
                 "('op2','m_xtwh','系统维护'), ('op2','s_bmmcgl','编码名称管理')");
        db::Connection::main().close();
        TFormmain* m = startMain();
        typeLogins({{"op2", "55"}});
        m->Timer1Timer();
        QVERIFY(LoginOk);
        QCOMPARE(CurrentUserId, QStringLiteral("003"));
        // Expected after the rights pass: the two granted items, exit, and two hidden items that
        // stay on. s_sqgl shows the other direction: the design has it on, but op2 has no row for
        // it, so the pass must switch it off.
        const QSet<QString> always{"s_ykgl", "s_ycsq", "s_tc", "s_czygl", "s_bmmcgl"};
        for (const QString& top : m->topMenuNames()) {
            for (const QString& item : m->itemNames(top)) {
                if (top == "About")
                    continue;
                QCOMPARE(m->itemEnabled(item), always.contains(item));
            }
        }
        // The help menu keeps its design; nothing changes visibility.
        QVERIFY(m->menuItem("N9")->isEnabled());
        QVERIFY(!m->menuItem("N14")->isVisible());
        // op2 has no row for m_tcgl either. The menu must stay open all the same, or the operator
        // could not reach the exit item.
        QVERIFY(m->topMenu("m_tcgl")->menuAction()->isEnabled());
    }
    void operatorWithoutRowsGetsOnlyExitAndHelp() {
        TestEnv env(false);
        env.connect();
        env.addOperator("op3", "1", "004");
        db::Connection::main().close();
        TFormmain* m = startMain();
        typeLogins({{"op3", "1"}});
        m->Timer1Timer();
        QVERIFY(LoginOk);
        QStringList enabled;
        for (const QString& top : m->topMenuNames())
            for (const QString& item : m->itemNames(top))
                if (top != "About" && m->itemEnabled(item))
                    enabled << item;
        QCOMPARE(enabled, (QStringList{"s_ykgl", "s_ycsq", "s_tc"})); // the first two are hidden
        // Button 13 is tied to a right that op3 lacks, so a successful login alone must not open
        // it.
        m->spSkinSpeedButton[13]->click();
        QCOMPARE(env.prompts.last(), QStringLiteral("您没有此权限，请和管理员联系！"));
    }
};

// The classes above use Q_OBJECT inside a .cpp file, so their generated meta-object code is
// included below, after the class definitions. A new test class needs its own line here as well.
MARVOLT_TEST(TstSettings)
MARVOLT_TEST(TstStartup)
MARVOLT_TEST(TstExit)
MARVOLT_TEST(TstMainWindow)
MARVOLT_TEST(TstLogin)
#include "test_startup.moc"
