/*
 * Works the operator window and its password dialogs through their widgets, then checks the userk
 * and yhqxb tables, the messages shown and the state of the row being edited. Each test has its
 * own TestEnv, which starts with admin as the one operator. Dialogs are modal, so a test registers
 * the answer first and then makes the click that opens them. The tests that open the window end by
 * asking the environment for unexpected messages.
 */
#include "admin/Dialog.h"
#include "admin/mmlr1fm.h"
#include "adminfixture.h"
#include "app/mainform.h"
#include "core/dbware.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>

using namespace AdminFixture;

namespace {
// Fills the password change dialog and confirms it (or leaves by "退出").
void answerChange(const QString& oldPw, const QString& newPw, const QString& confirm, bool leave = false) {
    // Everything is captured by value because the dialog opens after this function has returned.
    // The boxes are filled even when the dialog is then left, so a test can show that typed
    // passwords are discarded.
    Modal::intercept(QStringLiteral("Tmmlr1_fm"), [=](QDialog* d) {
        QTest::keyClicks(child<QLineEdit>(d, "Edit1"), oldPw);
        QTest::keyClicks(child<QLineEdit>(d, "Edit2"), newPw);
        QTest::keyClicks(child<QLineEdit>(d, "Edit3"), confirm);
        if (leave)
            child<QAction>(d, "N1")->trigger();
        else
            child<QPushButton>(d, "BitBtn1")->click();
    });
}

// Fills the three boxes of the window's new row by typing.
void typeRow(Tuserfm* w, const QString& code, const QString& name, const QString& userId) {
    // Typing does not clear a box first, so this suits a new row whose boxes are still empty, as
    // in a window just opened.
    type(w->DBEdit1, code);
    type(w->DBEdit2, name);
    type(w->DBEdit3, userId);
}

// Puts the whole table, password hashes included, into one string in rowid order. Equal strings
// before and after an action mean that it changed no stored operator.
QString rowsText(TestEnv& env) {
    return env
        .scalar(QStringLiteral("select group_concat(dm || '|' || loginuser || '|' || userid || '|' || pd, ';') "
                               "from (select * from userk order by rowid)"))
        .toString();
}
} // namespace

