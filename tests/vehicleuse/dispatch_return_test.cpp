#include "dispatch_fixtures.h"

#include "core/kit/listwindow.h"
#include "core/ledger.h"
#include "vehicleuse/cjcx.h"
#include "vehicleuse/hcdj.h"
#include "vehicleuse/hcdjxg.h"

#include <QTimeEdit>

using namespace Qt::StringLiterals;
using namespace DispatchFixture;

namespace {
const QString Plate = u"京A1"_s;
const QString No = u"SQ24030100100001"_s;

// A vehicle out on one dispatch (departure 2024-03-01 8:00, odometer 1000,
// driver 王五, unit 一车队); a refuelling line with the same riid beside it.
int VehicleOut(TestEnv& env) {
    env.loginAs(u"op1"_s);
    AddVehicle(env, Plate, u"一车队"_s, u"出车"_s, 900, 950);
    const int iid = AddDispatch(env, Plate, No);
    AddLine(env, iid, u"加油费"_s, 0);
    return iid;
}

// The status board's 回车登记, with `fill` playing the operator.
void Return(std::function<void(TFormhcdj*)> fill) {
    Modal::intercept(u"TFormhcdj"_s, [fill](QDialog* d) { fill(static_cast<TFormhcdj*>(d)); });
    QVERIFY(RegisterReturn(nullptr, Plate));
}

TFormcjcx* OpenList() {
    ShowSingle(Formcjcx);
    return Formcjcx;
}
} // namespace

class ReturnTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The window opens on the dispatch: trip, subsidy and days follow the
    // fields; the save completes the row, frees the vehicle and posts one line
    // per amount that is not 0.
    void newReturnComputesAndPosts() {
        TestEnv env;
        Clock::pin(QDateTime(QDate(2024, 3, 3), QTime(20, 0, 0)));
        const int iid = VehicleOut(env);
        Return([](TFormhcdj* w) {
            QCOMPARE(Text(w, "Edit1"), Plate);
            QCOMPARE(Text(w, "Edit20"), u"一车队"_s);
            QCOMPARE(Text(w, "Edit2"), u"2024-03-03"_s);
            QCOMPARE(w->dtp1->time(), QTime(20, 0, 0));
            QCOMPARE(Text(w, "Edit3"), u"1000"_s);
            QCOMPARE(Text(w, "Edit4"), QString());
            QCOMPARE(Text(w, "Edit18"), u"2024-03-01 8:00:00"_s);
            QCOMPARE(Text(w, "Edit5"), u"2.5"_s); // 60 hours
            Set(w, "Edit3", u"1250.5"_s);
            QCOMPARE(Text(w, "Edit4"), u"250.5"_s);
            Set(w, "Edit7", u"0.3"_s);
            QCOMPARE(Text(w, "Edit8"), u"75.15"_s);
            Set(w, "Edit8", u"80"_s); // typed over: holds
            Set(w, "Edit11", u"30"_s);
            Set(w, "Edit6", u"500"_s);
            Set(w, "Edit16", u"车库"_s);
            w->SaveButton->click();
        });
        QCOMPARE(env.prompts.last(), u"保存成功！"_s);
        QCOMPARE(DispatchValue(env, u"Hcsj || ''"_s, iid).toString(), u"2024-03-03 20:00:00"_s);
        const struct {
            const char* column;
            double value;
        } stored[] = {{"Hclc", 1250.5}, {"Bcxc", 250.5}, {"Ccts", 2.5}, {"Btbz", 0.3}, {"Glbt", 80},
                      {"Glf", 30},      {"Yfsr", 500},   {"Clbt", 0},   {"Qtfy", 0}};
        for (const auto& s : stored)
            QCOMPARE(DispatchValue(env, QLatin1String(s.column), iid).toDouble(), s.value);
        QCOMPARE(DispatchValue(env, u"Tcwz"_s, iid).toString(), u"车库"_s);
        QCOMPARE(VehicleState(env, Plate), u"可用"_s);
        QCOMPARE(VehicleValue(env, u"sclcr"_s, Plate).toDouble(), 1250.5);
        QCOMPARE(CurrentFleet, u"一车队"_s);

        QCOMPARE(env.count(u"cl_xhmxb"_s), 4);
        QCOMPARE(LineAmount(env, iid, u"公里补贴"_s), 80.0);
        QCOMPARE(LineAmount(env, iid, u"过路费"_s), 30.0);
        QCOMPARE(LineAmount(env, iid, u"运费收入"_s), 500.0);
        QCOMPARE(Lines(env, iid, u"加油费"_s), 1);
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"fylb='运费收入' and srbz='是'"_s), 1);
        QCOMPARE(env.count(u"cl_xhmxb"_s,
                           u"fylb='过路费' and srbz='否' and rsqdh is null and jsrxm='王五' and "
                           "czy='op1' and sscd='一车队' and cphm='京A1' and fsrq='2024-03-03 00:00:00'"_s),
                 1);
        QCOMPARE(env.unexpected(), QString());
    }

    // Untouched: the return odometer is the departure one, nothing posted; a
    // return odometer of 0 keeps the vehicle's last one.
    void untouchedReturnAndZeroOdometer() {
        TestEnv env;
        const int iid = VehicleOut(env);
        Return([](TFormhcdj* w) { w->SaveButton->click(); });
        QCOMPARE(DispatchValue(env, u"Hclc"_s, iid).toDouble(), 1000.0);
        QCOMPARE(DispatchValue(env, u"Bcxc"_s, iid).toDouble(), 0.0);
        QCOMPARE(env.count(u"cl_xhmxb"_s), 1); // the refuelling line only
        QCOMPARE(VehicleState(env, Plate), u"可用"_s);
        QCOMPARE(VehicleValue(env, u"sclcr"_s, Plate).toDouble(), 1000.0);

        // Out again on the same dispatch, to return it once more.
        env.exec(u"update cl_ccdjb set hcsj=null"_s);
        env.exec(u"update cl_cldab set dqzt='出车'"_s);
        Return([](TFormhcdj* w) {
            Set(w, "Edit3", u""_s);
            w->SaveButton->click();
        });
        QCOMPARE(DispatchValue(env, u"Hclc"_s, iid).toDouble(), 0.0);
        QCOMPARE(VehicleValue(env, u"sclcr"_s, Plate).toDouble(), 1000.0);
        QCOMPARE(env.unexpected(), QString());
    }

    // Days out follow the time picker (with the date text as it stands), not the date text alone.
    void daysFollowThePicker() {
        TestEnv env;
        Clock::pin(QDateTime(QDate(2024, 3, 1), QTime(9, 0, 0)));
        VehicleOut(env);
        Return([](TFormhcdj* w) {
            QCOMPARE(Text(w, "Edit5"), u"0"_s); // one hour: 0.04 days
            Set(w, "Edit2", u"2024-03-02"_s);
            QCOMPARE(Text(w, "Edit5"), u"0"_s);
            w->dtp1->setTime(QTime(14, 0, 0));
            QCOMPARE(Text(w, "Edit5"), u"1.2"_s); // 30 hours = 1.25 days: a tie goes to even
            w->dtp1->setTime(QTime(15, 12, 0));
            QCOMPARE(Text(w, "Edit5"), u"1.3"_s); // 31.2 hours
            w->CloseButton->click();
        });
        QCOMPARE(VehicleState(env, Plate), u"出车"_s);
    }

    void enterOrderAndNumericKeys() {
        TestEnv env;
        VehicleOut(env);
        Return([](TFormhcdj* w) {
            CheckEnterOrder(w, {u"Edit1"_s, u"Edit2"_s, u"dtp1"_s, u"Edit3"_s, u"Edit4"_s, u"Edit5"_s, u"Edit6"_s,
                                u"Edit7"_s, u"Edit8"_s, u"Edit9"_s, u"Edit10"_s, u"Edit11"_s, u"Edit12"_s, u"Edit13"_s,
                                u"Edit14"_s, u"Edit15"_s, u"Edit16"_s, u"Edit17"_s});
            Set(w, "Edit12", QString());
            QTest::keyClicks(E(w, "Edit12"), u"1x5"_s);
            QCOMPARE(Text(w, "Edit12"), u"15"_s);
            w->CloseButton->click();
        });
        QCOMPARE(VehicleState(env, Plate), u"出车"_s);
    }

    // Refused saves write nothing and leave the vehicle out.
    void refusals_data() {
        RefusalColumns();
        QTest::newRow("no unit") << "Edit20"
                                 << "" << u"单位名称不能为空！"_s << "Edit1";
        QTest::newRow("no plate") << "Edit1"
                                  << "" << u"车牌号码不能为空！"_s << "Edit1";
        QTest::newRow("no date") << "Edit2"
                                 << "" << u"回车时间不能为空！"_s << "Edit2";
        QTest::newRow("bad date") << "Edit2"
                                  << "2024-02-30" << u"回车时间格式不对！"_s << "Edit2";
        QTest::newRow("bad amount") << "Edit11"
                                    << "3-" << u"过路费格式不对！"_s << "Edit11";
    }
    void refusals() {
        FETCH_REFUSAL();
        TestEnv env;
        const int iid = VehicleOut(env);
        Return([&](TFormhcdj* w) {
            Set(w, "Edit6", u"99"_s);
            Set(w, field.toLatin1().constData(), value);
            w->activateWindow();
            w->SaveButton->click();
            QCOMPARE(env.prompts.last(), message);
            QCOMPARE(w->focusWidget(), static_cast<QWidget*>(E(w, focus.toLatin1().constData())));
            QVERIFY(w->isVisible());
        });
        QVERIFY(DispatchValue(env, u"Hcsj"_s, iid).isNull());
        QCOMPARE(VehicleState(env, Plate), u"出车"_s);
        QCOMPARE(env.count(u"cl_xhmxb"_s), 1);
    }

    // The change window from the list: amounts follow the fields, lines of 0
    // go (the freight income too), other sources' lines stay; the vehicle's
    // state is left alone.
    void changedReturnKeepsLinesInStep() {
        TestEnv env;
        const int iid = VehicleOut(env);
        Return([](TFormhcdj* w) {
            Set(w, "Edit3", u"1100"_s);
            Set(w, "Edit11", u"30"_s);
            Set(w, "Edit6", u"500"_s);
            w->SaveButton->click();
        });
        // Since back, the vehicle went in for repair.
        env.exec(u"insert into cl_wbjlb(djh,Cphm) values('WB1','京A1')"_s);
        env.exec(u"update cl_cldab set dqzt='维修', sscd='二车队'"_s);
        TFormcjcx* list = OpenList();
        CurrentRowIid = iid;
        Modal::intercept(u"TFormhcdjxg"_s, [](QDialog* d) {
            auto* w = static_cast<TFormhcdjxg*>(d);
            QCOMPARE(Text(w, "Edit3"), u"1100"_s);
            QCOMPARE(Text(w, "Edit4"), u"100"_s);
            QCOMPARE(Text(w, "Edit11"), u"30"_s);
            QCOMPARE(Text(w, "Edit6"), u"500"_s);
            Set(w, "Edit3", u"1200"_s); // the trip follows from the departure reading
            QCOMPARE(Text(w, "Edit4"), u"200"_s);
            Set(w, "Edit11", u"0"_s);
            Set(w, "Edit12", u"15"_s);
            Set(w, "Edit6", u"0"_s);
            w->SaveButton->click();
        });
        list->ReturnButton->click();
        QCOMPARE(env.prompts.last(), u"修改成功！"_s);
        QCOMPARE(Lines(env, iid, u"过路费"_s), 0);
        QCOMPARE(Lines(env, iid, u"运费收入"_s), 0);
        QCOMPARE(LineAmount(env, iid, u"洗车费"_s), 15.0);
        QCOMPARE(Lines(env, iid, u"加油费"_s), 1);
        QCOMPARE(env.count(u"cl_xhmxb"_s), 2);
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"fylb='洗车费' and cphm='京A1' and fsrq='2024-03-01 00:00:00' and "
                                          "jsrxm='王五' and sscd='二车队'"_s),
                 1);
        QCOMPARE(DispatchValue(env, u"Hclc"_s, iid).toDouble(), 1200.0);
        QCOMPARE(DispatchValue(env, u"Yfsr"_s, iid).toDouble(), 0.0);
        QCOMPARE(VehicleState(env, Plate), u"维修"_s);
        QCOMPARE(VehicleValue(env, u"sclcr"_s, Plate).toDouble(), 1200.0);
        QCOMPARE(dbhouse->qcjcx->FieldByName(u"iid"_s).AsInteger(), iid);
        QCOMPARE(dbhouse->qcjcx->FieldByName(u"Hclc"_s).AsFloat(), 1200.0);
        QCOMPARE(env.unexpected(), QString());
    }

    // A corrected return moves the vehicle's last return reading, unless a
    // later dispatch of the vehicle has come back with a reading of its own: a
    // later dispatch still out has none yet, and an older return never moves
    // the reading back.
    void correctedReturnAndTheLastReading_data() {
        QTest::addColumn<bool>("laterBack");
        QTest::addColumn<double>("reading");
        QTest::newRow("later dispatch still out") << false << 1150.0;
        QTest::newRow("later dispatch back") << true << 1500.0;
    }
    void correctedReturnAndTheLastReading() {
        QFETCH(bool, laterBack);
        QFETCH(double, reading);
        TestEnv env;
        env.loginAs(u"op1"_s);
        AddVehicle(env, Plate, u"一车队"_s, laterBack ? u"可用"_s : u"出车"_s, laterBack ? 1500 : 1100);
        const int first = AddDispatch(env, Plate, No);
        env.exec(u"update cl_ccdjb set hcsj='2024-03-01 18:00:00', hclc=1100, bcxc=100 where iid= :i"_s,
                 P({{u"i"_s, first}}));
        const int later = AddDispatch(env, Plate, u"SQ24030200100001"_s, 1100, u"2024-03-02 08:00:00"_s, {},
                                      u"2024-03-02 00:00:00"_s);
        if (laterBack)
            env.exec(u"update cl_ccdjb set hcsj='2024-03-02 18:00:00', hclc=1500, bcxc=400 where iid= :i"_s,
                     P({{u"i"_s, later}}));
        TFormcjcx* list = OpenList();
        QVERIFY(dbhouse->qcjcx->Locate(u"iid"_s, first));
        Modal::intercept(u"TFormhcdjxg"_s, [](QDialog* d) {
            auto* w = static_cast<TFormhcdjxg*>(d);
            QCOMPARE(Text(w, "Edit3"), u"1100"_s);
            Set(w, "Edit3", u"1150"_s);
            w->SaveButton->click();
        });
        list->ReturnButton->click();
        QCOMPARE(env.prompts.last(), u"修改成功！"_s);
        QCOMPARE(DispatchValue(env, u"Hclc"_s, first).toDouble(), 1150.0);
        QCOMPARE(VehicleValue(env, u"sclcr"_s, Plate).toDouble(), reading);
        QCOMPARE(VehicleState(env, Plate), laterBack ? u"可用"_s : u"出车"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    // A dispatch without return: the return time must be typed; the save
    // writes the return and its lines and, the dispatch being back, gives the
    // vehicle back.
    void changingADispatchWithoutReturn() {
        TestEnv env;
        const int iid = VehicleOut(env);
        TFormcjcx* list = OpenList();
        Modal::intercept(u"TFormhcdjxg"_s, [&env](QDialog* d) {
            auto* w = static_cast<TFormhcdjxg*>(d);
            QCOMPARE(Text(w, "Edit2"), QString());
            Set(w, "Edit9", u"40"_s);
            w->SaveButton->click();
            QCOMPARE(env.prompts.last(), u"回车时间不能为空！"_s);
            Set(w, "Edit2", u"2024-03-02"_s);
            w->dtp1->setTime(QTime(7, 30, 0));
            w->SaveButton->click();
        });
        list->ReturnButton->click();
        QCOMPARE(DispatchValue(env, u"Hcsj || ''"_s, iid).toString(), u"2024-03-02 07:30:00"_s);
        QCOMPARE(LineAmount(env, iid, u"差旅补贴"_s), 40.0);
        QCOMPARE(VehicleState(env, Plate), u"可用"_s);
    }

    // Deleting a return empties the row, removes the nine lines of the return
    // (not the refuelling line) and sends the vehicle out again.
    void deletedReturn() {
        TestEnv env;
        const int iid = VehicleOut(env);
        Return([](TFormhcdj* w) {
            Set(w, "Edit3", u"1300"_s);
            Set(w, "Edit9", u"20"_s);
            Set(w, "Edit6", u"500"_s);
            w->SaveButton->click();
        });
        AddLine(env, iid + 1, u"过路费"_s, 5); // another dispatch's line
        TFormcjcx* list = OpenList();
        QVERIFY(dbhouse->qcjcx->Locate(u"iid"_s, iid));

        Modal::intercept(u"TFormhcdjxg"_s, [&env](QDialog* d) {
            env.prompts.answer(Prompt::mrNo);
            static_cast<TFormhcdjxg*>(d)->DeleteButton->click();
            QCOMPARE(env.prompts.last(), u"您确定要删除本次回车单吗？"_s);
            d->reject();
        });
        list->ReturnButton->click();
        QCOMPARE(env.count(u"cl_xhmxb"_s), 4);

        Modal::intercept(u"TFormhcdjxg"_s, [&env](QDialog* d) {
            env.prompts.answer(Prompt::mrYes);
            static_cast<TFormhcdjxg*>(d)->DeleteButton->click();
        });
        list->ReturnButton->click();
        QCOMPARE(env.prompts.last(), u"删除回车登记成功！"_s);
        QVERIFY(DispatchValue(env, u"Hcsj"_s, iid).isNull());
        QCOMPARE(DispatchValue(env, u"Hclc"_s, iid).toDouble(), 0.0);
        QCOMPARE(DispatchValue(env, u"Clbt"_s, iid).toDouble(), 0.0);
        QCOMPARE(DispatchValue(env, u"Tcwz"_s, iid).toString(), QString());
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"riid= :r"_s, P({{u"r"_s, iid}})), 1);
        QCOMPARE(Lines(env, iid, u"加油费"_s), 1);
        QCOMPARE(Lines(env, iid + 1, u"过路费"_s), 1);
        QCOMPARE(VehicleState(env, Plate), u"出车"_s);
        QCOMPARE(VehicleValue(env, u"sclcr"_s, Plate).toDouble(), 1300.0);

        // The board registers the return of the same dispatch anew.
        Return([](TFormhcdj* w) {
            Set(w, "Edit10", u"12"_s);
            w->SaveButton->click();
        });
        QCOMPARE(LineAmount(env, iid, u"加班补贴"_s), 12.0);
        QCOMPARE(VehicleState(env, Plate), u"可用"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    // The hidden delete of the new return empties the row and the cost lines,
    // keeps the freight income line and the vehicle's state.
    void hiddenDeleteOfTheNewReturn() {
        TestEnv env;
        const int iid = VehicleOut(env);
        Return([](TFormhcdj* w) {
            Set(w, "Edit9", u"20"_s);
            Set(w, "Edit6", u"500"_s);
            w->SaveButton->click();
        });
        env.exec(u"update cl_cldab set dqzt='出车'"_s);
        Return([&env](TFormhcdj* w) {
            QVERIFY(!w->DeleteButton->isVisible());
            env.prompts.answer(Prompt::mrYes);
            w->DeleteButton->click();
        });
        QCOMPARE(env.prompts.last(), u"删除成功！"_s);
        QVERIFY(DispatchValue(env, u"Hcsj"_s, iid).isNull());
        QCOMPARE(Lines(env, iid, u"差旅补贴"_s), 0);
        QCOMPARE(Lines(env, iid, u"运费收入"_s), 1);
        QCOMPARE(VehicleState(env, Plate), u"出车"_s);
    }
};

MARVOLT_TEST(ReturnTest)
#include "dispatch_return_test.moc"
