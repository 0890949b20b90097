// Records that share a ledger line, a due row, a card balance or a working
// table, driven across the windows as an office uses them. The invariant check
// of the test environment runs after each of these tests as after every other.
#include "support/registry.h"
#include "support/testenv.h"

#include "core/dbware.h"
#include "core/windowregistry.h"
#include "masterdata/ykcz.h"
#include "masterdata/ykczcx.h"
#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "records/dcetc.h"
#include "records/etccz.h"
#include "records/etcgl.h"
#include "records/etcxh.h"
#include "records/srcx.h"
#include "records/xzetc.h"
#include "records/xzsr.h"
#include "upkeep/qcgl.h"
#include "upkeep/wbcx.h"
#include "upkeep/wbxgts.h"
#include "vehicleuse/cjcx.h"
#include "vehicleuse/hcdj.h"
#include "vehicleuse/jyjlcx.h"
#include "vehicleuse/xgjyjl.h"
#include "vehicleuse/ycsqcx.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

void AddVehicle(TestEnv& env, const QString& plate, const QString& state) {
    env.exec(u"insert into cl_cldab(Cphm,Sscd,dwmc,Dqzt,sclcr,sclc) values(:p,'一车队','一车队',:s,900,950)"_s,
             {{u"p"_s, plate}, {u"s"_s, state}});
}

// An unreturned dispatch of the plate (the vehicle is out on it).
int AddDispatch(TestEnv& env, const QString& plate, const QVariant& sqdh = QVariant()) {
    env.exec(u"insert into cl_ccdjb(sqdh,cphm,Ycbm,Ccsj,Ycrxm,Jsrxm,Cclc,Czy,sscd,drq,rsqdh,yclx)"
             " values(:sqdh,:p,'办公室','2024-03-01 08:00:00','李四','王五',1000,'op1','一车队',"
             "'2024-03-01 00:00:00','N1','职员')"_s,
             {{u"sqdh"_s, sqdh}, {u"p"_s, plate}});
    return env.scalar(u"select max(iid) from cl_ccdjb"_s).toInt();
}

QLineEdit* Edit(QWidget* w, const char* name) {
    auto* e = w->findChild<QLineEdit*>(QLatin1String(name));
    if (!e)
        qFatal("no field %s", name);
    return e;
}

// The return of the plate from the status board, with freight and a toll.
void ReturnWith(const QString& plate, const QString& freight, const QString& toll) {
    Modal::intercept(u"TFormhcdj"_s, [&](QDialog* d) {
        auto* w = static_cast<TFormhcdj*>(d);
        Edit(w, "Edit3")->setText(u"1200"_s);
        Edit(w, "Edit6")->setText(freight);
        Edit(w, "Edit11")->setText(toll);
        w->SaveButton->click();
    });
    QVERIFY(RegisterReturn(nullptr, plate));
}

// "riid/category/amount/owner" of every ledger line, in iid order.
QString Ledger(TestEnv& env) {
    return env
        .scalar(u"select group_concat(x, ',') from (select riid||'/'||Fylb||'/'||Je||'/'||lyb as x"
                " from cl_xhmxb order by iid)"_s)
        .toString();
}

// A fuel card with its opening credit, as the card window leaves it.
void AddCard(TestEnv& env, const QString& card, double opening) {
    env.exec(u"insert into cl_ykxxb(ykbh,Fkrq,Ykdw,Dqye,sfty) values(:k,'2024-01-02 00:00:00','中石化',:b,'否')"_s,
             {{u"k"_s, card}, {u"b"_s, opening}});
    env.exec(u"insert into cl_ykczb(Ykbh,ykdw,Czqje,czje,czhje,drq,jsr,fkfs)"
             " values(:k,'中石化',0,:b,:b,'2024-01-02 00:00:00','op1','新卡金额')"_s,
             {{u"k"_s, card}, {u"b"_s, opening}});
}

double CardBalance(TestEnv& env, const QString& card) {
    return env.scalar(u"select dqye from cl_ykxxb where ykbh= :k"_s, {{u"k"_s, card}}).toDouble();
}

