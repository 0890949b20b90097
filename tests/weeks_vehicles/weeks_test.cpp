// Weeks of an office's work across the windows that share vehicles, ledger
// lines, due rows and card balances, in orders no single window's test takes.
// After each step the test reads back what a clerk relies on: the vehicle's
// state in the vehicle file and in the comprehensive status query, the lines
// each record owns, and the totals of the cost windows against the ledger.
#include "weeks_fixtures.h"

#include "core/leave.h"
#include "upkeep/wbxgts.h"
#include "upkeep/xgqc.h"
#include "vehicleuse/ccdjxg.h"
#include "vehicleuse/xzjyjl.h"
#include "vehicleuse/ycsp.h"
#include "vehicleuse/ycsq.h"
#include "vehicleuse/ycsqcx.h"

#include <QCheckBox>

using namespace Qt::StringLiterals;
using namespace Weeks;

namespace {

void FocusOn(QWidget* w) {
    QApplication::setActiveWindow(w->window());
    w->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
}

// A card refuelling typed into the new-refuelling window that the next opener shows.
void OnCardRefuelling(TestEnv& env, const QString& card, const QString& amount) {
    Modal::intercept(u"TFormxzjyjl"_s, [&env, card, amount](QDialog* d) {
        auto* w = static_cast<TFormxzjyjl*>(d);
        w->show();
        const int i = w->ComboBox1->findText(u"油卡"_s);
        w->ComboBox1->setCurrentIndex(i);
        Q_EMIT w->ComboBox1->activated(i);
        FocusOn(w->Edit4);
        w->Edit4->setText(card);
        FocusOn(w->Edit5); // leaving the card field looks its balance up
        w->Edit5->setText(u"8"_s);
        w->Edit6->setText(amount);
        w->Edit13->setText(u"王五"_s);
        const int before = env.count(u"cl_jyjlb"_s);
        w->spSkinButton2->click();
        QCOMPARE(env.count(u"cl_jyjlb"_s), before + 1);
        w->spSkinButton1->click();
    });
}

double CardBalance(TestEnv& env, const QString& card) {
    return env.scalar(u"select dqye from cl_ykxxb where ykbh= :k"_s, {{u"k"_s, card}}).toDouble();
}

QString RequestState(TestEnv& env, int sqdh) {
    return env.scalar(u"select dqzt from cl_ycsqb where sqdh= :n"_s, {{u"n"_s, sqdh}}).toString();
}

// The return of the dispatch list's current row changed in its modify window.
void ChangeReturn(int dispatch, std::function<void(TFormhcdjxg*)> fill) {
    Modal::intercept(u"TFormhcdjxg"_s, [fill](QDialog* d) {
        auto* w = static_cast<TFormhcdjxg*>(d);
        fill(w);
        w->SaveButton->click();
    });
    DispatchList(dispatch)->ReturnButton->click();
}

// The return of the dispatch deleted in its modify window (the question answered Yes).
void DeleteReturn(TestEnv& env, int dispatch) {
    Modal::intercept(u"TFormhcdjxg"_s, [&env](QDialog* d) {
        env.prompts.answer(Prompt::mrYes);
        static_cast<TFormhcdjxg*>(d)->DeleteButton->click();
        if (d->isVisible())
            d->reject();
    });
    DispatchList(dispatch)->ReturnButton->click();
}

// The repair records list with the order `djh` current, as a click leaves it.
TFormwbcx* RepairList(const QString& djh) {
    if (!Formwbcx)
        WindowRegistry::open(u"TFormwbcx"_s);
    Formwbcx->spSkinButton1->click(); // 查询
    db::Query* q = dbhouse->qwbcx;
    for (int r = 0; r < q->RecordCount(); ++r)
        if (q->cellValue(r, q->fieldIndex(u"djh"_s)).toString() == djh)
            Formwbcx->DBGrid1->clickRow(r);
    return Formwbcx;
}

} // namespace

class OfficeWeeksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { CloseAll(); }

    // A request filed and approved, dispatched, returned with subsidy, toll,
    // freight and a card refuelling; the return changed a week later, a second
    // trip, then the first dispatch deleted from the list: the request, the
    // vehicle, the card and every line follow, and the cost windows always
    // total what the ledger holds.
    void requestToCostStatistics() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        AddVehicle(env, u"京A1"_s);
        AddCard(env, u"YK1"_s, 1000);

        Day(0);
        Drive<TFormycsq>([&](TFormycsq* w) {
            Set(w, "Edit10", u"办公室"_s);
            Set(w, "Edit1", u"赵六"_s);
            Set(w, "Edit4", u"开会"_s);
            Set(w, "Edit6", u"市政府"_s);
            w->SaveButton->click();
        });
        const int sqdh = env.scalar(u"select max(sqdh) from cl_ycsqb"_s).toInt();
        QCOMPARE(RequestState(env, sqdh), u"申请单"_s);
        WindowRegistry::open(u"TFormycsqcx"_s);
        Formycsqcx->QueryButton->click();
        QVERIFY(dbhouse->qsqcx->Locate(u"sqdh"_s, sqdh));
        Modal::intercept(u"TFormycsp"_s, [](QDialog* d) {
            auto* a = static_cast<TFormycsp*>(d);
            a->cbb2->click();
            a->SaveButton->click();
        });
        Formycsqcx->N1->trigger();
        QCOMPARE(env.prompts.last(), u"审批成功！"_s);
        QCOMPARE(RequestState(env, sqdh), u"已审批"_s);

        Day(1, 8);
        Dispatch(env, u"京A1"_s, QString::number(sqdh));
        const int first = LastDispatch(env, u"京A1"_s);
        QCOMPARE(RequestState(env, sqdh), u"已出车"_s);
        StateEverywhere(env, u"京A1"_s, u"出车"_s);

        // Back the next evening: 250 km at 0.5 a kilometre, a toll, freight,
        // and the fuel bought on the way entered from the return window.
        Day(2, 18);
        OnCardRefuelling(env, u"YK1"_s, u"200"_s);
        ReturnFromBoard(u"京A1"_s, [](TFormhcdj* w) {
            Set(w, "Edit3", u"1250"_s);
            Set(w, "Edit7", u"0.5"_s);
            QCOMPARE(w->findChild<QLineEdit*>(u"Edit8"_s)->text(), u"125"_s);
            Set(w, "Edit11", u"30"_s);
            Set(w, "Edit6", u"500"_s);
            w->RefuelButton->click();
        });
        QCOMPARE(env.prompts.last(), u"保存成功！"_s);
        const int fuel = env.scalar(u"select max(iid) from cl_jyjlb"_s).toInt();
        QCOMPARE(LinesOf(env, u"cl_ccdjb"_s, first), u"公里补贴:125.0,过路费:30.0,运费收入:500.0"_s);
        QCOMPARE(LinesOf(env, u"cl_jyjlb"_s, fuel), u"加油费:200.0"_s);
        QCOMPARE(CardBalance(env, u"YK1"_s), 800.0);
        QCOMPARE(env.scalar(u"select sclcr from cl_cldab where cphm='京A1'"_s).toDouble(), 1250.0);
        StateEverywhere(env, u"京A1"_s, u"可用"_s);
        CostWindowsAgree(env);

        // A week later the clerk corrects the return: no toll after all, a
        // parking fee, and the freight was never paid.
        Day(9);
        ChangeReturn(first, [](TFormhcdjxg* w) {
            Set(w, "Edit11", u"0"_s);
            Set(w, "Edit13", u"20"_s);
            Set(w, "Edit6", u"0"_s);
        });
        QCOMPARE(env.prompts.last(), u"修改成功！"_s);
        QCOMPARE(LinesOf(env, u"cl_ccdjb"_s, first), u"停车费:20.0,公里补贴:125.0"_s);
        QCOMPARE(LinesOf(env, u"cl_jyjlb"_s, fuel), u"加油费:200.0"_s);
        StateEverywhere(env, u"京A1"_s, u"可用"_s);
        CostWindowsAgree(env);

        // A second trip, out and back the same day.
        Day(10, 8);
        Dispatch(env, u"京A1"_s);
        const int second = LastDispatch(env, u"京A1"_s);
        QVERIFY(second != first);
        Day(10, 17);
        ReturnFromBoard(u"京A1"_s, [](TFormhcdj* w) { Set(w, "Edit11", u"15"_s); });
        QCOMPARE(LinesOf(env, u"cl_ccdjb"_s, second), u"过路费:15.0"_s);
        CostWindowsAgree(env);

        // The first dispatch was entered in error: deleted from the list.
        Day(11);
        env.prompts.answer(Prompt::mrYes);
        DispatchList(first)->DeleteButton->click();
        QCOMPARE(env.count(u"cl_ccdjb"_s, u"iid= :i"_s, {{u"i"_s, first}}), 0);
        QCOMPARE(RequestState(env, sqdh), u"已审批"_s);
        QCOMPARE(LinesOf(env, u"cl_ccdjb"_s, first), QString());
        QCOMPARE(LinesOf(env, u"cl_ccdjb"_s, second), u"过路费:15.0"_s);
        QCOMPARE(LinesOf(env, u"cl_jyjlb"_s, fuel), u"加油费:200.0"_s);
        QCOMPARE(CardBalance(env, u"YK1"_s), 800.0);
        StateEverywhere(env, u"京A1"_s, u"可用"_s);
        CostWindowsAgree(env);
        QCOMPARE(env.unexpected(), QString());
    }

    // Out, back, in for repair with a leave registered meanwhile; the earlier
    // return deleted while the repair holds the vehicle (refused) and after the
    // pick-up (the leave then holds it); back again, the leave ends; the
    // order's cost changed in the records list, modified in the modify
    // pick-up window and the order deleted. The state everywhere, the lines
    // and due rows of each record and the cost windows follow every step.
    void repairAndLeaveAroundAReturn() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        AddVehicle(env, u"京C3"_s);

        Day(0, 8);
        Dispatch(env, u"京C3"_s);
        const int trip = LastDispatch(env, u"京C3"_s);
        Day(1, 18);
        ReturnFromBoard(u"京C3"_s, [](TFormhcdj* w) { Set(w, "Edit11", u"25"_s); });
        QCOMPARE(LinesOf(env, u"cl_ccdjb"_s, trip), u"过路费:25.0"_s);
        StateEverywhere(env, u"京C3"_s, u"可用"_s);

        Day(2);
        SendIn(u"京C3"_s);
        QCOMPARE(env.prompts.last(), u"数据保存成功！"_s);
        const QString djh = env.scalar(u"select djh from cl_wbjlb where cphm='京C3'"_s).toString();
        const int order = env.scalar(u"select iid from cl_wbjlb where cphm='京C3'"_s).toInt();
        StateEverywhere(env, u"京C3"_s, u"维修"_s);

        // The driver falls ill while the car is in the workshop.
        Day(3);
        AddLeave(u"京C3"_s, QDateTime(Monday.addDays(3), QTime(8, 0)), QDateTime(Monday.addDays(10), QTime(18, 0)));
        StateEverywhere(env, u"京C3"_s, u"维修"_s);

        // Deleting the return now would put the car on the road while in the workshop.
        DeleteReturn(env, trip);
        QCOMPARE(env.prompts.last(), u"此车目前状态为“维修”，不能删除本次回车单！"_s);
        QCOMPARE(LinesOf(env, u"cl_ccdjb"_s, trip), u"过路费:25.0"_s);
        StateEverywhere(env, u"京C3"_s, u"维修"_s);

        Day(4);
        PickUp(u"京C3"_s, [](TFormqcgl* d) {
            d->Edit[2]->setText(u"小修"_s);
            d->Edit[19]->setText(u"李四"_s);
            PickUpLine(d, u"机油"_s, u"300"_s);
            d->Edit[8]->setText(u"2024-11-04"_s);
        });
        QCOMPARE(env.prompts.last(), u"保存成功！"_s);
        QCOMPARE(env.scalar(u"select sum(Je) from cl_xhmxb where Fylb='维保费'"_s).toDouble(), 300.0);
        QCOMPARE(env.count(u"cl_bydqb"_s), 1);
        StateEverywhere(env, u"京C3"_s, u"其它"_s); // the leave still holds it
        CostWindowsAgree(env);

        // Now the return can be undone: the dispatch holds the car again.
        Day(5);
        DeleteReturn(env, trip);
        QCOMPARE(env.prompts.last(), u"删除回车登记成功！"_s);
        QCOMPARE(LinesOf(env, u"cl_ccdjb"_s, trip), QString());
        StateEverywhere(env, u"京C3"_s, u"出车"_s);
        CostWindowsAgree(env);

        Day(6, 17);
        ReturnFromBoard(u"京C3"_s, [](TFormhcdj* w) { Set(w, "Edit11", u"10"_s); });
        QCOMPARE(LinesOf(env, u"cl_ccdjb"_s, trip), u"过路费:10.0"_s);
        StateEverywhere(env, u"京C3"_s, u"其它"_s);

        // The leave has ended: the pass the leave list's menu item runs closes it.
        Day(11);
        CloseExpiredLeave();
        StateEverywhere(env, u"京C3"_s, u"可用"_s);

        // The workshop's invoice was higher: cost changed in the records list,
        // then the pick-up modified with the final figure.
        Day(12);
        Modal::intercept(u"TFormwbxgts"_s, [](QDialog* d) {
            auto* x = static_cast<TFormwbxgts*>(d);
            x->Edit2->setText(u"350"_s);
            x->BitBtn1->click();
        });
        RepairList(djh)->spSkinButton7->click();
        QCOMPARE(env.scalar(u"select wbfy from cl_wbjlb where iid= :i"_s, {{u"i"_s, order}}).toDouble(), 350.0);
        QCOMPARE(env.scalar(u"select group_concat(Je) from cl_xhmxb where Fylb='维保费'"_s).toString(), u"350.0"_s);
        CostWindowsAgree(env);

        Modal::intercept(u"TFormxgqc"_s, [&env](QDialog* d) {
            auto* x = static_cast<TFormxgqc*>(d);
            x->Edit[4]->setText(u"380"_s);
            x->Edit[8]->setText(u"2024-12-01"_s);
            x->spSkinButton1->click();
            QCOMPARE(env.prompts.last(), u"修改取车信息保存成功，如有配件信息也请输入后，点“配件保存”按钮"_s);
            x->spSkinButton3->click();
        });
        RepairList(djh)->spSkinButton8->click();
        QCOMPARE(env.scalar(u"select group_concat(Je) from cl_xhmxb where Fylb='维保费'"_s).toString(), u"380.0"_s);
        QCOMPARE(env.count(u"cl_bydqb"_s), 1);
        QCOMPARE(env.scalar(u"select xcbyrq from cl_bydqb"_s).toDate(), QDate(2024, 12, 1));
        StateEverywhere(env, u"京C3"_s, u"可用"_s);
        CostWindowsAgree(env);

        // The order deleted as a whole: its line, due row and parts go with it.
        env.prompts.answer(Prompt::mrYes);
        RepairList(djh)->spSkinButton5->click();
        QCOMPARE(env.count(u"cl_wbjlb"_s), 0);
        QCOMPARE(env.count(u"cl_wbpjb"_s), 0);
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"Fylb='维保费'"_s), 0);
        QCOMPARE(env.count(u"cl_bydqb"_s), 0);
        QCOMPARE(LinesOf(env, u"cl_ccdjb"_s, trip), u"过路费:10.0"_s);
        StateEverywhere(env, u"京C3"_s, u"可用"_s);
        CostWindowsAgree(env);
        QCOMPARE(env.unexpected(), QString());
    }

    // Two trips of one vehicle, both returned; the first return turns out to
    // have been entered for the wrong trip and is deleted, so the first trip
    // is out again. The board's 回车登记 then completes that trip: the
    // second trip's return and lines stay as they were, and the vehicle comes
    // back.
    void earlierReturnDeletedThenReturnedAgain() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        AddVehicle(env, u"京A1"_s);
        Day(0, 8);
        Dispatch(env, u"京A1"_s);
        const int first = LastDispatch(env, u"京A1"_s);
        Day(0, 12);
        ReturnFromBoard(u"京A1"_s, [](TFormhcdj* w) { Set(w, "Edit11", u"30"_s); });
        Day(0, 13);
        Dispatch(env, u"京A1"_s);
        const int second = LastDispatch(env, u"京A1"_s);
        Day(0, 18);
        ReturnFromBoard(u"京A1"_s, [](TFormhcdj* w) { Set(w, "Edit11", u"15"_s); });
        StateEverywhere(env, u"京A1"_s, u"可用"_s);

        Day(1);
        DeleteReturn(env, first);
        QCOMPARE(env.prompts.last(), u"删除回车登记成功！"_s);
        StateEverywhere(env, u"京A1"_s, u"出车"_s);

        Day(1, 10);
        ReturnFromBoard(u"京A1"_s, [](TFormhcdj* w) {
            QCOMPARE(w->findChild<QLineEdit*>(u"Edit18"_s)->text(), u"2024-05-06 8:00:00"_s);
            Set(w, "Edit11", u"40"_s);
        });
        QCOMPARE(env.prompts.last(), u"保存成功！"_s);
        QCOMPARE(LinesOf(env, u"cl_ccdjb"_s, first), u"过路费:40.0"_s);
        QCOMPARE(LinesOf(env, u"cl_ccdjb"_s, second), u"过路费:15.0"_s);
        QCOMPARE(env.scalar(u"select hcsj from cl_ccdjb where iid= :i"_s, {{u"i"_s, second}}).toDateTime(),
                 QDateTime(Monday, QTime(18, 0)));
        QCOMPARE(env.count(u"cl_ccdjb"_s, u"hcsj is null"_s), 0);
        StateEverywhere(env, u"京A1"_s, u"可用"_s);
        CostWindowsAgree(env);
        QCOMPARE(env.unexpected(), QString());
    }

    // Two clerks on one day: the second clerk's number sorts before the
    // first's. The vehicle is sent in and picked up by one clerk, sent in again
    // by the other; the board's 维修取车 picks up the order that holds the
    // vehicle, and the finished order keeps its parts and its cost.
    void secondSendInOfTheDayByAnotherClerk() {
        TestEnv env;
        AddVehicle(env, u"京C3"_s);
        Day(0, 9);
        env.loginAs(u"op2"_s, u"002"_s);
        SendIn(u"京C3"_s);
        const QString earlier = env.scalar(u"select djh from cl_wbjlb"_s).toString();
        Day(0, 11);
        PickUp(u"京C3"_s, [&](TFormqcgl* d) {
            QCOMPARE(d->Edit[20]->text(), earlier);
            d->Edit[2]->setText(u"小修"_s);
            PickUpLine(d, u"机油"_s, u"300"_s);
        });
        QCOMPARE(env.prompts.last(), u"保存成功！"_s);
        StateEverywhere(env, u"京C3"_s, u"可用"_s);

        Day(0, 14);
        env.loginAs(u"op1"_s, u"001"_s);
        SendIn(u"京C3"_s);
        const QString later = env.scalar(u"select djh from cl_wbjlb where qcrq is null"_s).toString();
        QVERIFY(later < earlier); // the numbers sort by clerk before they sort by time
        StateEverywhere(env, u"京C3"_s, u"维修"_s);

        Day(1, 10);
        PickUp(u"京C3"_s, [&](TFormqcgl* d) {
            QCOMPARE(d->Edit[20]->text(), later);
            d->Edit[2]->setText(u"换胎"_s);
            PickUpLine(d, u"轮胎"_s, u"800"_s);
        });
        QCOMPARE(env.count(u"cl_wbjlb"_s, u"qcrq is null"_s), 0);
        QCOMPARE(env.scalar(u"select wbfy from cl_wbjlb where djh= :d"_s, {{u"d"_s, earlier}}).toDouble(), 300.0);
        QCOMPARE(env.scalar(u"select group_concat(Pjmc) from cl_wbpjb where djh= :d"_s, {{u"d"_s, earlier}}).toString(),
                 u"机油"_s);
        QCOMPARE(env.scalar(u"select Je from cl_xhmxb where djh= :d"_s, {{u"d"_s, later}}).toDouble(), 800.0);
        StateEverywhere(env, u"京C3"_s, u"可用"_s);
        CostWindowsAgree(env);
        QCOMPARE(env.unexpected(), QString());
    }

    // Corrections entered after the fact. The workshop's estimate is put on an
    // order still in the workshop: the cost windows show it like every other
    // cost. A dispatch registered on the wrong plate is corrected after its
    // return: the trip's lines go with it to the right vehicle, also those its
    // changed return posts later.
    void correctionsAfterTheFact() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        AddVehicle(env, u"京A1"_s);
        AddVehicle(env, u"京B2"_s);
        AddVehicle(env, u"京C3"_s);

        Day(0);
        SendIn(u"京C3"_s);
        const QString djh = env.scalar(u"select djh from cl_wbjlb"_s).toString();
        Day(1);
        Modal::intercept(u"TFormwbxgts"_s, [](QDialog* d) {
            auto* x = static_cast<TFormwbxgts*>(d);
            x->Edit2->setText(u"200"_s);
            x->BitBtn1->click();
        });
        RepairList(djh)->spSkinButton7->click();
        QCOMPARE(env.scalar(u"select group_concat(Je) from cl_xhmxb where Fylb='维保费'"_s).toString(), u"200.0"_s);
        StateEverywhere(env, u"京C3"_s, u"维修"_s);
        CostWindowsAgree(env);

        Day(2, 8);
        Dispatch(env, u"京A1"_s);
        const int trip = LastDispatch(env, u"京A1"_s);
        Day(2, 18);
        ReturnFromBoard(u"京A1"_s, [](TFormhcdj* w) { Set(w, "Edit11", u"30"_s); });
        Day(3);
        Modal::intercept(u"TFormccdjxg"_s, [](QDialog* d) {
            auto* x = static_cast<TFormccdjxg*>(d);
            Set(x, "Edit1", u"京B2"_s);
            x->SaveButton->click();
        });
        DispatchList(trip)->ModifyButton->click();
        QCOMPARE(env.prompts.last(), u"修改成功！"_s);
        QCOMPARE(env.scalar(u"select cphm from cl_ccdjb where iid= :i"_s, {{u"i"_s, trip}}).toString(), u"京B2"_s);
        ChangeReturn(trip, [](TFormhcdjxg* w) { Set(w, "Edit13", u"20"_s); });
        QCOMPARE(LinesOf(env, u"cl_ccdjb"_s, trip), u"停车费:20.0,过路费:30.0"_s);
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"lyb='cl_ccdjb' and cphm<>'京B2'"_s), 0);
        StateEverywhere(env, u"京A1"_s, u"可用"_s);
        StateEverywhere(env, u"京B2"_s, u"可用"_s);
        CostWindowsAgree(env);
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(OfficeWeeksTest)
#include "weeks_test.moc"
