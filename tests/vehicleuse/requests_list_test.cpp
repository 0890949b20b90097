/*
 * Drives the request list window the way an operator does and checks three things after each step:
 * the rows listed, the prompts shown and the rows stored. A test builds its own TestEnv, stores
 * requests through the shared fixtures, opens the list and moves its current row with ClickRequest
 * before using a button or menu action, because those actions work on the current row. Window and
 * tests meet in dbhouse->qsqcx: the list shows that query, and Listed() reads the request numbers
 * back from it.
 */
#include "app/mainform.h"
#include "requests_fixtures.h"
#include "vehicleuse/xgycsq.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
// 1 张三 申请单 (open), 2 李四 已审批, 3 张五 已出车, 4 王五 申请单 closed.
void FourRequests(TestEnv& env) {
    // Filing dates rise from 1 May to 5 June, so a date filter can cut between two requests.
    // Members left out keep their defaults: request 1 is open and its ldtyf is stored as NULL.
    StoreRequest(env, {1, u"张三"_s, u"申请单"_s, QDate(2024, 5, 1)});
    StoreRequest(env, {2, u"李四"_s, u"已审批"_s, QDate(2024, 5, 20), u"否"_s, u"是"_s, u"op9"_s});
    StoreRequest(env, {3, u"张五"_s, u"已出车"_s, QDate(2024, 6, 1), u"否"_s, u"是"_s, u"op9"_s});
    StoreRequest(env, {4, u"王五"_s, u"申请单"_s, QDate(2024, 6, 5), u"是"_s});
}