// A repair order sent in for the plate.
void AddOrder(TestEnv& env, const QString& djh, const QString& plate) {
    env.exec(u"insert into cl_wbjlb(djh,Cphm,Sflxby,Xlcmc,Sxrq,Jsr,Sxyy,sscd)"
             " values(:d,:p,'否','城东修理厂','2024-05-18 00:00:00','李四','异响','一车队')"_s,
             {{u"d"_s, djh}, {u"p"_s, plate}});
}

// A pick-up window on the order, prepared as the status board prepares it.
void Prepare(TFormqcgl& d, const QString& plate, const QString& djh) {
    d.iniClick();
    d.Edit[1]->setText(plate);
    d.Edit[20]->setText(djh);
    d.Edit[2]->setText(u"小修"_s);
    d.Edit[19]->setText(u"张三"_s);
}

void AddPickUpLine(TFormqcgl& d, const QString& part, const QString& amount) {
    d.Edit[9]->setText(u"维修"_s);
    d.Edit[11]->setText(part);
    d.Edit[14]->setText(amount);
    d.Edit[15]->setText(u"1"_s);
    d.Edit[17]->setText(u"0"_s);
    d.spSkinButton9Click();
}

// The ETC movement window of the management window's tab `tab`, on the first card.
void EtcMovement(TFormetcgl* g, int tab, const QString& amount) {
    g->pg1->setCurrentIndex(tab);
    const QString cls = tab == 1 ? u"TFormxzectcz"_s : u"TFormetcxh"_s;
    Modal::intercept(cls, [amount](QDialog* d) {
        auto* w = static_cast<EtcMovementWindow*>(d);
        Modal::intercept(u"TFormdcetc"_s, [](QDialog* p) { static_cast<TFormdcetc*>(p)->BitBtn1->click(); });
        w->BitBtn2->click();
        w->Edit4->setText(amount);
        w->spSkinButton2->click();
        w->spSkinButton1->click();
    });
    (tab == 1 ? g->spSkinButton9 : g->spSkinButton14)->click();
}

double EtcBalance(TestEnv& env) {
    return env.scalar(u"select ye from x_etcb"_s).toDouble();
}

} // namespace

