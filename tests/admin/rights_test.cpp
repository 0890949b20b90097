/*
 * Drives the rights window and the super user repair through their real widgets, then checks the
 * outcome in the database. A test seeds operators and yhqxb rows in its own TestEnv, opens the
 * window or calls the repair, and reads the rows back through rightsTable, rightsOf or a count. In
 * the window an operator must be chosen first, then a list line, because the clicked line decides
 * which buttons are enabled. Messages collect in env.prompts, so a refused action is proved by its
 * text together with unchanged rows.
 */
#include "admin/mmts.h"
#include "adminfixture.h"
#include "app/menudesign.h"
#include "core/dbware.h"

#include <QComboBox>

using namespace AdminFixture;

namespace {
// Flattens the table into one string, so a before and after comparison notices an added, removed
// or altered row. The inner order by rowid keeps the text stable between calls. An empty table
// gives an empty string.
QString rightsTable(TestEnv &env) {
    return env
        .scalar(QStringLiteral("select group_concat(loginuser || '|' || funcename || '|' || funccname, ';') "
                               "from (select * from yhqxb order by rowid)"))
        .toString();
}

// A code that is not in the box makes findText return -1, which clears the selection instead of
// failing here. Setting the index from code emits currentIndexChanged but not activated.
void choose(Tyhsqglfm *w, const QString &code) {
    w->ComboBox1->setCurrentIndex(w->ComboBox1->findText(code));
}

// Selects a menu in the first list and, optionally, one of its items in the second.
void pick(Tyhsqglfm *w, const QString &menu, const QString &item = {}) {
    // The menu click comes first because look3 shows the items of the chosen menu; looking up the
    // item before it would search the wrong list.
    clickLine(w->Look1, lineOf(w->Look1, menu));
    // The last list clicked decides what current() reports: Items when an item is given, Menus
    // when it is left out.
    if (!item.isEmpty())
        clickLine(w->look3, lineOf(w->look3, item));
}

// Call this before RepairSuperUserRights, since the dialog has to be answered while that call is
// still running. With confirm false the password is typed but BitBtn2 is clicked.
void answerAdminPassword(const QString &password, bool confirm = true) {
    // The lambda runs after this function has returned, so it captures both arguments by value.
    Modal::intercept(QStringLiteral("TFormmmts"), [password, confirm](QDialog *d) {
        // The cast is unchecked; it relies on the class name given to intercept.
        auto *dlg = static_cast<TFormmmts *>(d);
        dlg->Edit1->setText(password);
        (confirm ? dlg->BitBtn1 : dlg->BitBtn2)->click();
    });
}

// The rights a repair must leave admin with, one row each.
const QStringList kRepairRights = {QStringLiteral("m_xtwh"), QStringLiteral("s_czygl"), QStringLiteral("s_sqgl")};
} // namespace

class TestRightsWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The lists offered for granting are the gated menus and their visible items, as built.
    void menuListsFollowTheMainMenu() {
        TestEnv env;
        QStringList menus, items;
        for (const TopMenuDesign &top : MainMenuDesign()) {
            const QString name = QLatin1String(top.name);
            // These two menus are skipped together with their items, so a row for either in fcd or
            // scd fails the comparison.
            if (name == QLatin1String("About") || name == QLatin1String("m_tcgl"))
                continue;
            menus << name + QLatin1Char('|') + QString::fromUtf8(top.caption);
            for (const MenuItemDesign &it : top.items)
                if (it.visible && QString::fromUtf8(it.caption) != QLatin1String("-"))
                    items << name + QLatin1Char('|') + QLatin1String(it.name) + QLatin1Char('|') +
                                 QString::fromUtf8(it.caption);
        }
        // Neither query has an order by, so the order in which the tables were filled is checked
        // against the menu design too.
        QCOMPARE(
            env.scalar(QStringLiteral("select group_concat(ownerename || '|' || ownercname, ';') from fcd")).toString(),
            menus.join(QLatin1Char(';')));
        QCOMPARE(
            env.scalar(QStringLiteral("select group_concat(ownerename || '|' || funcename || '|' || funccname, ';') "
                                      "from scd"))
                .toString(),
            items.join(QLatin1Char(';')));
    }

    void opensWithoutWriting() {
        TestEnv env;
        // The leading blank in the code would show up in the snapshot below if opening or closing
        // the window trimmed it.
        env.addOperator(QStringLiteral(" op1"), QStringLiteral("1"), QStringLiteral("002"), QStringLiteral("张三"));
        const QString users = env.scalar(QStringLiteral("select group_concat(dm || pd) from userk")).toString();
        const QString rights = rightsTable(env);
        Tyhsqglfm *w = openRights();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("用户授权管理"));
        // The added operator plus admin, which the environment already holds.
        QCOMPARE(w->ComboBox1->count(), 2);
        QCOMPARE(w->ComboBox1->currentIndex(), -1);
        QCOMPARE(w->Look1->count(), 5);
        QCOMPARE(w->Look1->item(0)->text(), QStringLiteral("基础数据管理"));
        QCOMPARE(w->look3->count(), 11); // the items of the first menu
        QCOMPARE(w->Look2->count(), 0);
        for (QPushButton *b : {w->SB1, w->sb2, w->SB3, w->SB4})
            QVERIFY(!b->isEnabled());
        click(w, "BitBtn1");
        // The global pointer is null once the window has closed, so w must not be used from here
        // on.
        QVERIFY(!yhsqglfm);
        QCOMPARE(env.scalar(QStringLiteral("select group_concat(dm || pd) from userk")).toString(), users);
        QCOMPARE(rightsTable(env), rights);
        QCOMPARE(env.unexpected(), QString());
    }

    void grantNeedsAnOperator() {
        TestEnv env;
        const QString rights = rightsTable(env);
        Tyhsqglfm *w = openRights();
        // No operator was chosen, so ComboBox1 is still at -1 and the double-click must be
        // refused.
        dblClickLine(w->Look1, 0);
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("没有选择权限等级，操作无效!")});
        QCOMPARE(rightsTable(env), rights);
        QCOMPARE(env.unexpected(), QString());
    }

    void grantsItemsAndMenus() {
        TestEnv env;
        env.addOperator(QStringLiteral("op1"), QStringLiteral("1"), QStringLiteral("002"), QStringLiteral("张三"));
        Tyhsqglfm *w = openRights();
        choose(w, QStringLiteral("op1"));
        QCOMPARE(w->Edit1->text(), QStringLiteral("张三"));
        pick(w, QStringLiteral("m_xtwh"), QStringLiteral("s_czygl"));
        QCOMPARE(w->current(), Tyhsqglfm::Current::Items);
        // A line in either offering list enables the two grant buttons and leaves the two revoke
        // buttons off; a line in Look2 does the reverse, as revokes() checks.
        QVERIFY(w->SB1->isEnabled() && w->sb2->isEnabled() && !w->SB3->isEnabled() && !w->SB4->isEnabled());
        click(w, "SB1");
        // One click wrote two rows: granting an item also grants the menu that owns it.
        QCOMPARE(rightsOf(env, QStringLiteral("op1")),
                 (QStringList{QStringLiteral("m_xtwh"), QStringLiteral("s_czygl")}));
        click(w, "SB1"); // granting again keeps one row each
        QCOMPARE(rightsOf(env, QStringLiteral("op1")),
                 (QStringList{QStringLiteral("m_xtwh"), QStringLiteral("s_czygl")}));
        QCOMPARE(w->Look2->count(), 2);
        QCOMPARE(env.scalar(QStringLiteral("select funccname from yhqxb where loginuser='op1' and funcename='s_czygl'"))
                     .toString(),
                 QStringLiteral("操作员管理"));
        // A double-click on an item grants it.
        dblClickLine(w->look3, lineOf(w->look3, QStringLiteral("s_sqgl")));
        // Only one row is added, because the owning menu m_xtwh was granted before.
        QCOMPARE(rightsOf(env, QStringLiteral("op1")).size(), 3);
        // A menu chosen in the first list, granted with the button: the menu and all its items.
        pick(w, QStringLiteral("m_dqgl"));
        QCOMPARE(w->current(), Tyhsqglfm::Current::Menus);
        click(w, "SB1");
        QVERIFY(rightsOf(env, QStringLiteral("op1")).contains(QStringLiteral("s_dqtx")));
        // A double-click on a menu grants it whole.
        dblClickLine(w->Look1, lineOf(w->Look1, QStringLiteral("m_cxcjbb")));
        // 3 rows from the first steps (m_xtwh, s_czygl, s_sqgl), 2 for m_dqgl and its item s_dqtx,
        // 1 for m_cxcjbb itself, plus its items. With 4 items in scd that would be 10.
        QCOMPARE(env.count(QStringLiteral("yhqxb"), QStringLiteral("loginuser='op1'")),
                 3 + 2 + 1 + env.count(QStringLiteral("scd"), QStringLiteral("ownerename='m_cxcjbb'")));
        QCOMPARE(w->Look2->count(), env.count(QStringLiteral("yhqxb"), QStringLiteral("loginuser='op1'")));
        QCOMPARE(env.unexpected(), QString());
    }

    void grantAllLeavesOtherOperatorsAlone() {
        TestEnv env;
        env.addOperator(QStringLiteral("op1"), QStringLiteral("1"), QStringLiteral("002"));
        env.addOperator(QStringLiteral("K"), QStringLiteral("1"), QStringLiteral("003"));
        // K holds a right that is also on offer, so a grant that touched other operators would
        // change K's list.
        env.exec(
            QStringLiteral("insert into yhqxb (loginuser, funcename, funccname) values ('K', 's_dqtx', '到期提醒')"));
        // This right is in neither fcd nor scd. It must be gone afterwards, which shows that
        // granting all replaces the operator's rows instead of adding to them.
        env.exec(QStringLiteral("insert into yhqxb (loginuser, funcename, funccname) values ('op1', 'bogus', 'x')"));
        Tyhsqglfm *w = openRights();
        choose(w, QStringLiteral("op1"));
        // Any line would do: the click is needed to enable sb2, and the grant covers every menu,
        // not just this one.
        pick(w, QStringLiteral("m_jcsjgl"));
        click(w, "sb2");
        const int offered = env.count(QStringLiteral("fcd")) + env.count(QStringLiteral("scd"));
        QCOMPARE(env.count(QStringLiteral("yhqxb"), QStringLiteral("loginuser='op1'")), offered);
        QCOMPARE(env.count(QStringLiteral("yhqxb"), QStringLiteral("loginuser='op1' and funcename='bogus'")), 0);
        QCOMPARE(rightsOf(env, QStringLiteral("K")), QStringList{QStringLiteral("s_dqtx")});
        QCOMPARE(w->Look2->count(), offered);
        // The super user may be granted all like anyone.
        env.exec(QStringLiteral("delete from yhqxb where loginuser='admin'"));
        choose(w, QStringLiteral("admin"));
        pick(w, QStringLiteral("m_jcsjgl"));
        click(w, "sb2");
        QCOMPARE(env.count(QStringLiteral("yhqxb"), QStringLiteral("loginuser='admin'")), offered);
        // Granting to admin raises no message, unlike revoking from admin.
        QCOMPARE(env.prompts.texts(), QStringList());
        QCOMPARE(env.unexpected(), QString());
    }

    void revokes() {
        TestEnv env;
        env.addOperator(QStringLiteral("op1"), QStringLiteral("1"), QStringLiteral("002"));
        // The rows go in before the operator is chosen, because choosing is what fills Look2.
        env.exec(
            QStringLiteral("insert into yhqxb (loginuser, funcename, funccname) values ('op1', 'm_xtwh', '系统维护')"));
        env.exec(QStringLiteral(
            "insert into yhqxb (loginuser, funcename, funccname) values ('op1', 's_czygl', '操作员管理')"));
        Tyhsqglfm *w = openRights();
        choose(w, QStringLiteral("op1"));
        QCOMPARE(w->Look2->count(), 2);
        clickLine(w->Look2, lineOf(w->Look2, QStringLiteral("s_czygl")));
        QCOMPARE(w->current(), Tyhsqglfm::Current::Granted);
        QVERIFY(!w->SB1->isEnabled() && !w->sb2->isEnabled() && w->SB3->isEnabled() && w->SB4->isEnabled());
        click(w, "SB3");
        // Revoking an item leaves its menu's row in place, although granting the item would have
        // added that row.
        QCOMPARE(rightsOf(env, QStringLiteral("op1")), QStringList{QStringLiteral("m_xtwh")});
        dblClickLine(w->Look2, 0); // a double-click revokes too
        QCOMPARE(rightsOf(env, QStringLiteral("op1")), QStringList());
        // Revoke all says so even when there was nothing to revoke.
        click(w, "SB4");
        // The single message belongs to SB4; the two single revokes before it were silent.
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("用户权限删除成功！")});

        // The super user's rights stay, whatever the list shows.
        env.prompts.clear();
        const QStringList adminRights = rightsOf(env, QStringLiteral("admin"));
        QVERIFY(!adminRights.isEmpty());
        choose(w, QStringLiteral("admin"));
        QCOMPARE(w->Look2->count(), adminRights.size());
        // Without a selected line SB3 and SB4 would be disabled and the refusal could not be
        // reached.
        clickLine(w->Look2, 0);
        click(w, "SB3");
        click(w, "SB4");
        // One refusal for each button.
        QCOMPARE(env.prompts.texts(),
                 (QStringList{QStringLiteral("超级用户不能修改!"), QStringLiteral("超级用户不能修改!")}));
        QCOMPARE(rightsOf(env, QStringLiteral("admin")), adminRights);
        QCOMPARE(env.unexpected(), QString());
    }

    void repairNeedsSuperUserAndPassword() {
        TestEnv env;
        // This empties the table, so the final count of 0 proves that none of the three refused
        // attempts wrote a row.
        env.exec(QStringLiteral("delete from yhqxb where loginuser='admin'"));
        env.loginAs(QStringLiteral("op1"));
        RepairSuperUserRights(nullptr);
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("您不是admin操作员，没有此功能！")});
        // The operator is turned away before the password dialog opens. This has to be checked
        // before the later steps show that dialog.
        QVERIFY(Modal::shownClasses().isEmpty());

        env.prompts.clear();
        env.loginAs(QStringLiteral("admin"));
        // The added character makes the password wrong.
        answerAdminPassword(Secrets::adminFactoryPassword() + QStringLiteral("0"));
        RepairSuperUserRights(nullptr);
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("密码不对！")});
        answerAdminPassword(Secrets::adminFactoryPassword(), false); // 取消
        RepairSuperUserRights(nullptr);
        // Still the one message from the wrong password: cancelling adds none.
        QCOMPARE(env.prompts.texts().size(), 1);
        QCOMPARE(env.count(QStringLiteral("yhqxb")), 0);
        QCOMPARE(env.unexpected(), QString());
    }

    void repairAddsMissingRightsOnce() {
        TestEnv env;
        // Two of the three repair rights are removed and m_xtwh stays, so both adding and leaving
        // alone are tested.
        env.exec(QStringLiteral("delete from yhqxb where loginuser='admin' and funcename in ('s_czygl', 's_sqgl')"));
        const int others = env.count(QStringLiteral("yhqxb"));
        // The upper case login must pass as the super user, while the rows are still expected
        // under lower case admin.
        env.loginAs(QStringLiteral("ADMIN"));
        // The second run finds nothing missing, yet reports success just the same.
        for (int run = 0; run < 2; ++run) {
            answerAdminPassword(Secrets::adminFactoryPassword());
            RepairSuperUserRights(nullptr);
        }
        QCOMPARE(env.prompts.texts(), (QStringList{QStringLiteral("设置成功，请退出软件，再进入！"),
                                                   QStringLiteral("设置成功，请退出软件，再进入！")}));
        for (const QString &f : kRepairRights)
            QCOMPARE(env.count(QStringLiteral("yhqxb"), QStringLiteral("loginuser='admin' and funcename=:f"),
                               {{QStringLiteral("f"), f}}),
                     1);
        // The count in others was taken after the delete, so two runs together may add just the
        // two missing rows. A second copy of any right would make it larger.
        QCOMPARE(env.count(QStringLiteral("yhqxb")), others + 2);
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(TestRightsWindow)
#include "rights_test.moc"
