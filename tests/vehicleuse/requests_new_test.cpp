/*
 * Opens the new-request window, types into its fields, saves, and checks the prompts, the focus
 * and the stored rows. RunNewRequest carries nearly all of it: it triggers the main window's menu
 * item, hands the modal window to the test's own function and closes it afterwards. Tests that
 * depend on the date pin the clock before the window opens, because the window takes its default
 * date and time from it. The last test goes through the request list instead, to see the list
 * reload after a save.
 */
#include "app/mainform.h"
#include "core/kit/picklist.h"
#include "core/pickdate.h"
#include "requests_fixtures.h"
#include "vehicleuse/ycsq.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

using namespace Qt::StringLiterals;

namespace {
// Runs the new-request window as its menu item opens it.
void RunNewRequest(TestEnv& env, std::function<void(TFormycsq*)> body) {
    // The main window is needed only for its menu item and lives as long as this call.
    TFormmain main;
    main.setItemEnabled(u"s_sqdlr"_s, true);
    // Must be in place before the trigger, which returns only once the window is closed. For the
    // same reason the reference to body stays valid while the handler runs.
    Modal::intercept(u"TFormycsq"_s, [&body](QDialog* d) {
        auto* w = static_cast<TFormycsq*>(d);
        // Focus checks need an active window; without one QApplication::focusWidget() would not
        // report the field.
        ShowActive(w);
        body(w);
        // A failed check inside body returns from body alone, so the window is still closed and
        // the trigger can return.
        w->CloseButton->click();
    });
    main.menuItem(u"s_sqdlr"_s)->trigger();
    QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
}

// Leaves the date, the time and the number of persons as they are. A test that wants other values
// sets them after this call, and a second request needs a new call because a save clears these
// fields.
void TypeRequest(TFormycsq* w, const QString& user, const QString& purpose) {
    Field(w, "Edit10")->setText(u"办公室"_s);
    Field(w, "Edit1")->setText(user);
    Field(w, "Edit3")->setText(u"两小时"_s);
    Field(w, "Edit4")->setText(purpose);
    Field(w, "Edit6")->setText(u"机场"_s);
    Field(w, "Edit7")->setText(u"商务车"_s);
    Field(w, "Edit8")->setText(u"接客人"_s);
}
} // namespace

