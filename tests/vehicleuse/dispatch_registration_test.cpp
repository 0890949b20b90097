/*
 * Exercises the window that registers a vehicle's departure, from the typed fields through the
 * stored dispatch to the printed sheet. Arrange seeds vehicles and requests and pins the clock, so
 * dates, times and dispatch numbers can be predicted. A save checks the fields, writes cl_ccdjb,
 * changes the states of vehicle and request, asks about printing and empties the window for the
 * next dispatch. A print copies the fields into the one-row table x_ccdyb, which the sheet
 * template reads. Answers and intercepts are set before the click they serve, since dialogs run
 * inside it.
 */
#include "dispatch_fixtures.h"

#include "core/kit/listwindow.h"
#include "vehicleuse/ccdj.h"
#include "vehicleuse/cjcx.h"
#include "vehicleuse/dcclkwt.h"

#include "platform/report/reportdesigner.h"
#include "platform/report/reportpreview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QTimeEdit>

using namespace Qt::StringLiterals;
using namespace DispatchFixture;

namespace {
// Delivers the event directly, so the handlers have run by the time this returns, whether or not
// the window system has made the window active. The keyboard focus itself does not move.
void Leave(QWidget* w) {
    QFocusEvent e(QEvent::FocusOut);
    QApplication::sendEvent(w, &e);
}
void Enter(QWidget* w) {
    QFocusEvent e(QEvent::FocusIn);
    QApplication::sendEvent(w, &e);
}
QPushButton* Button(QWidget* w, const char* name) {
    return W<QPushButton>(w, name);
}

// Two available vehicles, one out; requests in each state.
void Arrange(TestEnv& env) {
    Invariants::skip(QStringLiteral("vehicle-state")); // states typed into the vehicle file, no record behind them
    // The three values turn up again: op1 as Czy in the stored dispatch, 007 inside the dispatch
    // number and 调度员 as the operator on the printed sheet.
    env.loginAs(u"op1"_s, u"007"_s, u"调度员"_s);
    // Supplies the default dates and times of the window and the date part of the number. With 007
    // above, the first number of the day is SQ, 240305, 007 and the serial 00001.
    Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(9, 10, 11)));
    // The first odometer value is the last return's, the second the last refuelling's. 京A1 offers
    // 500 when its plate is left; 京B2, with 0 and 80, offers 80 when the empty odometer field is
    // entered.
    AddVehicle(env, u"京A1"_s, u"一车队"_s, u"可用"_s, 500, 520);
    AddVehicle(env, u"京B2"_s, u"二车队"_s, u"可用"_s, 0, 80);
    AddVehicle(env, u"京C3"_s, u"二车队"_s, u"出车"_s);
    AddRequest(env, 3, u"已审批"_s);
    // 是 marks the request closed: the pick list leaves it out, while its number typed by hand is
    // accepted.
    AddRequest(env, 4, u"已审批"_s, u"是"_s);
    AddRequest(env, 5, u"申请单"_s);
    AddRequest(env, 6, u"已出车"_s);
}

// A small sheet template over the print buffer.
void WriteSheetTemplate(TestEnv& env) {
    QDir(env.dir()).mkpath(u"report"_s);
    QFile f(env.dir() + u"report/st.rmf"_s);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The fields stand in the order in which allTexts() is compared later. The file is closed and
    // flushed when f goes out of scope, before a print reads it.
    f.write("marvolt-report 1\n"
            "report title=\"出车单\" paper=A4 orientation=portrait margins=10,10,10,10\n"
            "band detail height=40\n"
            "  field name=gsmc x=0 y=0 w=100 h=6 field=gsmc\n"
            "  field name=cphm x=0 y=6 w=50 h=6 field=cphm\n"
            "  field name=ccsj x=0 y=12 w=50 h=6 field=ccsj\n"
            "  field name=ycr x=0 y=18 w=50 h=6 field=ycr\n"
            "  field name=djh x=0 y=24 w=50 h=6 field=djh\n"
            "  field name=toaddr x=0 y=30 w=50 h=6 field=toaddr\n");
}

// Fills what every save needs: unit, plate, driver (the date is today already).
void Minimal(TFormccdj* w, const QString& plate = u"京B2"_s, const QString& unit = u"二车队"_s) {
    // Edit2 and Edit10 are not touched. Left empty, they are stored as a null request number and
    // an odometer of 0.
    Set(w, "Edit20", unit);
    Set(w, "Edit1", plate);
    Set(w, "Edit7", u"王五"_s);
}
} // namespace

class DispatchRegistrationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // From the list's 新增: the vehicle through the chooser, the request through
    // its pick list; the save numbers the dispatch, sends the vehicle out, marks
    // the request dispatched and prepares the next dispatch.
    void registersAndPrepareNext() {
        TestEnv env;
        Arrange(env);
        // This dispatch lies outside the list's window: 360 days before 2024-03-05 is 2023-03-11.
        // Its serial belongs to 2023-01-01, so the numbers of the pinned day still begin at 00001.
        AddDispatch(env, u"京X9"_s, u"SQ23010100700001"_s, 0, u"2023-01-01 08:00:00"_s, QVariant(),
                    u"2023-01-01 00:00:00"_s);
        ShowSingle(Formcjcx);
        // The lambda plays the operator and runs inside the click on AddButton further down.
        // Dialogs opened from within it need intercepts of their own, set just before the button
        // that opens them.
        Modal::intercept(u"TFormccdj"_s, [&env](QDialog* d) {
            auto* w = static_cast<TFormccdj*>(d);
            QCOMPARE(Text(w, "Edit4"), u"2024-03-05"_s);
            QCOMPARE(Text(w, "Edit11"), u"2024-03-05"_s);
            QCOMPARE(w->dtp1->time(), QTime(9, 10, 11));
            // Several vehicles match the empty unit: the chooser lists them all.
            Modal::intercept(u"TFormdcclkwt"_s, [](QDialog* c) {
                // 京C3 is out but still listed, unlike in the plate's own pick list, which offers
                // the available vehicles.
                QCOMPARE(dbhouse->qkhcx->RecordCount(), 3);
                QVERIFY(dbhouse->qkhcx->Locate(u"cphm"_s, u"京A1"_s));
                Button(c, "BitBtn1")->click();
            });
            w->BitBtn10->click();
            QCOMPARE(Text(w, "Edit20"), u"一车队"_s);
            QCOMPARE(Text(w, "Edit1"), u"京A1"_s);
            // Text filled in by the chooser moves no focus, so the event is sent by hand to set
            // off the odometer lookup.
            Leave(E(w, "Edit1"));
            QCOMPARE(Text(w, "Edit10"), u"500"_s); // the odometer at the last return

            Modal::intercept(u"TFormdcsqh"_s, [](QDialog* c) {
                QCOMPARE(dbhouse->qty->RecordCount(), 1); // approved and open only
                QCOMPARE(dbhouse->qty->FieldByName(u"sqdh"_s).AsInteger(), 3);
                Button(c, "BitBtn1")->click();
            });
            Button(w, "Edit2Button")->click();
            QCOMPARE(Text(w, "Edit2"), u"3"_s);
            QCOMPARE(Text(w, "Edit3"), u"财务处"_s);
            QCOMPARE(Text(w, "Edit5"), u"赵六"_s);
            QCOMPARE(Text(w, "Edit6"), u"2"_s);
            QCOMPARE(Text(w, "Edit8"), u"市政府"_s);
            QCOMPARE(Text(w, "Edit9"), u"开会"_s);
            QCOMPARE(Text(w, "Edit4"), u"2024-06-12"_s);
            QCOMPARE(w->dtp1->time(), QTime(8, 30, 0));
            QCOMPARE(w->ComboBox1->currentText(), u"职员"_s);
            // The pick list shares this query with the plate's pick list, so it has to be closed
            // again once the choice is made.
            QVERIFY(!dbhouse->qty->Active());

            Set(w, "Edit7", u"王五"_s);
            Set(w, "Edit13", u"华联"_s);
            Set(w, "Edit11", u"2024-06-13"_s);
            w->dtp2->setTime(QTime(18, 0, 0));
            Set(w, "Edit12", u"带发票"_s);
            env.prompts.answer(Prompt::mrNo);
            w->SaveButton->click();
            QCOMPARE(env.prompts.last(), u"出车登记保存成功，您是否要打印出车单据？"_s);
            // Ready for the next one: the user kind and destination company stay.
            for (const char* f :
                 {"Edit20", "Edit1", "Edit2", "Edit3", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9", "Edit10", "Edit12"})
                QVERIFY2(Text(w, f).isEmpty(), f);
            QCOMPARE(Text(w, "Edit4"), u"2024-03-05"_s);
            QCOMPARE(Text(w, "Edit11"), u"2024-03-05"_s);
            QCOMPARE(w->dtp1->time(), QTime(9, 10, 11));
            QCOMPARE(w->ComboBox1->currentText(), u"职员"_s);
            QCOMPARE(Text(w, "Edit13"), u"华联"_s);

            // The second dispatch goes through the same window, so 职员 and 华联 carry over from the
            // first; the stored wldw is checked for that below.
            Minimal(w);
            env.prompts.answer(Prompt::mrNo);
            w->SaveButton->click();
        });
        Formcjcx->AddButton->click();

        const int first = env.scalar(u"select iid from cl_ccdjb where cphm='京A1'"_s).toInt();
        // Both sides are compared as text, so the column's type does not matter: 500.0 and a
        // stored 500 both read as 500. drq holds the day of registration at midnight, not the
        // pinned 09:10:11.
        const struct {
            const char* column;
            QVariant value;
        } stored[] = {{"sqdh", 3},
                      {"Ycbm", u"财务处"_s},
                      {"Ccsj || ''", u"2024-06-12 08:30:00"_s},
                      {"Ycrxm", u"赵六"_s},
                      {"Sxry", u"2"_s},
                      {"Jsrxm", u"王五"_s},
                      {"Toaddr", u"市政府"_s},
                      {"Ccyy", u"开会"_s},
                      {"Cclc", 500.0},
                      {"Yjhcsj || ''", u"2024-06-13 18:00:00"_s},
                      {"Ccbz", u"带发票"_s},
                      {"Czy", u"op1"_s},
                      {"sscd", u"一车队"_s},
                      {"drq || ''", u"2024-03-05 00:00:00"_s},
                      {"rsqdh", u"SQ24030500700001"_s},
                      {"yclx", u"职员"_s},
                      {"wldw", u"华联"_s},
                      {"sl", 1.0}};
        for (const auto& s : stored)
            QCOMPARE(DispatchValue(env, QLatin1String(s.column), first).toString(), s.value.toString());
        QVERIFY(DispatchValue(env, u"Hcsj"_s, first).isNull());
        QCOMPARE(VehicleState(env, u"京A1"_s), u"出车"_s);
        QCOMPARE(RequestState(env, 3), u"已出车"_s);

        // The second: no request, an empty odometer stored as 0, the next serial.
        const int second = env.scalar(u"select iid from cl_ccdjb where cphm='京B2'"_s).toInt();
        QVERIFY(DispatchValue(env, u"sqdh"_s, second).isNull());
        QCOMPARE(DispatchValue(env, u"Cclc"_s, second).toDouble(), 0.0);
        QCOMPARE(DispatchValue(env, u"rsqdh"_s, second).toString(), u"SQ24030500700002"_s);
        QCOMPARE(DispatchValue(env, u"wldw"_s, second).toString(), u"华联"_s);
        QCOMPARE(VehicleState(env, u"京B2"_s), u"出车"_s);
        // The global takes the unit of the dispatch saved last, 二车队, not that of the first, 一车队.
        QCOMPARE(CurrentFleet, u"二车队"_s);
        // The list shows the dispatches of the last 360 days.
        QCOMPARE(dbhouse->qcjcx->RecordCount(), 2);
        QCOMPARE(Formcjcx->panelText(1), u"2"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    void refusals_data() {
        // A row names the field to overwrite, the text to put in it, the expected message and the
        // field that gets the focus. The unit and the plate both lead to Edit1; an empty focus
        // means none is checked.
        RefusalColumns();
        QTest::newRow("no unit") << "Edit20"
                                 << "" << u"单位名称不能为空！"_s << "Edit1";
        QTest::newRow("no plate") << "Edit1"
                                  << "" << u"车牌号不能为空！"_s << "Edit1";
        QTest::newRow("no driver") << "Edit7"
                                   << "" << u"驾驶员不能为空！"_s << "Edit7";
        QTest::newRow("no date") << "Edit4"
                                 << "" << u"出车时间不能为空！"_s << "Edit4";
        QTest::newRow("bad date") << "Edit4"
                                  << "2024-3-x" << u"出车时间格式不对！"_s << "Edit4";
        QTest::newRow("bad return") << "Edit11"
                                    << "明天" << u"预计回车时间格式不对！"_s << "Edit11";
        QTest::newRow("bad mileage") << "Edit10"
                                     << "1.2.3" << u"出车里程格式不对！"_s << "Edit10";
        QTest::newRow("bad number") << "Edit2"
                                    << "3a" << u"申请单号格式不对！"_s << "Edit2";
        QTest::newRow("request filed") << "Edit2"
                                       << "5" << u"出车申请单号有问题，不能出车！"_s << "";
        QTest::newRow("request out") << "Edit2"
                                     << "6" << u"出车申请单号有问题，不能出车！"_s << "";
        QTest::newRow("no request") << "Edit2"
                                    << "99" << u"出车申请单号有问题，不能出车！"_s << "";
        QTest::newRow("vehicle out") << "Edit1"
                                     << "京C3" << u"此车目前状态,不能出车！"_s << "";
        QTest::newRow("vehicle unknown") << "Edit1"
                                         << "京Z0" << u"此车目前状态,不能出车！"_s << "";
    }
    void refusals() {
        FETCH_REFUSAL();
        TestEnv env;
        Arrange(env);
        env.exec(u"update cl_cldab set dqzt='维修' where cphm='京A1'"_s);
        TFormccdj w;
        w.show();
        w.activateWindow();
        // Valid values go in first and one field is then spoilt, so the message can come from that
        // field alone.
        Minimal(&w);
        Set(&w, field.toLatin1().constData(), value);
        w.SaveButton->click();
        QCOMPARE(env.prompts.last(), message);
        // focusWidget() reports the child last given the focus in this window, even while the
        // window is inactive.
        if (!focus.isEmpty())
            QCOMPARE(w.focusWidget(), static_cast<QWidget*>(E(&w, focus.toLatin1().constData())));
        // A refusal has to leave the tables as they were: no dispatch row, no vehicle sent out,
        // both requests in their old state.
        QCOMPARE(env.count(u"cl_ccdjb"_s), 0);
        QCOMPARE(VehicleState(env, u"京B2"_s), u"可用"_s);
        QCOMPARE(RequestState(env, 5), u"申请单"_s);
        QCOMPARE(RequestState(env, 6), u"已出车"_s);
        QVERIFY2(!Text(&w, "Edit7").isEmpty() || field == u"Edit7"_s, "typed fields are kept");
        QCOMPARE(env.unexpected(), QString());
    }

    // A closed but approved request is accepted; "0" is stored and changes no
    // request; a vehicle in repair cannot leave.
    void requestNumbersAccepted() {
        TestEnv env;
        Arrange(env);
        // A row for request 0 lets the test notice a save that treats 0 as a real request: its
        // state would become 已出车.
        env.exec(u"insert into cl_ycsqb(sqdh,Dqzt) values(0,'已审批')"_s);
        TFormccdj w;
        w.show();
        Minimal(&w);
        Set(&w, "Edit2", u"4"_s);
        env.prompts.answer(Prompt::mrNo);
        w.SaveButton->click();
        QCOMPARE(RequestState(env, 4), u"已出车"_s);

        // 京B2 went out with the first save, so the second one needs another vehicle.
        Minimal(&w, u"京A1"_s, u"一车队"_s);
        Set(&w, "Edit2", u"0"_s);
        env.prompts.answer(Prompt::mrNo);
        w.SaveButton->click();
        QCOMPARE(env.count(u"cl_ccdjb"_s, u"sqdh=0"_s), 1);
        QCOMPARE(RequestState(env, 0), u"已审批"_s);
        QCOMPARE(RequestState(env, 3), u"已审批"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    // The odometer offered: the last return's on leaving the plate, the last
    // refuelling's on entering an empty odometer field.
    void mileagePrefill() {
        TestEnv env;
        Arrange(env);
        TFormccdj w;
        w.show();
        Set(&w, "Edit10", u"77"_s);
        Set(&w, "Edit1", u"京A1"_s);
        Leave(E(&w, "Edit1"));
        QCOMPARE(Text(&w, "Edit10"), u"500"_s);
        Set(&w, "Edit1", u"京Z0"_s);
        Leave(E(&w, "Edit1"));
        QCOMPARE(Text(&w, "Edit10"), QString());
        // Setting the text sends no leave event here, so Edit10 is still empty when it is entered.
        // The refuelling value, 80, is offered to an empty field.
        Set(&w, "Edit1", u"京B2"_s);
        Enter(E(&w, "Edit10"));
        QCOMPARE(Text(&w, "Edit10"), u"80"_s);
        // The plate's ">>>" offers the available vehicles and fills the odometer.
        Modal::intercept(u"TFormdcclxx"_s, [](QDialog* c) {
            QCOMPARE(dbhouse->qty->RecordCount(), 2);
            QVERIFY(dbhouse->qty->Locate(u"cphm"_s, u"京A1"_s));
            Button(c, "BitBtn1")->click();
        });
        Button(&w, "Edit1Button")->click();
        QCOMPARE(Text(&w, "Edit1"), u"京A1"_s);
        QCOMPARE(Text(&w, "Edit10"), u"500"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    void enterOrderAndOdometerKeys() {
        TestEnv env;
        Arrange(env);
        TFormccdj w;
        CheckEnterOrder(&w, {u"Edit1"_s, u"Edit2"_s, u"Edit3"_s, u"Edit4"_s, u"ComboBox1"_s, u"Edit5"_s, u"Edit6"_s,
                             u"Edit7"_s, u"Edit8"_s, u"Edit9"_s, u"Edit10"_s, u"Edit11"_s, u"Edit12"_s});
        // The keys go in one by one because the letter is dropped at the keystroke: 12a.5 leaves
        // 12.5.
        QTest::keyClicks(E(&w, "Edit10"), u"12a.5"_s);
        QCOMPARE(Text(&w, "Edit10"), u"12.5"_s);
        QCOMPARE(env.count(u"cl_ccdjb"_s), 0);
    }

    // The user's pick list follows the user kind.
    void userPickByKind() {
        TestEnv env;
        Arrange(env);
        env.exec(u"insert into cl_gbxxb(xm) values('钱七')"_s);
        TFormccdj w;
        w.show();
        Button(&w, "Edit5Button")->click();
        QCOMPARE(env.prompts.last(), u"用车人不能为空！"_s);
        w.ComboBox1->setCurrentText(u"贵宾"_s);
        Modal::intercept(u"TFormdcgbxx"_s, [](QDialog* c) { Button(c, "BitBtn1")->click(); });
        Button(&w, "Edit5Button")->click();
        QCOMPARE(Text(&w, "Edit5"), u"钱七"_s);
        // No intercept is set for this kind: the click is expected to open no dialog.
        w.ComboBox1->setCurrentText(u"司机"_s);
        Button(&w, "Edit5Button")->click();
        QCOMPARE(env.unexpected(), QString());
    }

    // The sheet is printed from the fields as they stand, through the one-row buffer.
    void printFillsTheBuffer() {
        TestEnv env;
        Arrange(env);
        OrganisationName = u"市机关事务局"_s;
        TFormccdj w;
        w.show();
        w.PrintButton->click();
        QCOMPARE(env.prompts.last(), u"车牌号不能为空！"_s);
        Set(&w, "Edit1", u"京A1"_s);
        // The date is filled by default, so it has to be emptied to reach its own check. Both
        // refusals come before the buffer is written, which the count of 0 confirms.
        Set(&w, "Edit4", QString());
        w.PrintButton->click();
        QCOMPARE(env.prompts.last(), u"出车时间不能为空！"_s);
        QCOMPARE(env.count(u"x_ccdyb"_s), 0);

        Set(&w, "Edit2", u"3"_s);
        Set(&w, "Edit3", u"财务处"_s);
        Set(&w, "Edit4", u"2024-03-05"_s);
        w.dtp1->setTime(QTime(7, 5, 0));
        Set(&w, "Edit11", u"2024-03-06"_s);
        w.dtp2->setTime(QTime(18, 0, 0));
        w.ComboBox1->setCurrentText(u"职员"_s);
        Set(&w, "Edit5", u"赵六"_s);
        Set(&w, "Edit6", u"2"_s);
        Set(&w, "Edit7", u"王五"_s);
        Set(&w, "Edit8", u"市政府"_s);
        Set(&w, "Edit13", u"华联"_s);
        Set(&w, "Edit9", u"开会"_s);
        Set(&w, "Edit10", u"500"_s);
        Set(&w, "Edit12", u"带发票"_s);
        // Without a template the sheet has no layout: an empty preview.
        QStringList printed;
        Modal::intercept(u"TReportPreview"_s,
                         [](QDialog* d) { QVERIFY(static_cast<TReportPreview*>(d)->document().allTexts().isEmpty()); });
        w.PrintButton->click();
        WriteSheetTemplate(env);
        Modal::intercept(u"TReportPreview"_s,
                         [&printed](QDialog* d) { printed = static_cast<TReportPreview*>(d)->document().allTexts(); });
        w.PrintButton->click();
        // The texts come in template order. ycr joins the user kind and the user, 职员:赵六; toaddr
        // carries Edit13, 华联, and not Edit8, 市政府; the hour is printed without a leading zero,
        // 7:05:00, whereas cl_ccdjb stores 08:30:00 with one.
        QCOMPARE(printed, (QStringList{u"市机关事务局"_s, u"京A1"_s, u"2024-03-05 7:05:00"_s, u"职员:赵六"_s, u"3"_s,
                                       u"华联"_s}));
        // Two prints have run, yet one row is there: a print replaces the row of the one before.
        QCOMPARE(env.count(u"x_ccdyb"_s), 1);
        // sxry and czy hold other things here than in cl_ccdjb: sxry has the user 赵六 here and
        // Edit6's 2 there, and czy has the operator's name here and the login op1 there.
        const struct {
            const char* column;
            const char* value;
        } row[] = {{"cphm", "京A1"},
                   {"ccsj", "2024-03-05 7:05:00"},
                   {"hcsj", "2024-03-06 18:00:00"},
                   {"cclc", "500"},
                   {"ycbm", "财务处"},
                   {"ycr", "职员:赵六"},
                   {"sxry", "赵六"},
                   {"jsy", "王五"},
                   {"ccyy", "开会"},
                   {"toaddr", "华联"},
                   {"ccbz", "带发票"},
                   {"qtsm", ""},
                   {"drq || ''", "2024-03-05 00:00:00"},
                   {"czy", "调度员"},
                   {"djh", "3"},
                   {"gsmc", "市机关事务局"}};
        for (const auto& r : row)
            QCOMPARE(env.scalar(u"select "_s + QLatin1String(r.column) + u" from x_ccdyb"_s).toString(),
                     QString::fromUtf8(r.value));
        // Printing saved nothing.
        QCOMPARE(env.count(u"cl_ccdjb"_s), 0);

        // 报表设计 opens the designer on the template file; its preview prints the
        // row that the print put into the buffer.
        QStringList designed;
        // Intercepts nest here as well: the designer is handled first, and the one for its preview
        // is set before preview() opens it.
        Modal::intercept(u"TReportDesigner"_s, [&designed](QDialog* d) {
            auto* designer = static_cast<TReportDesigner*>(d);
            QCOMPARE(designer->path(), SheetTemplateFile());
            QCOMPARE(designer->columns(), (QStringList{u"cphm"_s, u"ccsj"_s, u"hcsj"_s, u"cclc"_s, u"ycbm"_s, u"ycr"_s,
                                                       u"sxry"_s, u"jsy"_s, u"ccyy"_s, u"toaddr"_s, u"ccbz"_s,
                                                       u"qtsm"_s, u"drq"_s, u"czy"_s, u"djh"_s, u"gsmc"_s}));
            Modal::intercept(u"TReportPreview"_s, [&designed](QDialog* p) {
                designed = static_cast<TReportPreview*>(p)->document().allTexts();
            });
            designer->preview();
        });
        w.DesignButton->click();
        QCOMPARE(designed, printed);
        QCOMPARE(env.count(u"x_ccdyb"_s), 1);
        QCOMPARE(env.unexpected(), QString());
    }

    // The shipped sheet reads every column of the buffer it names.
    void shippedSheet() {
        TestEnv env;
        Arrange(env);
        OrganisationName = u"市机关事务局"_s;
        QDir(env.dir()).mkpath(u"report"_s);
        // QFile::copy creates no directories, so the report folder has to exist first; it also
        // fails if the target is already there.
        QVERIFY(QFile::copy(QStringLiteral(MARVOLT_TEST_DATA "/../../assets/report/st.rmf"), SheetTemplateFile()));
        TFormccdj w;
        w.show();
        Minimal(&w, u"京A1"_s, u"一车队"_s);
        Set(&w, "Edit2", u"3"_s);
        Set(&w, "Edit13", u"华联"_s);
        QStringList printed;
        Modal::intercept(u"TReportPreview"_s,
                         [&printed](QDialog* d) { printed = static_cast<TReportPreview*>(d)->document().allTexts(); });
        w.PrintButton->click();
        // The sheet may carry further texts, so the listed ones are looked up one by one. The last
        // is the default departure, the pinned clock with an hour of one digit.
        for (const QString& t : {u"市机关事务局"_s, u"申请单号：3"_s, u"京A1"_s, u"王五"_s, u"华联"_s,
                                 u"制单人：调度员"_s, u"2024-03-05 9:10:11"_s})
            QVERIFY2(printed.contains(t), qPrintable(t));
        QCOMPARE(env.unexpected(), QString());
    }

    // Yes after a save prints the saved fields, with the request number as the document number.
    void printAfterSave() {
        TestEnv env;
        Arrange(env);
        WriteSheetTemplate(env);
        TFormccdj w;
        w.show();
        Minimal(&w, u"京A1"_s, u"一车队"_s);
        Set(&w, "Edit2", u"3"_s);
        QStringList printed;
        Modal::intercept(u"TReportPreview"_s, [&printed](QDialog* d) {
            printed = static_cast<TReportPreview*>(d)->document().texts(u"djh"_s);
        });
        // Yes starts the print inside the save, so the template and the intercept are in place
        // before the click.
        env.prompts.answer(Prompt::mrYes);
        w.SaveButton->click();
        QCOMPARE(printed, QStringList{u"3"_s});
        QCOMPARE(env.scalar(u"select cphm from x_ccdyb"_s).toString(), u"京A1"_s);
        QCOMPARE(env.count(u"cl_ccdjb"_s), 1);
        QCOMPARE(env.unexpected(), QString());
    }

    // A sheet template that does not parse fails the print only: the dispatch
    // is stored and reported saved, the window is ready for the next one, and
    // the next dispatch saves.
    void printFailureKeepsTheSave() {
        TestEnv env;
        Arrange(env);
        QDir(env.dir()).mkpath(u"report"_s);
        QFile f(env.dir() + u"report/st.rmf"_s);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("marvolt-report 1\nband detail height=oops\n  field name=cphm x=0 y=0 w=50 h=6 field=cphm\n");
        // f stays in scope through the save, so it is closed here to get the text onto the disk
        // before the print reads it.
        f.close();
        TFormccdj w;
        w.show();
        Minimal(&w, u"京A1"_s, u"一车队"_s);
        env.prompts.answer(Prompt::mrYes);
        w.SaveButton->click();
        QCOMPARE(env.count(u"cl_ccdjb"_s, u"cphm='京A1'"_s), 1);
        QCOMPARE(VehicleState(env, u"京A1"_s), u"出车"_s);
        // The order of the two matters: the dispatch is reported saved first, and the failed print
        // follows as an error of its own.
        const QList<Prompt::Shown> shown = env.prompts.shown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].text, u"出车登记保存成功，您是否要打印出车单据？"_s);
        QCOMPARE(shown[1].kind, Prompt::Kind::Error);
        QVERIFY2(shown[1].text.startsWith(u"打印失败："_s), qPrintable(shown[1].text));
        QVERIFY2(shown[1].text.contains(u"st.rmf"_s), qPrintable(shown[1].text));
        // Prepared for the next dispatch: no field of the saved one is left.
        for (const char* n : {"Edit20", "Edit1", "Edit2", "Edit7"})
            QVERIFY2(Text(&w, n).isEmpty(), n);
        QCOMPARE(Text(&w, "Edit4"), u"2024-03-05"_s);
        // Clears the two prompts of the first save, so the comparison below sees those of the
        // second alone.
        env.prompts.clear();
        Minimal(&w);
        env.prompts.answer(Prompt::mrNo);
        w.SaveButton->click();
        QCOMPARE(env.prompts.texts(), QStringList{u"出车登记保存成功，您是否要打印出车单据？"_s});
        QCOMPARE(env.count(u"cl_ccdjb"_s), 2);
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(DispatchRegistrationTest)
#include "dispatch_registration_test.moc"