// The tests follow pending(), the kind of unsaved row the window holds. It is Insert on opening,
// Edit once a stored row has been changed, and None after a save, after 取消 or after leaving an
// untouched new row.
class TestOperatorWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensFromMenuReadyToAdd() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        auto main = std::make_unique<TFormmain>();
        main->show();
        // The operator is already logged in through the environment, so the main window's login
        // timer is stopped before it can bring up the login dialog.
        main->Timer1->stop();
        main->menuItem(QStringLiteral("s_czygl"))->trigger();
        QVERIFY(userfm);
        QCOMPARE(main->mdi->subWindowList().size(), 1);
        QCOMPARE(userfm->windowTitle(), QStringLiteral("用户管理"));
        // The window opens with a new row under way, so its boxes accept typing without a press of
        // 新增.
        QCOMPARE(userfm->pending(), Tuserfm::Pending::Insert);
        QVERIFY(!userfm->DBEdit1->isReadOnly());
        QVERIFY(!userfm->DBEdit2->isReadOnly());
        QueryModel* m = userfm->DBGrid1->queryModel();
        // The unsaved new row is not counted in the grid; the one row is admin.
        QCOMPARE(m->rowCount(), 1);
        QCOMPARE(m->columnCount(), 3);
        QCOMPARE(m->columnTitle(0), QStringLiteral("用户代码"));
        QCOMPARE(m->columnTitle(1), QStringLiteral("用户姓名"));
        QCOMPARE(m->columnTitle(2), QStringLiteral("用户ID"));
        QCOMPARE(m->displayText(0, 0), QStringLiteral("admin"));
        // The password never reaches the window's rows.
        QVERIFY(!dbhouse->quserk->hasField(QStringLiteral("pd")));
        // Saving at once tests the empty code first.
        click(userfm, "BitBtn5");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("请输入用户代号!")});
        QCOMPARE(env.prompts.shown().last().caption, QStringLiteral("提示"));
        // The menu command closes the open window and opens a fresh one.
        type(userfm->DBEdit1, QStringLiteral("abc"));
        main->menuItem(QStringLiteral("s_czygl"))->trigger();
        // The replaced window is deleted later, so its deletion is carried out here before the new
        // one is examined.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(userfm);
        // The old window held abc, so an empty box proves that this is a fresh window.
        QCOMPARE(userfm->DBEdit1->text(), QString());
        QCOMPARE(main->mdi->subWindowList().size(), 1);
        click(userfm, "BitBtn7");
        // The global must be null as soon as the button returns, without waiting for a deferred
        // deletion, and the window's query must be closed as well.
        QVERIFY(!userfm);
        QVERIFY(!dbhouse->quserk->Active());
        QCOMPARE(env.unexpected(), QString());
    }

    void addsOperatorWithHashedPassword() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        Tuserfm* w = openOperators();
        typeRow(w, QStringLiteral("op1"), QStringLiteral("张三"), QStringLiteral("002"));
        QVERIFY(!w->DBGrid1->isEnabled()); // typed values cannot be lost by moving the grid
        answerPassword(QStringLiteral("1234"));
        click(w, "BitBtn5");
        // The count is taken from the table, so it proves the save and not just what the grid
        // shows.
        QCOMPARE(env.count(QStringLiteral("userk"), QStringLiteral("dm='op1' and loginuser='张三' and userid='002'")),
                 1);
        QVERIFY(passwordIs(env, QStringLiteral("op1"), QStringLiteral("1234")));
        // The check above shows that the hash fits the password; this one shows that the plain
        // digits are not what was stored.
        QCOMPARE(env.count(QStringLiteral("userk"), QStringLiteral("pd='1234'")), 0);
        QCOMPARE(w->pending(), Tuserfm::Pending::None);
        QVERIFY(w->DBGrid1->isEnabled());
        // The grid is reloaded by the save: admin and the new operator.
        QCOMPARE(w->DBGrid1->queryModel()->rowCount(), 2);
        QCOMPARE(env.prompts.texts(), QStringList());
        QCOMPARE(env.unexpected(), QString());
    }

    // Each row breaks one rule and keeps the other values acceptable, so the expected message
    // tells which check stopped the save.
    void refusesBadRows_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("message");
        QTest::newRow("no code") << ""
                                 << "张三"
                                 << "002"
                                 << "请输入用户代号!";
        // A code made of blanks counts as empty.
        QTest::newRow("blank code") << "  "
                                    << "张三"
                                    << "002"
                                    << "请输入用户代号!";
        QTest::newRow("no name") << "op1"
                                 << ""
                                 << "002"
                                 << "请输入用户姓名!";
        QTest::newRow("no user ID") << "op1"
                                    << "张三"
                                    << ""
                                    << "请输入用户ID号!";
        // Together with the next row this tests both sides of the fixed length: two and four
        // characters are refused, while the three of 002 pass elsewhere.
        QTest::newRow("user ID of two") << "op1"
                                        << "张三"
                                        << "02"
                                        << "输入用户ID号长度应为3位!";
        QTest::newRow("user ID of four") << "op1"
                                         << "张三"
                                         << "0023"
                                         << "输入用户ID号长度应为3位!";
        // Eight characters, one over the limit of seven.
        QTest::newRow("code of eight") << "op12345x"
                                       << "张三"
                                       << "002"
                                       << "用户代号最长为7位!";
        // Eleven characters, one more than the ten the message allows.
        QTest::newRow("name of eleven") << "op1"
                                        << "张三李四王五赵六钱七孙"
                                        << "002"
                                        << "用户姓名最长为10个字!";
        // 001 is already admin's user ID.
        QTest::newRow("user ID taken") << "op1"
                                       << "张三"
                                       << "001"
                                       << "用户ID不能重复！";
        // Codes are compared without regard to case, so ADMIN collides with the stored admin.
        QTest::newRow("code taken, other case") << "ADMIN"
                                                << "张三"
                                                << "002"
                                                << "用户重复，请重新输入!";
        // A leading blank does not make a code different either.
        QTest::newRow("code taken, blank") << " admin"
                                           << "张三"
                                           << "002"
                                           << "用户重复，请重新输入!";
    }
    void refusesBadRows() {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, userId);
        QFETCH(QString, message);
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        // Taken before the window opens, so it also covers anything that opening or typing might
        // store.
        const QString before = rowsText(env);
        Tuserfm* w = openOperators();
        typeRow(w, code, name, userId);
        click(w, "BitBtn5");
        QCOMPARE(env.prompts.texts(), QStringList{message});
        // The row is checked before the password is asked for; a bad row must not get as far as
        // the prompt.
        QVERIFY(!Modal::shownClasses().contains(QStringLiteral("TDialogfm")));
        QCOMPARE(rowsText(env), before);
        // The typed row stays pending as typed.
        QCOMPARE(w->pending(), Tuserfm::Pending::Insert);
        // The box keeps the text exactly as typed, blanks included: after the row with " admin" it
        // still reads " admin", not a trimmed form.
        QCOMPARE(w->DBEdit1->text(), code);
        QCOMPARE(w->DBEdit3->text(), userId);
        QCOMPARE(env.unexpected(), QString());
    }

    void passwordPromptRulesAndCancel() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        Tuserfm* w = openOperators();
        typeRow(w, QStringLiteral("op1"), QStringLiteral("张三"), QStringLiteral("002"));
        // The handlers fill these by reference. That works because the dialog opens and closes
        // inside the click below, while the variables still exist.
        QString label, seen;
        int lengthAfterMany = -1;
        Modal::intercept(QStringLiteral("TDialogfm"), [&](QDialog* d) {
            auto* dlg = static_cast<TDialogfm*>(d);
            label = dlg->Label1->text();
            QCOMPARE(dlg->Edit1->echoMode(), QLineEdit::Password);
            // The digits are taken and the letter is refused with a message, so 12 is left in the
            // box.
            QTest::keyClicks(dlg->Edit1, QStringLiteral("12a"));
            seen = dlg->Edit1->text();
            dlg->BitBtn2->click(); // 取消
        });
        click(w, "BitBtn5");
        QCOMPARE(label, QStringLiteral("用户代号：op1"));
        QCOMPARE(seen, QStringLiteral("12"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("密码为数字且最大长度为7位")});
        // Cancel saves nothing; the row waits in the boxes.
        QCOMPARE(env.count(QStringLiteral("userk")), 1);
        // Cancelling the prompt cancels the save but not the row, so a second press of save can go
        // on from the same values.
        QCOMPARE(w->pending(), Tuserfm::Pending::Insert);
        QCOMPARE(w->DBEdit1->text(), QStringLiteral("op1"));

        // 确定 on an empty prompt is refused and the prompt stays; eight digits keep seven.
        env.prompts.clear();
        Modal::intercept(QStringLiteral("TDialogfm"), [&](QDialog* d) {
            auto* dlg = static_cast<TDialogfm*>(d);
            // The first press finds an empty box. The dialog must survive it, since the same
            // handler goes on typing into it.
            dlg->BitBtn1->click();
            QVERIFY(dlg->isVisible());
            QTest::keyClicks(dlg->Edit1, QStringLiteral("12345678"));
            // Of 12345678 the eighth digit is dropped, so the stored password is 1234567. The
            // dropped digit raises no message: the list checked below holds just the one about the
            // empty prompt.
            lengthAfterMany = int(dlg->Edit1->text().size());
            QTest::keyClick(dlg->Edit1, Qt::Key_Return); // Enter confirms
        });
        click(w, "BitBtn5");
        QCOMPARE(lengthAfterMany, 7);
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("请输入密码！密码为数字,且最长不超过7位！")});
        QVERIFY(passwordIs(env, QStringLiteral("op1"), QStringLiteral("1234567")));
        QCOMPARE(env.unexpected(), QString());
    }

    void changesOperator() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        // Admin is row 0 of the grid, op1 becomes row 1 and op2 row 2; the row clicks below count
        // on this order.
        env.addOperator(QStringLiteral("op1"), QStringLiteral("1111"), QStringLiteral("002"), QStringLiteral("张三"));
        env.addOperator(QStringLiteral("op2"), QStringLiteral("2222"), QStringLiteral("003"), QStringLiteral("王五"));
        env.exec(QStringLiteral(
            "insert into yhqxb (loginuser, funcename, funccname) values ('op1', 's_czygl', '操作员管理')"));
        Tuserfm* w = openOperators();
        w->DBGrid1->clickRow(1);
        QCOMPARE(w->pending(), Tuserfm::Pending::None); // the untouched new row is dropped
        QCOMPARE(w->DBEdit2->text(), QStringLiteral("张三"));
        click(w, "BitBtn2");
        // A stored row's code and name are locked until 修改 is pressed.
        QVERIFY(!w->DBEdit2->isReadOnly());
        // Another operator's user ID is refused for a changed row too.
        retype(w->DBEdit3, QStringLiteral("003"));
        QCOMPARE(w->pending(), Tuserfm::Pending::Edit);
        // 003 belongs to op2, so the save stops at the duplicate test. The save further down keeps
        // op1's own 002 and passes, so a row is not compared with itself.
        click(w, "BitBtn5");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("用户ID不能重复！")});
        // Its own user ID, a new code and name: stored with a new password; the rights follow the code.
        retype(w->DBEdit3, QStringLiteral("002"));
        retype(w->DBEdit1, QStringLiteral("op9"));
        retype(w->DBEdit2, QStringLiteral("李四"));
        answerPassword(QStringLiteral("5555"));
        click(w, "BitBtn5");
        // Still three operators: the row was changed in place, although its code went from op1 to
        // op9.
        QCOMPARE(env.count(QStringLiteral("userk")), 3);
        QCOMPARE(env.count(QStringLiteral("userk"), QStringLiteral("dm='op9' and loginuser='李四' and userid='002'")),
                 1);
        QVERIFY(passwordIs(env, QStringLiteral("op9"), QStringLiteral("5555")));
        // Rights are filed under the operator's code, so a new code has to take them along; op9
        // now holds the right and op1 has none left.
        QCOMPARE(rightsOf(env, QStringLiteral("op9")), QStringList{QStringLiteral("s_czygl")});
        QCOMPARE(rightsOf(env, QStringLiteral("op1")), QStringList());
        // Op2's password still fits, so the change touched the one row.
        QVERIFY(passwordIs(env, QStringLiteral("op2"), QStringLiteral("2222")));
        QVERIFY(w->DBEdit2->isReadOnly());

        // 取消 drops a typed change.
        w->DBGrid1->clickRow(2);
        retype(w->DBEdit3, QStringLiteral("009"));
        click(w, "BitBtn4");
        QCOMPARE(w->pending(), Tuserfm::Pending::None);
        // The box shows the stored 003 again, and the count below confirms that the typed 009
        // never reached the table.
        QCOMPARE(w->DBEdit3->text(), QStringLiteral("003"));
        QCOMPARE(env.count(QStringLiteral("userk"), QStringLiteral("userid='009'")), 0);
        QCOMPARE(env.unexpected(), QString());
    }

    // Another desk renames the operator while the password is typed: the save
    // is refused, nothing is stored, the boxes keep what was typed, and 取消
    // shows the operator as stored now.
    void refusedChangeKeepsTypedValues() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        env.addOperator(QStringLiteral("op1"), QStringLiteral("1111"), QStringLiteral("002"), QStringLiteral("张三"));
        Tuserfm* w = openOperators();
        w->DBGrid1->clickRow(1);
        click(w, "BitBtn2");
        retype(w->DBEdit2, QStringLiteral("张三丰"));
        QString before;
        Modal::intercept(QStringLiteral("TDialogfm"), [&](QDialog* d) {
            // The rename falls between the loading of the row and its save, the moment when a
            // stale copy could overwrite another desk's work.
            env.exec(QStringLiteral("update userk set loginuser='李四' where dm='op1'"));
            // The snapshot is taken after the other desk's change. Equality later therefore means
            // that the window wrote nothing and that the other change survived.
            before = rowsText(env);
            QTest::keyClicks(child<QLineEdit>(d, "Edit1"), QStringLiteral("5555"));
            child<QPushButton>(d, "BitBtn1")->click();
        });
        click(w, "BitBtn5");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("该操作员已在其他工作站修改，请刷新后再操作！")});
        QCOMPARE(rowsText(env), before);
        // The prompt was confirmed with 5555, yet the old password must still fit: the refusal
        // covers the password as well as the name.
        QVERIFY(passwordIs(env, QStringLiteral("op1"), QStringLiteral("1111")));
        QCOMPARE(w->pending(), Tuserfm::Pending::Edit);
        QCOMPARE(w->DBEdit1->text(), QStringLiteral("op1"));
        QCOMPARE(w->DBEdit2->text(), QStringLiteral("张三丰"));
        click(w, "BitBtn4");
        // 取消 reads the row again: it shows 李四 from the other desk, not the 张三 that was loaded when
        // the window opened.
        QCOMPARE(w->DBEdit2->text(), QStringLiteral("李四"));
        QCOMPARE(env.unexpected(), QString());
    }

    void deletesOperatorWithRights() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        env.addOperator(QStringLiteral("op1"), QStringLiteral("1111"), QStringLiteral("002"));
        env.exec(
            QStringLiteral("insert into yhqxb (loginuser, funcename, funccname) values ('op1', 'm_xtwh', '系统维护')"));
        Tuserfm* w = openOperators();
        w->DBGrid1->clickRow(1);
        // The answer is set before the press because the question is asked inside the click.
        env.prompts.answer(Prompt::mrNo);
        click(w, "BitBtn3");
        QCOMPARE(env.count(QStringLiteral("userk")), 2);
        env.prompts.answer(Prompt::mrYes);
        click(w, "BitBtn3");
        // The same question appears twice, once for the press answered No and once for the one
        // answered Yes.
        QCOMPARE(env.prompts.texts(),
                 (QStringList{QStringLiteral("您确定要删除该记录吗？!"), QStringLiteral("您确定要删除该记录吗？!")}));
        QCOMPARE(env.count(QStringLiteral("userk"), QStringLiteral("dm='op1'")), 0);
        // The operator's rights go with the row, or a later operator with the same code would
        // inherit them. Admin's rights must remain, which shows that the deletion is limited to
        // the one code.
        QCOMPARE(env.count(QStringLiteral("yhqxb"), QStringLiteral("loginuser='op1'")), 0);
        QVERIFY(env.count(QStringLiteral("yhqxb"), QStringLiteral("loginuser='admin'")) > 0);
        QCOMPARE(w->DBGrid1->queryModel()->rowCount(), 1);
        // With one operator left the question is not asked.
        env.prompts.clear();
        click(w, "BitBtn3");
        // The test for the last operator comes before the question, so no answer is prepared and a
        // single message appears.
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("系统至少要有一条用户登录记录!")});
        QCOMPARE(env.count(QStringLiteral("userk")), 1);
        QCOMPARE(env.unexpected(), QString());
    }

    void superUserIsProtected() {
        TestEnv env;
        env.loginAs(QStringLiteral("op1"));
        env.addOperator(QStringLiteral("op1"), QStringLiteral("1111"), QStringLiteral("002"));
        // Password hash and user ID are joined into one string, so a single comparison at the end
        // covers both.
        const QString adminBefore =
            env.scalar(QStringLiteral("select pd || userid from userk where dm='admin'")).toString();
        Tuserfm* w = openOperators();
        w->DBGrid1->clickRow(0);
        QVERIFY(w->DBEdit1->isReadOnly());
        click(w, "BitBtn2");
        QCOMPARE(env.prompts.last(), QStringLiteral("超级用户不能修改！"));
        // The refusal leaves the row locked, so the name cannot be typed over afterwards.
        QVERIFY(w->DBEdit2->isReadOnly());
        env.prompts.clear();
        env.prompts.answer(Prompt::mrYes);
        click(w, "BitBtn3");
        // Here the question comes first and the refusal follows the Yes. Two operators exist, so
        // the test for the last operator does not step in before it.
        QCOMPARE(env.prompts.texts(),
                 (QStringList{QStringLiteral("您确定要删除该记录吗？!"), QStringLiteral("超级用户，不能删除!")}));
        // Another operator cannot set the admin's password by saving its row.
        env.prompts.clear();
        // The changed user ID gives the window something to save. The operator logged in is op1,
        // so the save must be refused before the password prompt opens.
        retype(w->DBEdit3, QStringLiteral("009"));
        click(w, "BitBtn5");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("您不是admin操作员，没有此功能！")});
        QVERIFY(!Modal::shownClasses().contains(QStringLiteral("TDialogfm")));
        click(w, "BitBtn4");
        QCOMPARE(env.scalar(QStringLiteral("select pd || userid from userk where dm='admin'")).toString(), adminBefore);
        // The database keeps the super user's row whatever writes it.
        QVERIFY(refused(env, QStringLiteral("delete from userk where dm='admin'")));
        QVERIFY(refused(env, QStringLiteral("update userk set dm='boss' where dm='admin'")));
        QCOMPARE(env.count(QStringLiteral("userk"), QStringLiteral("dm='admin'")), 1);
        QCOMPARE(env.unexpected(), QString());
    }

    void superUserSetsOwnPassword() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        Tuserfm* w = openOperators();
        w->DBGrid1->clickRow(0);
        answerPassword(QStringLiteral("8888"));
        // No box was changed, yet saving admin's row as admin still asks for a password and stores
        // it.
        click(w, "BitBtn5");
        QVERIFY(passwordIs(env, QStringLiteral("admin"), QStringLiteral("8888")));
        // Setting the password leaves the user ID as it was.
        QCOMPARE(env.scalar(QStringLiteral("select userid from userk where dm='admin'")).toString(),
                 QStringLiteral("001"));
        QCOMPARE(env.prompts.texts(), QStringList());
        QCOMPARE(env.unexpected(), QString());
    }

    void changesPasswordWithOldOne() {
        TestEnv env;
        env.loginAs(QStringLiteral("op1"));
        env.addOperator(QStringLiteral("op1"), QStringLiteral("1111"), QStringLiteral("002"));
        Tuserfm* w = openOperators();
        w->DBGrid1->clickRow(0); // admin's password: any operator who knows the old one
        answerChange(Secrets::adminFactoryPassword(), QStringLiteral("2468"), QStringLiteral("2468"));
        // Unlike saving the row, this path goes by the old password and not by who is logged in:
        // op1 changes admin's password because the old one was typed correctly.
        click(w, "BitBtn6");
        QCOMPARE(env.prompts.last(), QStringLiteral("密码成功更改！"));
        QVERIFY(passwordIs(env, QStringLiteral("admin"), QStringLiteral("2468")));

        w->DBGrid1->clickRow(1);
        answerChange(QStringLiteral("9999"), QStringLiteral("1357"), QStringLiteral("1357"));
        w->N1->trigger(); // the context menu item does the same
        // The two new entries agree, so the dialog lets them through; the wrong old password is
        // found afterwards, against the stored hash.
        QCOMPARE(env.prompts.last(), QStringLiteral("原密码输入不对！"));
        QVERIFY(passwordIs(env, QStringLiteral("op1"), QStringLiteral("1111")));

        // Leaving the dialog by 退出 changes nothing, also after a change.
        env.prompts.clear();
        answerChange(QStringLiteral("1111"), QStringLiteral("1357"), QStringLiteral("1357"), true);
        click(w, "BitBtn6");
        // Leaving gives no message at all, and 1111 still fits although all three boxes had been
        // filled correctly.
        QCOMPARE(env.prompts.texts(), QStringList());
        QVERIFY(passwordIs(env, QStringLiteral("op1"), QStringLiteral("1111")));
        // The same three values, now confirmed, do change the password, so leaving was the only
        // thing that stopped them before.
        answerChange(QStringLiteral("1111"), QStringLiteral("1357"), QStringLiteral("1357"));
        click(w, "BitBtn6");
        QVERIFY(passwordIs(env, QStringLiteral("op1"), QStringLiteral("1357")));
        QCOMPARE(env.unexpected(), QString());
    }

    // Each row leaves one box empty or makes the last two differ, so each message can be tied to
    // one check.
    void changeDialogChecks_data() {
        QTest::addColumn<QString>("oldPw");
        QTest::addColumn<QString>("newPw");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::newRow("no old") << ""
                                << "12"
                                << "12"
                                << "请重输新密码！";
        QTest::newRow("no new") << "1"
                                << ""
                                << "12"
                                << "请输入新确认密码！";
        QTest::newRow("no confirmation") << "1"
                                         << "12"
                                         << ""
                                         << "请重输确认密码！";
        QTest::newRow("different") << "1"
                                   << "12"
                                   << "13"
                                   << "新密码与确认密码不相符,请重输！";
        // The confirmation box lets a point through, so 12 against 12. is caught by comparing the
        // two entries and not while typing.
        QTest::newRow("point in confirmation") << "1"
                                               << "12"
                                               << "12."
                                               << "新密码与确认密码不相符,请重输！";
    }
    void changeDialogChecks() {
        QFETCH(QString, oldPw);
        QFETCH(QString, newPw);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        TestEnv env;
        Tmmlr1_fm dlg;
        // The dialog is shown without blocking, so the test can type into it directly and needs no
        // interception.
        dlg.show();
        QTest::keyClicks(dlg.Edit1, oldPw);
        QTest::keyClicks(dlg.Edit2, newPw);
        QTest::keyClicks(dlg.Edit3, confirm);
        QTest::keyClick(dlg.Edit3, Qt::Key_Return); // Enter in the confirmation runs the checks
        QCOMPARE(env.prompts.texts(), QStringList{message});
        QCOMPARE(env.prompts.shown().last().caption, QStringLiteral("系统"));
        QVERIFY(dlg.isVisible());
        // Rejected is also the result of a dialog that has not been closed, so together with its
        // being visible this shows that Enter did not accept it.
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }

    void changeDialogKeys() {
        TestEnv env;
        Tmmlr1_fm dlg;
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("密码录入框"));
        for (QLineEdit* e : {dlg.Edit1, dlg.Edit2, dlg.Edit3})
            QCOMPARE(e->echoMode(), QLineEdit::Password);
        // One box of each kind gets a letter: the old password keeps 1 from 1x, and the
        // confirmation keeps 1- from 1x-. A single message for both shows that just one of them
        // speaks up.
        QTest::keyClicks(dlg.Edit1, QStringLiteral("1x"));
        QTest::keyClicks(dlg.Edit3, QStringLiteral("1x-"));
        // The old and new password fields refuse aloud; the confirmation drops silently.
        QCOMPARE(dlg.Edit1->text(), QStringLiteral("1"));
        QCOMPARE(dlg.Edit3->text(), QStringLiteral("1-"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("密码为数字且最大长度为7位")});
        QTest::keyClicks(dlg.Edit2, QStringLiteral("17"));
        // The box still holds 1-, and typing would add to it and give 1-17, which does not match
        // the new password.
        dlg.Edit3->clear();
        QTest::keyClicks(dlg.Edit3, QStringLiteral("17"));
        dlg.BitBtn1->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // The dialog takes 1 as the old password without comparing it with a stored one; it hands
        // both values back, and the comparison is left to the caller.
        QCOMPARE(dlg.oldPassword(), QStringLiteral("1"));
        QCOMPARE(dlg.newPassword(), QStringLiteral("17"));
    }
};

MARVOLT_TEST(TestOperatorWindow)
#include "operators_test.moc"