// The windows under test are modal, so checks on an open window run inside the intercepted handler
// and checks on the final table after it.
class RequestNewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Numbering: 1 on an empty table (a largest number 0 counts as empty),
    // largest + 1 after that, claimed again in each insert; a deleted number is
    // not given again.
    void numbering() {
        TestEnv env;
        PinRequestClock();
        env.loginAs(u"op3"_s);
        // With 0 as the largest number, largest + 1 gives 1, the same as on an empty table.
        StoreRequest(env, {0, u"零号"_s});
        // Opening and closing without a save uses up no number: the next window shows 1 again.
        RunNewRequest(env, [](TFormycsq* w) { QCOMPARE(w->lsqdh->text(), u"1"_s); });
        env.exec(u"delete from cl_ycsqb"_s);
        RunNewRequest(env, [&env](TFormycsq* w) {
            QCOMPARE(w->lsqdh->text(), u"1"_s);
            TypeRequest(w, u"张三"_s, u"开会"_s);
            // Another installation stores number 7 while the window is open.
            StoreRequest(env, {7, u"别人"_s});
            w->SaveButton->click();
            // The label still said 1, but the insert looks again: the largest number is now 7, so
            // the request gets 8 and the label moves on to 9.
            QCOMPARE(env.count(u"cl_ycsqb"_s, u"Ycrxm='张三' and sqdh=8"_s), 1);
            QCOMPARE(w->lsqdh->text(), u"9"_s);
            // The largest stored number is 7 again. Counting from the table alone would hand out 8
            // a second time; the next save must take 9.
            env.exec(u"delete from cl_ycsqb where sqdh=8"_s);
            TypeRequest(w, u"李四"_s, u"培训"_s);
            w->SaveButton->click();
            QCOMPARE(env.count(u"cl_ycsqb"_s, u"Ycrxm='李四' and sqdh=9"_s), 1);
            QCOMPARE(w->lsqdh->text(), u"10"_s);
        });
        // Emptied, the table still gets no number issued before.
        env.exec(u"delete from cl_ycsqb"_s);
        // 9 was the last number issued, so 10 follows although the table is empty.
        RunNewRequest(env, [](TFormycsq* w) { QCOMPARE(w->lsqdh->text(), u"10"_s); });
    }

    // The stored row, and the window ready for the next request.
    void savedRowAndNextRequest() {
        TestEnv env;
        PinRequestClock();
        env.loginAs(u"op3"_s);
        RunNewRequest(env, [&env](TFormycsq* w) {
            QCOMPARE(w->windowTitle(), u"用车申请"_s);
            // The focus starts on the applicant, not on the department field that comes before it
            // in the Enter order.
            QCOMPARE(QApplication::focusWidget(), Field(w, "Edit1"));
            QCOMPARE(Field(w, "Edit9")->text(), u"op3"_s);
            QVERIFY(Field(w, "Edit9")->isReadOnly());
            QCOMPARE(Field(w, "Edit2")->text(), u"2024-06-10"_s);
            QCOMPARE(w->dtp1->time(), QTime(14, 25, 36));
            // The check box that the edit window shows is hidden here, and the row is stored with
            // Sendxx 否.
            QVERIFY(child<QCheckBox>(w, "cb1")->isHidden());
            TypeRequest(w, u"张三"_s, u"开会"_s);
            Field(w, "Edit2")->setText(u"2024-06-12 23:59:59"_s); // a time typed with the date is dropped
            // The stored time of use joins the date from Edit2 with this time: 2024-06-12 and
            // 08:05:09, not the 23:59:59 typed above.
            w->dtp1->setTime(QTime(8, 5, 9));
            w->SaveButton->click();
            // A successful save shows no message, unlike the edit window, which reports 修改成功！.
            QCOMPARE(env.prompts.texts(), QStringList{});
            // Department kept, the rest cleared, time of use back to today and now.
            QCOMPARE(Field(w, "Edit10")->text(), u"办公室"_s);
            for (const char* f : {"Edit1", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8"})
                QVERIFY2(Field(w, f)->text().isEmpty(), f);
            // Back to the pinned day, although the 12th was typed for the request just saved.
            QCOMPARE(Field(w, "Edit2")->text(), u"2024-06-10"_s);
            QCOMPARE(w->dtp1->time(), QTime(14, 25, 36));
            QCOMPARE(Field(w, "Edit9")->text(), u"op3"_s);
            QCOMPARE(w->lsqdh->text(), u"2"_s);
            QCOMPARE(QApplication::focusWidget(), Field(w, "Edit1"));
            QVERIFY(w->isVisible());
        });
        // ifnull is needed because ldtyf is NULL until a leader decides, and one NULL would make
        // the whole text NULL. The 0 comes from the persons field left empty, and the two bars
        // after op3 enclose an empty remark. The filing date is stored with midnight as its time.
        QCOMPARE(env.scalar(u"select sqdh||'|'||Ycbm||'|'||Ycrxm||'|'||Ycsj||'|'||Gjys||'|'||Ycsy||'|'||scrs||'|'||"
                            "Todf||'|'||Sqcx||'|'||Ycbz||'|'||czy||'|'||Ldbz||'|'||Sendxx||'|'||Drq||'|'||Dqzt||'|'||"
                            "sfgb||'|'||ifnull(ldtyf,'-') from cl_ycsqb"_s)
                     .toString(),
                 u"1|办公室|张三|2024-06-12 08:05:09|两小时|开会|0|机场|商务车|接客人|op3||否|2024-06-10 00:00:00|"
                 "申请单|否|-"_s);
    }

    void requiredFields_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("purpose");
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // All three fields are empty here, yet one message is expected: the checks run in the
        // order applicant, purpose, time of use and stop at the first failure.
        QTest::newRow("no user, no purpose")
            << QString() << QString() << QString() << u"用车人不能为空！"_s << u"Edit1"_s;
        QTest::newRow("no purpose") << u"张三"_s << QString() << QString() << u"用车事由不能为空！"_s << u"Edit4"_s;
        QTest::newRow("no time of use") << u"张三"_s << u"开会"_s << QString() << u"用车时间不能为空！"_s << u"Edit2"_s;
        // Spaces alone count as empty, but the refusal must not trim the field, which the test
        // compares with the typed text afterwards.
        QTest::newRow("blank user") << u"  "_s << u"开会"_s << u"2024-06-12"_s << u"用车人不能为空！"_s << u"Edit1"_s;
    }
    void requiredFields() {
        QFETCH(QString, user);
        QFETCH(QString, purpose);
        QFETCH(QString, when);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestEnv env;
        PinRequestClock();
        RunNewRequest(env, [&](TFormycsq* w) {
            Field(w, "Edit1")->setText(user);
            Field(w, "Edit4")->setText(purpose);
            // Overwrites the date the window filled in; otherwise the time of use could never be
            // empty.
            Field(w, "Edit2")->setText(when);
            // Puts the focus on a field that no message refers to, so a move to the refused field
            // is visible. click() itself does not take the focus.
            FocusOn(Field(w, "Edit8"));
            w->SaveButton->click();
            QCOMPARE(env.prompts.texts(), QStringList{message});
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
            QCOMPARE(Field(w, "Edit1")->text(), user);
        });
        QCOMPARE(env.count(u"cl_ycsqb"_s), 0);
    }

    // A time of use that is no date, or pasted persons that are no number, stop
    // with the conversion error; nothing is stored and the fields stay.
    void badTextsStopWithTheConversionError() {
        TestEnv env;
        PinRequestClock();
        RunNewRequest(env, [&env](TFormycsq* w) {
            TypeRequest(w, u"张三"_s, u"开会"_s);
            Field(w, "Edit2")->setText(u"明天"_s);
            QTest::mouseClick(w->SaveButton, Qt::LeftButton); // through the application, as the operator clicks
            QCOMPARE(env.prompts.shown().size(), 1);
            QCOMPARE(env.prompts.shown().last().kind, Prompt::Kind::Error);
            // The error names the text that could not be converted.
            QVERIFY(env.prompts.last().contains(u"明天"_s));
            // The date is put right first, so that the second error can come only from the persons
            // field.
            Field(w, "Edit2")->setText(u"2024-06-12"_s);
            // setText goes past the key filter, which would have dropped the letter had it been
            // typed.
            Field(w, "Edit5")->setText(u"3人"_s);
            QTest::mouseClick(w->SaveButton, Qt::LeftButton); // through the application, as the operator clicks
            QCOMPARE(env.prompts.shown().size(), 2);
            QCOMPARE(env.prompts.shown().last().kind, Prompt::Kind::Error);
            QCOMPARE(Field(w, "Edit1")->text(), u"张三"_s);
            // The failed saves used up no number.
            QCOMPARE(w->lsqdh->text(), u"1"_s);
        });
        QCOMPARE(env.count(u"cl_ycsqb"_s), 0);
    }

    // Enter walks the fields (through the time picker); Enter in the remark
    // saves; the persons field takes digits only.
    void enterOrderAndKeyFilter() {
        TestEnv env;
        PinRequestClock();
        RunNewRequest(env, [&env](TFormycsq* w) {
            const QStringList order = {u"Edit10"_s, u"Edit1"_s, u"Edit2"_s, u"dtp1"_s,  u"Edit3"_s,
                                       u"Edit4"_s,  u"Edit5"_s, u"Edit6"_s, u"Edit7"_s, u"Edit8"_s};
            FocusOn(Field(w, "Edit10"));
            // Each key goes to whichever widget has the focus, so a skipped or repeated stop shows
            // at once. The loop starts at 1 because Edit10 was given the focus by hand.
            for (int i = 1; i < order.size(); ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QCOMPARE(QApplication::focusWidget()->objectName(), order[i]);
            }
            FocusOn(Field(w, "Edit5"));
            // Letter, minus, point and space are dropped one by one and the digits around them
            // stay, which leaves 123.
            QTest::keyClicks(Field(w, "Edit5"), u"1a-2.3 "_s);
            QCOMPARE(Field(w, "Edit5")->text(), u"123"_s);
            // The filter must let editing keys through: Backspace turns 123 into 12.
            QTest::keyClick(Field(w, "Edit5"), Qt::Key_Backspace);
            QCOMPARE(Field(w, "Edit5")->text(), u"12"_s);
            // The walk typed nothing, so the required applicant and purpose are filled in before
            // Enter in the remark saves. The date is still the default.
            Field(w, "Edit1")->setText(u"张三"_s);
            Field(w, "Edit4")->setText(u"开会"_s);
            FocusOn(Field(w, "Edit8"));
            QTest::keyClick(Field(w, "Edit8"), Qt::Key_Return);
            QCOMPARE(env.count(u"cl_ycsqb"_s, u"scrs=12"_s), 1);
        });
    }

    // The ">>>" buttons show while their field has the focus and fill it through
    // the pick lists; the date button writes the date and moves on.
    void pickListsAndDateButton() {
        TestEnv env;
        PinRequestClock();
        // One row per source table, so confirming a pick list without choosing a row can return
        // only that row.
        env.exec(u"insert into cl_bmb(pyzjh,bmmc) values('bgs','办公室')"_s);
        env.exec(u"insert into cl_ygb(pyzjh,ygxm) values('zs','张三')"_s);
        env.exec(u"insert into cl_xtbmb(pyzjh,bmmc) values('kh','开会')"_s);
        RunNewRequest(env, [](TFormycsq* w) {
            QPushButton* dept = child<QPushButton>(w, "Edit10Button");
            QVERIFY(dept);
            FocusOn(Field(w, "Edit10"));
            QVERIFY(dept->isVisible());
            FocusOn(Field(w, "Edit3"));
            QVERIFY(dept->isHidden());
            struct Pick {
                const char *field, *dialog;
                QString value;
            };
            // Purpose, destination and vehicle type all expect 开会: their three dialogs draw on the
            // single cl_xtbmb row stored above.
            const Pick picks[] = {{"Edit10", "TFormdcbm", u"办公室"_s},
                                  {"Edit1", "TFormdcycr", u"张三"_s},
                                  {"Edit4", "TFormdcycsy", u"开会"_s},
                                  {"Edit6", "TFormdcaddr", u"开会"_s},
                                  {"Edit7", "TFormdccx", u"开会"_s}};
            for (const Pick& p : picks) {
                Modal::intercept(QLatin1String(p.dialog),
                                 [](QDialog* d) { static_cast<PickList*>(d)->BitBtn1->click(); });
                // The button is visible only while its field has the focus, so the focus comes
                // before the click.
                FocusOn(Field(w, p.field));
                child<QPushButton>(w, (QByteArray(p.field) + "Button").constData())->click();
                QCOMPARE(Field(w, p.field)->text(), p.value);
            }
            Modal::intercept(u"TBrDateForm"_s, [](QDialog* d) {
                static_cast<TBrDateForm*>(d)->Calendar->setSelectedDate(QDate(2024, 7, 1));
                static_cast<TBrDateForm*>(d)->OKBtn->click();
            });
            FocusOn(Field(w, "Edit2"));
            child<QPushButton>(w, "Edit2Button")->click();
            QCOMPARE(Field(w, "Edit2")->text(), u"2024-07-01"_s);
            // The date button goes straight to Edit3 and passes over the time picker, where Enter
            // in the date field would stop.
            QCOMPARE(QApplication::focusWidget(), Field(w, "Edit3"));
        });
    }

    // After a save an open request list shows the requests filed in the last
    // 360 days in iid order, whatever its filter showed.
    void listReloadsTheLast360Days() {
        TestEnv env;
        PinRequestClock();
        // The window reaches back exactly 360 days: this request is one day too old, while the
        // next one lies on the boundary and is kept even though it is closed.
        StoreRequest(env, {1, u"最早"_s, u"申请单"_s, RequestDay.addDays(-361)});
        StoreRequest(env, {5, u"边界"_s, u"已审批"_s, RequestDay.addDays(-360), u"是"_s});
        // Filed tomorrow, so it shows that the reload has an upper bound too: this request is
        // missing from the list afterwards.
        StoreRequest(env, {3, u"将来"_s, u"申请单"_s, RequestDay.addDays(1)});
        StoreRequest(env, {2, u"今天"_s, u"已出车"_s, RequestDay});
        TFormycsqcx* list = OpenRequestList();
        QVERIFY(list);
        Field(list, "Edit1")->setText(u"今"_s);
        list->QueryButton->click();
        // The filter is in force before the save, so the longer list afterwards proves that the
        // reload ignores it.
        QCOMPARE(Listed(), QList<int>{2});
        Modal::intercept(u"TFormycsq"_s, [](QDialog* d) {
            auto* w = static_cast<TFormycsq*>(d);
            TypeRequest(w, u"新人"_s, u"开会"_s);
            w->SaveButton->click();
            w->CloseButton->click();
        });
        list->AddButton->click();
        // 5 comes before 2 because it was stored first; sorting by number would swap them. The new
        // request gets 6, one above the largest number, 5.
        QCOMPARE(Listed(), (QList<int>{5, 2, 6}));
        QCOMPARE(list->panelText(1), u"3"_s);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }
};

MARVOLT_TEST(RequestNewTest)
#include "requests_new_test.moc"
