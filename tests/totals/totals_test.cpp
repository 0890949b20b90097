// Every window that shows a total outside its grid (a status-bar figure or a
// totals panel) writes it in the general number form: no fixed decimals, "0"
// for a sum over no rows, and a sum such as 0.1 + 0.2 as the office reads it.
#include "core/windowregistry.h"
#include "masterdata/ykczcx.h"
#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "records/etcgl.h"
#include "records/srcx.h"
#include "reports/fyhzcx.h"
#include "reports/jsybttj.h"
#include "reports/qktj.h"
#include "reports/srlrtj.h"
#include "reports/srtj.h"
#include "reports/xhmxcx.h"
#include "stats/stats_fixtures.h"
#include "upkeep/qcgl.h"
#include "upkeep/wbcx.h"
#include "vehicleuse/cljytj.h"
#include "vehicleuse/jyjlcx.h"
#include "vehicleuse/kjytj.h"

#include <QLabel>
#include <QTabWidget>
#include <functional>

using namespace Qt::StringLiterals;
using namespace StatsFixture;

namespace {
using Amounts = QList<double>;

// The day the rows are dated: inside every window's default range (the
// refuelling statistics look back 30 days, the debt statistics 180).
const QDateTime Dated(QDate(2024, 6, 20), QTime(0, 0));

void Ledger(TestEnv& env, const Amounts& amounts, bool income) {
    Invariants::skip(u"ledger-owner"_s); // postings seeded without their records
    for (double je : amounts)
        env.exec(u"insert into cl_xhmxb(riid,Cphm,Fsrq,Fylb,Je,Jsrxm,Czy,sscd,srbz) "
                 u"values(0,'京A1',:d,:f,:j,'张三','01','第一车队',:b)"_s,
                 {{u"d"_s, Dated},
                  {u"f"_s, income ? u"运费收入"_s : u"加油费"_s},
                  {u"j"_s, je},
                  {u"b"_s, income ? u"是"_s : u"否"_s}});
}

void Income(TestEnv& env, const Amounts& amounts) {
    for (double je : amounts)
        env.exec(u"insert into cl_srgl(Cphm,Srxm,Skrq,Skje,Fkr,Jsr,sscd,czy) "
                 u"values('京A1','运费收入',:d,:j,'甲公司','经手','第一车队','01')"_s,
                 {{u"d"_s, Dated}, {u"j"_s, je}});
}

// Refuellings of one plate, litres and amount alike, paid by card, each with
// its ledger line.
void Refuels(TestEnv& env, const Amounts& amounts) {
    for (double v : amounts) {
        env.exec(u"insert into cl_jyjlb(Cphm,Yqzmc,Jydrq,Fkfs,Ykbh,Je,Jyl,sscd) "
                 u"values('京A1','站甲',:d,'油卡','YK1',:v,:v,'第一车队')"_s,
                 {{u"d"_s, Dated}, {u"v"_s, v}});
        env.exec(u"insert into cl_xhmxb(riid,Cphm,Fsrq,Fylb,Je) values(:i,'京A1',:d,'加油费',:v)"_s,
                 {{u"i"_s, env.scalar(u"select max(iid) from cl_jyjlb"_s)}, {u"d"_s, Dated}, {u"v"_s, v}});
    }
}

void TopUps(TestEnv& env, const Amounts& amounts) {
    Invariants::skip(u"card-balance"_s); // credits seeded without their card's running balance
    for (double v : amounts)
        env.exec(
            u"insert into cl_ykczb(Ykbh,ykdw,Czqje,czje,czhje,drq,fkfs) values('A001','中石油',0,:v,:v,:d,'充值金额')"_s,
            {{u"v"_s, v}, {u"d"_s, Dated}});
}

void EtcMovements(TestEnv& env, const Amounts& amounts) {
    for (const char16_t* table : {u"x_etcczb", u"x_etcxhb"})
        for (double v : amounts)
            env.exec(u"insert into "_s + QString::fromUtf16(table) + u"(etcbh,cphm,drq,qye,"_s +
                         (table == std::u16string_view(u"x_etcczb") ? u"czje"_s : u"xhje"_s) +
                         u",xye,djh,sscd) values('E1','京A1',:d,0,:v,0,'ET1','一车队')"_s,
                     {{u"d"_s, Dated}, {u"v"_s, v}});
}

// Returned dispatches of one driver; the kilometre subsidy carries the amounts.
void Dispatches(TestEnv& env, const Amounts& amounts) {
    for (double v : amounts)
        env.exec(u"insert into cl_ccdjb(cphm,Jsrxm,sscd,drq,Ccsj,Hcsj,Glbt,Clbt,Jbbt) "
                 u"values('京A1','张三','第一车队',:d,:d,:h,:v,0,0)"_s,
                 {{u"d"_s, Dated}, {u"h"_s, Dated.addSecs(3600)}, {u"v"_s, v}});
}

void Debts(TestEnv& env, const Amounts& amounts) {
    int n = 0;
    for (double v : amounts)
        env.exec(u"insert into x_khqkmxb(zddh,khmc,lxdh,qkje,yhkje,whkje,djrq) values(:z,'王五','139',:v,0,:v,:d)"_s,
                 {{u"z"_s, u"QK2406200010000"_s + QString::number(++n)}, {u"v"_s, v}, {u"d"_s, Dated}});
}

// A finished repair order WB1 whose lines (by number) carry the amounts.
void RepairLines(TestEnv& env, const Amounts& amounts) {
    env.exec(u"insert into cl_wbjlb(djh,Cphm,Sxrq,sscd,qcrq) values('WB1','京A1',:d,'第一车队',:d)"_s,
             {{u"d"_s, Dated}});
    for (double v : amounts)
        env.exec(
            u"insert into cl_wbpjb(riid,cphm,wxxm,Pjmc,Hjje,djrq,djh) values(0,'京A1','保养','机油',:v,:d,'WB1')"_s,
            {{u"v"_s, v}, {u"d"_s, Dated}});
}

template <class W> W* Open(const QString& name, W*& instance) {
    WindowRegistry::open(name);
    return instance;
}

// A window with totals: what it is seeded with, and the figures it then shows
// that should read as the total of the amounts (`zeros`: figures of columns
// left at 0).
struct Shown {
    QStringList figures, zeros;
};
struct Window {
    const char* name;
    std::function<void(TestEnv&, const Amounts&)> seed;
    std::function<Shown(const Amounts&)> show;
};

// A statistics window that lists on opening: its total then and after 查询.
template <class W> Shown OpenedAndQueried(const QString& name, W*& instance) {
    W* w = Open(name, instance);
    const QString opened = w->panelText(3);
    w->spSkinButton2->click();
    return Shown{{opened, w->panelText(3)}, {}};
}

// The pick-up window: the order total in 维保总费用 and in the status bar, the
// same text, after the lines are entered in the window as the clerk does (the
// working table is the window's own).
Shown PickUp(const Amounts& amounts) {
    TFormqcgl d;
    d.ini->click();
    d.Edit[1]->setText(u"京A1"_s);
    for (double v : amounts) {
        d.Edit[9]->setText(u"保养"_s);
        d.Edit[11]->setText(u"机油"_s);
        d.Edit[14]->setText(FloatToStr(v)); // 单价 × 数量 gives 材料费, and 合计金额 follows
        d.Edit[15]->setText(u"1"_s);
        d.spSkinButton9->click();
    }
    return Shown{{d.Edit[4]->text(), d.Panel1->text()}, {}};
}

const QList<Window>& Windows() {
    static const QList<Window> windows = {
        {"油卡充值查询 充值金额合计", TopUps,
         [](const Amounts&) {
             auto* w = Open(u"TFormykczcx"_s, Formykczcx);
             return Shown{{w->panelText(3)}, {}};
         }},
        {"加油信息查询 总加油量 总加油金额", Refuels,
         [](const Amounts&) {
             auto* w = Open(u"TFormjyjlcx"_s, Formjyjlcx);
             return Shown{{w->panelText(3), w->panelText(5)}, {}};
         }},
        {"车辆加油统计 总加油量 总加油费用", Refuels,
         [](const Amounts&) {
             auto* w = Open(u"TFormcljytj"_s, Formcljytj);
             w->spSkinButton1->click();
             return Shown{{w->panelText(1), w->panelText(3)}, {}};
         }},
        {"卡加油统计 总加油量 总加油费用", Refuels,
         [](const Amounts&) {
             auto* w = Open(u"TFormkjytj"_s, Formkjytj);
             w->spSkinButton1->click();
             return Shown{{w->panelText(1), w->panelText(3)}, {}};
         }},
        {"取车管理 维保总费用 合计金额", [](TestEnv&, const Amounts&) {}, PickUp},
        {"维保信息管理 维护费用", RepairLines,
         [](const Amounts&) {
             auto* w = Open(u"TFormwbcx"_s, Formwbcx);
             w->DBGrid1->clickRow(0);
             return Shown{{w->panelText(1)}, {}};
         }},
        {"收入查询 总金额", Income,
         [](const Amounts&) {
             auto* w = Open(u"TFormsrcx"_s, Formsrcx);
             w->QueryButton->click();
             return Shown{{w->panelText(3)}, {}};
         }},
        {"ETC管理 总充值金额 总消费金额", EtcMovements,
         [](const Amounts&) {
             auto* w = Open(u"TFormetcgl"_s, Formetcgl);
             w->pg1->setCurrentIndex(1);
             w->pg1->setCurrentIndex(2);
             return Shown{{TFormetcgl::panelText(w->sb2, 1), TFormetcgl::panelText(w->sb3, 1)}, {}};
         }},
        {"费用明细查询 合计金额", [](TestEnv& env, const Amounts& a) { Ledger(env, a, false); },
         [](const Amounts&) { return OpenedAndQueried(u"TFormxhmxcx"_s, Formxhmxcx); }},
        {"费用汇总查询 合计金额", [](TestEnv& env, const Amounts& a) { Ledger(env, a, false); },
         [](const Amounts&) { return OpenedAndQueried(u"TFormfyhzcx"_s, Formfyhzcx); }},
        {"收入统计 合计金额", Income, [](const Amounts&) { return OpenedAndQueried(u"TFormsrtj"_s, Formsrtj); }},
        {"收入类别统计 合计金额", [](TestEnv& env, const Amounts& a) { Ledger(env, a, true); },
         [](const Amounts&) {
             auto* w = Open(u"TFormsrlrtj"_s, Formsrlrtj);
             w->spSkinButton2->click();
             return Shown{{w->panelText(3)}, {}};
         }},
        {"驾驶员补贴统计 合计金额 公里补贴", Dispatches,
         [](const Amounts&) {
             auto* w = Open(u"TFormjsybttj"_s, Formjsybttj);
             return Shown{{w->panelText(3), w->panelText(5)}, {w->panelText(7), w->panelText(9)}};
         }},
        {"欠款统计 总欠金额", Debts,
         [](const Amounts&) {
             auto* w = Open(u"TFormqktj"_s, Formqktj);
             return Shown{{w->panelText(3)}, {}};
         }},
    };
    return windows;
}

} // namespace

class TotalsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        CloseOtherForms();
        Settle();
        Clock::unpin();
    }

    void generalForm_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<Amounts>("amounts");
        QTest::addColumn<QString>("shown");
        const struct {
            const char* name;
            Amounts amounts;
            const char* shown;
        } sums[] = {
            {"no rows", {}, "0"},
            {"80", {80}, "80"},
            {"1234.5", {1234.5}, "1234.5"},
            {"0.1 + 0.2", {0.1, 0.2}, "0.3"},
        };
        for (int w = 0; w < Windows().size(); ++w)
            for (const auto& s : sums)
                QTest::newRow(QByteArray(Windows()[w].name) + " / " + s.name)
                    << w << s.amounts << QString::fromLatin1(s.shown);
    }
    void generalForm() {
        QFETCH(int, window);
        QFETCH(Amounts, amounts);
        QFETCH(QString, shown);
        TestEnv env;
        env.loginAs(u"admin"_s);
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        const Window& w = Windows()[window];
        w.seed(env, amounts);
        const Shown s = w.show(amounts);
        QVERIFY(!s.figures.isEmpty());
        for (const QString& figure : s.figures)
            QCOMPARE(figure, shown);
        for (const QString& zero : s.zeros)
            QCOMPARE(zero, u"0"_s);
        QCOMPARE(env.unexpected(), QString());
    }
};
MARVOLT_TEST(TotalsTest)
#include "totals_test.moc"
