/*
 * Drives the refuelling list window against seeded rows and checks both what it shows and what it
 * writes to the database. Each test seeds its own TestEnv, opens the window through the registry,
 * works its controls and then compares the grid query, the status panels or the stored tables. The
 * order of seeding matters, because expected texts and row clicks depend on the iids and on the
 * row order. Answers to prompts and handlers for dialogs must be set before the click that raises
 * them.
 */
#include "refuel_fixtures.h"

#include "core/windowregistry.h"
#include "vehicleuse/jyjlcx.h"
#include "vehicleuse/xgjyjl.h"

#include <QRadioButton>

using namespace Qt::StringLiterals;
using namespace RefuelFixture;

namespace {
// Walks the window's own query and joins plate and iid in the order shown, such as "京A1/1,京B2/2";
// an empty result gives an empty string.
QString Plates(db::Query* q) {
    QStringList out;
    for (q->First(); !q->Eof(); q->Next())
        out << q->FieldByName(u"Cphm"_s).AsString() + u"/"_s + q->FieldByName(u"iid"_s).AsString();
    // The walk moved the cursor of a query that the window also uses, so it goes back to the first
    // row.
    q->First();
    return out.join(u","_s);
}
// Joins row count, litres and amount, which sit in the odd-numbered panels.
QString Panels(TFormjyjlcx* w) {
    return w->panelText(1) + u" "_s + w->panelText(3) + u" "_s + w->panelText(5);
}
// The registry opens the window by name, and the window is then reached through its global
// pointer.
TFormjyjlcx* OpenList() {
    WindowRegistry::open(u"TFormjyjlcx"_s);
    return Formjyjlcx;
}
} // namespace

class RefuelListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The filters combine; the status bar counts and totals exactly the rows shown.
    void filtersAndTotals() {
        TestEnv env;
        AddRefuel(env, {u"京A1"_s, u"2024-05-01"_s, u"现金"_s, {}, {}, 100, 10, 0, 0, {}});
        AddRefuel(env, {u"京B2"_s, u"2024-05-10"_s, u"油卡"_s, u"YK1"_s, {}, 200, 25, 0, 0, {}});
        AddRefuel(env, {u"京A2"_s, u"2024-05-15"_s, u"油卡"_s, u"YK1"_s, {}, 50, 5, 0, 0, {}});
        AddRefuel(env, {u"京A1"_s, u"2024-05-20"_s, u"油卡"_s, u"YK2"_s, {}, 30, 3.5, 0, 0, {}});
        TFormjyjlcx* w = OpenList();
        QVERIFY(w);
        QCOMPARE(Plates(w->listQuery()), u"京A1/1,京B2/2,京A2/3,京A1/4"_s);
        // Four rows, 10 + 25 + 5 + 3.5 = 43.5 litres and 100 + 200 + 50 + 30 = 380.
        QCOMPARE(Panels(w), u"4 43.5 380"_s);
        QVERIFY(w->spSkinButton4->isHidden());
        struct Case {
            const char* plate;
            const char* from;
            const char* to;
            const char* card;
            int payment;
            bool byPlate;
            const char* rows;
            const char* panels;
        };
        // Both date bounds are inclusive: 2024-05-10 to 2024-05-15 keeps rows 2 and 3, giving 30
        // litres and 250. The card filter ignores case, so "yk1" finds YK1. Payment index 1 is 现金
        // and 2 is 油卡. A typed "%" is matched as a plain character, so "京%" finds nothing.
        const Case cases[] = {
            {"京A", "", "", "", 0, false, "京A1/1,京A2/3,京A1/4", "3 18.5 180"},
            {"京A", "2024-05-10", "", "", 0, false, "京A2/3,京A1/4", "2 8.5 80"},
            {"", "2024-05-10", "2024-05-15", "", 0, false, "京B2/2,京A2/3", "2 30 250"},
            {"", "", "", "yk1", 0, false, "京B2/2,京A2/3", "2 30 250"},
            {"", "", "", "", 1, false, "京A1/1", "1 10 100"},
            {"", "", "", "", 2, true, "京A1/4,京A2/3,京B2/2", "3 33.5 280"},
            {"", "", "", "", 0, true, "京A1/1,京A1/4,京A2/3,京B2/2", "4 43.5 380"},
            {"京%", "", "", "", 0, false, "", "0 0 0"},
        };
        for (const Case& c : cases) {
            // Each case sets all the filters, blank ones included, so nothing carries over from
            // the case before.
            w->Edit1->setText(QString::fromUtf8(c.plate));
            w->Edit2->setText(QString::fromUtf8(c.from));
            w->Edit3->setText(QString::fromUtf8(c.to));
            w->Edit4->setText(QString::fromUtf8(c.card));
            w->ComboBox2->setCurrentIndex(c.payment);
            (c.byPlate ? w->rb2 : w->rb1)->setChecked(true);
            w->QueryButton->click();
            QCOMPARE(Plates(w->listQuery()), QString::fromUtf8(c.rows));
            QCOMPARE(Panels(w), QString::fromUtf8(c.panels));
        }
        QCOMPARE(env.unexpected(), QString());
        w->close();
        QVERIFY(!Formjyjlcx);
    }

    // Only the super user deletes. A delete removes the row and its cost line,
    // refunds a card payment, and puts the odometer back while it still
    // stands at the deleted reading.
    void deleteByAdminOnly() {
        TestEnv env;
        // The odometer starts at 300, the reading of the second refuelling, so that row counts as
        // the latest.
        AddVehicle(env, u"京A1"_s, u"第一车队"_s, 300);
        AddCard(env, u"YK1"_s, 100, u"站"_s);
        // The two readings form a chain: the first row goes from 100 to 200, the second from 200
        // to 300.
        const int r1 = AddRefuel(env, {u"京A1"_s, u"2024-05-01"_s, u"油卡"_s, u"YK1"_s, {}, 50, 5, 200, 100, {}});
        const int r2 = AddRefuel(env, {u"京A1"_s, u"2024-05-02"_s, u"油卡"_s, u"YK1"_s, {}, 40, 4, 300, 200, {}});
        AddRefuel(env, {u"京A1"_s, u"2024-05-03"_s, u"挂账"_s, u"YK1"_s, {}, 20, 2, 0, 0, {}});
        Invariants::skip(QStringLiteral("ledger-owner")); // seeded without its owner or history
        // A second ledger line under the same riid but of another cost type, to show that a delete
        // takes only the 加油费 line.
        env.exec(u"insert into cl_xhmxb(riid,Cphm,Fylb,Je) values(:i,'京A1','过路费',9)"_s, P({{u"i"_s, r2}}));
        env.loginAs(u"op1"_s);
        TFormjyjlcx* w = OpenList();
        w->DeleteButton->click();
        QCOMPARE(env.prompts.last(), u"您不是admin操作员，没有此功能！"_s);
        QCOMPARE(env.count(u"cl_jyjlb"_s), 3);

        // The user changes while the window stays open, so the right to delete is judged at the
        // click; "Admin" passes despite its capital letter.
        env.loginAs(u"Admin"_s);
        w->DBGrid1->clickRow(0);
        // The answer is set first because the click does not return until the prompt has been
        // answered.
        env.prompts.answer(Prompt::mrNo);
        w->DeleteButton->click();
        QCOMPARE(env.prompts.last(), u"您确定要删除京A1记录吗？"_s);
        QCOMPARE(env.count(u"cl_jyjlb"_s), 3);

        // The older refuelling: the odometer keeps the later reading.
        env.prompts.answer(Prompt::mrYes);
        // The refused delete left the selection alone, so this click acts on the same first row.
        w->DeleteButton->click();
        QCOMPARE(env.count(u"cl_jyjlb"_s, u"iid= :i"_s, P({{u"i"_s, r1}})), 0);
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"riid= :i"_s, P({{u"i"_s, r1}})), 0);
        // The 50 paid by card comes back: 100 + 50 = 150.
        QCOMPARE(CardBalance(env, u"YK1"_s), 150.0);
        // The vehicle stands at 300 and the deleted row at 200, so the odometer is left alone.
        QCOMPARE(VehicleValue(env, u"sclc"_s, u"京A1"_s).toDouble(), 300.0);
        QCOMPARE(w->panelText(1), u"2"_s);

        // The latest: the odometer goes back to its previous reading; the
        // row's other ledger lines stay.
        w->DBGrid1->clickRow(0);
        env.prompts.answer(Prompt::mrYes);
        w->DeleteButton->click();
        // Here 300 equals the deleted row's reading, so the vehicle returns to that row's previous
        // reading, 200.
        QCOMPARE(VehicleValue(env, u"sclc"_s, u"京A1"_s).toDouble(), 200.0);
        QCOMPARE(CardBalance(env, u"YK1"_s), 190.0);
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"riid= :i"_s, P({{u"i"_s, r2}})), 1);

        // A payment that was not debited is not refunded.
        env.prompts.answer(Prompt::mrYes);
        w->DeleteButton->click();
        QCOMPARE(env.count(u"cl_jyjlb"_s), 0);
        // The last row names card YK1 but was paid by 挂账, so its 20 is not added to 190.
        QCOMPARE(CardBalance(env, u"YK1"_s), 190.0);
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"Fylb='加油费'"_s), 0);
        // Nothing left: nothing asked.
        w->DeleteButton->click();
        QCOMPARE(env.unexpected(), QString());
        w->close();
    }

    // The hidden change window: filled from the row, amount and litres follow
    // each other, the row, its cost line and the odometer change; the card moves
    // by the difference of the card-paid amount.
    void changeWindow() {
        TestEnv env;
        env.loginAs(u"op2"_s);
        AddVehicle(env, u"京A1"_s, u"第一车队"_s, 300);
        AddCard(env, u"YK1"_s, 100, u"站"_s);
        AddRefuel(env, {u"京A1"_s, u"2024-05-01"_s, u"油卡"_s, u"YK1"_s, {}, 50, 5, 200, 100, u"旧单位"_s});
        const int iid =
            AddRefuel(env, {u"京A1"_s, u"2024-05-02"_s, u"油卡"_s, u"YK1"_s, {}, 100, 20, 300, 200, u"旧单位"_s});
        // Dj is the price per litre, 100 / 20 = 5, which links amount and litres in the window.
        env.exec(u"update cl_jyjlb set Dj=5, jyqkye=200, jyhkye=100 where iid= :i"_s, P({{u"i"_s, iid}}));
        // Vehicle, row and current fleet hold three different units, so the sscd check below shows
        // which one is saved.
        CurrentFleet = u"别的车队"_s;
        TFormjyjlcx* w = OpenList();
        w->DBGrid1->clickRow(1);
        w->DBGrid1->clickRow(0); // the list comes back to the row last clicked
        w->DBGrid1->clickRow(1);
        // The handler runs inside the click on spSkinButton4, so capturing locals by reference is
        // valid here.
        Modal::intercept(u"TFormxgjyjl"_s, [&](QDialog* d) {
            auto* x = static_cast<TFormxgjyjl*>(d);
            QCOMPARE(x->Edit1->text(), u"京A1"_s);
            QCOMPARE(x->Edit3->text(), u"2024-05-02"_s);
            QCOMPARE(x->Edit6->text(), u"100"_s);
            QCOMPARE(x->Edit7->text(), u"20"_s);
            x->Edit6->setText(u"111"_s);
            // 111 / 5 = 22.2. The amount must still read 111 afterwards, so the litres set in
            // response do not write back to it.
            QCOMPARE(x->Edit7->text(), u"22.2"_s);
            QCOMPARE(x->Edit6->text(), u"111"_s);
            x->Edit7->setText(u"22.23"_s); // not rounded here
            // 22.23 * 5 = 111.15.
            QCOMPARE(x->Edit6->text(), u"111.15"_s);
            x->Edit9->setText(u"420"_s);
            x->Edit11->setText(u"200"_s);
            // The figure agrees with 111.15 / 200 = 0.55575, rounded to two decimals.
            QCOMPARE(x->Edit12->text(), u"0.56"_s);
            x->Edit3->setText(u"2024-05-03"_s);
            x->findChild<QPushButton*>(u"spSkinButton2"_s)->click();
            QCOMPARE(env.prompts.last(), u"修改成功！"_s);
        });
        // The button is hidden, yet click() still works, as it needs an enabled button and not a
        // visible one.
        w->spSkinButton4->click();
        auto stored = [&](const char* c) {
            return env.scalar(u"select "_s + QLatin1String(c) + u" from cl_jyjlb where iid= :i"_s, P({{u"i"_s, iid}}));
        };
        QCOMPARE(stored("Je").toDouble(), 111.15);
        QCOMPARE(stored("Jyl").toDouble(), 22.23);
        QCOMPARE(stored("Bclc").toDouble(), 420.0);
        QCOMPARE(stored("Scyh").toDouble(), 0.56);
        // The unit comes from the vehicle, not from the row's old value or CurrentFleet.
        QCOMPARE(stored("sscd").toString(), u"第一车队"_s);
        // The card balance kept in the row stays at 100 although the amount changed.
        QCOMPARE(stored("jyhkye").toDouble(), 100.0);
        // All conditions sit in one query, so a count of 1 means a single cost line carries all
        // the new values together.
        QCOMPARE(env.count(u"cl_xhmxb"_s,
                           u"riid= :i and Fylb='加油费' and Je=111.15 and Czy='op2' and "
                           "sscd='第一车队' and Fsrq='2024-05-03 00:00:00'"_s,
                           P({{u"i"_s, iid}})),
                 1);
        QCOMPARE(VehicleValue(env, u"sclc"_s, u"京A1"_s).toDouble(), 420.0);
        // Only the difference is charged: 111.15 - 100 = 11.15, leaving 88.85. QCOMPARE compares
        // doubles with a tolerance.
        QCOMPARE(CardBalance(env, u"YK1"_s), 100.0 - 11.15);
        // After the save the list still stands on the changed row.
        QCOMPARE(w->listQuery()->FieldByName(u"iid"_s).AsInteger(), iid);
        QCOMPARE(env.unexpected(), QString());
        w->close();
    }
};

MARVOLT_TEST(RefuelListTest)
#include "refuel_list_test.moc"