// The shared check itself: each kind of inconsistency is found and named.
class InvariantCheckTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void findsEachKind_data() {
        QTest::addColumn<QStringList>("seed");
        QTest::addColumn<QString>("found");
        QTest::newRow("ledger line without its record")
            << QStringList{u"insert into cl_xhmxb(riid,Cphm,Fylb,Je,lyb) values(5,'京A1','加油费',9,'cl_jyjlb')"_s}
            << u"ledger-owner: ledger line 1 (加油费 9) belongs to cl_jyjlb 5"_s;
        QTest::newRow("two lines for one cost")
            << QStringList{u"insert into cl_srgl(Cphm,Srxm,Skje) values('京A1','运费收入',3)"_s,
                           u"insert into cl_xhmxb(riid,Fylb,Je,srbz,rsqdh,lyb) values(1,'运费收入',3,'是','','cl_srgl')"_s,
                           u"insert into cl_xhmxb(riid,Fylb,Je,srbz,rsqdh,lyb) values(1,'运费收入',3,'是','','cl_srgl')"_s}
            << u"ledger-owner: cl_srgl 1  has 2 ledger lines of 运费收入"_s;
        QTest::newRow("repair cost by iid and by number")
            << QStringList{u"insert into cl_wbjlb(djh,Cphm) values('WB1','京A1')"_s,
                           u"insert into cl_xhmxb(riid,Fylb,Je,lyb) values(1,'维保费',9,'cl_wbjlb')"_s,
                           u"insert into cl_xhmxb(riid,Fylb,Je,djh,lyb) values(0,'维保费',9,'WB1','cl_wbjlb')"_s}
            << u"ledger-owner: repair order 1 (WB1) has 2 ledger lines"_s;
        QTest::newRow("due row without its record")
            << QStringList{u"insert into cl_bxdqb(riid,cphm) values(4,'京A1')"_s}
            << u"due-owner: cl_bxdqb row 1 belongs to cl_bxjlb 4"_s;
        QTest::newRow("fuel card off its history")
            << QStringList{u"insert into cl_ykxxb(ykbh,Dqye) values('YK1',100)"_s}
            << u"card-balance: fuel card YK1 holds 100, its credits less its card refuellings are 0"_s;
        QTest::newRow("ETC card off its movements")
            << QStringList{u"insert into x_etcb(djh,ye,jcye) values('ET1',50,20)"_s,
                           u"insert into x_etcczb(djh,czje) values('ET1',10)"_s}
            << u"card-balance: ETC card ET1 holds 50, its set balance plus its movements is 30"_s;
        QTest::newRow("NULL amount") << QStringList{u"insert into cl_srgl(Cphm,Skje) values('京A1',null)"_s}
                                     << u"numbers: cl_srgl.Skje of row 1 holds NULL"_s;
        QTest::newRow("text in a number column")
            << QStringList{u"insert into cl_jyjlb(Cphm,Jyl) values('京A1','abc')"_s}
            << u"numbers: cl_jyjlb.Jyl of row 1 holds 'abc'"_s;
    }
    void findsEachKind() {
        QFETCH(QStringList, seed);
        QFETCH(QString, found);
        TestEnv env;
        QVERIFY(Invariants::run().isEmpty());
        for (const QString& s : seed)
            env.exec(s);
        const QStringList v = Invariants::run();
        QVERIFY2(std::any_of(v.begin(), v.end(), [&](const QString& t) { return t.startsWith(found); }),
                 qPrintable(v.join(u"\n"_s)));
        // An infinite amount is refused the same way.
        env.exec(u"delete from cl_srgl"_s);
        // Seeded to be found: every check is left out for the environment's own run.
        for (const QString& n : Invariants::names())
            Invariants::skip(n);
        QVERIFY(Invariants::run().isEmpty());
    }

    void infiniteAmountIsFound() {
        TestEnv env;
        env.exec(u"insert into cl_srgl(Cphm,Skje) values('京A1',:v)"_s,
                 {{u"v"_s, std::numeric_limits<double>::infinity()}});
        QVERIFY2(Invariants::run().join(u"\n"_s).contains(u"numbers: cl_srgl.Skje of row 1 holds Inf"_s),
                 qPrintable(Invariants::run().join(u"\n"_s)));
        env.exec(u"delete from cl_srgl"_s);
    }
};

