// A month of one vehicle's money: a fee, an inspection, an insurance policy, a
// violation and an income entered in their windows, then changed (another
// vehicle, other amounts and items), settled in the reminder centre and
// deleted in an order of their own. After each step the cost detail with its
// cross table, the cost summary, the profit and the income statistics show
// what the ledger and the income register hold, and the due rows follow.
#include "weeks_fixtures.h"

#include "core/kit/listwindow.h"
#include "platform/db/textfmt.h"
#include "platform/ui/querymodel.h"
#include "records/dqts.h"
#include "records/srcx.h"
#include "records/wzjlcx.h"
#include "records/xgsr.h"
#include "records/xgwzjl.h"
#include "records/xzsr.h"
#include "records/xzwzjl.h"
#include "reports/fyhzcx.h"
#include "reports/srlrtj.h"
#include "reports/srtj.h"
#include "reports/xhmxcx.h"
#include "upkeep/bxcx.h"
#include "upkeep/gfglcx.h"
#include "upkeep/njcx.h"
#include "upkeep/xgbx.h"
#include "upkeep/xggf.h"
#include "upkeep/xgnj.h"
#include "upkeep/xzbx.h"
#include "upkeep/xzgf.h"
#include "upkeep/xznj.h"

using namespace Qt::StringLiterals;
using namespace Weeks;

