// The reminder centre from the main window: menu item, shortcut button and the
// desktop alerts, each opening it afresh in the MDI area.
#include "app/commands.h"
#include "app/mainform.h"
#include "core/dbware.h"
#include "core/duerows.h"
#include "core/forms.h"
#include "core/global.h"
#include "platform/db/clock.h"
#include "platform/popup/msnpopup.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/widgets.h"
#include "records/dqts.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QDate kToday(2024, 5, 10);

struct Alert {
    const char* component;
    DueKind kind;
    const char* sheet;
    const char* settle; // the tab's 处理
    const char* countText;
};
const Alert kAlerts[] = {
    {"MSNPopUp", DueKind::Insurance, "TabSheet1", "BitBtn4", "到期提示:有保险到期%1条记录未处理请点击进入"},
    {"MSNPopUp2", DueKind::Maintenance, "TabSheet2", "BitBtn8", "到期提示:有保养到期%1条"},
    {"MSNPopUp3", DueKind::Fee, "TabSheet3", "BitBtn12", "有规费到期%1条"},
    {"MSNPopUp4", DueKind::Licence, "TabSheet4", "BitBtn16", "有驾照到期%1条"},
    {"MSNPopUp5", DueKind::Inspection, "TabSheet5", "BitBtn20", "有年检到期%1条"},
    {"MSNPopUp6", DueKind::SecondMaint, "TabSheet7", "BitBtn31", "有二保到期%1条"},
    {"msn7", DueKind::Other, "TabSheet8", "BitBtn36", "到期提示:有到期%1条记录未处理请点击进入"},
};

std::unique_ptr<TFormmain> startMain(TestEnv& env) {
    Clock::pin(QDateTime(kToday, QTime(9, 30)));
    auto m = std::make_unique<TFormmain>();
    m->show();
    m->Timer1->stop();
    // The shipped super user holds every menu item, the reminder centre's too.
    env.loginAs(u"admin"_s);
    ApplyRights(m.get());
    return m;
}

void addDue(TestEnv& env, DueKind kind, const QDate& due, const QString& sfcl = u"否"_s) {
    const DueKindInfo& k = DueRows::info(kind);
    Invariants::skip(QStringLiteral("due-owner")); // seeded without its owner or history
    env.exec(u"insert into %1(%2, sfcl) values(:d, :s)"_s.arg(QLatin1String(k.table), QLatin1String(k.dueColumn)),
             {{u"d"_s, due}, {u"s"_s, sfcl}});
}

TMSNPopUp* alert(TFormmain* m, const char* name) {
    return m->findChild<TMSNPopUp*>(QLatin1String(name));
}

