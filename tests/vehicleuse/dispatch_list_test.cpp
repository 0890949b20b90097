/*
 * Drives the dispatch list and its change window through their own buttons and checks the outcome
 * in the tables, the prompts and the list's query. Each test builds a TestEnv, seeds rows, opens
 * the list and clicks. Prompt answers and modal intercepts have to be set before the click that
 * needs them, because the prompt or dialog appears while the click is still running. After the
 * click the tests read the tables and dbhouse->qcjcx, the global query behind the list.
 */
#include "dispatch_fixtures.h"

#include "core/kit/listwindow.h"
#include "core/ledger.h"
#include "core/windowregistry.h"
#include "vehicleuse/ccdjxg.h"
#include "vehicleuse/cjcx.h"

#include <QTimeEdit>

using namespace Qt::StringLiterals;
using namespace DispatchFixture;

namespace {
// The window is handed back through the global Formcjcx, which the registry call is expected to
// have filled; a null result means it did not, hence the check in listAndFilters before the first
// use.
TFormcjcx* OpenList() {
    WindowRegistry::open(u"TFormcjcx"_s);
    return Formcjcx;
}
// Reads the plates in the query's own order and leaves its cursor at the end, so a test that needs
// a current row has to locate it afterwards.
QStringList Plates() {
    QStringList out;
    db::Query* q = dbhouse->qcjcx;
    for (q->First(); !q->Eof(); q->Next())
        out << q->FieldByName(u"cphm"_s).AsString();
    return out;
}
} // namespace

class DispatchListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Opening lists every dispatch; the filters take the plate's start and the
    // registration date (not the departure).
    void listAndFilters() {
        TestEnv env;
        AddDispatch(env, u"京A1"_s, u"N1"_s, 0, u"2024-01-09 08:00:00"_s, QVariant(), u"2024-01-10 00:00:00"_s);
        // 京A2 is registered inside 2024-01-10 to 2024-01-20 but leaves on 2024-02-01. A filter on
        // the departure would drop it from that range and return 沪B1, which leaves on 2024-01-15.
        AddDispatch(env, u"京A2"_s, u"N2"_s, 0, u"2024-02-01 08:00:00"_s, QVariant(), u"2024-01-20 00:00:00"_s);
        AddDispatch(env, u"沪B1"_s, u"N3"_s, 0, u"2024-01-15 08:00:00"_s, QVariant(), u"2024-02-05 00:00:00"_s);
        TFormcjcx* w = OpenList();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"出车信息管理"_s);
        QCOMPARE(Plates(), (QStringList{u"京A1"_s, u"京A2"_s, u"沪B1"_s}));
        QCOMPARE(w->panelText(1), u"3"_s);

        struct Case {
            const char *plate, *from, *to;
            QStringList expected;
        };
        // An empty string leaves that filter out. Both bounds are inclusive: 01-10 to 01-20 keeps
        // the rows registered on exactly those two days, and a start of 01-11 drops 京A1. A typed %
        // is matched as a plain character, so no plate fits.
        const Case cases[] = {
            {"", "", "", {u"京A1"_s, u"京A2"_s, u"沪B1"_s}},
            {"京A", "", "", {u"京A1"_s, u"京A2"_s}},
            {"", "2024-01-10", "2024-01-20", {u"京A1"_s, u"京A2"_s}},
            {"", "2024-01-11", "", {u"京A2"_s, u"沪B1"_s}},
            {"", "", "2024-01-14", {u"京A1"_s}},
            {"%", "", "", {}},
        };
        for (const Case& c : cases) {
            // The same window serves the whole loop, so the three fields are set in each round; a
            // filter left over would narrow the next case.
            w->Edit1->setText(QString::fromUtf8(c.plate));
            w->Edit2->setText(QString::fromUtf8(c.from));
            w->Edit3->setText(QString::fromUtf8(c.to));
            w->QueryButton->click();
            QCOMPARE(Plates(), c.expected);
            QCOMPARE(w->panelText(1), QString::number(c.expected.size()));
        }
        QCOMPARE(env.unexpected(), QString());
    }

    // Deleting a dispatch returns its request to approved and removes the nine
    // lines of its return; other sources' lines stay. The dispatch had come
    // back and the vehicle has since gone in for repair: it stays there.
    void deleteRestoresStates() {
        TestEnv env;
        AddVehicle(env, u"京A1"_s, u"一车队"_s, u"维修"_s);
        AddRequest(env, 3, u"已出车"_s);
        const int iid = AddDispatch(env, u"京A1"_s, u"N1"_s, 0, u"2024-01-09 08:00:00"_s, 3);
        env.exec(u"update cl_ccdjb set hcsj='2024-01-09 18:00:00' where iid= :i"_s, P({{u"i"_s, iid}}));
        env.exec(u"insert into cl_wbjlb(djh,Cphm,Sxrq) values('WB1','京A1','2024-01-10 00:00:00')"_s);
        for (const QString& c : Ledger::ReturnCategories())
            AddLine(env, iid, c, 10);
        AddLine(env, iid, u"加油费"_s, 200);
        AddLine(env, iid, u"维保费"_s, 300);
        // Same category as a return line but under another id, so it survives only if the deletion
        // matches riid as well as the category.
        AddLine(env, iid + 1, u"过路费"_s, 5);
        TFormcjcx* w = OpenList();

        env.prompts.answer(Prompt::mrNo);
        w->DeleteButton->click();
        QCOMPARE(env.prompts.last(), u"您确定要删除京A1记录吗？"_s);
        QCOMPARE(env.count(u"cl_ccdjb"_s), 1);

        env.prompts.answer(Prompt::mrYes);
        w->DeleteButton->click();
        QCOMPARE(env.count(u"cl_ccdjb"_s), 0);
        QCOMPARE(VehicleState(env, u"京A1"_s), u"维修"_s);
        QCOMPARE(RequestState(env, 3), u"已审批"_s);
        QCOMPARE(env.count(u"cl_xhmxb"_s), 3);
        QCOMPARE(Lines(env, iid, u"加油费"_s), 1);
        QCOMPARE(Lines(env, iid, u"维保费"_s), 1);
        QCOMPARE(Lines(env, iid + 1, u"过路费"_s), 1);
        QCOMPARE(w->panelText(1), u"0"_s);
        // Nothing left: the buttons do nothing.
        w->DeleteButton->click();
        w->ModifyButton->click();
        w->ReturnButton->click();
        QCOMPARE(env.unexpected(), QString());
    }

    // A dispatch without request (none, or 0) changes no request, and still frees the vehicle.
    void deleteWithoutRequest_data() {
        QTest::addColumn<QVariant>("sqdh");
        QTest::newRow("none") << QVariant();
        QTest::newRow("zero") << QVariant(0);
    }
    void deleteWithoutRequest() {
        QFETCH(QVariant, sqdh);
        TestEnv env;
        AddVehicle(env, u"京A1"_s, u"一车队"_s, u"出车"_s);
        // Request 0 exists as a row, so a deletion that took 0 for a real number would set it to
        // 已审批 and fail the last check.
        env.exec(u"insert into cl_ycsqb(sqdh,Dqzt) values(0,'已出车')"_s);
        AddDispatch(env, u"京A1"_s, u"N1"_s, 0, u"2024-01-09 08:00:00"_s, sqdh);
        TFormcjcx* w = OpenList();
        env.prompts.answer(Prompt::mrYes);
        w->DeleteButton->click();
        QCOMPARE(env.count(u"cl_ccdjb"_s), 0);
        QCOMPARE(VehicleState(env, u"京A1"_s), u"可用"_s);
        QCOMPARE(RequestState(env, 0), u"已出车"_s);
    }

    // The change window shows the row; a change of other fields keeps both
    // times and the destination company; a dispatch still out takes its
    // vehicle state along to the new plate.
    void changeDispatch() {
        TestEnv env;
        // The change is made as op2, yet the row has to keep op1 in Czy: a change does not replace
        // the operator of the registration.
        env.loginAs(u"op2"_s);
        AddVehicle(env, u"京A1"_s, u"一车队"_s, u"出车"_s);
        AddVehicle(env, u"京B2"_s, u"一车队"_s, u"可用"_s);
        AddDispatch(env, u"京X0"_s, u"N0"_s);
        const int iid = AddDispatch(env, u"京A1"_s, u"N1"_s, 800, u"2024-01-09 08:05:06"_s, 3);
        env.exec(u"update cl_ccdjb set Yjhcsj='2024-01-10 17:30:00' where iid= :i"_s, P({{u"i"_s, iid}}));
        TFormcjcx* w = OpenList();
        QVERIFY(dbhouse->qcjcx->Locate(u"iid"_s, iid));
        CurrentRowIid = iid;
        Modal::intercept(u"TFormccdjxg"_s, [&env](QDialog* d) {
            auto* x = static_cast<TFormccdjxg*>(d);
            QCOMPARE(Text(x, "Edit1"), u"京A1"_s);
            QCOMPARE(Text(x, "Edit2"), u"3"_s);
            QVERIFY(E(x, "Edit2")->isReadOnly());
            QCOMPARE(Text(x, "Edit4"), u"2024-01-09"_s);
            // The date sits in Edit4 and the time in dtp1; the seconds in 08:05:06 show whether
            // the save joins the two without losing any part.
            QCOMPARE(x->dtp1->time(), QTime(8, 5, 6));
            QCOMPARE(Text(x, "Edit11"), u"2024-01-10"_s);
            QCOMPARE(x->dtp2->time(), QTime(17, 30, 0));
            QCOMPARE(x->ComboBox1->currentText(), u"职员"_s);
            QCOMPARE(Text(x, "Edit7"), u"王五"_s);
            QCOMPARE(Text(x, "Edit10"), u"800"_s);
            QCOMPARE(Text(x, "Edit13"), u"华联"_s);
            Set(x, "Edit7", QString());
            x->SaveButton->click();
            QCOMPARE(env.prompts.last(), u"驾驶员不能为空！"_s);
            Set(x, "Edit7", u"孙八"_s);
            Set(x, "Edit1", u"京B2"_s);
            x->SaveButton->click();
        });
        w->ModifyButton->click();
        QCOMPARE(env.prompts.last(), u"修改成功！"_s);
        QCOMPARE(DispatchValue(env, u"Jsrxm"_s, iid).toString(), u"孙八"_s);
        QCOMPARE(DispatchValue(env, u"cphm"_s, iid).toString(), u"京B2"_s);
        QCOMPARE(DispatchValue(env, u"Ccsj || ''"_s, iid).toString(), u"2024-01-09 08:05:06"_s);
        QCOMPARE(DispatchValue(env, u"Yjhcsj || ''"_s, iid).toString(), u"2024-01-10 17:30:00"_s);
        QCOMPARE(DispatchValue(env, u"wldw"_s, iid).toString(), u"华联"_s);
        QCOMPARE(DispatchValue(env, u"sqdh"_s, iid).toInt(), 3);
        QCOMPARE(DispatchValue(env, u"Czy"_s, iid).toString(), u"op1"_s);
        QCOMPARE(DispatchValue(env, u"rsqdh"_s, iid).toString(), u"N1"_s);
        // The dispatch is still out: its vehicle moved with the plate.
        QCOMPARE(VehicleState(env, u"京A1"_s), u"可用"_s);
        QCOMPARE(VehicleState(env, u"京B2"_s), u"出车"_s);
        // Back on the row, with the new values.
        QCOMPARE(dbhouse->qcjcx->FieldByName(u"iid"_s).AsInteger(), iid);
        QCOMPARE(dbhouse->qcjcx->FieldByName(u"jsrxm"_s).AsString(), u"孙八"_s);

        // An emptied expected return is stored without value; an empty request number as 0.
        env.exec(u"update cl_ccdjb set sqdh=null where iid= :i"_s, P({{u"i"_s, iid}}));
        // The update went past the open query, so it is reopened to show the null, and Locate then
        // puts the cursor back on the row.
        Reopen(dbhouse->qcjcx);
        QVERIFY(dbhouse->qcjcx->Locate(u"iid"_s, iid));
        Modal::intercept(u"TFormccdjxg"_s, [](QDialog* d) {
            QCOMPARE(Text(d, "Edit2"), QString());
            Set(d, "Edit11", QString());
            static_cast<TFormccdjxg*>(d)->SaveButton->click();
        });
        w->ModifyButton->click();
        QVERIFY(DispatchValue(env, u"Yjhcsj"_s, iid).isNull());
        QCOMPARE(DispatchValue(env, u"sqdh"_s, iid).toInt(), 0);
        // toInt() gives 0 for a null as well, so this second check is what tells a stored 0 from
        // no value.
        QVERIFY(!DispatchValue(env, u"sqdh"_s, iid).isNull());
        QCOMPARE(env.unexpected(), QString());
    }
};

// The class has Q_OBJECT inside a .cpp file, so its moc output is included below, after the class
// definition it refers to.
MARVOLT_TEST(DispatchListTest)
#include "dispatch_list_test.moc"