namespace {

// Runs the next dialog of class `cls`; `fill` plays the operator.
template <class T> void OnDialog(const QString& cls, std::function<void(T*)> fill) {
    Modal::intercept(cls, [fill](QDialog* d) {
        auto* w = static_cast<T*>(d);
        QApplication::setActiveWindow(w);
        fill(w);
    });
}

template <class L> L* Open(const QString& cls, L*& instance) {
    WindowRegistry::open(cls);
    if (!instance)
        qFatal("window %s did not open", qPrintable(cls));
    return instance;
}

// The whole month in every statistics window.
template <class W> W* Stats(const QString& cls, W*& instance) {
    W* w = Open(cls, instance);
    w->Edit1->clear();
    w->Edit4->setText(DateText(-30));
    w->Edit5->setText(DateText(60));
    w->spSkinButton2->click();
    return w;
}

struct Shown {
    QString detail;  // cost detail: status bar
    QString cross;   // cross table: plate:fee:inspection:insurance:fine per vehicle
    QString summary; // cost summary: plate:category:sum
    QString profit;  // profit statistics: status bar total
    QString income;  // income statistics: plate:item:sum
};

// What the statistics windows show now, each over the whole month.
Shown ShownNow() {
    Shown s;
    TFormxhmxcx* d = Stats(u"TFormxhmxcx"_s, Formxhmxcx);
    s.detail = d->panelText(1) + u"/"_s + d->panelText(3);
    d->spSkinButton6->click();
    s.cross = Rows(dbhouse->qhcx, {u"cphm"_s, u"gffy"_s, u"njfy"_s, u"tbfy"_s, u"wzfk"_s});
    Stats(u"TFormfyhzcx"_s, Formfyhzcx);
    s.summary = Rows(dbhouse->qfyhz, {u"cphm"_s, u"fylb"_s, u"expr1001"_s});
    TFormsrlrtj* p = Stats(u"TFormsrlrtj"_s, Formsrlrtj);
    s.profit = p->panelText(3);
    Stats(u"TFormsrtj"_s, Formsrtj);
    s.income = Rows(dbhouse->qsrtj, {u"cphm"_s, u"srxm"_s, u"expr1001"_s});
    CloseAll();
    return s;
}

// The statistics agree with the ledger: the detail's count and total are the
// ledger's cost lines, the profit is income less costs.
void AgreeWithLedger(TestEnv& env, const Shown& s) {
    const QString lines = QString::number(env.count(u"cl_xhmxb"_s, u"srbz='否'"_s));
    QCOMPARE(s.detail, lines + u"/"_s + FloatToStr(LedgerCosts(env)));
    QCOMPARE(s.profit, FloatToStr(LedgerIncome(env) - LedgerCosts(env)));
    const double registered = env.scalar(u"select coalesce(sum(skje),0) from cl_srgl"_s).toDouble();
    QCOMPARE(LedgerIncome(env), registered);
}

QString Due(TestEnv& env, const QString& table, const QString& dueColumn) {
    return env
        .scalar(u"select group_concat(x, ',') from (select cphm||':'||substr("_s + dueColumn +
                u",1,10)||':'||sfcl as x from "_s + table + u" order by iid)"_s)
        .toString();
}

void AddFee(const QString& plate, const QString& unit, const QString& amount) {
    TFormgfglcx* l = Open(u"TFormgfglcx"_s, Formgfglcx);
    OnDialog<TFormxzgf>(u"TFormxzgf"_s, [=](TFormxzgf* w) {
        w->Edit1->setText(plate);
        w->Edit20->setText(unit);
        w->Edit2->setText(u"养路费"_s);
        w->Edit3->setText(DateText(0));
        w->Edit4->setText(amount);
        w->Edit5->setText(u"交通局"_s);
        Choose(w->ComboBox1, u"周期付"_s);
        w->Edit6->setText(u"3"_s);
        w->Edit7->setText(u"张三"_s);
        w->spSkinButton2->click();
        w->spSkinButton1->click();
    });
    l->spSkinButton3->click();
}

void AddInspection(const QString& plate, const QString& unit, const QString& fee) {
    TFormnjcx* l = Open(u"TFormnjcx"_s, Formnjcx);
    OnDialog<TFormxznj>(u"TFormxznj"_s, [=](TFormxznj* w) {
        w->Edit20->setText(unit);
        w->Edit1->setText(plate);
        w->Edit9->setText(u"车辆行驶证"_s);
        w->Edit3->setText(DateText(1));
        w->Edit4->setText(fee);
        w->Edit6->setText(u"张三"_s);
        w->Edit7->setText(DateText(366));
        w->spSkinButton2->click();
        w->spSkinButton1->click();
    });
    l->spSkinButton3->click();
}

void AddPolicy(const QString& plate, const QString& unit) {
    TFormbxcx* l = Open(u"TFormbxcx"_s, Formbxcx);
    OnDialog<TFormxzbx>(u"TFormxzbx"_s, [=](TFormxzbx* w) {
        w->Edit20->setText(unit);
        w->ezgbm->setText(u"总公司"_s);
        w->Edit1->setText(plate);
        w->Edit2->setText(u"BD-001"_s);
        w->Edit3->setText(DateText(2));
        w->Edit5->setText(u"人保"_s);
        w->Edit7->setText(u"张三"_s);
        w->Edit8->setText(DateText(367));
        w->Edit10->setText(u"950"_s);
        w->Edit11->setText(u"3000"_s);
        w->spSkinButton2->click();
        w->spSkinButton1->click();
    });
    l->spSkinButton3->click();
}

void AddViolation(const QString& plate, const QString& unit, const QString& fine) {
    TFormwzjlcx* l = Open(u"TFormwzjlcx"_s, Formwzjlcx);
    OnDialog<TFormxzwzjl>(u"TFormxzwzjl"_s, [=](TFormxzwzjl* w) {
        w->Edit20->setText(unit);
        w->Edit1->setText(plate);
        w->Edit2->setText(u"超速"_s);
        w->Edit3->setText(DateText(3));
        w->Edit4->setText(fine);
        w->Edit6->setText(u"李四"_s);
        w->spSkinButton1->click();
        w->spSkinButton2->click();
    });
    l->spSkinButton3->click();
}

void AddIncome(const QString& plate, const QString& item, const QString& amount) {
    TFormsrcx* l = Open(u"TFormsrcx"_s, Formsrcx);
    OnDialog<TFormxzsr>(u"TFormxzsr"_s, [=](TFormxzsr* w) {
        w->Edit1->setText(plate);
        w->Edit2->setText(item);
        w->Edit3->setText(DateText(4));
        w->Edit4->setText(amount);
        w->Edit5->setText(u"甲公司"_s);
        w->Edit6->setText(u"王五"_s);
        w->spSkinButton2->click();
    });
    l->spSkinButton3->click();
}

// Selects the first row of a list window's grid (every list shows one record
// of each kind here) and runs the change dialog with `fill`.
template <class T, class L> void Change(L* l, QPushButton* modify, const QString& cls, std::function<void(T*)> fill) {
    l->DBGrid1->clickRow(0);
    OnDialog<T>(cls, fill);
    modify->click();
}

template <class L> void DeleteFirst(TestEnv& env, L* l, QPushButton* del) {
    l->DBGrid1->clickRow(0);
    env.prompts.answer(Prompt::mrYes);
    del->click();
}

} // namespace

class VehicleMoneyWeeksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        CloseAll();
        Clock::unpin();
    }

    void aMonthOfOneVehicle() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        AddVehicle(env, u"京A1"_s, u"一车队"_s);
        AddVehicle(env, u"京B2"_s, u"二车队"_s);

        // Week 1: everything of 京A1.
        Day(0);
        AddFee(u"京A1"_s, u"一车队"_s, u"300"_s);
        AddInspection(u"京A1"_s, u"一车队"_s, u"80"_s);
        AddPolicy(u"京A1"_s, u"一车队"_s);
        AddViolation(u"京A1"_s, u"一车队"_s, u"200"_s);
        AddIncome(u"京A1"_s, u"运费收入"_s, u"500"_s);
        Day(5);
        Shown s = ShownNow();
        QCOMPARE(s.detail, u"4/4530"_s);
        QCOMPARE(s.cross, u"京A1:300:80:3950:200"_s);
        QCOMPARE(s.profit, u"-4030"_s);
        QCOMPARE(s.income, u"京A1:运费收入:500"_s);
        AgreeWithLedger(env, s);
        QCOMPARE(Due(env, u"cl_gfdqb"_s, u"Xcjfrq"_s), u"京A1:2024-06-02:否"_s);
        QCOMPARE(Due(env, u"cl_njdqb"_s, u"Xcnjrq"_s), u"京A1:2025-03-05:否"_s);
        QCOMPARE(Due(env, u"cl_bxdqb"_s, u"Dqrq"_s), u"京A1:2025-03-06:否"_s);
        WEEKS_INVARIANTS_HOLD();

        // Week 2: the fee was 京B2's and 320; the fine was 150; the income
        // was a charter of 600.
        Day(8);
        {
            TFormgfglcx* l = Open(u"TFormgfglcx"_s, Formgfglcx);
            Change<TFormxggf>(l, l->spSkinButton4, u"TFormxggf"_s, [&](TFormxggf* w) {
                w->Edit1->setText(u"京B2"_s);
                w->Edit20->setText(u"二车队"_s);
                w->Edit4->setText(u"320"_s);
                w->spSkinButton2->click();
            });
            TFormwzjlcx* v = Open(u"TFormwzjlcx"_s, Formwzjlcx);
            Change<TFormxgwzjl>(v, v->spSkinButton4, u"TFormxgwzjl"_s, [&](TFormxgwzjl* w) {
                w->Edit4->setText(u"150"_s);
                w->spSkinButton1->click();
            });
            TFormsrcx* i = Open(u"TFormsrcx"_s, Formsrcx);
            Change<TFormxgsr>(i, i->spSkinButton4, u"TFormxgsr"_s, [&](TFormxgsr* w) {
                w->Edit2->setText(u"包车收入"_s);
                w->Edit4->setText(u"600"_s);
                w->spSkinButton2->click();
            });
        }
        s = ShownNow();
        QCOMPARE(s.detail, u"4/4500"_s);
        QCOMPARE(s.cross, u"京A1::80:3950:150,京B2:320:::"_s);
        QCOMPARE(s.profit, u"-3900"_s);
        QCOMPARE(s.income, u"京A1:包车收入:600"_s);
        QVERIFY(s.summary.contains(u"京B2:规费费用:320"_s));
        AgreeWithLedger(env, s);
        QCOMPARE(Due(env, u"cl_gfdqb"_s, u"Xcjfrq"_s), u"京B2:2024-06-02:否"_s);
        WEEKS_INVARIANTS_HOLD();

        // Week 3: the fee's reminder is settled in the reminder centre, then
        // the payment's date corrected: the reminder is due again, from the
        // new date. The inspection and the policy are deleted.
        Day(15);
        {
            WindowRegistry::open(u"TFormdqts"_s);
            TFormdqts* c = Formdqts;
            QVERIFY(c);
            c->pg1->setCurrentWidget(c->TabSheet3);
            c->Edit3->setText(u"120"_s);
            c->ComboBox6->setCurrentText(u"否"_s);
            c->BitBtn9->click();
            QCOMPARE(Rows(TFormdqts::listQuery(DueKind::Fee), {u"cphm"_s}), u"京B2"_s);
            c->DBGrid3->clickRow(0);
            env.prompts.answer(Prompt::mrYes);
            c->BitBtn12->click();
            QCOMPARE(Due(env, u"cl_gfdqb"_s, u"Xcjfrq"_s), u"京B2:2024-06-02:是"_s);
            CloseAll();

            TFormgfglcx* l = Open(u"TFormgfglcx"_s, Formgfglcx);
            Change<TFormxggf>(l, l->spSkinButton4, u"TFormxggf"_s, [&](TFormxggf* w) {
                w->Edit3->setText(DateText(10));
                w->spSkinButton2->click();
            });
            QCOMPARE(Due(env, u"cl_gfdqb"_s, u"Xcjfrq"_s), u"京B2:2024-06-12:否"_s);

            TFormnjcx* n = Open(u"TFormnjcx"_s, Formnjcx);
            DeleteFirst(env, n, n->spSkinButton5);
            TFormbxcx* b = Open(u"TFormbxcx"_s, Formbxcx);
            DeleteFirst(env, b, b->spSkinButton5);
        }
        QCOMPARE(env.count(u"cl_njdqb"_s), 0);
        QCOMPARE(env.count(u"cl_bxdqb"_s), 0);
        s = ShownNow();
        QCOMPARE(s.detail, u"2/470"_s);
        QCOMPARE(s.cross, u"京A1::::150,京B2:320:::"_s);
        QCOMPARE(s.profit, u"130"_s);
        AgreeWithLedger(env, s);
        WEEKS_INVARIANTS_HOLD();

        // Week 4: the income goes first, then the fee; the fine stays.
        Day(22);
        {
            TFormsrcx* i = Open(u"TFormsrcx"_s, Formsrcx);
            DeleteFirst(env, i, i->spSkinButton5);
            TFormgfglcx* l = Open(u"TFormgfglcx"_s, Formgfglcx);
            DeleteFirst(env, l, l->spSkinButton5);
        }
        QCOMPARE(env.count(u"cl_gfdqb"_s), 0);
        s = ShownNow();
        QCOMPARE(s.detail, u"1/150"_s);
        QCOMPARE(s.cross, u"京A1::::150"_s);
        QCOMPARE(s.summary, u"京A1:违章罚款:150"_s);
        QCOMPARE(s.profit, u"-150"_s);
        AgreeWithLedger(env, s);
        QCOMPARE(env.prompts.last(), u"没有您需要查询的数据！"_s); // the income statistics, empty now
        QCOMPARE(env.unexpected(), QString());
    }
};

