// The income and profit statistics through their windows, and the menu items
// and shortcut buttons that open the statistics.
#include "app/commands.h"
#include "app/mainform.h"
#include "core/windowregistry.h"
#include "reports/fyhzcx.h"
#include "reports/srlrtj.h"
#include "reports/srtj.h"
#include "reports/xhmxcx.h"
#include "stats_fixtures.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;
using namespace StatsFixture;

namespace {
// Puts the "," joined output of Rows into a fixed order, so a comparison does not depend on how
// the query orders rows within one plate. Empty parts are skipped, so an empty list stays an empty
// string. A field value holding a comma would be split into two entries.
QString Sorted(const QString& rows) {
    QStringList l = rows.split(u","_s, Qt::SkipEmptyParts);
    l.sort();
    return l.join(u","_s);
}
} // namespace

class IncomeStatsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this after each test function, including one that a failed check ended early, so
    // the pinned clock and deletions still pending do not reach the next test.
    void cleanup() {
        CloseOtherForms();
        Settle();
        Clock::unpin();
    }

    // Opening groups by plate and item; 查询 by plate, payer and item; the
    // payer matches exactly; the layout sums per plate.
    void incomePerVehicle() {
        TestEnv env;
        Start(env);
        // Start fills only the cost ledger. The register has to be seeded before the window opens,
        // because opening already lists it.
        SeedIncome(env);
        WindowRegistry::open(u"TFormsrtj"_s);
        TFormsrtj* w = Formsrtj;
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"收入统计"_s);
        const QStringList f = {u"cphm"_s, u"fkr"_s, u"srxm"_s, u"expr1001"_s};
        // 600 is 500 + 100 from two payers merged into one row; the 1000 of 2023-01-01 lies before
        // the default range.
        QCOMPARE(Sorted(Rows(dbhouse->qsrtj, {u"cphm"_s, u"srxm"_s, u"expr1001"_s})),
                 u"京A1:租车收入:60,京A1:运费收入:600,京B2:运费收入:200"_s);
        QCOMPARE(Panels(w), u"总记录数：3 合计金额：860"_s);

        // With the payer in the grouping the 600 splits into 500 and 100: one row more, the same
        // total.
        w->spSkinButton2->click();
        QCOMPARE(
            Sorted(Rows(dbhouse->qsrtj, f)),
            u"京A1:乙公司:运费收入:100,京A1:甲公司:租车收入:60,京A1:甲公司:运费收入:500,京B2:甲公司:运费收入:200"_s);
        QCOMPARE(Panels(w), u"总记录数：4 合计金额：860"_s);

        struct Case {
            QString plate, fleet, payer, from;
            QString panels;
        };
        // Worked sums: payer 甲公司 500 + 60 + 200 = 760; the second fleet without a lower bound 200
        // + 1000 = 1200 in one group; 京A from 2024-06-13 on 100 + 60 = 160, the 500 of the day
        // before left out.
        const Case cases[] = {
            {{}, {}, u"甲公司"_s, u"2023-07-06"_s, u"总记录数：3 合计金额：760"_s},
            {{}, {}, u"甲"_s, u"2023-07-06"_s, u"总记录数：0 合计金额：0"_s},
            {{}, u"第二车队"_s, {}, {}, u"总记录数：1 合计金额：1200"_s},
            {u"京A"_s, u"第一车队"_s, {}, u"2024-06-13"_s, u"总记录数：2 合计金额：160"_s},
        };
        // Each turn sets all four filters, so nothing carries over from the case before. The upper
        // date is left as the window opened with it.
        for (const Case& c : cases) {
            w->Edit1->setText(c.plate);
            w->ComboBox1->setEditText(c.fleet);
            w->Edit2->setText(c.payer);
            w->Edit4->setText(c.from);
            w->spSkinButton2->click();
            QCOMPARE(Panels(w), c.panels);
        }
        // Only the second case lists nothing. Checked after the loop, this also shows that the two
        // later cases raised no other message.
        QCOMPARE(env.prompts.last(), u"没有您需要查询的数据！"_s);

        // The last case left its filters set; the report figures below need the full list of 860
        // again.
        w->Edit1->clear();
        w->ComboBox1->setEditText({});
        w->Edit2->clear();
        w->Edit4->setText(u"2023-07-06"_s);
        w->spSkinButton2->click();
        const report::Document doc = Preview(w->spSkinButton1);
        QCOMPARE(doc.pages.size(), 1);
        QCOMPARE(doc.texts(u"QRLabel1"_s).first(), Org);
        QCOMPARE(doc.texts(u"QRLabel2"_s).first(), u"车辆收入统计汇总表"_s);
        QCOMPARE(doc.texts(u"cphm"_s), (QStringList{u"京A1"_s, u"京B2"_s}));
        QCOMPARE(doc.texts(u"GroupSum"_s), (QStringList{u"660"_s, u"200"_s}));
        QCOMPARE(doc.texts(u"ReportSum"_s), QStringList{u"860"_s});
        QCOMPARE(env.unexpected(), QString());
    }
};

class ProfitStatsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        CloseOtherForms();
        Settle();
        Clock::unpin();
    }

    // Costs negative, income positive per plate and category in
    // cl_tmpxhmxb; a plate's sum is its profit, the total the fleet's.
    void profitIsIncomeMinusCosts() {
        TestEnv env;
        Start(env);
        // A leftover row that the first query must remove: it would show up in the list and make
        // the count 9.
        env.exec(u"insert into cl_tmpxhmxb(Cphm,Fylb,Je) values('旧车','旧',1)"_s);
        WindowRegistry::open(u"TFormsrlrtj"_s);
        TFormsrlrtj* w = Formsrlrtj;
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"收入类别统计"_s);
        // Unlike the income window, this one lists nothing until the query button is clicked.
        QVERIFY(!dbhouse->qlrtj->Active());
        QCOMPARE(w->Edit4->text(), u"2023-07-06"_s);
        w->spSkinButton2->click();
        // The income here comes from the ledger postings marked as income, since SeedIncome is not
        // called. The total is 700 - 550 = 150.
        QCOMPARE(Sorted(Rows(dbhouse->qlrtj, {u"cphm"_s, u"fylb"_s, u"je"_s})),
                 u"京A1:加油费:-150,京A1:过路费:-20,京A1:运费收入:500,京B2:公里补贴:-30,京B2:维保费:-300,"
                 u"京B2:运费收入:200,沪C3:停车费:-10,沪C3:自定义:-40"_s);
        QCOMPARE(env.count(u"cl_tmpxhmxb"_s), 8);
        QCOMPARE(Panels(w), u"总记录数：8 合计金额：150"_s);
        // Sorted hid the real row order above, so the plate order is checked separately; the
        // report relies on it to print each plate as a single group.
        const QStringList plates = Rows(dbhouse->qlrtj, {u"cphm"_s}).split(u","_s);
        QVERIFY(std::is_sorted(plates.begin(), plates.end()));

        report::Document doc = Preview(w->spSkinButton1);
        QCOMPARE(doc.texts(u"QRLabel2"_s).first(), u"车辆利润统计汇总表"_s);
        QCOMPARE(doc.texts(u"cphm"_s), (QStringList{u"京A1"_s, u"京B2"_s, u"沪C3"_s}));
        // 京A1: 500 - 150 - 20 = 330; 京B2: 200 - 30 - 300 = -130; 沪C3 has costs only.
        QCOMPARE(doc.texts(u"GroupSum"_s), (QStringList{u"330.00"_s, u"-130.00"_s, u"-50.00"_s}));
        QCOMPARE(doc.texts(u"ReportSum"_s), QStringList{u"150.00"_s});

        // Plate and fleet narrow both sides; a vehicle with costs only is all negative.
        w->Edit1->setText(u"沪"_s);
        w->spSkinButton2->click();
        QCOMPARE(Panels(w), u"总记录数：2 合计金额：-50"_s);
        w->Edit1->clear();
        w->ComboBox1->setEditText(u"第二车队"_s);
        w->Edit4->clear();
        w->spSkinButton2->click();
        // Without a lower bound the old cost of 999 counts too: 200 - 30 - 300 - 999 = -1129.
        QCOMPARE(Panels(w), u"总记录数：4 合计金额：-1129"_s);

        // A bad date changes nothing in the working table.
        w->Edit5->setText(u"2024-06-31"_s);
        w->spSkinButton2->click();
        QCOMPARE(env.prompts.shown().last().kind, Prompt::Kind::Error);
        // Still the 4 rows of the query before: the date has to be rejected before the working
        // table is emptied.
        QCOMPARE(env.count(u"cl_tmpxhmxb"_s), 4);

        // An empty range: the table emptied, the message, the total 0.
        w->Edit4->setText(u"2030-01-01"_s);
        w->Edit5->clear();
        w->spSkinButton2->click();
        QCOMPARE(env.count(u"cl_tmpxhmxb"_s), 0);
        QCOMPARE(env.prompts.last(), u"没有您需要查询的数据！"_s);
        QCOMPARE(Panels(w), u"总记录数：0 合计金额：0"_s);
        // Starts as true so that the false checked below can only have been written by Preview.
        bool shown = true;
        Preview(w->spSkinButton1, &shown);
        QVERIFY(!shown);
        QCOMPARE(env.unexpected(), QString());
    }
};