// Sets every filter, so nothing from an earlier query lingers. The state is an index into cb1: -1
// selects nothing, 0 is 所有 and 2 is 已审批. The check box switches between open and closed requests;
// it does not add the closed ones to the open ones.
void Query(TFormycsqcx* w, const QString& user, int state, const QString& from, const QString& to, bool closed) {
    Field(w, "Edit1")->setText(user);
    child<QComboBox>(w, "cb1")->setCurrentIndex(state);
    Field(w, "Edit2")->setText(from);
    Field(w, "Edit3")->setText(to);
    w->cbb1->setChecked(closed);
    QTest::mouseClick(w->QueryButton, Qt::LeftButton);
}
} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus _data, so the two
// data-driven tests build a new environment and a new list for each row.
class RequestListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The menu item and the shortcut button open one fresh, maximised list
    // showing every request, closed or not.
    void menuAndShortcutOpenTheList() {
        TestEnv env;
        FourRequests(env);
        TFormmain main;
        main.show();
        main.setItemEnabled(u"s_sqdgl"_s, true);
        main.openForOperator(); // as after a login: the shortcut bar works
        main.menuItem(u"s_sqdgl"_s)->trigger();
        // A QPointer turns null when its window is destroyed, which lets the check below tell a
        // replaced window from a reused one. A plain pointer would dangle there.
        QPointer<TFormycsqcx> first = Formycsqcx;
        QVERIFY(first);
        QCOMPARE(first->windowTitle(), u"用户申请管理"_s);
        // The MDI area wraps the list in a frame of its own, and the maximised state belongs to
        // that frame.
        auto* sub = qobject_cast<QMdiSubWindow*>(first->parentWidget());
        QVERIFY(sub && sub->isMaximized());
        QCOMPARE(Listed(), (QList<int>{1, 2, 3, 4}));
        QCOMPARE(first->panelText(0), u"记录数："_s);
        QCOMPARE(first->panelText(1), u"4"_s);
        QCOMPARE(child<QComboBox>(first, "cb1")->currentIndex(), -1);
        // This text marks the first window: the list opened by the shortcut must have an empty
        // field again.
        Field(first, "Edit1")->setText(u"张"_s);
        QVERIFY(main.spSkinSpeedButton[2]->isHidden()); // hidden as shipped, but wired
        // click() also works on a hidden button, which a simulated mouse click could not reach.
        main.spSkinSpeedButton[2]->click();
        // A deferred deletion waits for the event loop, which the test does not return to here, so
        // it is delivered by hand before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QVERIFY(Formycsqcx);
        QVERIFY(Field(Formycsqcx, "Edit1")->text().isEmpty());
        QCOMPARE(main.mdi->subWindowList().size(), 1);
        Formycsqcx->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Formycsqcx);
        // The query lives in dbhouse and outlasts the window, so closing the list has to close the
        // query too.
        QVERIFY(!dbhouse->qsqcx->Active());
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    void filters_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QList<int>>("listed");
        // Request 4 is missing although a newly opened list shows it: the first query with the box
        // clear narrows the list to open requests.
        QTest::newRow("nothing: the open ones")
            << QString() << -1 << QString() << QString() << false << QList<int>{1, 2, 3};
        QTest::newRow("closed only") << QString() << -1 << QString() << QString() << true << QList<int>{4};
        QTest::newRow("applicant prefix") << u"张"_s << -1 << QString() << QString() << false << QList<int>{1, 3};
        QTest::newRow("所有 is no filter") << QString() << 0 << QString() << QString() << false << QList<int>{1, 2, 3};
        QTest::newRow("state") << QString() << 2 << QString() << QString() << false << QList<int>{2};
        // The lower bound is inclusive as well: request 2 was filed on 20 May itself.
        QTest::newRow("filed from") << QString() << -1 << u"2024-05-20"_s << QString() << false << QList<int>{2, 3};
        QTest::newRow("filed up to, inclusive")
            << QString() << -1 << QString() << u"2024-05-20"_s << false << QList<int>{1, 2};
        // Taken as a LIKE wildcard, % would match all three open requests; the empty result shows
        // that it is compared literally.
        QTest::newRow("% typed is a character") << u"%"_s << -1 << QString() << QString() << false << QList<int>{};
    }
    void filters() {
        QFETCH(QString, user);
        QFETCH(int, state);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, closed);
        QFETCH(QList<int>, listed);
        TestEnv env;
        FourRequests(env);
        TFormycsqcx* w = OpenRequestList();
        Query(w, user, state, from, to, closed);
        QCOMPARE(Listed(), listed);
        QCOMPARE(w->panelText(1), QString::number(listed.size()));
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // A date filter that is no date stops with the conversion error; the list stays.
    void badDateFilter() {
        TestEnv env;
        FourRequests(env);
        TFormycsqcx* w = OpenRequestList();
        Query(w, QString(), -1, u"五月"_s, QString(), false);
        QCOMPARE(env.prompts.shown().size(), 1);
        QCOMPARE(env.prompts.shown().last().kind, Prompt::Kind::Error);
        // Request 4 is closed and the box is clear, so a query that had run would have dropped it.
        // Four rows mean the list is still the one from opening.
        QCOMPARE(Listed(), (QList<int>{1, 2, 3, 4}));
    }

    // Approved and dispatched requests cannot be changed; an open or closed
    // filed request can, and is filed again today without a leader's remark.
    void modify() {
        TestEnv env;
        // The new filing date and the 360-day window both count from today, so the clock has to
        // stand on RequestDay.
        PinRequestClock();
        env.loginAs(u"op5"_s);
        FourRequests(env);
        // Old, closed, refused and carrying a remark: saving has to bring the filing date to today
        // and empty the remark even for such a request.
        StoreRequest(env,
                     {9, u"赵六"_s, u"申请单"_s, RequestDay.addDays(-400), u"是"_s, u"否"_s, QString(), u"旧备注"_s});
        // StoreRequest does not write Sendxx, so it is set here; the edit window must then show
        // cb1 ticked.
        env.exec(u"update cl_ycsqb set Sendxx='是' where sqdh=9"_s);
        // One day too old for the 360-day window: listed when the window opens, gone after the
        // reload that follows the save.
        StoreRequest(env, {8, u"旧单"_s, u"申请单"_s, RequestDay.addDays(-361)});
        TFormycsqcx* w = OpenRequestList();
        for (int n : {2, 3}) {
            ClickRequest(w, n);
            w->ModifyButton->click();
        }
        QCOMPARE(env.prompts.texts(),
                 (QStringList{u"当前记录状态为已审批不能修改！"_s, u"当前记录状态为已出车不能修改！"_s}));
        QCOMPARE(Modal::shownClasses().count(u"TFormxgycsq"_s), 0);
        env.prompts.clear();

        ClickRequest(w, 9);
        // The handler is set before the click because the click returns only after the modal
        // window has closed.
        Modal::intercept(u"TFormxgycsq"_s, [&env](QDialog* d) {
            auto* x = static_cast<TFormxgycsq*>(d);
            QCOMPARE(x->windowTitle(), u"修改用车申请"_s);
            QCOMPARE(x->lsqdh->text(), u"9"_s);
            QCOMPARE(Field(x, "Edit1")->text(), u"赵六"_s);
            QCOMPARE(Field(x, "Edit2")->text(), u"2024-06-12"_s);
            QCOMPARE(x->dtp1->time(), QTime(8, 30));
            QCOMPARE(Field(x, "Edit5")->text(), u"2"_s);
            QCOMPARE(Field(x, "Edit9")->text(), u"op5"_s);
            QVERIFY(child<QCheckBox>(x, "cb1")->isChecked());
            QVERIFY(!child<QPushButton>(x, "Edit10Button")); // every field is typed
            // A refused save leaves the window open, so the same window can be corrected and saved
            // below.
            Field(x, "Edit4")->clear();
            x->SaveButton->click();
            QCOMPARE(env.prompts.last(), u"用车事由不能为空！"_s);
            Field(x, "Edit4")->setText(u"培训"_s);
            // An empty number of persons is accepted and stored as 0.
            Field(x, "Edit5")->clear();
            x->dtp1->setTime(QTime(9, 0, 1));
            x->SaveButton->click();
            QVERIFY(!x->isVisible());
        });
        w->ModifyButton->click();
        QCOMPARE(env.prompts.last(), u"修改成功！"_s);
        // The two bars after op5 enclose the emptied remark. It must be an empty string, since a
        // NULL in any column would turn the whole concatenation into NULL. The operator changes
        // from op1 to op5, while state and Sendxx stay.
        QCOMPARE(Column(env, 9, u"Ycsy||'|'||Ycsj||'|'||scrs||'|'||czy||'|'||Ldbz||'|'||Drq||'|'||Dqzt||'|'||Sendxx"_s),
                 u"培训|2024-06-12 09:00:01|0|op5||2024-06-10 00:00:00|申请单|是"_s);
        // The list now holds the last 360 days and stands on the changed row.
        QCOMPARE(Listed(), (QList<int>{1, 2, 3, 4, 9}));
        QCOMPARE(dbhouse->qsqcx->FieldByName(u"sqdh"_s).AsInteger(), 9);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // Delete asks by applicant and removes the selected request only: another
    // request that carries the same number stays.
    void deleteSelected() {
        TestEnv env;
        FourRequests(env);
        // Stored last, so it comes after request 4 in the list. ClickRequest stops at the first
        // match and therefore selects 张五, not this one.
        StoreRequest(env, {3, u"重号"_s});
        TFormycsqcx* w = OpenRequestList();
        ClickRequest(w, 3);
        // The answer is queued beforehand because the question is asked and answered inside the
        // click.
        env.prompts.answer(Prompt::mrNo);
        w->DeleteButton->click();
        QCOMPARE(env.prompts.last(), u"您确定要删除张五记录吗？"_s);
        QCOMPARE(env.prompts.shown().last().caption, u"询问"_s);
        QCOMPARE(env.count(u"cl_ycsqb"_s), 5);
        env.prompts.answer(Prompt::mrYes);
        // Answering no left the current row in place, so the second click asks about the same
        // request.
        w->DeleteButton->click();
        QCOMPARE(env.count(u"cl_ycsqb"_s, u"sqdh=3"_s), 1);
        QCOMPARE(env.scalar(u"select Ycrxm from cl_ycsqb where sqdh=3"_s).toString(), u"重号"_s);
        // The 3 at the end is 重号; the 3 that stood between 2 and 4 is gone.
        QCOMPARE(Listed(), (QList<int>{1, 2, 4, 3}));
        QCOMPARE(w->panelText(1), u"4"_s);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    void cancelDispatchRefusals_data() {
        QTest::addColumn<int>("sqdh");
        QTest::addColumn<QString>("message");
        QTest::newRow("filed") << 1 << u"此条记录为申请单状态，不能取消！"_s;
        QTest::newRow("approved") << 2 << u"此条记录为已审批状态，不能取消！"_s;
        // Request 5 is not one of the four; the test stores it as dispatched and closed, so only
        // the closed flag can cause this refusal.
        QTest::newRow("dispatched but closed") << 5 << u"此条记录为关闭状态，不能取消！"_s;
    }
    void cancelDispatchRefusals() {
        QFETCH(int, sqdh);
        QFETCH(QString, message);
        TestEnv env;
        EnsureDispatchTable(env);
        FourRequests(env);
        StoreRequest(env, {5, u"孙七"_s, u"已出车"_s, RequestDay, u"是"_s});
        StoreVehicle(env, u"京A1"_s, u"出车"_s);
        // Gives the refused request a dispatch row and a vehicle that is out, so a cancellation
        // that went through by mistake would show in both checks at the end.
        env.exec(u"insert into cl_ccdjb(sqdh,cphm) values(:n,'京A1')"_s, {{u"n"_s, sqdh}});
        TFormycsqcx* w = OpenRequestList();
        ClickRequest(w, sqdh);
        w->N2->trigger();
        QCOMPARE(env.prompts.texts(), QStringList{message});
        QCOMPARE(env.count(u"cl_ccdjb"_s), 1);
        QCOMPARE(env.scalar(u"select dqzt from cl_cldab"_s).toString(), u"出车"_s);
    }

    // Cancelling a dispatched request: approved again, every dispatch row of the
    // number gone and each vehicle those rows held out available again.
    void cancelDispatch() {
        TestEnv env;
        EnsureDispatchTable(env);
        FourRequests(env);
        StoreVehicle(env, u"京A1"_s, u"出车"_s);
        StoreVehicle(env, u"京B2"_s, u"出车"_s);
        StoreVehicle(env, u"京C3"_s, u"出车"_s);
        // Two vehicles went out for request 3 and one for request 2. The third must keep its state
        // and its dispatch row.
        env.exec(u"insert into cl_ccdjb(sqdh,cphm) values(3,'京A1'),(3,'京B2'),(2,'京C3')"_s);
        TFormycsqcx* w = OpenRequestList();
        ClickRequest(w, 3);
        w->N2->trigger();
        QCOMPARE(env.prompts.texts(), QStringList{u"已取消出车，当前状态为“已审批”"_s});
        QCOMPARE(Column(env, 3, u"dqzt"_s), u"已审批"_s);
        // The inner select fixes the row order, so the joined text can be compared as a whole.
        QCOMPARE(
            env.scalar(u"select group_concat(cphm||':'||dqzt) from (select * from cl_cldab order by iid)"_s).toString(),
            u"京A1:可用,京B2:可用,京C3:出车"_s);
        QCOMPARE(env.count(u"cl_ccdjb"_s, u"sqdh=3"_s), 0);
        QCOMPARE(env.count(u"cl_ccdjb"_s), 1);
        // The reload must come back to the same request, now showing its new state, and not jump
        // to the first row.
        QCOMPARE(dbhouse->qsqcx->FieldByName(u"sqdh"_s).AsInteger(), 3);
        QCOMPARE(dbhouse->qsqcx->FieldByName(u"dqzt"_s).AsString(), u"已审批"_s);
    }

    // Without any dispatch row no vehicle is touched (not even one without plate).
    void cancelDispatchWithoutDispatchRows() {
        TestEnv env;
        EnsureDispatchTable(env);
        FourRequests(env);
        Invariants::skip(QStringLiteral("vehicle-state")); // states typed into the vehicle file, no record behind them
        // An update that matched an empty plate when no dispatch row exists would hit this vehicle
        // and change 维修 to 可用.
        StoreVehicle(env, QString(), u"维修"_s);
        TFormycsqcx* w = OpenRequestList();
        ClickRequest(w, 3);
        w->N2->trigger();
        // The request still goes back to 已审批; a missing dispatch row does not stop the
        // cancellation.
        QCOMPARE(Column(env, 3, u"dqzt"_s), u"已审批"_s);
        QCOMPARE(env.scalar(u"select dqzt from cl_cldab"_s).toString(), u"维修"_s);
    }

    // Closing and reopening in any state; the list keeps its filter, so a
    // closed row leaves a list of open requests.
    void closeAndReopen() {
        TestEnv env;
        FourRequests(env);
        TFormycsqcx* w = OpenRequestList();
        // A newly opened list also shows closed requests, so the filter for open ones must be in
        // force before closing request 3 can remove it from the list.
        Query(w, QString(), -1, QString(), QString(), false);
        ClickRequest(w, 3);
        w->N3->trigger();
        QCOMPARE(env.prompts.last(), u"修改成功！"_s);
        // Closing sets sfgb alone; the state 已出车 remains.
        QCOMPARE(Column(env, 3, u"sfgb||dqzt"_s), u"是已出车"_s);
        QCOMPARE(Listed(), (QList<int>{1, 2}));
        QCOMPARE(w->panelText(1), u"2"_s);
        // Requests 3 and 4 are both closed now, so reopening 4 leaves just 3 in this list.
        Query(w, QString(), -1, QString(), QString(), true);
        ClickRequest(w, 4);
        w->N4->trigger();
        QCOMPARE(Column(env, 4, u"sfgb"_s), u"否"_s);
        QCOMPARE(Listed(), QList<int>{3});
    }

    // On an empty list the row actions do nothing and say nothing.
    void emptyListDoesNothing() {
        TestEnv env;
        TFormycsqcx* w = OpenRequestList();
        QCOMPARE(w->MenuButton->text(), u"申请单管理"_s);
        QCOMPARE(w->MenuButton->toolTip(), u"查看"_s);
        QStringList captions;
        for (QAction* a : w->PopupMenu1->actions())
            captions << a->text();
        QCOMPARE(captions, (QStringList{u"领导审批"_s, u"取消出车"_s, u"关闭申请"_s, u"开启申请"_s}));
        w->ModifyButton->click();
        w->DeleteButton->click();
        w->ExportButton->click();
        // Triggers the approval, cancel, close and reopen actions in turn; without a current row
        // none of them may prompt or open a window.
        for (QAction* a : w->PopupMenu1->actions())
            a->trigger();
        QCOMPARE(env.prompts.texts(), QStringList{});
        QVERIFY(Modal::shownClasses().isEmpty());
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }
};

// The class with Q_OBJECT is declared in a source file, so its moc output has to be included after
// the class, at the end.
MARVOLT_TEST(RequestListTest)
#include "requests_list_test.moc"