// Money posted by different kinds of record never meets in one ledger line.
class SharedLedgerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An income record and a dispatch both with iid 1: the return posts its own
    // freight line, deleting the dispatch leaves the income line, and the
    // income's delete leaves the return's.
    void incomeAndReturnOfOneIid() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        Clock::pin(QDateTime(QDate(2024, 3, 3), QTime(20, 0)));
        AddVehicle(env, u"京A1"_s, u"出车"_s);
        WindowRegistry::open(u"TFormsrcx"_s);
        QVERIFY(Formsrcx);
        Modal::intercept(u"TFormxzsr"_s, [&](QDialog* d) {
            auto* x = static_cast<TFormxzsr*>(d);
            x->Edit1->setText(u"京A1"_s);
            x->Edit2->setText(u"运费收入"_s);
            x->Edit3->setText(u"2024-03-02"_s);
            x->Edit4->setText(u"300"_s);
            x->spSkinButton2->click();
        });
        Formsrcx->spSkinButton3->click();
        QCOMPARE(env.scalar(u"select iid from cl_srgl"_s).toInt(), 1);
        const int dispatch = AddDispatch(env, u"京A1"_s);
        QCOMPARE(dispatch, 1);

        ReturnWith(u"京A1"_s, u"500"_s, u"30"_s);
        QCOMPARE(Ledger(env), u"1/运费收入/300.0/cl_srgl,1/过路费/30.0/cl_ccdjb,1/运费收入/500.0/cl_ccdjb"_s);

        WindowRegistry::open(u"TFormcjcx"_s);
        QVERIFY(Formcjcx);
        Formcjcx->DBGrid1->clickRow(0);
        env.prompts.answer(Prompt::mrYes);
        Formcjcx->DeleteButton->click();
        QCOMPARE(env.count(u"cl_ccdjb"_s), 0);
        QCOMPARE(Ledger(env), u"1/运费收入/300.0/cl_srgl"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    // The same pair the other way round: the income's delete keeps the return.
    void incomeDeleteKeepsTheReturn() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        Clock::pin(QDateTime(QDate(2024, 3, 3), QTime(20, 0)));
        AddVehicle(env, u"京A1"_s, u"出车"_s);
        AddDispatch(env, u"京A1"_s);
        ReturnWith(u"京A1"_s, u"500"_s, u"0"_s);
        env.exec(u"insert into cl_srgl(Cphm,Srxm,Skrq,Skje,Jsr,sscd,czy) values('京A1','运费收入',"
                 "'2024-03-02 00:00:00',300,'王五','一车队','op1')"_s);
        env.exec(u"insert into cl_xhmxb(riid,Cphm,Fylb,Je,srbz,rsqdh,lyb) values(1,'京A1','运费收入',300,'是','',"
                 "'cl_srgl')"_s);
        WindowRegistry::open(u"TFormsrcx"_s);
        Formsrcx->DBGrid1->clickRow(0);
        env.prompts.answer(Prompt::mrYes);
        Formsrcx->spSkinButton5->click();
        QCOMPARE(env.count(u"cl_srgl"_s), 0);
        QCOMPARE(Ledger(env), u"1/运费收入/500.0/cl_ccdjb"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    // request → dispatch → return → cancel from the request list: the return's
    // lines go with the dispatch.
    void cancelledDispatchTakesItsLines() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        Clock::pin(QDateTime(QDate(2024, 6, 10), QTime(14, 0)));
        env.exec(u"insert into cl_ycsqb(sqdh,Ycbm,Ycrxm,Ycsj,Ycsy,scrs,Todf,Dqzt,sfgb,Drq) values(3,'财务处','赵六',"
                 "'2024-06-12 08:30:00','开会',2,'市政府','已出车','否','2024-06-10 00:00:00')"_s);
        AddVehicle(env, u"京A1"_s, u"出车"_s);
        const int dispatch = AddDispatch(env, u"京A1"_s, 3);
        ReturnWith(u"京A1"_s, u"0"_s, u"30"_s);
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"riid= :i"_s, {{u"i"_s, dispatch}}), 1);

        WindowRegistry::open(u"TFormycsqcx"_s);
        QVERIFY(Formycsqcx);
        db::Query* q = dbhouse->qsqcx;
        QCOMPARE(q->RecordCount(), 1);
        Formycsqcx->DBGrid1->clickRow(0);
        Formycsqcx->N2->trigger();
        QCOMPARE(env.prompts.last(), u"已取消出车，当前状态为“已审批”"_s);
        QCOMPARE(env.count(u"cl_ccdjb"_s), 0);
        QCOMPARE(env.count(u"cl_xhmxb"_s), 0);
        QCOMPARE(env.unexpected(), QString());
    }
};

