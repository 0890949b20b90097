// A vehicle's state across the windows that share it, as an office works:
// dispatches, returns, repairs and leave in various orders, cancelled, deleted
// and changed; and a second program on the same database file.
#include "core/dbware.h"
#include "core/kit/listwindow.h"
#include "core/leave.h"
#include "core/windowregistry.h"
#include "platform/db/clock.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/secrets.h"
#include "platform/ui/seams.h"
#include "support/registry.h"
#include "support/testenv.h"
#include "upkeep/bsjcx.h"
#include "upkeep/qcgl.h"
#include "upkeep/wbcx.h"
#include "upkeep/xgbsj.h"
#include "upkeep/xzbsj.h"
#include "upkeep/xzwb.h"
#include "vehicleuse/ccdj.h"
#include "vehicleuse/ccdjxg.h"
#include "vehicleuse/cjcx.h"
#include "vehicleuse/ftgl.h"
#include "vehicleuse/hcdj.h"
#include "vehicleuse/hcdjxg.h"
#include "vehicleuse/ycsqcx.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <chrono>
#include <functional>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

const QDate Today(2024, 5, 20);

void AddVehicle(TestEnv& env, const QString& plate, const QString& unit = u"一车队"_s) {
    env.exec(u"insert into cl_cldab(Cphm,Sscd,dwmc,Dqzt) values(:p,:u,:u,'可用')"_s, {{u"p"_s, plate}, {u"u"_s, unit}});
}

QString State(TestEnv& env, const QString& plate) {
    return env.scalar(u"select dqzt from cl_cldab where cphm= :p"_s, {{u"p"_s, plate}}).toString();
}

QString States(TestEnv& env) {
    return env.scalar(u"select group_concat(cphm||':'||dqzt) from (select * from cl_cldab order by iid)"_s).toString();
}

void Set(QWidget* w, const char* name, const QString& text) {
    w->findChild<QLineEdit*>(QLatin1String(name))->setText(text);
}

QPushButton* Button(QWidget* w, const char* name) {
    return w->findChild<QPushButton*>(QLatin1String(name));
}

// Shows a modal window of ours the way its opener does, with `fill` playing the operator.
template <class T> void Drive(std::function<void(T*)> fill) {
    T w;
    Modal::intercept(QLatin1String(T::staticMetaObject.className()), [fill](QDialog* d) { fill(static_cast<T*>(d)); });
    Modal::exec(&w);
}

// Answers the registration's print question when it comes (a refused save asks none).
void Dispatch(TestEnv& env, const QString& plate, const QString& request = {}) {
    Drive<TFormccdj>([&](TFormccdj* w) {
        Set(w, "Edit20", u"一车队"_s);
        Set(w, "Edit1", plate);
        Set(w, "Edit7", u"王五"_s);
        Set(w, "Edit2", request);
        env.prompts.clear();
        env.prompts.answer(Prompt::mrNo);
        w->SaveButton->click();
    });
}
bool Dispatched(TestEnv& env) {
    return env.prompts.texts().contains(u"出车登记保存成功，您是否要打印出车单据？"_s);
}

int LastDispatch(TestEnv& env, const QString& plate) {
    return env.scalar(u"select max(iid) from cl_ccdjb where cphm= :p"_s, {{u"p"_s, plate}}).toInt();
}

TFormftgl* Board(const QString& plate) {
    if (!Formftgl)
        WindowRegistry::open(u"TFormftgl"_s);
    Formftgl->spSkinButton3->click(); // 刷新
    Formftgl->ImageEnMView1->setCurrentRow(int(Formftgl->plates().indexOf(plate)));
    return Formftgl;
}

// The board's 回车登记, saved as it opens.
void ReturnFromBoard(TestEnv& env, const QString& plate) {
    env.prompts.clear();
    Modal::intercept(u"TFormhcdj"_s, [](QDialog* d) { static_cast<TFormhcdj*>(d)->SaveButton->click(); });
    Board(plate)->N2->trigger();
}

