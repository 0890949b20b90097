/*
 * Checks that a driver's leave and the state of the vehicle he drives move together. An open leave
 * (wjbz 否) holds its vehicle at 其它; closing, deleting or moving the leave sets the vehicle back to
 * 可用, unless another open leave still holds it. Leaves are entered through the dialogs or written
 * straight into cl_bsjb, and the outcome is read back from cl_bsjb and cl_cldab. Expiry is
 * compared with the pinned clock, so a test moves time forward by pinning it again.
 */
#include "fixtures.h"

#include "app/mainform.h"
#include "core/leave.h"
#include "core/windowregistry.h"
#include "upkeep/bsjcx.h"
#include "upkeep/xgbsj.h"
#include "upkeep/xzbsj.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QTimeEdit>

using namespace Qt::StringLiterals;
using namespace LeaveFeeFixture;

namespace {
// The global is read after the open call, which is what makes the window available through it.
TFormbsjcx* OpenList() {
    WindowRegistry::open(u"TFormbsjcx"_s);
    return Formbsjcx;
}

// The column name is joined into the statement because SQL cannot bind identifiers. Appending ''
// returns dates as text, and a null column reads as an empty string.
QString Leave(TestEnv& env, const char* column, int iid) {
    return env.scalar(u"select "_s + QLatin1String(column) + u" || '' from cl_bsjb where iid= :i"_s, P({{u"i"_s, iid}}))
        .toString();
}

// Gives 0 when there is no leave. Tests that subtract 1 rely on consecutive ids.
int LastLeave(TestEnv& env) {
    return env.scalar(u"select max(iid) from cl_bsjb"_s).toInt();
}

// A leave row: plate, end time, completed flag, registration date.
int AddLeave(TestEnv& env, const QString& plate, const QString& end, const QString& done = u"否"_s,
             const QString& drq = u"2024-05-20 00:00:00"_s) {
    // Writes the row without the dialog, so a test has to give the vehicle a fitting state itself
    // through AddVehicle. Driver, reason, start time and unit are the same for each row.
    env.exec(u"insert into cl_bsjb(Jsrxm,Cphm,Sjmc,Kssj,Jssj,wjbz,drq,sscd) "
             "values('李四',:p,'事假','2024-05-01 08:00:00',:e,:w,:d,'第一车队')"_s,
             P({{u"p"_s, plate}, {u"e"_s, end}, {u"w"_s, done}, {u"d"_s, drq}}));
    return LastLeave(env);
}

// Date and time come from separate widgets: the day from the edit field, the time of day from the
// time field beside it. Here they join to 2024-05-20 08:15:30 and 2024-05-22 17:00:05.
void FillLeave(LeaveEditor* w, const QString& plate) {
    w->Edit1->setText(u"张三"_s);
    w->Edit2->setText(plate);
    w->Edit3->setText(u"病假"_s);
    w->Edit4->setText(u"2024-05-20 06:00"_s); // a time typed here is dropped
    w->dtp1->setTime(QTime(8, 15, 30));
    w->Edit5->setText(u"2024-05-22"_s);
    w->dtp2->setTime(QTime(17, 0, 5));
    w->Edit6->setText(u"住院"_s);
}
} // namespace

