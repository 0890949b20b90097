#include "adminfixture.h"
#include "app/login.h"
#include "app/mainform.h"
#include "core/dbware.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>

using namespace AdminFixture;

namespace {
// Logs in through the real login dialog shown by the main window's login timer.
void login(TFormmain *main, const QString &code, const QString &password) {
    Modal::intercept(QStringLiteral("Tloginfm"), [code, password](QDialog *d) {
        auto *dlg = static_cast<Tloginfm *>(d);
        dlg->Edit1->setText(code);
        dlg->Edit2->setText(password);
        dlg->BitBtn1->click();
    });
    main->Timer1Timer();
}

// The names of the enabled items an operator sees under the six gated menus.
QStringList enabledItems(TFormmain *main) {
    QStringList l;
    for (const QString &top : main->topMenuNames()) {
        if (top == QLatin1String("About"))
            continue;
        for (const QString &item : main->itemNames(top))
            if (main->menuItem(item)->isVisible() && main->menuItem(item)->isEnabled())
                l << item;
    }
    l.sort();
    return l;
}

QStringList sorted(QStringList l) {
    l.sort();
    return l;
}

// Exit is always there (the other items always enabled are hidden).
const QStringList kAlwaysOn = {QStringLiteral("s_tc")};

std::unique_ptr<TFormmain> shownMain() {
    auto main = std::make_unique<TFormmain>();
    main->show();
    main->Timer1->stop();
    return main;
}
} // namespace

class TestLoginWithRights : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An operator added in the operator window, given rights in the rights window,
    // logs in and finds exactly those items enabled.
    void grantedItemsAreEnabledAtLogin() {
        TestEnv env;
        auto main = shownMain();
        login(main.get(), QStringLiteral("admin"), Secrets::adminFactoryPassword());
        QVERIFY(LoginOk);

        main->menuItem(QStringLiteral("s_czygl"))->trigger();
        QVERIFY(userfm);
        type(userfm->DBEdit1, QStringLiteral("op1"));
        type(userfm->DBEdit2, QStringLiteral("张三"));
        type(userfm->DBEdit3, QStringLiteral("002"));
        answerPassword(QStringLiteral("4321"));
        click(userfm, "BitBtn5");
        QCOMPARE(env.count(QStringLiteral("userk"), QStringLiteral("dm='op1'")), 1);

        main->menuItem(QStringLiteral("s_sqgl"))->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!userfm);
        Tyhsqglfm *w = yhsqglfm;
        QVERIFY(w);
        w->ComboBox1->setCurrentIndex(w->ComboBox1->findText(QStringLiteral("op1")));
        clickLine(w->Look1, lineOf(w->Look1, QStringLiteral("m_xtwh")));
        clickLine(w->look3, lineOf(w->look3, QStringLiteral("s_czygl")));
        click(w, "SB1");
        dblClickLine(w->Look1, lineOf(w->Look1, QStringLiteral("m_dqgl")));
        dblClickLine(w->look3, lineOf(w->look3, QStringLiteral("s_dqtx"))); // again: no second row
        clickLine(w->Look1, lineOf(w->Look1, QStringLiteral("m_cxcjbb")));
        clickLine(w->look3, lineOf(w->look3, QStringLiteral("N16")));
        click(w, "SB1");
        clickLine(w->Look2, lineOf(w->Look2, QStringLiteral("m_cxcjbb")));
        click(w, "SB3");
        QCOMPARE(rightsOf(env, QStringLiteral("op1")),
                 sorted({QStringLiteral("m_xtwh"), QStringLiteral("s_czygl"), QStringLiteral("m_dqgl"),
                         QStringLiteral("s_dqtx"), QStringLiteral("N16")}));

        // Wrong password first: the rights pass runs with the known code, the login goes on.
        env.prompts.clear();
        Modal::intercept(QStringLiteral("Tloginfm"), [](QDialog *d) {
            auto *dlg = static_cast<Tloginfm *>(d);
            dlg->Edit1->setText(QStringLiteral("op1"));
            dlg->Edit2->setText(QStringLiteral("1111"));
            dlg->BitBtn1->click();
            dlg->Edit2->setText(QStringLiteral("4321"));
            dlg->BitBtn1->click();
        });
        main->Timer1Timer();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("口令错误!,请核对后重新输入！")});
        QVERIFY(LoginOk);
        QCOMPARE(CurrentOperatorCode, QStringLiteral("op1"));
        QCOMPARE(CurrentUserId, QStringLiteral("002"));
        QCOMPARE(enabledItems(main.get()),
                 sorted(QStringList{QStringLiteral("s_czygl"), QStringLiteral("s_dqtx"), QStringLiteral("N16")} +
                        kAlwaysOn));
        QCOMPARE(env.unexpected(), QString());
    }

    // The shipped super user may use every item offered for granting.
    void shippedSuperUserHasEveryOfferedItem() {
        TestEnv env;
        auto main = shownMain();
        login(main.get(), QStringLiteral("admin"), Secrets::adminFactoryPassword());
        QVERIFY(LoginOk);
        QStringList expected = kAlwaysOn;
        db::Query q;
        q.SQL.Add(QStringLiteral("select funcename from scd"));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            expected << q.Fields(0).AsString();
        QCOMPARE(enabledItems(main.get()), sorted(expected));
        QCOMPARE(env.unexpected(), QString());
    }

    // A deleted operator's rights do not pass to a new operator given the same code.
    void newOperatorWithOldCodeStartsWithoutRights() {
        TestEnv env;
        env.addOperator(QStringLiteral("op1"), QStringLiteral("1"), QStringLiteral("002"));
        env.exec(QStringLiteral(
            "insert into yhqxb (loginuser, funcename, funccname) values ('op1', 's_csh', '系统初始化')"));
        env.loginAs(QStringLiteral("admin"));
        Tuserfm *w = openOperators();
        w->DBGrid1->clickRow(1);
        env.prompts.answer(Prompt::mrYes);
        click(w, "BitBtn3");
        QCOMPARE(env.count(QStringLiteral("yhqxb"), QStringLiteral("loginuser='op1'")), 0);
        click(w, "BitBtn1");
        type(w->DBEdit1, QStringLiteral("op1"));
        type(w->DBEdit2, QStringLiteral("新人"));
        type(w->DBEdit3, QStringLiteral("005"));
        click(w, "BitBtn1"); // a typed row is not dropped by 新增
        QCOMPARE(env.prompts.last(), QStringLiteral("请先保存或取消当前记录！"));
        answerPassword(QStringLiteral("77"));
        click(w, "BitBtn5");
        w->close();

        auto main = shownMain();
        login(main.get(), QStringLiteral("op1"), QStringLiteral("77"));
        QVERIFY(LoginOk);
        QCOMPARE(enabledItems(main.get()), sorted(kAlwaysOn));
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(TestLoginWithRights)
#include "login_rights_test.moc"