// Another workstation on the same database file deletes a record (with its
// ledger line and due row) while this desk has the record's change window
// open: the change is refused and writes nothing, not a ledger line, not a due
// row, and no "修改成功！".
class AnotherDeskTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        CloseAll();
        Clock::unpin();
    }

    void changeOfARecordDeletedMeanwhile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("due");
        QTest::newRow("fee") << u"fee"_s << u"cl_gfglb"_s << u"cl_gfdqb"_s;
        QTest::newRow("inspection") << u"inspection"_s << u"cl_yjjlb"_s << u"cl_njdqb"_s;
        QTest::newRow("insurance") << u"insurance"_s << u"cl_bxjlb"_s << u"cl_bxdqb"_s;
        QTest::newRow("violation") << u"violation"_s << u"cl_wzjlb"_s << QString();
        QTest::newRow("income") << u"income"_s << u"cl_srgl"_s << QString();
    }
    void changeOfARecordDeletedMeanwhile() {
        QFETCH(QString, kind);
        QFETCH(QString, table);
        QFETCH(QString, due);
        TestEnv env;
        env.loginAs(u"op1"_s);
        AddVehicle(env, u"京A1"_s, u"一车队"_s);
        Day(0);
        // The other desk's delete: the record, its ledger line, its due row.
        auto otherDesk = [&env, table, due] {
            env.exec(u"delete from "_s + table);
            env.exec(u"delete from cl_xhmxb where lyb= :t"_s, P({{u"t"_s, table}}));
            if (!due.isEmpty())
                env.exec(u"delete from "_s + due);
        };
        // Changes the amount in the change window (after the other desk's
        // delete), saves, and closes the window when the save was refused.
        auto changeAmount = [&env, otherDesk](QDialog* d, QLineEdit* amount, QPushButton* save) {
            otherDesk();
            amount->setText(u"999"_s);
            save->click();
            QCOMPARE(env.prompts.last(), u"该记录已不存在，不能修改！"_s);
            QVERIFY(d->isVisible());
            d->reject();
        };
        // Entered in week 1; the change comes a few days later, in a list
        // opened then.
        QString list;
        std::function<ListWindow*()> instance;
        if (kind == u"fee"_s) {
            AddFee(u"京A1"_s, u"一车队"_s, u"300"_s);
            list = u"TFormgfglcx"_s;
            instance = [] { return static_cast<ListWindow*>(Formgfglcx); };
            OnDialog<TFormxggf>(u"TFormxggf"_s, [&](TFormxggf* w) { changeAmount(w, w->Edit4, w->spSkinButton2); });
        } else if (kind == u"inspection"_s) {
            AddInspection(u"京A1"_s, u"一车队"_s, u"80"_s);
            list = u"TFormnjcx"_s;
            instance = [] { return static_cast<ListWindow*>(Formnjcx); };
            OnDialog<TFormxgnj>(u"TFormxgnj"_s, [&](TFormxgnj* w) { changeAmount(w, w->Edit4, w->spSkinButton2); });
        } else if (kind == u"insurance"_s) {
            AddPolicy(u"京A1"_s, u"一车队"_s);
            list = u"TFormbxcx"_s;
            instance = [] { return static_cast<ListWindow*>(Formbxcx); };
            OnDialog<TFormxgbx>(u"TFormxgbx"_s, [&](TFormxgbx* w) { changeAmount(w, w->Edit10, w->spSkinButton2); });
        } else if (kind == u"violation"_s) {
            AddViolation(u"京A1"_s, u"一车队"_s, u"200"_s);
            list = u"TFormwzjlcx"_s;
            instance = [] { return static_cast<ListWindow*>(Formwzjlcx); };
            OnDialog<TFormxgwzjl>(u"TFormxgwzjl"_s,
                                  [&](TFormxgwzjl* w) { changeAmount(w, w->Edit4, w->spSkinButton1); });
        } else {
            AddIncome(u"京A1"_s, u"运费收入"_s, u"500"_s);
            list = u"TFormsrcx"_s;
            instance = [] { return static_cast<ListWindow*>(Formsrcx); };
            OnDialog<TFormxgsr>(u"TFormxgsr"_s, [&](TFormxgsr* w) { changeAmount(w, w->Edit4, w->spSkinButton2); });
        }
        QCOMPARE(env.count(table), 1);
        QCOMPARE(env.count(u"cl_xhmxb"_s), 1);
        CloseAll();
        Day(6);
        QVERIFY(WindowRegistry::open(list));
        ListWindow* l = instance();
        QCOMPARE(l->listQuery()->RecordCount(), 1);
        l->DBGrid1->clickRow(0);
        Button(l, "spSkinButton4")->click();
        QCOMPARE(env.count(table), 0);
        QCOMPARE(env.count(u"cl_xhmxb"_s), 0);
        if (!due.isEmpty())
            QCOMPARE(env.count(due), 0);
        QVERIFY(!env.prompts.texts().contains(u"修改成功！"_s));
        QCOMPARE(env.unexpected(), QString());
    }

    // Another workstation changes an income's item (its ledger line follows)
    // while this desk's income list still shows the old item; deleting the
    // income here takes its ledger line too.
    void deleteOfAnIncomeChangedMeanwhile() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        AddVehicle(env, u"京A1"_s, u"一车队"_s);
        Day(6);
        AddIncome(u"京A1"_s, u"运费收入"_s, u"500"_s);
        TFormsrcx* l = Formsrcx;
        QCOMPARE(Rows(l->listQuery(), {u"srxm"_s}), u"运费收入"_s);
        env.exec(u"update cl_srgl set srxm='包车收入', skje=600"_s);
        env.exec(u"update cl_xhmxb set Fylb='包车收入', Je=600 where lyb='cl_srgl'"_s);
        l->DBGrid1->clickRow(0);
        env.prompts.answer(Prompt::mrYes);
        l->spSkinButton5->click();
        QCOMPARE(env.count(u"cl_srgl"_s), 0);
        QCOMPARE(env.count(u"cl_xhmxb"_s), 0);
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(VehicleMoneyWeeksTest)
MARVOLT_TEST(AnotherDeskTest)
#include "vehicle_money_weeks_test.moc"