void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TstReminderCentreMain : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        CloseOtherForms();
        settle();
        Clock::unpin();
    }

    // The menu item and its shortcut button open a fresh centre, maximised in the
    // MDI area, on its first tab with empty lists.
    void menuAndShortcutOpenIt() {
        TestEnv env;
        auto m = startMain(env);
        GlobalSettings->StrTqs = u"7"_s;
        addDue(env, DueKind::Insurance, kToday);
        m->menuItem(u"s_dqtx"_s)->trigger();
        TFormdqts* first = Formdqts;
        QVERIFY(first);
        QCOMPARE(m->mdi->subWindowList().size(), 1);
        QMdiSubWindow* sub = m->mdi->subWindowList().first();
        QCOMPARE(sub->widget(), first);
        QVERIFY(sub->isMaximized());
        QVERIFY(!(sub->windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(first->pg1->currentWidget(), first->TabSheet1);
        QCOMPARE(first->Edit1->text(), u"7"_s);
        QCOMPARE(first->Edit7->text(), u"7"_s);
        QVERIFY(!dbhouse->qbxdq->Active());
        first->Edit1->setText(u"1"_s);

        // The button does what the menu item does: a fresh centre from the lead days.
        QPointer<TFormdqts> guard(first);
        m->spSkinSpeedButton[7]->click();
        settle();
        QVERIFY(!guard);
        QVERIFY(Formdqts);
        QCOMPARE(Formdqts->Edit1->text(), u"7"_s);
        QCOMPARE(m->mdi->subWindowList().size(), 1);

        // Without the right to the menu item the button only says so.
        m->setItemEnabled(u"s_dqtx"_s, false);
        CloseOtherForms();
        settle();
        m->spSkinSpeedButton[7]->click();
        QCOMPARE(env.prompts.last(), u"您没有此权限，请和管理员联系！"_s);
        QVERIFY(!Formdqts);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // 返回 leaves the MDI area empty.
    void backClosesTheChild() {
        TestEnv env;
        auto m = startMain(env);
        m->menuItem(u"s_dqtx"_s)->trigger();
        QVERIFY(Formdqts);
        Formdqts->BitBtn1->click();
        QVERIFY(dbhouse->qbxdq->Active());
        Formdqts->BitBtn3->click();
        settle();
        QVERIFY(!Formdqts);
        QVERIFY(!dbhouse->qbxdq->Active());
        QCOMPARE(m->mdi->subWindowList().size(), 0);
    }

    void alertOpensItsTab_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < 7; ++i)
            QTest::newRow(kAlerts[i].component) << i;
    }

    // A click on an alert opens the centre on its tab with the counted rows
    // listed; settling one there lowers the next pass's count.
    void alertOpensItsTab() {
        QFETCH(int, index);
        const Alert& a = kAlerts[index];
        TestEnv env;
        auto m = startMain(env);
        GlobalSettings->StrTqs = u"3"_s;
        for (const Alert& x : kAlerts) {
            addDue(env, x.kind, kToday.addDays(3));
            addDue(env, x.kind, kToday.addDays(-10));
            addDue(env, x.kind, kToday, u"是"_s);
            addDue(env, x.kind, kToday.addDays(4));
        }
        RunAlertPass(m.get());
        QCOMPARE(alert(m.get(), a.component)->Text, QString::fromUtf8(a.countText).arg(2) + u"\r\n\r\n"_s);
        QTest::mouseClick(alert(m.get(), a.component)->windows()[0], Qt::LeftButton);
        settle();
        QVERIFY(TMSNPopUpWindow::openWindows().isEmpty());

        TFormdqts* w = Formdqts;
        QVERIFY(w);
        QCOMPARE(m->mdi->subWindowList().size(), 1);
        QCOMPARE(w->pg1->currentWidget()->objectName(), QLatin1String(a.sheet));
        db::Query* q = TFormdqts::listQuery(a.kind);
        QVERIFY(q->Active());
        QCOMPARE(q->RecordCount(), 2); // the rows the alert counted
        // Only the alert's tab was queried.
        for (const Alert& x : kAlerts)
            if (x.kind != a.kind)
                QVERIFY(!TFormdqts::listQuery(x.kind)->Active());

        env.prompts.answer(Prompt::mrYes);
        child<QPushButton>(w, a.settle)->click();
        QCOMPARE(q->RecordCount(), 1);

        CloseOtherForms();
        settle();
        RunAlertPass(m.get());
        QCOMPARE(alert(m.get(), a.component)->Text, QString::fromUtf8(a.countText).arg(1) + u"\r\n\r\n"_s);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // The second-level maintenance alert, clicked while the centre is open on
    // another tab, replaces it with a fresh one on its own tab.
    void alertReplacesAnOpenCentre() {
        TestEnv env;
        auto m = startMain(env);
        addDue(env, DueKind::SecondMaint, kToday);
        m->menuItem(u"s_dqtx"_s)->trigger();
        QPointer<TFormdqts> first = Formdqts;
        first->pg1->setCurrentWidget(first->TabSheet3);
        first->ComboBox12->setCurrentText(u"是"_s);
        RunAlertPass(m.get());
        QTest::mouseClick(m->MSNPopUp6->windows()[0], Qt::LeftButton);
        settle();
        QVERIFY(!first);
        QVERIFY(Formdqts);
        QCOMPARE(Formdqts->pg1->currentWidget(), Formdqts->TabSheet7);
        QCOMPARE(Formdqts->ComboBox12->currentText(), u"否"_s);
        QCOMPARE(dbhouse->qebdq->RecordCount(), 1);
        QCOMPARE(m->mdi->subWindowList().size(), 1);
    }
};

MARVOLT_TEST(TstReminderCentreMain)
#include "centre_main_test.moc"
