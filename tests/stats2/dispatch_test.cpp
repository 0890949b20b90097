// The dispatch statistics through their windows over seeded dispatches.
#include "core/windowregistry.h"
#include "dispatch_fixtures.h"
#include "reports/bmycmx.h"
#include "reports/ccmxcx.h"
#include "reports/clcctj.h"
#include "reports/ycbmtj.h"

#include <QRadioButton>

using namespace Qt::StringLiterals;
using namespace StatsFixture;
using namespace DispatchFixture;

// Drives four dispatch report windows over the seeded dispatches and checks what a user would see:
// listed rows, status bar, printed layout, exported sheet and messages. Each test slot builds its
// own TestEnv, seeds it, opens a window through WindowRegistry by class name, then works through
// the window's global pointer and the dbhouse dataset behind it. Fill sets the filters and clicks
// the query button, so rows and bar are read after it. The expected figures are worked out from
// the rows in Seed, so changing one seed row shifts counts and sums in several slots here and in
// the driver tests.
class DispatchStatsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after each slot, even one that a failed QCOMPARE left early, so open
    // windows and the pinned clock do not leak into the next slot. The slot's local TestEnv has
    // already been destroyed by then.
    void cleanup() {
        CloseOtherForms();
        Settle();
        Clock::unpin();
    }

    // Per department: on opening the bar counts departments (the dispatch
    // without one included); after 查询 it counts dispatches of the listed
    // departments, filtered by department prefix, fleet and registration day.
    void perDepartment() {
        TestEnv env;
        Seed(env);
        QVERIFY(WindowRegistry::open(u"TFormycbmtj"_s));
        TFormycbmtj* w = Formycbmtj;
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"用车部门统计"_s);
        QVERIFY(w->Edit1->isHidden());
        // One entry per row of cl_bmb, with no extra blank or catch-all entry; the unfiltered
        // state is the empty edit text.
        QCOMPARE(w->ComboBox2->count(), env.count(u"cl_bmb"_s));
        QCOMPARE(w->ComboBox2->currentText(), QString());
        QCOMPARE(w->Edit4->text(), u"2023-07-06"_s);
        const QStringList f = {u"ycbm"_s, u"expr1001"_s, u"expr1002"_s};
        // The leading ":1:9" is the 9 km dispatch stored with a null department, which forms a
        // group of its own. 办公室 has 100 + 30 + 40 = 170 km; its 999 km dispatch of 2023-07-01 lies
        // before the default range.
        QCOMPARE(Rows(dbhouse->qbmtj, f), u":1:9,办公室:3:170,销售二部:1:70,销售部:1:50"_s);
        QCOMPARE(Bar(w, 2), u"总记录条数：4"_s);

        struct Case {
            Filters filters;
            QString rows, bar;
        };
        // The bar adds up the listed counts, 3 + 1 + 1 = 5 in the first case. The upper date acts
        // as midnight at the start of that day, so 2024-06-30 leaves out the dispatch of 08:00
        // that morning. A "%" finds nothing because it is matched as a plain character, not as a
        // wildcard.
        const Case cases[] = {
            {{{}, {}, u"2023-07-06"_s, u"2024-06-30"_s},
             u"办公室:3:170,销售二部:1:70,销售部:1:50"_s,
             u"总记录条数：5"_s},
            {{u"销售"_s, {}, u"2023-07-06"_s, u"2024-06-30"_s}, u"销售二部:1:70,销售部:1:50"_s, u"总记录条数：2"_s},
            {{{}, u"第一车队"_s, u"2023-07-06"_s, u"2024-06-30"_s}, u"办公室:2:140,销售部:1:50"_s, u"总记录条数：3"_s},
            // No lower bound: the dispatch registered before the range counts.
            {{u"办"_s, {}, {}, u"2024-06-30"_s}, u"办公室:4:1169"_s, u"总记录条数：4"_s},
            // No upper bound: today's dispatch after midnight counts.
            {{{}, {}, u"2024-06-01"_s, {}}, u"办公室:2:140,销售二部:1:70,销售部:2:61"_s, u"总记录条数：5"_s},
            {{{}, u"第九车队"_s, {}, {}}, {}, u"总记录条数：0"_s},
            {{u"%"_s, {}, {}, {}}, {}, u"总记录条数：0"_s},
        };
        for (const Case& c : cases) {
            // Taken before the click, so that a result with rows can be shown to add no message.
            const int before = env.prompts.shown().size();
            Fill(w, w->ComboBox2, c.filters);
            QCOMPARE(Rows(dbhouse->qbmtj, f), c.rows);
            QCOMPARE(Bar(w, 2), c.bar);
            if (c.rows.isEmpty())
                QCOMPARE(env.prompts.last(), u"没有查询到您需要的数据！"_s);
            else
                QCOMPARE(env.prompts.shown().size(), before);
        }

        // The two-column layout with its totals.
        Fill(w, w->ComboBox2, {{}, {}, u"2023-07-06"_s, u"2024-06-30"_s});
        const report::Document doc = Preview(w->spSkinButton1);
        QCOMPARE(doc.pages.size(), 1);
        QCOMPARE(doc.texts(u"QRLabel1"_s), QStringList{Org});
        QCOMPARE(doc.texts(u"QRLabel2"_s), QStringList{u"用车部门统计表"_s});
        QCOMPARE(doc.texts(u"QRLabel3"_s), QStringList{u"页码:1"_s});
        QCOMPARE(doc.texts(u"ycbm"_s), (QStringList{u"办公室"_s, u"销售二部"_s, u"销售部"_s}));
        // Totals over the three listed departments: 3 + 1 + 1 = 5 dispatches and 170 + 70 + 50 =
        // 290 km.
        QCOMPARE(doc.texts(u"Tot_expr1001"_s), QStringList{u"5"_s});
        QCOMPARE(doc.texts(u"Tot_expr1002"_s), QStringList{u"290"_s});
        QVERIFY(doc.pages[0].texts().contains(u"总里程:"_s));

        // Export writes the grid as listed.
        const QString file = env.dir() + u"departments.xls"_s;
        // Queued before the click, because the export asks for its file name while the click is
        // being handled.
        FileDialogs::queueAnswer(file);
        w->spSkinButton3->click();
        Worksheet sheet;
        QString error;
        QVERIFY2(ReadFirstWorksheet(file, &sheet, &error), qPrintable(error));
        // Sheet rows count from 1 and the captions take row 1, so three departments end at row 4.
        QCOMPARE(sheet.lastRow(), 4);
        QCOMPARE(SheetRow(sheet, 1), u"用车部门|用车次数|行驶里程"_s);
        QCOMPARE(SheetRow(sheet, 2), u"办公室|3|170"_s);
        QCOMPARE(SheetRow(sheet, 4), u"销售部|1|50"_s);

        // A date that is no date: the error, the list closed; then nothing
        // to preview or export, silently.
        w->Edit5->setText(u"2024-13-01"_s);
        w->spSkinButton2->click();
        QCOMPARE(env.prompts.shown().last().kind, Prompt::Kind::Error);
        QVERIFY(!dbhouse->qbmtj->Active());
        // Starts as true, so the check below passes only if Preview itself reports that nothing
        // was shown.
        bool shown = true;
        Preview(w->spSkinButton1, &shown);
        QVERIFY(!shown);
        // No file answer is queued for this click, as a closed list is expected to stop the export
        // before it asks for a file.
        w->spSkinButton3->click();
        QCOMPARE(env.unexpected(), QString());
        w->spSkinButton4->click();
        // Closing resets the global pointer, so w is not used past this point.
        QVERIFY(!Formycbmtj);
        QVERIFY(!dbhouse->qbmtj->Active());
    }

    // Per vehicle, and a layout long enough for two pages of two columns.
    void perVehicle() {
        TestEnv env;
        Seed(env);
        QVERIFY(WindowRegistry::open(u"TFormclcctj"_s));
        TFormclcctj* w = Formclcctj;
        QCOMPARE(w->windowTitle(), u"车辆出车统计"_s);
        const QStringList f = {u"cphm"_s, u"expr1001"_s};
        // A dispatch without department or driver still counts for its vehicle: 京A1 reaches 3
        // through those of 1, 5 and 10 June.
        QCOMPARE(Rows(dbhouse->qcctj, f), u"京A1:3,京B2:2,沪C3:1"_s);
        QCOMPARE(Bar(w, 2), u"总记录条数：3"_s);
        Fill(w, w->Edit1, {u"京"_s, {}, u"2023-07-06"_s, u"2024-06-30"_s});
        QCOMPARE(Rows(dbhouse->qcctj, f), u"京A1:3,京B2:2"_s);
        QCOMPARE(Bar(w, 2), u"总记录条数：2"_s);
        Fill(w, w->Edit1, {{}, u"第二车队"_s, {}, {}});
        // The fleet is taken from the dispatch, not from the vehicle: 沪C3 is listed through its
        // 2024-06-30 dispatch for 第二车队, although its other one belongs to 第一车队. The empty dates
        // let that late row in.
        QCOMPARE(Rows(dbhouse->qcctj, f), u"京B2:2,沪C3:1"_s);
        Fill(w, w->Edit1, {u"粤"_s, {}, {}, {}});
        QCOMPARE(env.prompts.last(), u"没有查询到您需要的数据！"_s);
        QCOMPARE(Bar(w, 2), u"总记录条数：0"_s);

        // One dispatch for each of 110 new plates brings the list to 3 + 110 = 113 vehicles and
        // the dispatches in range to 6 + 110 = 116. The padded numbers keep the plates distinct
        // and equally long.
        for (int i = 0; i < 110; ++i)
            Add(env, {u"粤Z"_s + QString::number(i).rightJustified(3, u'0'), u"办公室"_s, u"赵六"_s, u"第三车队"_s,
                      u"2024-03-01 08:00"_s, 1, 0, 0, 0, 0, 0});
        Fill(w, w->Edit1, {{}, {}, u"2023-07-06"_s, u"2024-06-30"_s});
        QCOMPARE(Bar(w, 2), u"总记录条数：113"_s);
        const report::Document doc = Preview(w->spSkinButton1);
        QCOMPARE(doc.pages.size(), 2);
        QCOMPARE(doc.texts(u"QRLabel2"_s).first(), u"车辆出车统计表"_s);
        QCOMPARE(doc.pages[1].texts(u"QRLabel3"_s), QStringList{u"页码:2"_s});
        QCOMPARE(doc.texts(u"cphm"_s).size(), 113);
        // Two columns of 41 rows on the first page, the rest and the totals on the second.
        QCOMPARE(doc.pages[0].texts(u"cphm"_s).size(), 82);
        // The first check places the total on page two, the second shows that it is printed once
        // in the whole document.
        QCOMPARE(doc.pages[1].texts(u"Tot_expr1001"_s), QStringList{u"116"_s});
        QCOMPARE(doc.texts(u"Tot_expr1001"_s), QStringList{u"116"_s});
        // Captions atop each of the two columns of a page.
        QCOMPARE(doc.pages[0].texts(u"Caption_cphm"_s).size(), 2);
        QCOMPARE(env.unexpected(), QString());
    }

    // The dispatch detail in the three orders; its layout groups by plate, so
    // by date one vehicle falls into several groups, each with its subtotals.
    void dispatchDetail() {
        TestEnv env;
        Seed(env);
        QVERIFY(WindowRegistry::open(u"TFormccmxcx"_s));
        TFormccmxcx* w = Formccmxcx;
        QCOMPARE(w->windowTitle(), u"出车明细查询"_s);
        QVERIFY(w->rb1->isChecked());
        QCOMPARE(Rows(dbhouse->qccmxcx, {u"cphm"_s}), u"京A1,京A1,京A1,京B2,京B2,沪C3"_s);
        QCOMPARE(Bar(w, 2), u"总记录条数：6"_s);
        QCOMPARE(w->DBGrid1->model()->columnCount(), 29);
        QCOMPARE(w->DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), u"用车部门"_s);

        w->rb3->setChecked(true);
        Fill(w, w->Edit1, {{}, {}, u"2024-05-01"_s, u"2024-06-30"_s});
        // By date the order is 20 May, then 1, 5 and 10 June for 京A1, then 15 and 20 June. The 京A1
        // run splits the two 京B2 dispatches, which gives the four groups checked below.
        QCOMPARE(Rows(dbhouse->qccmxcx, {u"cphm"_s}), u"京B2,京A1,京A1,京A1,京B2,沪C3"_s);
        report::Document doc = Preview(w->spSkinButton1);
        QCOMPARE(doc.paper, report::Paper::A3);
        QCOMPARE(doc.orientation, report::Orientation::Landscape);
        QCOMPARE(doc.texts(u"QRLabel2"_s), QStringList{u"车辆出车明细查询表"_s});
        QCOMPARE(doc.texts(u"PrintDate"_s), QStringList{u"打印日期：2024-06-30"_s});
        QCOMPARE(doc.texts(u"GroupLabel"_s).size(), 4);
        // Subtotals follow the runs, not the vehicles: 京B2 shows 100 and 50 apart instead of one
        // 150. For glbt the 京A1 run gives 10 + 0 + 5 = 15.
        QCOMPARE(doc.texts(u"Sub_yfsr"_s), (QStringList{u"100"_s, u"200"_s, u"50"_s, u"0"_s}));
        QCOMPARE(doc.texts(u"Sub_glbt"_s), (QStringList{u"3"_s, u"15"_s, u"7"_s, u"4"_s}));
        QCOMPARE(doc.texts(u"Sub_glf"_s), (QStringList{u"0"_s, u"20"_s, u"10"_s, u"0"_s}));
        QCOMPARE(doc.texts(u"Tot_yfsr"_s), QStringList{u"350"_s});
        QCOMPARE(doc.texts(u"Tot_clbt"_s), QStringList{u"8.5"_s});
        QCOMPARE(doc.texts(u"hcbz"_s).size(), 6);

        w->rb2->setChecked(true);
        Fill(w, w->Edit1, {u"京"_s, u"第一车队"_s, {}, {}});
        // Ordered by driver, with the null driver first and shown as empty text. 张三 appears twice
        // because the empty dates let in the dispatch of 2023.
        QCOMPARE(Rows(dbhouse->qccmxcx, {u"jsrxm"_s}), u",张三,张三,李四"_s);
        w->rb1->setChecked(true);
        Fill(w, w->Edit1, {u"京B"_s, {}, {}, {}});
        doc = Preview(w->spSkinButton1);
        // Sorted by plate again, the two 京B2 dispatches are neighbours and form one group, so its
        // subtotal 100 + 50 equals the total.
        QCOMPARE(doc.texts(u"GroupLabel"_s).size(), 1);
        QCOMPARE(doc.texts(u"Sub_yfsr"_s), QStringList{u"150"_s});
        QCOMPARE(doc.texts(u"Tot_yfsr"_s), QStringList{u"150"_s});
        QCOMPARE(env.unexpected(), QString());
    }

    // A department's dispatches by departure time: one department can form
    // several groups of the layout.
    void departmentDetail() {
        TestEnv env;
        Seed(env);
        QVERIFY(WindowRegistry::open(u"TFormbmycmx"_s));
        TFormbmycmx* w = Formbmycmx;
        QCOMPARE(w->windowTitle(), u"部门用车明细信息"_s);
        // The opening list still holds the dispatch without a department; the query below drops
        // it, so 6 becomes 5.
        QCOMPARE(Bar(w, 2), u"总记录条数：6"_s);
        Fill(w, w->ComboBox2, {{}, {}, u"2023-07-06"_s, u"2024-06-30"_s});
        QCOMPARE(Rows(dbhouse->qbmycmx, {u"ycbm"_s}), u"办公室,办公室,销售部,销售二部,办公室"_s);
        QCOMPARE(Bar(w, 2), u"总记录条数：5"_s);
        report::Document doc = Preview(w->spSkinButton1);
        QCOMPARE(doc.texts(u"QRLabel2"_s), QStringList{u"部门用车明细表"_s});
        // Captions repeat for each group. The 办公室 dispatches of 20 May and 1 June are neighbours
        // and give 3 + 10 = 13, while the one of 20 June stands apart with 4.
        QCOMPARE(doc.texts(u"Caption_cphm"_s).size(), 4);
        QCOMPARE(doc.texts(u"Sub_glbt"_s), (QStringList{u"13"_s, u"5"_s, u"7"_s, u"4"_s}));
        QCOMPARE(doc.texts(u"Tot_glbt"_s), QStringList{u"29"_s});
        // The second column is the plate, the last the department.
        QCOMPARE(doc.texts(u"cphm"_s).first(), u"京B2"_s);
        QVERIFY(doc.texts(u"hcbz"_s).isEmpty());

        Fill(w, w->ComboBox2, {u"销售"_s, u"第一车队"_s, {}, {}});
        // The other two dispatches whose department starts with 销售, those of 15 and 30 June,
        // belong to 第二车队, so one row is left.
        QCOMPARE(Rows(dbhouse->qbmycmx, {u"cphm"_s, u"ycbm"_s}), u"京A1:销售部"_s);
        Fill(w, w->ComboBox2, {u"财务"_s, {}, {}, {}});
        QCOMPARE(env.prompts.last(), u"没有查询到您需要的数据！"_s);
        QCOMPARE(Bar(w, 2), u"总记录条数：0"_s);
        QCOMPARE(env.unexpected(), QString());
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file rather than in a header.
MARVOLT_TEST(DispatchStatsTest)
#include "dispatch_test.moc"
