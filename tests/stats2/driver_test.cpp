// The driver statistics through their windows over seeded dispatches.
#include "core/windowregistry.h"
#include "dispatch_fixtures.h"
#include "reports/jsybttj.h"
#include "reports/jsyccmx.h"
#include "reports/jsycctj.h"

using namespace Qt::StringLiterals;
using namespace StatsFixture;
using namespace DispatchFixture;

// Checks four driver report windows over the same seeded dispatches as the dispatch tests:
// subsidies, totals per driver and the detail list. Each slot seeds a fresh TestEnv, opens its
// window by class name, queries through Fill and compares the dataset rows, the status bar and the
// printed layout. Dispatches without a driver drop out of the sums, so most totals rest on the
// five dispatches in range that have one. Drivers are expected in the order 张三, 李四, 王五, which is
// code point order.
class DriverStatsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Also runs after a failed check, so the next slot starts without leftover windows and with
    // the clock released.
    void cleanup() {
        CloseOtherForms();
        Settle();
        Clock::unpin();
    }

    // The subsidies: one row per dispatch with a driver, the three sums and
    // their total in the bar; an empty result shows zeros and no message.
    void subsidies() {
        TestEnv env;
        Seed(env);
        QVERIFY(WindowRegistry::open(u"TFormjsybttj"_s));
        TFormjsybttj* w = Formjsybttj;
        QCOMPARE(w->windowTitle(), u"驾驶员补贴统计"_s);
        QCOMPARE(Rows(dbhouse->qjsybt, {u"jsrxm"_s}), u"张三,张三,李四,李四,王五"_s);
        // Ten panels make five caption and value pairs. Over the five rows glbt gives 10 + 5 + 3 +
        // 7 + 4 = 29, clbt 5 + 2.5 + 1 = 8.5 and jbbt 20 + 10 = 30, together 67.5.
        QCOMPARE(Bar(w, 10), u"总记录数：5 合计金额：67.5 公里补贴29 差旅补贴8.5 加班补贴30"_s);

        struct Case {
            Filters filters;
            QString rows, bar;
        };
        // The second case has no dates, so the 2023 dispatch with a glbt of 99 joins the one with
        // 10: 109 + 5 + 0 = 114. 张三's dispatch for 第二车队 is left out by the fleet filter.
        const Case cases[] = {
            {{u"李"_s, {}, u"2023-07-06"_s, u"2024-06-30"_s},
             u"京A1:李四,沪C3:李四"_s,
             u"总记录数：2 合计金额：30 公里补贴9 差旅补贴1 加班补贴20"_s},
            {{u"张"_s, u"第一车队"_s, {}, {}},
             u"京A1:张三,京A1:张三"_s,
             u"总记录数：2 合计金额：114 公里补贴109 差旅补贴5 加班补贴0"_s},
            {{u"赵"_s, {}, {}, {}}, {}, u"总记录数：0 合计金额：0 公里补贴0 差旅补贴0 加班补贴0"_s},
        };
        for (const Case& c : cases) {
            const int before = env.prompts.shown().size();
            Fill(w, w->Edit1, c.filters);
            QCOMPARE(Rows(dbhouse->qjsybt, {u"cphm"_s, u"jsrxm"_s}), c.rows);
            QCOMPARE(Bar(w, 10), c.bar);
            QCOMPARE(env.prompts.shown().size(), before);
        }

        // Grouped by driver, subtotals and totals with two decimals.
        Fill(w, w->Edit1, {{}, {}, u"2023-07-06"_s, u"2024-06-30"_s});
        const report::Document doc = Preview(w->spSkinButton1);
        QCOMPARE(doc.paper, report::Paper::A4);
        QCOMPARE(doc.texts(u"QRLabel2"_s), QStringList{u"驾驶员补贴统计表"_s});
        // The name is printed once per group, not once per dispatch, so five rows give three names
        // and three sets of captions.
        QCOMPARE(doc.texts(u"jsrxm"_s), (QStringList{u"张三"_s, u"李四"_s, u"王五"_s}));
        QCOMPARE(doc.texts(u"Sub_glbt"_s), (QStringList{u"13.00"_s, u"9.00"_s, u"7.00"_s}));
        QCOMPARE(doc.texts(u"Sub_jbbt"_s), (QStringList{u"0.00"_s, u"20.00"_s, u"10.00"_s}));
        QCOMPARE(doc.texts(u"Tot_glbt"_s), QStringList{u"29.00"_s});
        QCOMPARE(doc.texts(u"Tot_clbt"_s), QStringList{u"8.50"_s});
        QCOMPARE(doc.texts(u"Caption_cphm"_s).size(), 3);

        // Export of the listed rows.
        Fill(w, w->Edit1, {u"王"_s, {}, {}, {}});
        const QString file = env.dir() + u"subsidies.xls"_s;
        FileDialogs::queueAnswer(file);
        w->spSkinButton3->click();
        Worksheet sheet;
        QString error;
        QVERIFY2(ReadFirstWorksheet(file, &sheet, &error), qPrintable(error));
        // Without dates 王五 has two dispatches, the one of 15 June and the one of 30 June; with the
        // caption row that makes 3.
        QCOMPARE(sheet.lastRow(), 3);
        QCOMPARE(SheetRow(sheet, 1),
                 u"驾驶员|出车时间|回车时间|车牌号码|本次行程|出车天数|公里补贴|差旅补贴|加班补贴"_s);
        QVERIFY(SheetRow(sheet, 2).startsWith(u"王五|"_s));
        QCOMPARE(env.unexpected(), QString());
    }

    // Per driver: dispatches (the sum of sl) and distance.
    void perDriver() {
        TestEnv env;
        Seed(env);
        QVERIFY(WindowRegistry::open(u"TFormjsycctj"_s));
        TFormjsycctj* w = Formjsycctj;
        QCOMPARE(w->windowTitle(), u"驾驶员出车统计"_s);
        const QStringList f = {u"jsrxm"_s, u"expr1001"_s, u"expr1002"_s};
        // 张三 drove 100 + 30 = 130 km and 李四 50 + 40 = 90 km. The dispatch without a driver forms
        // no group here, unlike the one without a department in the department statistics.
        QCOMPARE(Rows(dbhouse->qjsycctj, f), u"张三:2:130,李四:2:90,王五:1:70"_s);
        QCOMPARE(Bar(w, 2), u"记录数：3"_s);
        Fill(w, w->Edit1, {u"王"_s, u"第二车队"_s, u"2024-06-01"_s, {}});
        // An open upper end adds the 11 km of 2024-06-30 to the 70 km already counted.
        QCOMPARE(Rows(dbhouse->qjsycctj, f), u"王五:2:81"_s);
        QCOMPARE(Bar(w, 2), u"记录数：1"_s);
        Fill(w, w->Edit1, {{}, {}, {}, u"2024-06-30"_s});
        // With no lower bound 张三 gains the 999 km of 2023-07-01: 130 + 999 = 1129. The layout
        // totals below follow from this list: 3 + 2 + 1 = 6 and 1129 + 90 + 70 = 1289.
        QCOMPARE(Rows(dbhouse->qjsycctj, f), u"张三:3:1129,李四:2:90,王五:1:70"_s);

        const report::Document doc = Preview(w->spSkinButton1);
        QCOMPARE(doc.pages.size(), 1);
        QCOMPARE(doc.texts(u"QRLabel2"_s), QStringList{u"驾驶员出车统计表"_s});
        // This layout prints no page number, which the department and vehicle layouts carry under
        // this name.
        QVERIFY(doc.texts(u"QRLabel3"_s).isEmpty());
        QVERIFY(doc.pages[0].texts().contains(u"行驾里程"_s));
        QCOMPARE(doc.texts(u"Tot_expr1001"_s), QStringList{u"6"_s});
        QCOMPARE(doc.texts(u"Tot_expr1002"_s), QStringList{u"1289"_s});

        Fill(w, w->Edit1, {u"赵"_s, {}, {}, {}});
        QCOMPARE(env.prompts.last(), u"没有您需要查询的数据！"_s);
        QCOMPARE(Bar(w, 2), u"记录数：0"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    // The driver's dispatches: by plate on opening, by driver and time after
    // 查询, when each driver forms one group of the layout.
    void driverDetail() {
        TestEnv env;
        Seed(env);
        QVERIFY(WindowRegistry::open(u"TFormjsyccmx"_s));
        TFormjsyccmx* w = Formjsyccmx;
        QCOMPARE(w->windowTitle(), u"驾驶员出车明细"_s);
        // This window lists through qccmxcx, the dataset that the dispatch detail window uses as
        // well, so a change to its query or fields touches both.
        QCOMPARE(Rows(dbhouse->qccmxcx, {u"cphm"_s}), u"京A1,京A1,京A1,京B2,京B2,沪C3"_s);
        QCOMPARE(Bar(w, 2), u"总记录条数：6"_s);
        Fill(w, w->Edit1, {{}, {}, u"2023-07-06"_s, u"2024-06-30"_s});
        // Within a driver the rows run by time, not by plate: 张三's 京B2 dispatch of 20 May comes
        // before the 京A1 one of 1 June.
        QCOMPARE(Rows(dbhouse->qccmxcx, {u"jsrxm"_s, u"cphm"_s}),
                 u"张三:京B2,张三:京A1,李四:京A1,李四:沪C3,王五:京B2"_s);
        QCOMPARE(Bar(w, 2), u"总记录条数：5"_s);
        const report::Document doc = Preview(w->spSkinButton1);
        QCOMPARE(doc.paper, report::Paper::A3);
        QCOMPARE(doc.texts(u"QRLabel2"_s), QStringList{u"驾驶员出车明细查询表"_s});
        QCOMPARE(doc.texts(u"GroupLabel"_s), (QStringList{u"驾驶员："_s, u"驾驶员："_s, u"驾驶员："_s}));
        // One group per driver: 3 + 10 = 13 for 张三, 5 + 4 = 9 for 李四 and 7 for 王五, 29 in total.
        QCOMPARE(doc.texts(u"Sub_glbt"_s), (QStringList{u"13"_s, u"9"_s, u"7"_s}));
        QCOMPARE(doc.texts(u"Sub_yfsr"_s), (QStringList{u"300"_s, u"0"_s, u"50"_s}));
        QCOMPARE(doc.texts(u"Tot_glbt"_s), QStringList{u"29"_s});
        // The fourth column is the plate; the driver is printed in the group header only.
        QCOMPARE(doc.texts(u"cphm"_s).size(), 5);
        QCOMPARE(doc.texts(u"jsrxm"_s).size(), 3);

        Fill(w, w->Edit1, {u"赵"_s, {}, {}, {}});
        QCOMPARE(env.prompts.last(), u"没有查询到您需要的数据！"_s);
        // Set to true beforehand, so that Preview has to clear it for the empty list.
        bool shown = true;
        Preview(w->spSkinButton1, &shown);
        QVERIFY(!shown);
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(DriverStatsTest)
#include "driver_test.moc"