// One repair cost is one ledger line and one due row, whichever save wrote it.
class RepairCostTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bothSavesPostOneCost() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        Clock::pin(QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
        AddVehicle(env, u"京C3"_s, u"维修"_s);
        AddOrder(env, u"WB1"_s, u"京C3"_s);
        {
            TFormqcgl d;
            Prepare(d, u"京C3"_s, u"WB1"_s);
            AddPickUpLine(d, u"机油"_s, u"100"_s);
            QCOMPARE(d.Edit[4]->text(), u"100"_s);
            d.Edit[8]->setText(u"2024-11-20"_s);
            d.BitBtn1Click(); // Enter in 合计金额
            QCOMPARE(env.prompts.last(), u"取车信息保存成功，如有配件信息也请输入后，点“配件保存”按钮"_s);
            d.spSkinButton12Click(); // 整张取车单保存
            QCOMPARE(env.prompts.last(), u"保存成功！"_s);
        }
        QCOMPARE(env.count(u"cl_xhmxb"_s), 1);
        QCOMPARE(env.scalar(u"select Je from cl_xhmxb"_s).toDouble(), 100.0);
        QCOMPARE(env.count(u"cl_bydqb"_s), 1);

        // The cost change follows the order; 0 leaves no line.
        WindowRegistry::open(u"TFormwbcx"_s);
        TFormwbcx* w = Formwbcx;
        QVERIFY(w);
        w->DBGrid1->clickRow(0);
        auto change = [&](const QString& cost) {
            Modal::intercept(u"TFormwbxgts"_s, [cost](QDialog* d) {
                auto* x = static_cast<TFormwbxgts*>(d);
                x->Edit2->setText(cost);
                x->BitBtn1->click(); // 确定
            });
            w->spSkinButton7Click();
        };
        change(u"120"_s);
        QCOMPARE(env.scalar(u"select group_concat(Je) from cl_xhmxb"_s).toString(), u"120.0"_s);
        change(u"0"_s);
        QCOMPARE(env.count(u"cl_xhmxb"_s), 0);
        change(u"90"_s);
        QCOMPARE(env.scalar(u"select group_concat(Je) from cl_xhmxb"_s).toString(), u"90.0"_s);

        // The order's delete takes everything of it.
        w->DBGrid1->clickRow(0);
        env.prompts.answer(Prompt::mrYes);
        w->spSkinButton5Click();
        QCOMPARE(env.count(u"cl_wbjlb"_s), 0);
        QCOMPARE(env.count(u"cl_xhmxb"_s), 0);
        QCOMPARE(env.count(u"cl_bydqb"_s), 0);
        QCOMPARE(env.unexpected(), QString());
    }

    // A pick-up saved by vehicle with a total of 0 leaves no earlier amount.
    void zeroTotalFollowsTheOrder() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        Clock::pin(QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
        AddVehicle(env, u"京C3"_s, u"维修"_s);
        AddOrder(env, u"WB1"_s, u"京C3"_s);
        TFormqcgl d;
        Prepare(d, u"京C3"_s, u"WB1"_s);
        d.Edit[4]->setText(u"100"_s);
        d.BitBtn1Click();
        QCOMPARE(env.count(u"cl_xhmxb"_s), 1);
        d.Edit[4]->setText(u"0"_s);
        env.prompts.answer(Prompt::mrYes);
        d.BitBtn1Click();
        QCOMPARE(env.count(u"cl_xhmxb"_s), 0);
        QCOMPARE(env.scalar(u"select wbfy from cl_wbjlb"_s).toDouble(), 0.0);
    }

    // Two pick-up windows at once (one program, one connection): preparing or
    // saving one never touches the other's lines.
    void twoPickUpWindowsKeepTheirLines() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        Clock::pin(QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
        AddVehicle(env, u"京C3"_s, u"维修"_s);
        AddVehicle(env, u"京D4"_s, u"维修"_s);
        AddOrder(env, u"WB1"_s, u"京C3"_s);
        AddOrder(env, u"WB2"_s, u"京D4"_s);
        TFormqcgl a;
        Prepare(a, u"京C3"_s, u"WB1"_s);
        AddPickUpLine(a, u"机油"_s, u"100"_s);
        TFormqcgl b;
        Prepare(b, u"京D4"_s, u"WB2"_s);
        AddPickUpLine(b, u"轮胎"_s, u"400"_s);
        QCOMPARE(a.Edit[4]->text(), u"100"_s);
        QCOMPARE(b.Edit[4]->text(), u"400"_s);
        b.iniClick(); // the second window prepared again
        b.Edit[1]->setText(u"京D4"_s);
        b.Edit[20]->setText(u"WB2"_s);
        AddPickUpLine(b, u"刹车片"_s, u"40"_s);
        a.spSkinButton9Click(); // an empty line is refused; a's total stays its own
        AddPickUpLine(a, u"滤芯"_s, u"20"_s);
        QCOMPARE(a.Edit[4]->text(), u"120"_s);
        a.spSkinButton12Click();
        QCOMPARE(b.Edit[4]->text(), u"40"_s);
        b.spSkinButton12Click();
        QCOMPARE(
            env.scalar(u"select group_concat(Pjmc) from (select Pjmc from cl_wbpjb where djh='WB1' order by iid)"_s)
                .toString(),
            u"机油,滤芯"_s);
        QCOMPARE(env.scalar(u"select group_concat(Pjmc) from cl_wbpjb where djh='WB2'"_s).toString(), u"刹车片"_s);
        QCOMPARE(env.scalar(u"select wbfy from cl_wbjlb where djh='WB1'"_s).toDouble(), 120.0);
        QCOMPARE(env.scalar(u"select wbfy from cl_wbjlb where djh='WB2'"_s).toDouble(), 40.0);
        QCOMPARE(env.scalar(u"select Je from cl_xhmxb where djh='WB1'"_s).toDouble(), 120.0);
    }
};

