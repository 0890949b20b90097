/*
 * Checks the two windows that total refuellings, one per vehicle and one per card and station,
 * over the same six seeded rows. Arrange pins the clock and seeds before a window opens, because
 * the window takes its default date range from the current day. A search fills the totals query
 * and the panels, and a click on a total fills the detail query. Both queries belong to the shared
 * dbhouse, so the tests read results there and not from the window.
 */
#include "refuel_fixtures.h"

#include "core/windowregistry.h"
#include "platform/ui/querymodel.h"
#include "vehicleuse/cljytj.h"
#include "vehicleuse/kjytj.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;
using namespace RefuelFixture;

namespace {
// The total rows; the rows of one card (its stations) in station order.
QString Totals(db::Query* q, const QString& key) {
    QStringList out;
    // A card has one total per station, so its station is added to the text to tell the rows
    // apart.
    const bool card = key == u"ykbh"_s;
    for (q->First(); !q->Eof(); q->Next())
        out << q->FieldByName(key).AsString() + (card ? u"@"_s + q->FieldByName(u"yqzmc"_s).AsString() : QString()) +
                   u":"_s + q->FieldByName(u"expr1001"_s).AsString() + u"/"_s +
                   q->FieldByName(u"expr1002"_s).AsString();
    q->First();
    // Sorting makes the expected text independent of the order in which the query returns the
    // stations; 站乙 sorts before 站甲 by code point.
    if (card)
        out.sort();
    return out.join(u","_s);
}
// Lists the iids of the detail rows, which match the numbers noted beside the rows in Arrange.
QString Details(db::Query* q) {
    QStringList out;
    for (q->First(); !q->Eof(); q->Next())
        out << q->FieldByName(u"iid"_s).AsString();
    q->First();
    return out.join(u","_s);
}
// Joins total litres and total amount; both windows are passed through their common type.
QString Panels(RefuelTotalsWindow* w) {
    return w->panelText(1) + u" "_s + w->panelText(3);
}

// Opened on 2024-05-20: the range starts 2024-04-20.
void Arrange(TestEnv& env) {
    Clock::pin(QDateTime(Today, QTime(9, 0)));
    AddRefuel(env, {u"京A1"_s, u"2024-05-01"_s, u"现金"_s, {}, u"第一车队"_s, 100, 10, 0, 0, {}});             // 1
    AddRefuel(env, {u"京A1"_s, u"2024-05-10"_s, u"油卡"_s, u"YK1"_s, u"第一车队"_s, 50, 5, 0, 0, u"站甲"_s});  // 2
    AddRefuel(env, {u"京B2"_s, u"2024-05-12"_s, u"油卡"_s, u"YK1"_s, {}, 40, 4, 0, 0, u"站乙"_s});             // 3
    // This row lies before the default range, so it appears in none of the expected results.
    AddRefuel(env, {u"京B2"_s, u"2024-04-01"_s, u"油卡"_s, u"YK2"_s, u"第二车队"_s, 70, 7, 0, 0, u"站甲"_s});  // 4
    AddRefuel(env, {u"京C3"_s, u"2024-05-20"_s, u"现金"_s, {}, u"第二车队"_s, 20, 2, 0, 0, {}});               // 5
    // Rows 5 and 6 fall on the last and first day of the range and are both counted, which shows
    // the bounds are inclusive.
    AddRefuel(env, {u"京C3"_s, u"2024-04-20"_s, u"油卡"_s, u"YK1"_s, u"第二车队"_s, 5, 0.5, 0, 0, u"站甲"_s}); // 6
}
} // namespace

class RefuelStatsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Per vehicle over the last 30 days; the panels total every plate shown;
    // payment and fleet filter the totals, the details ignore the fleet.
    void perVehicle() {
        TestEnv env;
        Arrange(env);
        WindowRegistry::open(u"TFormcljytj"_s);
        TFormcljytj* w = Formcljytj;
        QVERIFY(w);
        QCOMPARE(w->Edit2->text(), u"2024-04-20"_s);
        QCOMPARE(w->Edit3->text(), u"2024-05-20"_s);
        QCOMPARE(w->ComboBox1->currentText(), u"所有"_s);
        QCOMPARE(w->ComboBox2->currentText(), u"所有"_s);
        QCOMPARE(w->ComboBox2->count(), 4);
        // Opening the window runs no search; the totals stay closed until the button is pressed.
        QVERIFY(!dbhouse->qcljytj->Active());
        w->spSkinButton1->click();
        // 京A1 adds rows 1 and 2 (10 + 5 litres, 100 + 50), 京C3 rows 5 and 6 (2 + 0.5, 20 + 5).
        QCOMPARE(Totals(dbhouse->qcljytj, u"cphm"_s), u"京A1:15/150,京B2:4/40,京C3:2.5/25"_s);
        QCOMPARE(Panels(w), u"21.5 215"_s);

        w->DBGrid1->clickRow(1);
        QCOMPARE(Details(dbhouse->qjycx), u"3"_s);
        // The fleet excludes a refuelling without unit from the totals only.
        w->ComboBox2->setCurrentText(u"第一车队"_s);
        // No search has run since the fleet was changed, so row 1 of the grid is still 京B2.
        w->DBGrid1->clickRow(1);
        QCOMPARE(Details(dbhouse->qjycx), u"3"_s);
        w->spSkinButton1->click();
        QCOMPARE(Totals(dbhouse->qcljytj, u"cphm"_s), u"京A1:15/150"_s);
        QCOMPARE(Panels(w), u"15 150"_s);

        w->ComboBox2->setCurrentIndex(0);
        w->ComboBox1->setCurrentText(u"油卡"_s);
        w->Edit1->setText(u"京"_s);
        w->spSkinButton1->click();
        QCOMPARE(Totals(dbhouse->qcljytj, u"cphm"_s), u"京A1:5/50,京B2:4/40,京C3:0.5/5"_s);
        w->DBGrid1->clickRow(0);
        // The payment filter does reach the details: the cash row 1 of 京A1 is missing.
        QCOMPARE(Details(dbhouse->qjycx), u"2"_s);

        // Nothing matches: empty grid, panels 0, a click does nothing.
        w->Edit1->setText(u"沪"_s);
        w->spSkinButton1->click();
        QVERIFY(dbhouse->qcljytj->IsEmpty());
        QCOMPARE(Panels(w), u"0 0"_s);
        w->DBGrid1->clickRow(0);
        // The detail query still holds the result of the earlier click.
        QCOMPARE(Details(dbhouse->qjycx), u"2"_s);

        // A date that is no date: the error, the grid empty, the panels as they were.
        w->Edit1->clear();
        // Month 13 makes the text unreadable as a date.
        w->Edit2->setText(u"2024-13-01"_s);
        w->spSkinButton1->click();
        QCOMPARE(env.prompts.shown().last().kind, Prompt::Kind::Error);
        QVERIFY(!dbhouse->qcljytj->Active());
        QCOMPARE(Panels(w), u"0 0"_s);
        QCOMPARE(env.unexpected(), QString());
        w->close();
        QVERIFY(!Formcljytj);
        // The detail query outlives the window, so closing the window has to close it too.
        QVERIFY(!dbhouse->qjycx->Active());
    }

    // Per card and station, card payments only; a click lists the card's
    // refuellings at every station; both grids export.
    void perCard() {
        TestEnv env;
        Arrange(env);
        WindowRegistry::open(u"TFormkjytj"_s);
        TFormkjytj* w = Formkjytj;
        QVERIFY(w);
        QVERIFY(w->ComboBox1->isHidden());
        // The payment choice is hidden and fixed, which keeps the cash rows 1 and 5 out.
        QCOMPARE(w->ComboBox1->currentText(), u"油卡"_s);
        w->spSkinButton3->click(); // nothing to export yet: nothing asked
        w->spSkinButton1->click();
        // 站甲 adds rows 2 and 6 (5 + 0.5 litres, 50 + 5); YK2 has only the row outside the range.
        QCOMPARE(Totals(dbhouse->qcljytj, u"ykbh"_s), u"YK1@站乙:4/40,YK1@站甲:5.5/55"_s);
        QCOMPARE(Panels(w), u"9.5 95"_s);
        // Both totals belong to YK1, so either click lists the same three refuellings.
        for (int row : {0, 1}) {
            w->DBGrid1->clickRow(row);
            QCOMPARE(Details(dbhouse->qjycx), u"2,3,6"_s);
        }
        w->ComboBox2->setCurrentText(u"第二车队"_s);
        w->spSkinButton1->click();
        // Of the card rows in range, only row 6 belongs to 第二车队.
        QCOMPARE(Totals(dbhouse->qcljytj, u"ykbh"_s), u"YK1@站甲:0.5/5"_s);

        const QString totals = env.dir() + u"totals.xls"_s;
        const QString details = env.dir() + u"details.xls"_s;
        // The file name is queued first, because the export asks for it during the click.
        FileDialogs::queueAnswer(totals);
        w->spSkinButton6->click();
        FileDialogs::queueAnswer(details);
        w->spSkinButton3->click();
        QVERIFY(QFileInfo(totals).size() > 0);
        // The totals now hold one row and the details three, so the second file must be the
        // larger.
        QVERIFY(QFileInfo(details).size() > QFileInfo(totals).size());
        QCOMPARE(env.prompts.last(), u"数据导出完毕！"_s);
        QCOMPARE(env.unexpected(), QString());
        w->close();
        QVERIFY(!Formkjytj);
    }
};

MARVOLT_TEST(RefuelStatsTest)
#include "refuel_stats_test.moc"