// Each test pins the clock before it creates a window or runs the expiry pass, since default
// dates, stamps and expiry follow from it.
class LeaveTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A new leave takes its vehicle out of service; the window stays open,
    // emptied, and a second leave (plate not in the vehicle file) saves at once.
    void newLeaveSetsTheVehicleOther() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(9, 30, 15)));
        env.loginAs(u"op1"_s);
        // The vehicle starts as 出车 and not as 可用, which shows that a new leave replaces that state
        // too.
        AddVehicle(env, u"京A1"_s, u"第一车队"_s, u"出车"_s);
        TFormbsjcx* list = OpenList();
        QVERIFY(list);
        // The list opens on the last 360 days. A full year back from 2024-05-20 spans 366 days
        // because of 29 February, so the range starts six days later, on 2023-05-26.
        QCOMPARE(list->Edit2->text(), u"2023-05-26"_s);
        QCOMPARE(list->Edit3->text(), u"2024-05-20"_s);
        OnDialog<TFormxzbsj>("TFormxzbsj", [&env](TFormxzbsj* w) {
            QCOMPARE(w->Edit4->text(), u"2024-05-20"_s);
            QCOMPARE(w->Edit5->text(), u"2024-05-20"_s);
            QCOMPARE(w->dtp1->time(), QTime(9, 30, 15));
            FillLeave(w, u"京A1"_s);
            w->spSkinButton2->click();
            QVERIFY(env.prompts.shown().isEmpty());
            // Edit4 and Edit5 are missing here because they are dates; the next check shows Edit4
            // back on today's date.
            for (QLineEdit* e : {w->Edit1, w->Edit2, w->Edit3, w->Edit6})
                QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
            QCOMPARE(w->Edit4->text(), u"2024-05-20"_s);
            FillLeave(w, u"京X9"_s);
            w->spSkinButton2->click();
        });
        list->spSkinButton3->click();
        QCOMPARE(env.count(u"cl_bsjb"_s), 2);
        // Two leaves were saved in one opening of the dialog, so the first one has the id before
        // the last.
        const int first = LastLeave(env) - 1;
        const struct {
            const char* column;
            const char* value;
        } expected[] = {{"Jsrxm", "张三"},
                        {"Cphm", "京A1"},
                        {"Sjmc", "病假"},
                        {"Kssj", "2024-05-20 08:15:30"},
                        {"Jssj", "2024-05-22 17:00:05"},
                        {"bz", "住院"},
                        {"sscd", "第一车队"},
                        {"czy", "op1"},
                        {"drq", "2024-05-20 00:00:00"},
                        {"wjbz", "否"}};
        for (const auto& e : expected)
            QCOMPARE(Leave(env, e.column, first), QString::fromUtf8(e.value));
        QCOMPARE(StateOf(env, u"京A1"_s), u"其它"_s);
        // 京X9 has no vehicle row to take a unit from. The leave is saved with an empty sscd, and
        // CurrentFleet is empty as well.
        QCOMPARE(Leave(env, "sscd", first + 1), QString());
        QCOMPARE(CurrentFleet, QString());
        QCOMPARE(list->panelText(1), u"2"_s);
        QCOMPARE(env.unexpected(), QString());
        list->close();
    }

    // Refused saves name the field; nothing is written and the entries stay.
    void refusedSaves() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        AddVehicle(env, u"京A1"_s, u"第一车队"_s);
        // The single space in Edit3 counts as empty. Edit4 and Edit5 each appear with no text and
        // with text that is no date, which give different messages: 2024-13-01 fails on its month.
        const struct {
            const char* field;
            const char* text;
            const char* message;
        } cases[] = {{"Edit1", "", "驾驶员不能为空！"},
                     {"Edit2", "", "车牌号不能为空！"},
                     {"Edit3", " ", "事假说明不能为空！"},
                     {"Edit4", "", "开始时间不能为空！"},
                     {"Edit4", "2024-13-01", "开始时间格式不对！"},
                     {"Edit5", "明天", "结束时间格式不对！"},
                     {"Edit5", "", "结束时间不能为空！"}};
        TFormxzbsj w;
        // A handler that does nothing lets exec() return, after which the test fills and clicks w
        // itself.
        Modal::intercept(u"TFormxzbsj"_s, [](QDialog*) {});
        Modal::exec(&w);
        for (const auto& c : cases) {
            // Restores the valid entries, so the bad value of the previous round is gone and one
            // field is wrong at a time.
            FillLeave(&w, u"京A1"_s);
            w.findChild<QLineEdit*>(QLatin1String(c.field))->setText(QString::fromUtf8(c.text));
            env.prompts.clear();
            w.spSkinButton2->click();
            // Comparing the whole list also proves that a refused save stops at one message.
            QCOMPARE(env.prompts.texts(), QStringList{QString::fromUtf8(c.message)});
            // A save that went through would have emptied this field.
            QCOMPARE(w.Edit6->text(), u"住院"_s);
        }
        QCOMPARE(env.count(u"cl_bsjb"_s), 0);
        QCOMPARE(StateOf(env, u"京A1"_s), u"可用"_s);
    }

    // Expired open leave is closed and frees its vehicle, whatever its state;
    // a leave ending this very second, or later, stays open.
    void expiryFreesTheVehicle() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        AddVehicle(env, u"京A1"_s, u"第一车队"_s, u"其它"_s);
        AddVehicle(env, u"京B2"_s, u"第一车队"_s, u"其它"_s);
        AddVehicle(env, u"京C3"_s, u"第一车队"_s, u"其它"_s);
        AddVehicle(env, u"京D4"_s, u"第一车队"_s, u"出车"_s);
        // The four leaves surround the pinned 09:00:00: one ended a second earlier, one ends right
        // now, one ends the next day, and one ended long ago but is already closed.
        const int expired = AddLeave(env, u"京A1"_s, u"2024-05-20 08:59:59"_s);
        const int now = AddLeave(env, u"京B2"_s, u"2024-05-20 09:00:00"_s);
        const int later = AddLeave(env, u"京C3"_s, u"2024-05-21 00:00:00"_s);
        const int closed = AddLeave(env, u"京D4"_s, u"2024-05-01 00:00:00"_s, u"是"_s);
        env.exec(u"insert into cl_ccdjb(cphm) values('京D4')"_s); // what holds 京D4 out
        CloseExpiredLeave();
        // The comparison is strict: 08:59:59 lies before 09:00:00 and is closed, while an end
        // equal to the current time is not yet past.
        QCOMPARE(Leave(env, "wjbz", expired), u"是"_s);
        QCOMPARE(StateOf(env, u"京A1"_s), u"可用"_s);
        for (int iid : {now, later})
            QCOMPARE(Leave(env, "wjbz", iid), u"否"_s);
        QCOMPARE(StateOf(env, u"京B2"_s), u"其它"_s);
        QCOMPARE(StateOf(env, u"京C3"_s), u"其它"_s);
        // The closed leave has also ended, yet 京D4 stays 出车, because the pass frees vehicles of
        // leaves it closes itself.
        QCOMPARE(StateOf(env, u"京D4"_s), u"出车"_s);
        QCOMPARE(Leave(env, "wjbz", closed), u"是"_s);

        // The leave menu item opens the list first, then the pass runs.
        TFormmain main;
        main.show(); // the start-up pass finds nothing more to close
        QCOMPARE(Leave(env, "wjbz", now), u"否"_s);
        // One second later the leave of 京B2 has ended, so the pass run by the menu item has
        // something to close.
        Clock::pin(QDateTime(Today, QTime(9, 0, 1)));
        // A disabled QAction ignores trigger(), so the item is enabled first.
        main.setItemEnabled(u"s_bsjgl"_s, true);
        main.menuItem(u"s_bsjgl"_s)->trigger();
        QVERIFY(Formbsjcx);
        // The main window shows the list inside an MDI subwindow, which is therefore its parent
        // widget.
        auto* sub = qobject_cast<QMdiSubWindow*>(Formbsjcx->parentWidget());
        QVERIFY(sub && sub->isMaximized());
        QCOMPARE(StateOf(env, u"京B2"_s), u"可用"_s);
        QCOMPARE(Leave(env, "wjbz", now), u"是"_s);
        // The list was read before the pass.
        Formbsjcx->DBGrid1->clickRow(1);
        // The table already says 是, as checked above, but the grid still shows the value it loaded
        // before the pass.
        QCOMPARE(Formbsjcx->listQuery()->FieldByName(u"wjbz"_s).AsString(), u"否"_s);
        Formbsjcx->close();
        QCOMPARE(env.unexpected(), QString());
    }

    // Deleting an open leave frees its vehicle once no other open leave holds
    // it; deleting a closed one leaves the state alone.
    void deleteFreesAnOpenLeave() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        AddVehicle(env, u"京A1"_s, u"第一车队"_s, u"其它"_s);
        AddVehicle(env, u"京D4"_s, u"第一车队"_s, u"维修"_s);
        // 京A1 has two open leaves and 京D4 a closed one, in that order, which is also the order of
        // the rows clicked below.
        AddLeave(env, u"京A1"_s, u"2024-06-01 00:00:00"_s);
        AddLeave(env, u"京A1"_s, u"2024-06-05 00:00:00"_s);
        AddLeave(env, u"京D4"_s, u"2024-05-01 00:00:00"_s, u"是"_s);
        env.exec(u"insert into cl_wbjlb(djh,Cphm) values('WB1','京D4')"_s); // what holds 京D4 in repair
        TFormbsjcx* list = OpenList();
        QCOMPARE(list->panelText(1), u"3"_s);
        // No: nothing changes.
        env.prompts.answer(Prompt::mrNo);
        // No row was clicked, so the delete applies to the first row, as the plate in the question
        // confirms.
        list->spSkinButton5->click();
        QCOMPARE(env.count(u"cl_bsjb"_s), 3);
        QCOMPARE(env.prompts.last(), u"您确定要删除京A1记录吗？"_s);
        env.prompts.answer(Prompt::mrYes);
        list->spSkinButton5->click();
        QCOMPARE(env.count(u"cl_bsjb"_s), 2);
        // The second open leave still holds the vehicle.
        QCOMPARE(StateOf(env, u"京A1"_s), u"其它"_s);
        QCOMPARE(list->panelText(1), u"2"_s);
        // After the first delete the rows are 京A1 and 京D4, so row 1 is the closed leave.
        list->DBGrid1->clickRow(1);
        env.prompts.answer(Prompt::mrYes);
        list->spSkinButton5->click();
        // A closed leave no longer holds its vehicle, so deleting it must not turn 维修 into 可用.
        QCOMPARE(StateOf(env, u"京D4"_s), u"维修"_s);
        QCOMPARE(env.count(u"cl_bsjb"_s, u"Cphm='京D4'"_s), 0);
        list->DBGrid1->clickRow(0);
        env.prompts.answer(Prompt::mrYes);
        list->spSkinButton5->click();
        QCOMPARE(env.count(u"cl_bsjb"_s), 0);
        // This was the last open leave of 京A1. The earlier delete left the state at 其它 because
        // this one still existed.
        QCOMPARE(StateOf(env, u"京A1"_s), u"可用"_s);
        QCOMPARE(env.unexpected(), QString());
        list->close();
    }

    // The change window is filled from the row; saving stamps today's date and
    // an open leave moved to another vehicle moves the vehicle state with it.
    void changeLeave() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        env.loginAs(u"op2"_s);
        AddVehicle(env, u"京A1"_s, u"第一车队"_s, u"其它"_s);
        AddVehicle(env, u"京B2"_s, u"第二车队"_s, u"可用"_s);
        // The registration date is ten days old, so the stamp of 2024-05-20 checked below can only
        // come from the save.
        const int iid = AddLeave(env, u"京A1"_s, u"2024-06-01 18:30:45"_s, u"否"_s, u"2024-05-10 00:00:00"_s);
        TFormbsjcx* list = OpenList();
        list->DBGrid1->clickRow(0);
        OnDialog<TFormxgbsj>("TFormxgbsj", [&env](TFormxgbsj* w) {
            QCOMPARE(w->Edit1->text(), u"李四"_s);
            QCOMPARE(w->Edit4->text(), u"2024-05-01"_s);
            QCOMPARE(w->dtp1->time(), QTime(8, 0, 0));
            QCOMPARE(w->Edit5->text(), u"2024-06-01"_s);
            QCOMPARE(w->dtp2->time(), QTime(18, 30, 45));
            w->Edit2->setText(u"京B2"_s);
            // Only the day is changed. The time field keeps the 18:30:45 it was loaded with, so
            // the new end is 2024-06-03 18:30:45.
            w->Edit5->setText(u"2024-06-03"_s);
            env.prompts.clear();
            w->spSkinButton2->click();
            QCOMPARE(env.prompts.texts(), QStringList{u"修改成功！"_s});
            // A successful change closes the window, whereas the add window stays open for the
            // next leave.
            QVERIFY(!w->isVisible());
        });
        list->spSkinButton4->click();
        QCOMPARE(Leave(env, "Cphm", iid), u"京B2"_s);
        QCOMPARE(Leave(env, "Jssj", iid), u"2024-06-03 18:30:45"_s);
        // The unit follows the new plate: the row was seeded with 第一车队 and takes 第二车队 from the
        // vehicle row of 京B2.
        QCOMPARE(Leave(env, "sscd", iid), u"第二车队"_s);
        QCOMPARE(Leave(env, "czy", iid), u"op2"_s);
        QCOMPARE(Leave(env, "drq", iid), u"2024-05-20 00:00:00"_s);
        // Both ends of the move are checked: the old vehicle becomes free and the new one is held.
        QCOMPARE(StateOf(env, u"京A1"_s), u"可用"_s);
        QCOMPARE(StateOf(env, u"京B2"_s), u"其它"_s);
        // The reloaded list still stands on the changed leave.
        QCOMPARE(list->listQuery()->FieldByName(u"iid"_s).AsInteger(), iid);
        QCOMPARE(env.unexpected(), QString());
        list->close();
    }

    // "查询": plate prefix and registration dates; empty filters list every leave with a plate.
    void queryFilters() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        // The filters look at the registration date and not at the end time, which is the same in
        // these three rows.
        AddLeave(env, u"A1234"_s, u"2024-06-01 00:00:00"_s, u"否"_s, u"2024-05-01 00:00:00"_s);
        AddLeave(env, u"BA12"_s, u"2024-06-01 00:00:00"_s, u"否"_s, u"2024-05-15 00:00:00"_s);
        AddLeave(env, u"A1299"_s, u"2024-06-01 00:00:00"_s, u"否"_s, u"2022-01-01 00:00:00"_s);
        TFormbsjcx* list = OpenList();
        // The leave registered on 2022-01-01 lies outside the 360 days the list opens with.
        QCOMPARE(list->panelText(1), u"2"_s);
        // The end date includes a leave registered at midnight of that day, as 2024-05-15 shows. A
        // lower-case "a1_" finds nothing; a match that ignored case and took "_" for any character
        // would have returned A1234 and A1299.
        const struct {
            const char *plate, *from, *to;
            int rows;
        } cases[] = {{"", "", "", 3},
                     {"A12", "", "", 2},
                     {"A12", "2024-01-01", "", 1},
                     {"", "2024-05-02", "2024-05-15", 1},
                     {"a1_", "", "", 0}};
        for (const auto& c : cases) {
            list->Edit1->setText(QString::fromUtf8(c.plate));
            list->Edit2->setText(QString::fromUtf8(c.from));
            list->Edit3->setText(QString::fromUtf8(c.to));
            list->spSkinButton1->click();
            QCOMPARE(list->listQuery()->RecordCount(), c.rows);
            // The count shown in the panel has to follow each query, not just the opening of the
            // list.
            QCOMPARE(list->panelText(1), QString::number(c.rows));
        }
        QCOMPARE(env.unexpected(), QString());
        list->close();
    }
};

MARVOLT_TEST(LeaveTest)
#include "leave_test.moc"
