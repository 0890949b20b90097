// The fuel, leave and repair-part statistics through their windows over seeded
// refuellings, leaves and parts lines.
#include "core/windowregistry.h"
#include "export/xlsread.h"
#include "reports/bsjtj.h"
#include "reports/cyhtj.h"
#include "reports/pjtj.h"
#include "stats/stats_fixtures.h"

using namespace Qt::StringLiterals;
using namespace StatsFixture;

namespace {
// Checks the fuel, leave and repair-part windows against rows that the tests insert themselves
// through the small helpers here. Each slot pins the clock before it opens a window, because
// default date ranges, the end of a leave and the print date depend on the current time. Filters
// are set directly on the edits and stay set between queries, so a later step can rely on what an
// earlier case left behind. Button numbers differ: in the fuel and leave windows spSkinButton2
// queries and spSkinButton1 previews, while in the parts window spSkinButton1 queries and
// spSkinButton2 closes.
QString Cell(DBGrid* g, int row, int col) {
    return g->model()->index(row, col).data().toString();
}

// Adds one refuelling. The date must be ISO text, since other text gives an invalid QDate, and it
// is stored without a time. A null sscd stands for a refuelling without a fleet.
void Refuel(TestEnv& env, const QString& cphm, const QString& date, double je, double jyl, double scxc,
            const QString& sscd) {
    env.exec(u"insert into cl_jyjlb(Cphm,Jydrq,Je,Jyl,scxc,sscd) values(:c,:d,:j,:l,:x,:s)"_s,
             {{u"c"_s, cphm},
              {u"d"_s, QDate::fromString(date, Qt::ISODate)},
              {u"j"_s, je},
              {u"l"_s, jyl},
              {u"x"_s, scxc},
              {u"s"_s, sscd}});
}

// Adds a leave that is still open (wjbz 否). The drq argument fills both the start Kssj and the
// entry time drq, so a test moves the two together; jssj is the end that decides whether the leave
// is over.
void Leave(TestEnv& env, const QString& cphm, const QString& driver, const QDateTime& drq, const QDateTime& jssj,
           const QString& sscd = u"第一车队"_s) {
    env.exec(u"insert into cl_bsjb(Cphm,Jsrxm,Sjmc,Kssj,Jssj,drq,wjbz,sscd,bz) "
             u"values(:c,:n,'病假',:k,:e,:d,'否',:s,'')"_s,
             {{u"c"_s, cphm}, {u"n"_s, driver}, {u"k"_s, drq}, {u"e"_s, jssj}, {u"d"_s, drq}, {u"s"_s, sscd}});
}

// Reads the vehicle state straight from the table, so it shows what the window wrote rather than
// what a dataset has loaded.
QString State(TestEnv& env, const QString& cphm) {
    return env.scalar(u"select dqzt from cl_cldab where cphm= :c"_s, {{u"c"_s, cphm}}).toString();
}

// Looks the leave up by driver alone, so a test needs a different driver for each leave it adds.
QString Closed(TestEnv& env, const QString& driver) {
    return env.scalar(u"select wjbz from cl_bsjb where jsrxm= :n"_s, {{u"n"_s, driver}}).toString();
}
} // namespace

class FuelStatsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after passed and failed slots alike, so no window or pinned time carries over.
    void cleanup() {
        CloseOtherForms();
        Settle();
        Clock::unpin();
    }

    // Per vehicle sums of money, litres and distance with the consumption per
    // 100 km; "所有" is every fleet, an emptied fleet text the empty fleet.
    void perVehicle() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        OrganisationName = Org;
        // The first two rows are in range and give 京A1 500 money, 50 litres and 500 distance. The
        // others each carry one special condition: too early, no distance, no fleet.
        Refuel(env, u"京A1"_s, u"2024-06-01"_s, 300, 30, 200, u"第一车队"_s);
        Refuel(env, u"京A1"_s, u"2024-06-10"_s, 200, 20, 300, u"第一车队"_s);
        Refuel(env, u"京A1"_s, u"2023-01-01"_s, 999, 99, 1, u"第一车队"_s); // before the range
        Refuel(env, u"京B2"_s, u"2024-06-05"_s, 80, 10, 0, u"第二车队"_s);  // no distance
        Refuel(env, u"沪C3"_s, u"2024-06-06"_s, 70, 8, 100, QString());

        QVERIFY(WindowRegistry::open(u"TFormcyhtj"_s));
        TFormcyhtj* w = Formcyhtj;
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"油耗统计"_s);
        // Unlike the dispatch windows, this one lists nothing on opening; the first query comes
        // with the click below.
        QVERIFY(!dbhouse->qyhtj->Active());
        QCOMPARE(w->ComboBox1->itemText(0), u"所有"_s);
        QCOMPARE(w->ComboBox1->currentText(), u"所有"_s);
        // One more than the fleets in the table, for the 所有 entry at the top.
        QCOMPARE(w->ComboBox1->count(), env.count(u"cl_sscdb"_s) + 1);
        QCOMPARE(w->Edit4->text(), u"2023-07-06"_s);

        w->spSkinButton2->click();
        const QStringList fields = {u"cphm"_s, u"je2"_s, u"jyl2"_s, u"bclc2"_s, u"bglyh2"_s};
        // Consumption is litres / distance * 100: 50 / 500 * 100 = 10 for 京A1 and 8 / 100 * 100 =
        // 8 for 沪C3. For 京B2 the distance is 0, so the value stays empty instead of dividing by
        // zero.
        QCOMPARE(Rows(dbhouse->qyhtj, fields), u"京A1:500:50:500:10,京B2:80:10:0:,沪C3:70:8:100:8"_s);
        QCOMPARE(w->panelText(0) + w->panelText(1), u"总记录条数：3"_s);
        // Two decimals in the grid; no quotient for no distance.
        QCOMPARE(Cell(w->DBGrid1, 0, 4), u"10.00"_s);
        QCOMPARE(Cell(w->DBGrid1, 0, 1), u"500.00"_s);
        QCOMPARE(Cell(w->DBGrid1, 1, 4), QString());

        struct Case {
            QString plate, fleet, from, to, rows;
        };
        // The empty fleet text selects 沪C3, the one refuelling stored without a fleet, whereas 所有
        // lifts the filter. The last case leaves an unknown fleet and two empty dates in the
        // window, which the step after the loop builds on.
        const Case cases[] = {
            {{}, u"第一车队"_s, u"2023-07-06"_s, u"2024-06-30"_s, u"京A1"_s},
            {{}, QString(), u"2023-07-06"_s, u"2024-06-30"_s, u"沪C3"_s},
            {u"京"_s, u"所有"_s, {}, u"2024-06-30"_s, u"京A1,京B2"_s},
            {u"京A"_s, u"所有"_s, u"2024-06-05"_s, {}, u"京A1"_s},
            {{}, u"第九车队"_s, {}, {}, {}},
        };
        for (const Case& c : cases) {
            w->Edit1->setText(c.plate);
            w->ComboBox1->setEditText(c.fleet);
            w->Edit4->setText(c.from);
            w->Edit5->setText(c.to);
            const int before = env.prompts.shown().size();
            w->spSkinButton2->click();
            QCOMPARE(Rows(dbhouse->qyhtj, {u"cphm"_s}), c.rows);
            if (c.rows.isEmpty())
                QCOMPARE(env.prompts.last(), u"没有您需要查询的数据！"_s);
            else
                QCOMPARE(env.prompts.shown().size(), before);
        }
        // The old refuelling counts without a lower bound.
        w->Edit1->setText(u"京A"_s);
        // Still empty, because the fleet 第九车队 from the last case is in force; changing it to 所有
        // brings the vehicle back.
        w->spSkinButton2->click();
        QVERIFY(dbhouse->qyhtj->IsEmpty());
        w->ComboBox1->setEditText(u"所有"_s);
        w->spSkinButton2->click();
        // The early refuelling adds 999, 99 and 1 to the sums, so the quotient is taken from the
        // sums: 149 / 501 * 100 = 29.74. An average of the quotients of single refuellings would
        // give another figure.
        QCOMPARE(Rows(dbhouse->qyhtj, fields), u"京A1:1499:149:501:29.7405189620758"_s);

        // A bad date: the error box, nothing listed.
        w->Edit4->setText(u"2024-13-01"_s);
        w->spSkinButton2->click();
        // The list had rows before this query, so the check below shows that a failed query closes
        // it instead of leaving old rows on view.
        QCOMPARE(env.prompts.shown().last().kind, Prompt::Kind::Error);
        QVERIFY(!dbhouse->qyhtj->Active());

        // Export and the layout over the full list.
        w->Edit1->clear();
        w->Edit4->setText(u"2023-07-06"_s);
        // The fleet is still 所有 and the upper date still empty; restoring the lower date removes
        // the 2023 refuelling, so 京A1 is back at 10.00 below.
        w->spSkinButton2->click();
        const QString file = env.dir() + u"fuel.xls"_s;
        FileDialogs::queueAnswer(file);
        w->spSkinButton3->click();
        // This reader counts rows and columns from 0: row 0 holds the captions and row 3 the third
        // vehicle.
        const ReadSheet sheet = readBiff2(file);
        QCOMPARE(sheet.error, 0);
        QCOMPARE(sheet.at(0, 0).toString(), u"车牌号"_s);
        QCOMPARE(sheet.at(0, 4).toString(), u"百公里油耗(升)"_s);
        QCOMPARE(sheet.at(1, 0).toString(), u"京A1"_s);
        QCOMPARE(sheet.at(3, 0).toString(), u"沪C3"_s);
        const report::Document doc = Preview(w->spSkinButton1);
        QCOMPARE(doc.texts(u"QRLabel1"_s).first(), Org);
        QCOMPARE(doc.texts(u"QRLabel2"_s).first(), u"车辆油耗平均值表"_s);
        QCOMPARE(doc.texts(u"cphm"_s), (QStringList{u"京A1"_s, u"京B2"_s, u"沪C3"_s}));
        QCOMPARE(doc.texts(u"bglyh2"_s).first(), u"10.00"_s);
        QCOMPARE(doc.texts(u"QRLabel3"_s).first(), u"页码:1"_s);
        // The caption has an ASCII colon here, while the dispatch detail layout prints a
        // full-width one; the comparison is exact.
        QCOMPARE(doc.texts(u"PrintDate"_s).first(), u"打印日期:2024-06-30"_s);
        QCOMPARE(env.unexpected(), QString());
        w->spSkinButton4->click();
        QVERIFY(!Formcyhtj);
        QVERIFY(!dbhouse->qyhtj->Active());
    }
};

class LeaveStatsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        CloseOtherForms();
        Settle();
        Clock::unpin();
    }

    // Opening closes the ended leaves entered within the range and frees their
    // vehicles; a leave entered earlier stays open until the range covers it.
    void closesWithinRange() {
        TestEnv env;
        const QDateTime now(Today, QTime(9, 0));
        Clock::pin(now);
        OrganisationName = Org;
        // All four vehicles start as 其它, so a change to 可用 can come only from closing a leave. 粤D4
        // has no leave yet.
        for (const QString& p : {u"京A1"_s, u"京B2"_s, u"沪C3"_s, u"粤D4"_s})
            env.exec(u"insert into cl_cldab(Cphm,Dqzt) values(:c,'其它')"_s, {{u"c"_s, p}});
        // Three leaves for three outcomes: 张三's ended a minute before the pinned time, 李四's is
        // over but was entered before the range, and 王五's is in range but runs five more days.
        Leave(env, u"京A1"_s, u"张三"_s, QDateTime(QDate(2024, 6, 1), QTime()), now.addSecs(-60));
        Leave(env, u"京B2"_s, u"李四"_s, QDateTime(QDate(2023, 1, 1), QTime()), QDateTime(QDate(2024, 1, 1), QTime()));
        Leave(env, u"沪C3"_s, u"王五"_s, QDateTime(QDate(2024, 6, 20), QTime()), now.addDays(5), u"第二车队"_s);

        QVERIFY(WindowRegistry::open(u"TFormbsjtj"_s));
        TFormbsjtj* w = Formbsjtj;
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"病事假统计"_s);
        QCOMPARE(Closed(env, u"张三"_s), u"是"_s);
        QCOMPARE(State(env, u"京A1"_s), u"可用"_s);
        QCOMPARE(Closed(env, u"李四"_s), u"否"_s);
        QCOMPARE(State(env, u"京B2"_s), u"其它"_s);
        QCOMPARE(Closed(env, u"王五"_s), u"否"_s);
        QCOMPARE(State(env, u"沪C3"_s), u"其它"_s);
        // The list is read after the closing pass, so 京A1 already shows 是. 京B2 is missing because
        // its leave was entered before the range.
        QCOMPARE(Rows(dbhouse->qbsjtj, {u"cphm"_s, u"wjbz"_s}), u"京A1:是,沪C3:否"_s);
        QCOMPARE(w->panelText(0) + w->panelText(1), u"总记录条数：2"_s);

        // An ended leave entered later; empty or bad dates stop before closing it.
        Leave(env, u"粤D4"_s, u"赵六"_s, QDateTime(QDate(2024, 6, 25), QTime()), now.addDays(-1));
        // One empty and one impossible date. 赵六's leave ended the day before and was entered in
        // range, so it would be closed if the pass ran despite the error.
        for (const QString& bad : {QString(), u"2024-02-30"_s}) {
            w->Edit4->setText(bad);
            w->spSkinButton2->click();
            QCOMPARE(env.prompts.shown().last().kind, Prompt::Kind::Error);
            QCOMPARE(Closed(env, u"赵六"_s), u"否"_s);
            QCOMPARE(State(env, u"粤D4"_s), u"其它"_s);
        }

        // The pass ignores the plate and fleet filters; the list honours them.
        w->Edit4->setText(u"2022-01-01"_s);
        w->Edit1->setText(u"沪"_s);
        w->spSkinButton2->click();
        // The plate filter is 沪, yet the leaves of 京B2 and 粤D4 are closed as well. Narrowing the
        // list therefore does not limit which leaves and vehicles a query changes.
        QCOMPARE(Closed(env, u"李四"_s), u"是"_s);
        QCOMPARE(State(env, u"京B2"_s), u"可用"_s);
        QCOMPARE(Closed(env, u"赵六"_s), u"是"_s);
        QCOMPARE(Rows(dbhouse->qbsjtj, {u"cphm"_s}), u"沪C3"_s);
        w->Edit1->clear();
        w->ComboBox1->setEditText(u"第一车队"_s);
        w->spSkinButton2->click();
        // 粤D4 and the first two belong to 第一车队 through the default argument of Leave.
        QCOMPARE(Rows(dbhouse->qbsjtj, {u"cphm"_s}), u"京A1,京B2,粤D4"_s);
        w->ComboBox1->setEditText(u"第九车队"_s);
        w->spSkinButton2->click();
        QVERIFY(dbhouse->qbsjtj->IsEmpty());
        QCOMPARE(w->panelText(1), u"0"_s);
        bool shown = true;
        Preview(w->spSkinButton1, &shown);
        QVERIFY(!shown);

        // Here an emptied fleet text lifts the filter and lists the leaves of both fleets, unlike
        // the fuel window, where it selects rows without a fleet.
        w->ComboBox1->setEditText(QString());
        w->spSkinButton2->click();
        const report::Document doc = Preview(w->spSkinButton1);
        QCOMPARE(doc.texts(u"QRLabel1"_s).first(), Org);
        QCOMPARE(doc.texts(u"QRLabel2"_s).first(), u"病事假统计表"_s);
        // In plate order 京A1, 京B2, 沪C3, 粤D4. 王五's leave has not ended and is the one still marked
        // 否.
        QCOMPARE(doc.texts(u"jsrxm"_s), (QStringList{u"张三"_s, u"李四"_s, u"王五"_s, u"赵六"_s}));
        QCOMPARE(doc.texts(u"wjbz"_s), (QStringList{u"是"_s, u"是"_s, u"否"_s, u"是"_s}));
        QCOMPARE(env.unexpected(), QString());
    }
};

class PartStatsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Same duty as in the other two classes: close windows and release the clock whatever the
    // outcome.
    void cleanup() {
        CloseOtherForms();
        Settle();
        Clock::unpin();
    }

    // Quantities and amounts per vehicle and part within the last 30 days; a
    // part name prefix narrows the parts; the same part on two vehicles is two rows.
    void totals() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        struct Line {
            // Plain UTF-16 literals keep the table below compact; they are turned into QString
            // when the rows are inserted.
            const char16_t *cphm, *pjbm, *pjmc, *date;
            double sl, hjje;
        };
        // The first two lines share vehicle and part and must merge into one row. The last one, of
        // 1 May, lies before the default start and counts only once the lower date is emptied.
        const Line lines[] = {
            {u"京A1", u"001", u"机油", u"2024-06-20", 2, 100},   {u"京A1", u"001", u"机油", u"2024-06-25", 1, 50},
            {u"京B2", u"001", u"机油", u"2024-06-21", 3, 150},   {u"京A1", u"002", u"机滤", u"2024-06-22", 1, 30},
            {u"京A1", u"003", u"刹车片", u"2024-06-10", 4, 400}, {u"京A1", u"001", u"机油", u"2024-05-01", 9, 900},
        };
        for (const Line& l : lines)
            env.exec(u"insert into cl_wbpjb(cphm,pjbm,Pjmc,Xhgg,Sl,Hjje,djrq) values(:c,:b,:m,'标准',:s,:j,:d)"_s,
                     {{u"c"_s, QString::fromUtf16(l.cphm)},
                      {u"b"_s, QString::fromUtf16(l.pjbm)},
                      {u"m"_s, QString::fromUtf16(l.pjmc)},
                      {u"s"_s, l.sl},
                      {u"j"_s, l.hjje},
                      {u"d"_s, QDate::fromString(QString::fromUtf16(l.date), Qt::ISODate)}});

        QVERIFY(WindowRegistry::open(u"TFormpjtj"_s));
        TFormpjtj* w = Formpjtj;
        QVERIFY(w);
        // 30 days back from the pinned 2024-06-30 is 2024-05-31.
        QCOMPARE(w->Edit3->text(), u"2024-05-31"_s);
        QCOMPARE(w->Edit4->text(), u"2024-06-30"_s);
        QVERIFY(!dbhouse->qpjtj->Active());

        const QStringList fields = {u"cphm"_s, u"pjmc"_s, u"sl"_s, u"hjje"_s};
        struct Case {
            QString plate, part, from, rows;
        };
        // 机油 on 京A1 gives 2 + 1 = 3 and 100 + 50 = 150 in range; without a lower date the May line
        // adds 9 and 900, making 12 and 1050. Within a vehicle the parts appear in the order of
        // their pjbm: 001, 002, 003.
        const Case cases[] = {
            {{}, {}, u"2024-05-31"_s, u"京A1:机油:3:150,京A1:机滤:1:30,京A1:刹车片:4:400,京B2:机油:3:150"_s},
            {{}, u"机"_s, u"2024-05-31"_s, u"京A1:机油:3:150,京A1:机滤:1:30,京B2:机油:3:150"_s},
            {u"京A"_s, u"机油"_s, {}, u"京A1:机油:12:1050"_s},
            {u"沪"_s, {}, {}, {}},
        };
        for (const Case& c : cases) {
            w->Edit1->setText(c.plate);
            w->Edit2->setText(c.part);
            w->Edit3->setText(c.from);
            w->spSkinButton1->click();
            QCOMPARE(Rows(dbhouse->qpjtj, fields), c.rows);
        }
        // Covers the last case too: an empty result passes without a message here, while the fuel
        // window reports one.
        QCOMPARE(env.prompts.shown().size(), 0);
        w->Edit3->setText(u"yesterday"_s);
        w->spSkinButton1->click();
        QCOMPARE(env.prompts.shown().last().kind, Prompt::Kind::Error);
        QVERIFY(!dbhouse->qpjtj->Active());
        w->spSkinButton6->click(); // nothing to export: no dialog
        QCOMPARE(env.unexpected(), QString());
        // In this window this button closes it, and the global pointer is expected to be null
        // afterwards.
        w->spSkinButton2->click();
        QVERIFY(!Formpjtj);
    }
};

MARVOLT_TEST(FuelStatsTest)
MARVOLT_TEST(LeaveStatsTest)
MARVOLT_TEST(PartStatsTest)
#include "fuel_leave_parts_test.moc"
