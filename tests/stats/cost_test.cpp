// The cost detail query with its cross table and the cost summary, through
// their windows over a seeded ledger.
#include "core/windowregistry.h"
#include "reports/fyhzcx.h"
#include "reports/xhmxcx.h"
#include "stats_fixtures.h"

#include <QRadioButton>

using namespace Qt::StringLiterals;
using namespace StatsFixture;

namespace {
const QStringList DetailFields = {u"cphm"_s, u"fsrq"_s, u"fylb"_s, u"je"_s};
QString Plates(db::Query* q) {
    return Rows(q, {u"cphm"_s});
}
} // namespace

class CostDetailTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        CloseOtherForms();
        Settle();
        Clock::unpin();
    }

    // The default list covers the last 360 days up to today, costs only; each
    // filter narrows it and the status bar totals what is listed.
    void filtersAndTotals() {
        TestEnv env;
        Start(env);
        QVERIFY(WindowRegistry::open(u"TFormxhmxcx"_s));
        TFormxhmxcx* w = Formxhmxcx;
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"费用明细查询"_s);
        QCOMPARE(w->Edit4->text(), u"2023-07-06"_s);
        QCOMPARE(w->Edit5->text(), u"2024-06-30"_s);
        QCOMPARE(w->ComboBox1->currentText(), QString());
        QCOMPARE(w->ComboBox1->count(), env.count(u"cl_sscdb"_s));
        QVERIFY(w->rb1->isChecked());
        QVERIFY(w->DBGrid2->isHidden());
        QCOMPARE(Plates(dbhouse->qxhmxcx), u"京A1,京A1,京A1,京B2,京B2,沪C3,沪C3"_s);
        QCOMPARE(Panels(w), u"总记录数：7 合计金额：550"_s);

        struct Case {
            QString plate, fleet, czy, from, to;
            bool byDate;
            QString rows, panels;
        };
        const Case cases[] = {
            {u"京"_s,
             u"第一车队"_s,
             {},
             u"2023-07-06"_s,
             u"2024-06-30"_s,
             false,
             u"京A1,京A1,京A1"_s,
             u"总记录数：3 合计金额：170"_s},
            {{}, {}, u"02"_s, u"2023-07-06"_s, u"2024-06-30"_s, false, u"京A1,京B2"_s, u"总记录数：2 合计金额：80"_s},
            // No lower bound: the old cost counts; by date the plates interleave.
            {u"京B"_s, {}, {}, {}, u"2024-06-30"_s, true, u"京B2,京B2,京B2"_s, u"总记录数：3 合计金额：1329"_s},
            {{},
             {},
             {},
             u"2024-06-01"_s,
             u"2024-06-15"_s,
             true,
             u"京A1,京A1,京A1,沪C3"_s,
             u"总记录数：4 合计金额：210"_s},
            // The plate is a prefix matched as text: "%" is no wildcard.
            {u"%"_s, {}, {}, {}, {}, false, {}, u"总记录数：0 合计金额：0"_s},
            {{}, u"第九车队"_s, {}, {}, {}, false, {}, u"总记录数：0 合计金额：0"_s},
        };
        for (const Case& c : cases) {
            w->Edit1->setText(c.plate);
            w->ComboBox1->setEditText(c.fleet);
            w->Edit2->setText(c.czy);
            w->Edit4->setText(c.from);
            w->Edit5->setText(c.to);
            (c.byDate ? w->rb2 : w->rb1)->setChecked(true);
            const int before = env.prompts.shown().size();
            w->spSkinButton2->click();
            QCOMPARE(Plates(dbhouse->qxhmxcx), c.rows);
            QCOMPARE(Panels(w), c.panels);
            if (c.rows.isEmpty())
                QCOMPARE(env.prompts.last(), u"没有查询到您需要的记录！"_s);
            else
                QCOMPARE(env.prompts.shown().size(), before);
        }
        // By date the order is the date's.
        w->ComboBox1->setEditText({});
        w->Edit1->clear();
        w->Edit4->setText(u"2024-05-01"_s);
        w->Edit5->setText(u"2024-06-30"_s);
        w->rb2->setChecked(true);
        w->spSkinButton2->click();
        QCOMPARE(Rows(dbhouse->qxhmxcx, {u"cphm"_s, u"je"_s}),
                 u"京B2:300,京A1:100,京A1:20,京A1:50,沪C3:40,京B2:30,沪C3:10"_s);

        // A from-date that is no date: the error, the list closed, nothing else.
        w->Edit4->setText(u"2024-02-30"_s);
        w->spSkinButton2->click();
        QCOMPARE(env.prompts.shown().last().kind, Prompt::Kind::Error);
        QVERIFY(!dbhouse->qxhmxcx->Active());
        // Nothing to preview or export now: nothing happens.
        bool shown = true;
        Preview(w->spSkinButton1, &shown);
        QVERIFY(!shown);
        w->spSkinButton3->click();
        QCOMPARE(env.unexpected(), QString());
        w->spSkinButton4->click();
        QVERIFY(!Formxhmxcx);
        QVERIFY(!dbhouse->qxhmxcx->Active());
    }

    // The cross table: one row per vehicle, one column per category; the
    // first eight columns zeroed, the others empty until such a cost; income
    // and unknown categories add nothing; the rebuild replaces the old rows.
    void crossTable() {
        TestEnv env;
        Start(env);
        env.exec(u"insert into x_clfyhb(cphm, glbt) values('旧车', 1)"_s);
        WindowRegistry::open(u"TFormxhmxcx"_s);
        TFormxhmxcx* w = Formxhmxcx;
        w->spSkinButton6->click();
        QVERIFY(w->DBGrid1->isHidden());
        QVERIFY(!w->DBGrid2->isHidden());
        const QStringList cols = {u"cphm"_s, u"qtfy"_s, u"tcfy"_s, u"xcfy"_s, u"glfy"_s,
                                  u"ccbt"_s, u"jbbt"_s, u"glbt"_s, u"jsfy"_s, u"jyfy"_s,
                                  u"gffy"_s, u"wzfk"_s, u"njfy"_s, u"tbfy"_s, u"wbfy"_s};
        QCOMPARE(Rows(dbhouse->qhcx, cols), u"京A1:0:0:0:20:0:0:0:0:150:::::,"
                                            u"京B2:0:0:0:0:0:0:30:0::::::300,"
                                            u"沪C3:0:10:0:0:0:0:0:0::::::"_s);
        QCOMPARE(env.count(u"x_clfyhb"_s), 3);
        // The status bar keeps the detail list's figures.
        QCOMPARE(Panels(w), u"总记录数：7 合计金额：550"_s);

        // Export takes the visible cross table.
        const QString file = env.dir() + u"cross.xls"_s;
        FileDialogs::queueAnswer(file);
        w->spSkinButton3->click();
        QVERIFY(Desktop::opened().contains(file));
        Worksheet sheet;
        QString error;
        QVERIFY2(ReadFirstWorksheet(file, &sheet, &error), qPrintable(error));
        QCOMPARE(sheet.lastRow(), 4);
        QCOMPARE(SheetRow(sheet, 1), u"车牌号|其它费用|停车费用|洗车费用|过路费|出差补贴|加班补贴|公里补贴|加水费|"
                                     u"加油费用|规费费用|违章罚款|年检费用|投保费用|维保费用"_s);
        QCOMPARE(SheetRow(sheet, 2), u"京A1|0|0|0|20|0|0|0|0|150|||||"_s);
        QCOMPARE(SheetRow(sheet, 3), u"京B2|0|0|0|0|0|0|30|0||||||300"_s);

        // The filters hold for the cross table too; no match leaves it empty, silently.
        w->ComboBox1->setEditText(u"第二车队"_s);
        w->Edit4->clear();
        w->spSkinButton6->click();
        QCOMPARE(Rows(dbhouse->qhcx, {u"cphm"_s, u"jyfy"_s, u"wbfy"_s}), u"京B2:999:300"_s);
        w->Edit1->setText(u"粤"_s);
        const int prompts = env.prompts.shown().size();
        w->spSkinButton6->click();
        QCOMPARE(env.count(u"x_clfyhb"_s), 0);
        QCOMPARE(env.prompts.shown().size(), prompts);
        // A bad date writes nothing: the table keeps what it had.
        w->Edit1->clear();
        w->spSkinButton6->click();
        QCOMPARE(env.count(u"x_clfyhb"_s), 1);
        w->Edit5->setText(u"not a date"_s);
        w->spSkinButton6->click();
        QCOMPARE(env.prompts.shown().last().kind, Prompt::Kind::Error);
        QCOMPARE(env.count(u"x_clfyhb"_s), 1);

        // 打印预览 goes back to the detail list and prints it.
        w->Edit5->setText(u"2024-06-30"_s);
        const report::Document doc = Preview(w->spSkinButton1);
        QVERIFY(!w->DBGrid1->isHidden());
        QVERIFY(w->DBGrid2->isHidden());
        QCOMPARE(doc.texts(u"ReportSum"_s), QStringList{u"550"_s});
        QCOMPARE(env.unexpected(), QString());
    }

    // The plain list layout: organisation, title, captions, one line per
    // posting, the total and the print date; enough rows run onto a second page.
    void detailReport() {
        TestEnv env;
        Start(env);
        for (int i = 0; i < 60; ++i)
            Post(env, {u"粤D"_s + QString::number(i).rightJustified(2, u'0'), u"2024-03-01"_s, u"洗车费"_s, 1.5,
                       u"钱七"_s, u"01"_s, u"第三车队"_s, false});
        WindowRegistry::open(u"TFormxhmxcx"_s);
        TFormxhmxcx* w = Formxhmxcx;
        QCOMPARE(Panels(w), u"总记录数：67 合计金额：640"_s);
        const report::Document doc = Preview(w->spSkinButton1);
        QVERIFY(doc.pages.size() >= 2);
        QCOMPARE(doc.texts(u"QRLabel1"_s).first(), Org);
        QCOMPARE(doc.texts(u"QRLabel2"_s).first(), u"车辆费用明细表"_s);
        QCOMPARE(doc.pages[1].texts(u"QRLabel3"_s), QStringList{u"页码：2"_s});
        QCOMPARE(doc.texts(u"cphm"_s).size(), 67);
        QCOMPARE(doc.texts(u"cphm"_s).first(), u"京A1"_s);
        QCOMPARE(doc.texts(u"fsrq"_s).first(), u"2024-06-01"_s);
        QVERIFY(doc.pages[0].texts().contains(u"经手人"_s));
        QCOMPARE(doc.texts(u"ReportSum"_s), QStringList{u"640"_s});
        QCOMPARE(doc.texts(u"PrintDate"_s), QStringList{u"打印日期：2024-06-30"_s});
        // The organisation as set now, not as it was.
        OrganisationName = u"新名称"_s;
        QCOMPARE(Preview(w->spSkinButton1).texts(u"QRLabel1"_s).first(), u"新名称"_s);
    }

    // 多栏帐打印: groups by plate with subtotals; sorted by date one vehicle
    // can fall into several groups.
    void groupedReport() {
        TestEnv env;
        Start(env);
        WindowRegistry::open(u"TFormxhmxcx"_s);
        TFormxhmxcx* w = Formxhmxcx;
        report::Document doc = Preview(w->spSkinButton5);
        QCOMPARE(doc.pages.size(), 1);
        QCOMPARE(doc.texts(u"QRLabel2"_s).first(), u"明细费有按车牌号分类报表"_s);
        QCOMPARE(doc.texts(u"cphm"_s), (QStringList{u"京A1"_s, u"京B2"_s, u"沪C3"_s}));
        QCOMPARE(doc.texts(u"GroupSum"_s), (QStringList{u"170.00"_s, u"330.00"_s, u"50.00"_s}));
        QCOMPARE(doc.texts(u"ReportSum"_s), QStringList{u"550.00"_s});
        w->rb2->setChecked(true);
        w->Edit4->setText(u"2024-05-01"_s);
        w->spSkinButton2->click();
        doc = Preview(w->spSkinButton5);
        QCOMPARE(doc.texts(u"cphm"_s), (QStringList{u"京B2"_s, u"京A1"_s, u"沪C3"_s, u"京B2"_s, u"沪C3"_s}));
        QCOMPARE(doc.texts(u"GroupSum"_s), (QStringList{u"300.00"_s, u"170.00"_s, u"40.00"_s, u"30.00"_s, u"10.00"_s}));
        QCOMPARE(doc.texts(u"ReportSum"_s), QStringList{u"550.00"_s});
        QCOMPARE(env.unexpected(), QString());
    }
};

class CostSummaryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        CloseOtherForms();
        Settle();
        Clock::unpin();
    }

    // One row per plate and category with its sum; the count counts rows.
    void sumsPerVehicleAndCategory() {
        TestEnv env;
        Start(env);
        WindowRegistry::open(u"TFormfyhzcx"_s);
        TFormfyhzcx* w = Formfyhzcx;
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"费用汇总查询"_s);
        const QStringList f = {u"cphm"_s, u"fylb"_s, u"expr1001"_s};
        QStringList rows = Rows(dbhouse->qfyhz, f).split(u","_s);
        rows.sort(); // only the plate is ordered
        QCOMPARE(rows.join(u","_s), u"京A1:加油费:150,京A1:过路费:20,京B2:公里补贴:30,京B2:维保费:300,"
                                    u"沪C3:停车费:10,沪C3:自定义:40"_s);
        QCOMPARE(Panels(w), u"总记录数：6 合计金额：550"_s);

        w->ComboBox1->setEditText(u"第二车队"_s);
        w->Edit4->clear();
        w->spSkinButton2->click();
        rows = Rows(dbhouse->qfyhz, f).split(u","_s);
        rows.sort();
        QCOMPARE(rows.join(u","_s), u"京B2:公里补贴:30,京B2:加油费:999,京B2:维保费:300"_s);
        QCOMPARE(Panels(w), u"总记录数：3 合计金额：1329"_s);

        // The two-column layout, grouped by plate.
        const report::Document doc = Preview(w->spSkinButton1);
        QCOMPARE(doc.pages.size(), 1);
        QCOMPARE(doc.texts(u"QRLabel1"_s).first(), Org);
        QCOMPARE(doc.texts(u"QRLabel2"_s).first(), u"费用分类汇总表"_s);
        QCOMPARE(doc.texts(u"GroupSum"_s), QStringList{u"1329.00"_s});
        QCOMPARE(doc.texts(u"ReportSum"_s), QStringList{u"1329.00"_s});

        // An empty range: the message, an empty grid, the total 0.
        w->Edit4->setText(u"2030-01-01"_s);
        w->Edit5->clear();
        w->spSkinButton2->click();
        QCOMPARE(env.prompts.last(), u"没有查询到您需要的数据！"_s);
        QVERIFY(dbhouse->qfyhz->IsEmpty());
        QCOMPARE(Panels(w), u"总记录数：0 合计金额：0"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    // Export writes the grid as it is listed and reads back whole.
    void exportReadBack() {
        TestEnv env;
        Start(env);
        WindowRegistry::open(u"TFormfyhzcx"_s);
        TFormfyhzcx* w = Formfyhzcx;
        w->Edit1->setText(u"沪"_s);
        w->spSkinButton2->click();
        const QString file = env.dir() + u"summary.xls"_s;
        FileDialogs::queueAnswer(file);
        w->spSkinButton3->click();
        Worksheet sheet;
        QString error;
        QVERIFY2(ReadFirstWorksheet(file, &sheet, &error), qPrintable(error));
        QCOMPARE(sheet.lastRow(), 3);
        QCOMPARE(SheetRow(sheet, 1), u"车牌号|费用类别|金额"_s);
        QStringList rows = {SheetRow(sheet, 2), SheetRow(sheet, 3)};
        rows.sort();
        QCOMPARE(rows, (QStringList{u"沪C3|停车费|10"_s, u"沪C3|自定义|40"_s}));
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(CostDetailTest)
MARVOLT_TEST(CostSummaryTest)
#include "cost_test.moc"