// Card balances move by what was paid, relative to the stored value.
class CardBalanceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A card refuelling of 150 changed to 300, then deleted: the card moves by
    // the difference and gets back exactly what was debited.
    void changedThenDeletedRefuelling() {
        TestEnv env;
        env.loginAs(u"Admin"_s);
        AddVehicle(env, u"京A1"_s, u"可用"_s);
        AddCard(env, u"YK1"_s, 1000);
        env.exec(u"insert into cl_jyjlb(Cphm,Yqzmc,Jydrq,Fkfs,Ykbh,Dj,Je,Jyl,Bclc,Sclc,sscd)"
                 " values('京A1','中石化','2024-05-01 00:00:00','油卡','YK1',7.5,150,20,1000,950,'一车队')"_s);
        env.exec(u"insert into cl_xhmxb(riid,Cphm,Fylb,Je,lyb) values(1,'京A1','加油费',150,'cl_jyjlb')"_s);
        env.exec(u"update cl_ykxxb set Dqye=Dqye-150"_s);
        WindowRegistry::open(u"TFormjyjlcx"_s);
        TFormjyjlcx* w = Formjyjlcx;
        QVERIFY(w);
        w->DBGrid1->clickRow(0);
        Modal::intercept(u"TFormxgjyjl"_s, [&](QDialog* d) {
            auto* x = static_cast<TFormxgjyjl*>(d);
            x->Edit6->setText(u"300"_s);
            x->findChild<QPushButton*>(u"spSkinButton2"_s)->click();
            QCOMPARE(env.prompts.last(), u"修改成功！"_s);
        });
        w->spSkinButton4->click();
        QCOMPARE(CardBalance(env, u"YK1"_s), 700.0);
        w->DBGrid1->clickRow(0);
        env.prompts.answer(Prompt::mrYes);
        w->DeleteButton->click();
        QCOMPARE(env.count(u"cl_jyjlb"_s), 0);
        QCOMPARE(CardBalance(env, u"YK1"_s), 1000.0);
        QCOMPARE(env.unexpected(), QString());
    }

    // An ETC card: added with 100, topped up 50, charged 30, its balance typed
    // over by hand (the correction its window allows), topped up again and a
    // top-up deleted: the balance always equals the set balance plus the
    // movements since, which the shared check proves at the end.
    void etcCardWithHandCorrection() {
        TestEnv env;
        env.loginAs(u"op1"_s, u"007"_s);
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        AddVehicle(env, u"粤A1"_s, u"可用"_s);
        WindowRegistry::open(u"TFormetcgl"_s);
        TFormetcgl* g = Formetcgl;
        QVERIFY(g);
        g->show();
        Modal::intercept(u"Tformxzetc"_s, [&](QDialog* d) {
            auto* w = static_cast<Tformxzetc*>(d);
            w->Edit20->setText(u"一车队"_s);
            w->Edit2->setText(u"粤A1"_s);
            w->Edit1->setText(u"E1"_s);
            w->Edit5->setText(u"100"_s);
            w->BitBtn4->click();
            QCOMPARE(env.prompts.last(), u"新增成功！"_s);
            w->BitBtn5->click();
        });
        g->spSkinButton3->click();
        EtcMovement(g, 1, u"50"_s);
        EtcMovement(g, 2, u"30"_s);
        QCOMPARE(EtcBalance(env), 120.0);
        QVERIFY2(Invariants::run().isEmpty(), qPrintable(Invariants::run().join(u"\n"_s)));

        g->pg1->setCurrentIndex(0);
        g->spSkinButton1->click();
        Modal::intercept(u"Tformxzetc"_s, [&](QDialog* d) {
            auto* w = static_cast<Tformxzetc*>(d);
            QCOMPARE(w->Edit5->text(), u"120"_s);
            w->Edit5->setText(u"500"_s);
            w->BitBtn4->click();
            QCOMPARE(env.prompts.last(), u"修改成功！"_s);
        });
        g->spSkinButton4->click();
        QCOMPARE(EtcBalance(env), 500.0);
        EtcMovement(g, 1, u"10"_s);
        QCOMPARE(EtcBalance(env), 510.0);
        g->pg1->setCurrentIndex(1);
        g->spSkinButton7->click();
        g->dbgrid2->clickRow(0);
        g->spSkinButton11->click(); // 充值删除 of the first top-up
        QCOMPARE(EtcBalance(env), 460.0);
        QCOMPARE(env.unexpected(), QString());
    }

    // A top-up of "nan" (or any other text that is no finite number) is refused
    // with the conversion error; the balance and the history stay.
    void topUpRefusesNonNumbers_data() {
        QTest::addColumn<QString>("amount");
        for (const char* t : {"nan", "inf", "-inf", "1e309", "1,200", "abc"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    void topUpRefusesNonNumbers() {
        QFETCH(QString, amount);
        TestEnv env;
        env.loginAs(u"op1"_s);
        AddCard(env, u"YK1"_s, 500);
        WindowRegistry::open(u"TFormykczcx"_s);
        QVERIFY(Formykczcx);
        Modal::intercept(u"TFormykcz"_s, [&](QDialog* d) {
            auto* w = static_cast<TFormykcz*>(d);
            w->Edit1->setText(u"YK1"_s);
            w->BitBtn2Click();
            QCOMPARE(w->Edit3->text(), u"500"_s);
            w->Edit4->setText(amount);
            // Clicked as the operator clicks, so the error reaches the error box.
            w->show();
            QTest::mouseClick(w->findChild<QPushButton*>(u"BitBtn1"_s), Qt::LeftButton);
        });
        Formykczcx->AddButton->click();
        QCOMPARE(env.prompts.last(), u"“%1”不是有效的数字"_s.arg(amount));
        QCOMPARE(CardBalance(env, u"YK1"_s), 500.0);
        QCOMPARE(env.count(u"cl_ykczb"_s), 1);
    }
};

// The number conversion every window uses.
class NumberTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void conversion_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << u"12.5"_s << true << 12.5;
        QTest::newRow("negative") << u"-3"_s << true << -3.0;
        QTest::newRow("exponent") << u"1e3"_s << true << 1000.0;
        QTest::newRow("largest") << u"1.7e308"_s << true << 1.7e308;
        for (const char* t : {"nan", "NaN", "inf", "-inf", "Infinity", "1e309", "-1e309", "1,200", "", " 1", "12a"})
            QTest::newRow(t[0] ? t : "empty") << QString::fromLatin1(t) << false << 0.0;
    }
    void conversion() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        double v = 0;
        QCOMPARE(TryStrToFloat(text, &v), ok);
        if (ok) {
            QCOMPARE(StrToFloat(text), value);
        } else {
            try {
                StrToFloat(text);
                QFAIL("converted");
            } catch (const std::invalid_argument& e) {
                QCOMPARE(QString::fromUtf8(e.what()), u"“%1”不是有效的数字"_s.arg(text));
            }
        }
    }
};

MARVOLT_TEST(InvariantCheckTest)
MARVOLT_TEST(SharedLedgerTest)
MARVOLT_TEST(RepairCostTest)
MARVOLT_TEST(CardBalanceTest)
MARVOLT_TEST(NumberTextTest)
#include "shared_records_test.moc"