// The board's 维修登记.
void SendIn(TestEnv& env, const QString& plate) {
    env.prompts.clear();
    Modal::intercept(u"TFormxzwb"_s, [](QDialog* d) {
        Set(d, "Edit2", u"城东修理厂"_s);
        Button(d, "spSkinButton1")->click();
    });
    Board(plate)->N6->trigger();
}

// The board's 维修取车, the whole order saved as it opens.
void PickUp(TestEnv& env, const QString& plate) {
    env.prompts.clear();
    Modal::intercept(u"TFormqcgl"_s, [](QDialog* d) { Button(d, "spSkinButton12")->click(); });
    Board(plate)->N7->trigger();
}

// A leave from the leave list's 新增 (no state test there), ending at `end`.
void AddLeave(TestEnv& env, const QString& plate, const QDateTime& end) {
    env.prompts.clear();
    WindowRegistry::open(u"TFormbsjcx"_s);
    Modal::intercept(u"TFormxzbsj"_s, [plate, end](QDialog* d) {
        auto* w = static_cast<TFormxzbsj*>(d);
        w->Edit1->setText(u"张三"_s);
        w->Edit2->setText(plate);
        w->Edit3->setText(u"病假"_s);
        w->Edit4->setText(u"2024-05-20"_s);
        w->dtp1->setTime(QTime(8, 0));
        w->Edit5->setText(end.date().toString(u"yyyy-MM-dd"_s));
        w->dtp2->setTime(end.time());
        w->spSkinButton2->click();
    });
    Formbsjcx->spSkinButton3->click();
}

void ChangeLeavePlate(TestEnv& env, int leave, const QString& plate) {
    env.prompts.clear();
    WindowRegistry::open(u"TFormbsjcx"_s);
    QVERIFY(Formbsjcx->listQuery()->Locate(u"iid"_s, leave));
    Modal::intercept(u"TFormxgbsj"_s, [plate](QDialog* d) {
        auto* w = static_cast<TFormxgbsj*>(d);
        w->Edit2->setText(plate);
        w->spSkinButton2->click();
    });
    Formbsjcx->spSkinButton4->click();
}

TFormcjcx* DispatchList(int iid) {
    ShowSingle(Formcjcx);
    Formcjcx->QueryButton->click();
    if (!dbhouse->qcjcx->Locate(u"iid"_s, iid))
        qWarning("dispatch %d not listed", iid);
    CurrentRowIid = iid;
    return Formcjcx;
}

void AddApprovedRequest(TestEnv& env, int sqdh) {
    env.exec(u"insert into cl_ycsqb(sqdh,Ycrxm,Ycsy,Ycsj,Drq,Dqzt) "
             "values(:n,'赵六','开会','2024-05-20 08:00:00','2024-05-19 00:00:00','已审批')"_s,
             {{u"n"_s, sqdh}});
}

void CancelRequestDispatch(int sqdh) {
    WindowRegistry::open(u"TFormycsqcx"_s);
    TFormycsqcx* w = Formycsqcx;
    db::Query* q = dbhouse->qsqcx;
    for (int r = 0; r < q->RecordCount(); ++r)
        if (q->cellValue(r, q->fieldIndex(u"sqdh"_s)).toInt() == sqdh)
            w->DBGrid1->clickRow(r);
    w->N2->trigger();
}

// Another program on the same database file: it takes the write lock, writes
// `sql`, and commits a moment later, while this program runs `meanwhile`, which
// must wait for it rather than fail.
void WhileAnotherProgramWrites(TestEnv& env, const QString& sql, const std::function<void()>& meanwhile) {
    db::Connection other;
    other.open(env.dbFile(), Secrets::databasePassword());
    other.exec(u"begin immediate; "_s + sql);
    QString otherFailed, thisFailed;
    std::thread committer([&other, &otherFailed] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        try {
            other.exec(u"commit"_s);
        } catch (const db::DbError& e) {
            otherFailed = QString::fromUtf8(e.what());
        }
    });
    try {
        meanwhile();
    } catch (const db::DbError& e) {
        thisFailed = QString::fromUtf8(e.what());
    }
    committer.join();
    QCOMPARE(otherFailed, QString());
    QCOMPARE(thisFailed, QString());
}