// Goes through the main form's own actions and buttons, where the other tests open their windows
// by class name.
class StatsMenuTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        CloseOtherForms();
        Settle();
        Clock::unpin();
    }

    // Each menu item opens its window maximised in the MDI area, one at a time;
    // the shortcut buttons 8 and 9 open the cost detail and the profit window.
    void menuAndShortcuts() {
        TestEnv env;
        Start(env);
        SeedIncome(env);
        // Declared after env, so the main form is destroyed before the environment it runs in.
        auto m = std::make_unique<TFormmain>();
        m->show();
        m->Timer1->stop();
        env.loginAs(u"admin"_s);
        ApplyRights(m.get());
        // The window pointers are read through lambdas because they change as windows open and
        // close; plain values would be fixed when the table is built.
        const std::pair<const char*, std::function<QWidget*()>> items[] = {
            {"s_clfymxcx", [] { return static_cast<QWidget*>(Formxhmxcx); }},
            {"s_clfyhztj", [] { return static_cast<QWidget*>(Formfyhzcx); }},
            {"s_clsrcx", [] { return static_cast<QWidget*>(Formsrtj); }},
            {"s_cllrtj", [] { return static_cast<QWidget*>(Formsrlrtj); }},
        };
        for (const auto& [item, window] : items) {
            m->menuItem(QLatin1String(item))->trigger();
            // Carries out pending deletions, so that a window just replaced is not still counted
            // as a subwindow.
            Settle();
            QVERIFY2(window(), item);
            QCOMPARE(m->mdi->subWindowList().size(), 1);
            QVERIFY(m->mdi->subWindowList().first()->isMaximized());
        }
        // The loop ends with the profit window open, so each button has to replace the other's
        // window, not merely open its own.
        m->spSkinSpeedButton[8]->click();
        Settle();
        QVERIFY(Formxhmxcx);
        QVERIFY(!Formsrlrtj);
        m->spSkinSpeedButton[9]->click();
        Settle();
        QVERIFY(Formsrlrtj);
        QVERIFY(!Formxhmxcx);
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(IncomeStatsTest)
MARVOLT_TEST(ProfitStatsTest)
MARVOLT_TEST(StatsMenuTest)
#include "income_profit_test.moc"