const QString OtherDispatchesA1 =
    u"insert into cl_ccdjb(cphm,Ccsj,Jsrxm,sscd,drq,rsqdh) "
    "values('京A1','2024-05-20 08:00:00','钱七','一车队','2024-05-20 00:00:00','SQ24052000200001'); "
    "update cl_cldab set dqzt='出车' where cphm='京A1';"_s;

} // namespace

class VehicleStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Clock::pin(QDateTime(Today, QTime(9, 0))); }
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        Clock::unpin();
    }

    // A request's dispatch cancelled, and a returned dispatch deleted, while
    // the vehicle is out on another dispatch or in repair: it stays held.
    void undoOfADispatchThatNoLongerHoldsTheVehicle() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        AddVehicle(env, u"京A1"_s);
        AddApprovedRequest(env, 3);
        Dispatch(env, u"京A1"_s, u"3"_s);
        QVERIFY(Dispatched(env));
        ReturnFromBoard(env, u"京A1"_s);
        QCOMPARE(State(env, u"京A1"_s), u"可用"_s);
        Dispatch(env, u"京A1"_s);
        QVERIFY(Dispatched(env));
        const int out = LastDispatch(env, u"京A1"_s);

        CancelRequestDispatch(3);
        QCOMPARE(env.prompts.last(), u"已取消出车，当前状态为“已审批”"_s);
        QCOMPARE(env.count(u"cl_ccdjb"_s), 1);
        QCOMPARE(State(env, u"京A1"_s), u"出车"_s);
        // Still out: a third dispatch of it is refused.
        Dispatch(env, u"京A1"_s);
        QCOMPARE(env.prompts.texts(), QStringList{u"此车目前状态,不能出车！"_s});
        QCOMPARE(env.count(u"cl_ccdjb"_s), 1);

        // Back, then in for repair: deleting the returned dispatch keeps it there.
        ReturnFromBoard(env, u"京A1"_s);
        SendIn(env, u"京A1"_s);
        QCOMPARE(env.prompts.last(), u"数据保存成功！"_s);
        QCOMPARE(State(env, u"京A1"_s), u"维修"_s);
        env.prompts.answer(Prompt::mrYes);
        DispatchList(out)->DeleteButton->click();
        QCOMPARE(env.count(u"cl_ccdjb"_s), 0);
        QCOMPARE(State(env, u"京A1"_s), u"维修"_s);
        // The pick-up still finds it in repair, and frees it.
        PickUp(env, u"京A1"_s);
        QCOMPARE(env.prompts.last(), u"保存成功！"_s);
        QCOMPARE(State(env, u"京A1"_s), u"可用"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    // Deleting an unreturned dispatch, or cancelling its request, frees the
    // vehicle it held; every vehicle of the request's dispatches goes back.
    void undoOfTheHoldingDispatchFreesTheVehicle() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        AddVehicle(env, u"京A1"_s);
        AddVehicle(env, u"京B2"_s);
        AddApprovedRequest(env, 3);
        Dispatch(env, u"京A1"_s, u"3"_s);
        // The request is dispatched once; a second vehicle for it comes from another window's data.
        env.exec(u"update cl_ycsqb set dqzt='已审批' where sqdh=3"_s);
        Dispatch(env, u"京B2"_s, u"3"_s);
        QCOMPARE(States(env), u"京A1:出车,京B2:出车"_s);
        CancelRequestDispatch(3);
        QCOMPARE(env.count(u"cl_ccdjb"_s), 0);
        QCOMPARE(States(env), u"京A1:可用,京B2:可用"_s);

        Dispatch(env, u"京A1"_s);
        env.prompts.answer(Prompt::mrYes);
        DispatchList(LastDispatch(env, u"京A1"_s))->DeleteButton->click();
        QCOMPARE(State(env, u"京A1"_s), u"可用"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    // A return is not deleted while another dispatch or a repair holds the
    // vehicle; once nothing else does, the dispatch goes out again.
    void deletingAReturnWhileTheVehicleIsHeld() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        AddVehicle(env, u"京A1"_s);
        Dispatch(env, u"京A1"_s);
        const int first = LastDispatch(env, u"京A1"_s);
        Modal::intercept(u"TFormhcdj"_s, [](QDialog* d) {
            Set(d, "Edit11", u"30"_s); // 过路费
            static_cast<TFormhcdj*>(d)->SaveButton->click();
        });
        Board(u"京A1"_s)->N2->trigger();
        // Refused, the window still shows the stored return (nothing to save over it).
        auto deleteReturn = [&env](int iid) {
            env.prompts.clear();
            Modal::intercept(u"TFormhcdjxg"_s, [&env](QDialog* d) {
                env.prompts.answer(Prompt::mrYes);
                static_cast<TFormhcdjxg*>(d)->DeleteButton->click();
                if (d->isVisible())
                    QCOMPARE(d->findChild<QLineEdit*>(u"Edit11"_s)->text(), u"30"_s);
            });
            DispatchList(iid)->ReturnButton->click();
        };
        const struct {
            const char* heldBy;
            std::function<void()> take, release;
        } cases[] = {{"出车", [&] { Dispatch(env, u"京A1"_s); }, [&] { ReturnFromBoard(env, u"京A1"_s); }},
                     {"维修", [&] { SendIn(env, u"京A1"_s); }, [&] { PickUp(env, u"京A1"_s); }}};
        for (const auto& c : cases) {
            const QString held = QString::fromUtf8(c.heldBy);
            c.take();
            QCOMPARE(State(env, u"京A1"_s), held);
            deleteReturn(first);
            QCOMPARE(env.prompts.last(), u"此车目前状态为“"_s + held + u"”，不能删除本次回车单！"_s);
            QVERIFY(!env.scalar(u"select hcsj from cl_ccdjb where iid= :i"_s, {{u"i"_s, first}}).isNull());
            QCOMPARE(State(env, u"京A1"_s), held);
            c.release();
            QCOMPARE(State(env, u"京A1"_s), u"可用"_s);
        }
        deleteReturn(first);
        QCOMPARE(env.prompts.last(), u"删除回车登记成功！"_s);
        QVERIFY(env.scalar(u"select hcsj from cl_ccdjb where iid= :i"_s, {{u"i"_s, first}}).isNull());
        QCOMPARE(State(env, u"京A1"_s), u"出车"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    // The plate of a dispatch still out moves the vehicle state to the new
    // vehicle, which must be available; a returned dispatch moves nothing.
    void plateChangeOfADispatch() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        AddVehicle(env, u"京A1"_s);
        AddVehicle(env, u"京B2"_s);
        AddVehicle(env, u"京C3"_s);
        SendIn(env, u"京C3"_s);
        Dispatch(env, u"京A1"_s);
        const int iid = LastDispatch(env, u"京A1"_s);
        auto changePlate = [&env, iid](const QString& plate) {
            env.prompts.clear();
            Modal::intercept(u"TFormccdjxg"_s, [plate](QDialog* d) {
                Set(d, "Edit1", plate);
                static_cast<TFormccdjxg*>(d)->SaveButton->click();
            });
            DispatchList(iid)->ModifyButton->click();
        };
        changePlate(u"京C3"_s);
        QCOMPARE(env.prompts.texts(), QStringList{u"此车目前状态,不能出车！"_s});
        QCOMPARE(env.scalar(u"select cphm from cl_ccdjb"_s).toString(), u"京A1"_s);
        QCOMPARE(States(env), u"京A1:出车,京B2:可用,京C3:维修"_s);

        changePlate(u"京B2"_s);
        QCOMPARE(env.prompts.texts(), QStringList{u"修改成功！"_s});
        QCOMPARE(States(env), u"京A1:可用,京B2:出车,京C3:维修"_s);
        // The board returns the dispatch under its new plate.
        ReturnFromBoard(env, u"京B2"_s);
        QCOMPARE(env.prompts.last(), u"保存成功！"_s);
        QCOMPARE(States(env), u"京A1:可用,京B2:可用,京C3:维修"_s);
        // Returned: a plate change moves no state.
        changePlate(u"京A1"_s);
        QCOMPARE(env.prompts.texts(), QStringList{u"修改成功！"_s});
        QCOMPARE(States(env), u"京A1:可用,京B2:可用,京C3:维修"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    // Leave over a vehicle that is out or in repair: the vehicle keeps that
    // state, the leave's expiry does not free it, and the return and pick-up
    // still find it as they need it.
    void leaveOverAVehicleOutOrInRepair() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        // Out in the morning, back in the evening of the same day.
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        AddVehicle(env, u"京A1"_s);
        AddVehicle(env, u"京C3"_s);
        Dispatch(env, u"京A1"_s);
        SendIn(env, u"京C3"_s);
        AddLeave(env, u"京A1"_s, QDateTime(Today, QTime(17, 0)));
        AddLeave(env, u"京C3"_s, QDateTime(Today, QTime(17, 0)));
        QCOMPARE(env.count(u"cl_bsjb"_s), 2);
        QCOMPARE(States(env), u"京A1:出车,京C3:维修"_s);

        Clock::pin(QDateTime(Today, QTime(18, 0)));
        CloseExpiredLeave();
        QCOMPARE(env.count(u"cl_bsjb"_s, u"wjbz='是'"_s), 2);
        QCOMPARE(States(env), u"京A1:出车,京C3:维修"_s);
        // Still out and in repair: a new dispatch of either is refused.
        for (const QString& plate : {u"京A1"_s, u"京C3"_s}) {
            Dispatch(env, plate);
            QCOMPARE(env.prompts.texts(), QStringList{u"此车目前状态,不能出车！"_s});
        }
        ReturnFromBoard(env, u"京A1"_s);
        QCOMPARE(env.prompts.last(), u"保存成功！"_s);
        PickUp(env, u"京C3"_s);
        QCOMPARE(env.prompts.last(), u"保存成功！"_s);
        QCOMPARE(States(env), u"京A1:可用,京C3:可用"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    // A leave still running when the vehicle comes back takes it: "其它" until
    // the leave ends.
    void leaveTakesTheVehicleWhenItComesBack() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        AddVehicle(env, u"京A1"_s);
        Dispatch(env, u"京A1"_s);
        AddLeave(env, u"京A1"_s, QDateTime(Today.addDays(1), QTime(17, 0)));
        QCOMPARE(State(env, u"京A1"_s), u"出车"_s);
        ReturnFromBoard(env, u"京A1"_s);
        QCOMPARE(State(env, u"京A1"_s), u"其它"_s);
        Dispatch(env, u"京A1"_s);
        QCOMPARE(env.prompts.texts(), QStringList{u"此车目前状态,不能出车！"_s});
        Clock::pin(QDateTime(Today.addDays(2), QTime(9, 0)));
        CloseExpiredLeave();
        QCOMPARE(State(env, u"京A1"_s), u"可用"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    // A leave's plate change gives the old vehicle back only when the leave
    // held it, and takes the new one only when nothing else holds it.
    void leavePlateChange() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        AddVehicle(env, u"京A1"_s);
        AddVehicle(env, u"京B2"_s);
        AddLeave(env, u"京A1"_s, QDateTime(Today.addDays(3), QTime(17, 0)));
        const int leave = env.scalar(u"select max(iid) from cl_bsjb"_s).toInt();
        Dispatch(env, u"京B2"_s);
        QCOMPARE(States(env), u"京A1:其它,京B2:出车"_s);
        ChangeLeavePlate(env, leave, u"京B2"_s);
        QCOMPARE(env.prompts.last(), u"修改成功！"_s);
        QCOMPARE(States(env), u"京A1:可用,京B2:出车"_s);
        ChangeLeavePlate(env, leave, u"京A1"_s);
        QCOMPARE(States(env), u"京A1:其它,京B2:出车"_s);
        // Deleting the leave gives 京A1 back.
        WindowRegistry::open(u"TFormbsjcx"_s);
        QVERIFY(Formbsjcx->listQuery()->Locate(u"iid"_s, leave));
        env.prompts.answer(Prompt::mrYes);
        Formbsjcx->spSkinButton5->click();
        QCOMPARE(States(env), u"京A1:可用,京B2:出车"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    // Deleting a repair order from the records list frees the vehicle only
    // when the order was still open, and only from the repair.
    void deletingRepairOrders() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        AddVehicle(env, u"京A1"_s);
        AddVehicle(env, u"京B2"_s);
        SendIn(env, u"京A1"_s);
        AddLeave(env, u"京A1"_s, QDateTime(Today.addDays(3), QTime(17, 0)));
        SendIn(env, u"京B2"_s);
        PickUp(env, u"京B2"_s);
        Dispatch(env, u"京B2"_s);
        QCOMPARE(States(env), u"京A1:维修,京B2:出车"_s);
        auto deleteOrder = [&env](const QString& plate) {
            WindowRegistry::open(u"TFormwbcx"_s);
            QVERIFY(Formwbcx->listQuery()->Locate(u"Cphm"_s, plate));
            env.prompts.answer(Prompt::mrYes);
            Formwbcx->spSkinButton5->click();
        };
        deleteOrder(u"京A1"_s);
        deleteOrder(u"京B2"_s);
        QCOMPARE(env.count(u"cl_wbjlb"_s), 0);
        // 京A1's leave holds it now; 京B2 is still out.
        QCOMPARE(States(env), u"京A1:其它,京B2:出车"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    // Another program dispatches the vehicle while this one saves a dispatch,
    // a send-in or a leave for it: this one waits for the other's write, then
    // finds the vehicle out.
    void secondProgramOnTheSameFile() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        AddVehicle(env, u"京A1"_s);
        WhileAnotherProgramWrites(env, OtherDispatchesA1, [&env] { Dispatch(env, u"京A1"_s); });
        QCOMPARE(env.prompts.texts(), QStringList{u"此车目前状态,不能出车！"_s});
        QCOMPARE(env.count(u"cl_ccdjb"_s), 1);
        QCOMPARE(State(env, u"京A1"_s), u"出车"_s);
    }
    void secondProgramDuringSendIn() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        AddVehicle(env, u"京A1"_s);
        WhileAnotherProgramWrites(env, OtherDispatchesA1, [&env] {
            Drive<TFormxzwb>([&env](TFormxzwb* w) {
                Set(w, "edit21", u"一车队"_s);
                Set(w, "Edit1", u"京A1"_s);
                Set(w, "Edit2", u"城东修理厂"_s);
                env.prompts.clear();
                Button(w, "spSkinButton1")->click();
            });
        });
        QCOMPARE(env.prompts.texts(), QStringList{u"目前此车状态不能进行维修登记！"_s});
        QCOMPARE(env.count(u"cl_wbjlb"_s), 0);
        QCOMPARE(State(env, u"京A1"_s), u"出车"_s);
    }
    void secondProgramDuringLeave() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        AddVehicle(env, u"京A1"_s);
        WhileAnotherProgramWrites(env, OtherDispatchesA1,
                                  [&env] { AddLeave(env, u"京A1"_s, QDateTime(Today, QTime(17, 0))); });
        QCOMPARE(env.count(u"cl_bsjb"_s), 1);
        QCOMPARE(State(env, u"京A1"_s), u"出车"_s);
    }
};

MARVOLT_TEST(VehicleStateTest)
#include "vehiclestate_test.moc"
