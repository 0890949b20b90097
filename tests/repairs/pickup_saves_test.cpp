// The pick-up windows that stay open after a save take their own next save,
// refuse one after another desk changed the order, and leave the order's total,
// its stored lines and its ledger line agreeing.
#include "fixture.h"
#include "support/registry.h"
#include "support/testenv.h"

#include "core/storedrecord.h"
#include "core/windowregistry.h"
#include "platform/db/clock.h"
#include "platform/db/query.h"
#include "platform/db/textfmt.h"
#include "platform/ui/seams.h"
#include "upkeep/qcgl.h"
#include "upkeep/wbcx.h"

#include <QAction>
#include <QDialog>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;
using namespace Repairs;

namespace {

const QDate Today(2024, 5, 20);
const QString Plate = u"京C3"_s;
const QString SavedByVehicle = u"取车信息保存成功，如有配件信息也请输入后，点“配件保存”按钮"_s;
const QString SavedModify = u"修改取车信息保存成功，如有配件信息也请输入后，点“配件保存”按钮"_s;

// The order's cost as it is stored three ways: its total, the sum of its lines
// (by number or by iid) and its ledger lines.
struct Cost {
    double total = 0, lines = 0, ledger = 0;
    int ledgerLines = 0;
};
Cost CostOf(TestEnv& env, int iid) {
    const QVariantMap p{{u"i"_s, iid}};
    const QString ofOrder = u" from cl_wbjlb o where o.iid= :i"_s;
    Cost c;
    c.total = env.scalar(u"select coalesce(wbfy,0)"_s + ofOrder, p).toDouble();
    c.lines = env.scalar(u"select (select coalesce(sum(l.Hjje),0) from cl_wbpjb l where l.riid=o.iid or"
                         " (coalesce(l.riid,0)=0 and l.djh=o.djh))"_s +
                             ofOrder,
                         p)
                  .toDouble();
    const QString ledger =
        u" from cl_xhmxb x where x.Fylb='维保费' and (x.riid=o.iid or (x.riid=0 and x.djh=o.djh)))"_s + ofOrder;
    c.ledger = env.scalar(u"select (select coalesce(sum(x.Je),0)"_s + ledger, p).toDouble();
    c.ledgerLines = env.scalar(u"select (select count(*)"_s + ledger, p).toInt();
    return c;
}

// The order's total, its stored lines and its one ledger line all hold `amount`.
void ExpectCost(TestEnv& env, int iid, double amount, const char* when) {
    const Cost c = CostOf(env, iid);
    QVERIFY2(c.total == amount && c.lines == amount && c.ledger == amount && c.ledgerLines == 1,
             qPrintable(u"%1: total %2, lines %3, ledger %4 in %5 lines, expected %6"_s.arg(QString::fromUtf8(when))
                            .arg(c.total)
                            .arg(c.lines)
                            .arg(c.ledger)
                            .arg(c.ledgerLines)
                            .arg(amount)));
}

// What a refused save must leave as it was.
QString Rows() {
    QString out;
    for (const char* table : {"cl_wbjlb", "cl_wbpjb", "cl_xhmxb", "cl_bydqb", "cl_cldab"}) {
        db::Query q;
        q.OpenWith(u"select * from "_s + QLatin1String(table) + u" order by iid"_s);
        for (q.First(); !q.Eof(); q.Next())
            for (int c = 0; c < q.FieldCount(); ++c)
                out += q.Fields(c).AsString() + u'|';
        out += u'\n';
    }
    return out;
}

// An order picked up earlier, with two lines: by number (as the whole-order
// save keeps them) or by the order's iid (as the lines kept per vehicle).
int PickedUpOrder(TestEnv& env, bool byNumber) {
    AddVehicle(env, Plate, u"第一车队"_s, u"可用"_s);
    const int iid = AddOrder(env, u"WB1"_s, Plate);
    env.exec(u"update cl_wbjlb set qcrq='2024-05-19 00:00:00',wxlb='小修',wblc=1000 where iid= :i"_s, {{u"i"_s, iid}});
    for (double amount : {50.0, 30.0})
        env.exec(u"insert into cl_wbpjb(riid,cphm,wxxm,Pjmc,Dj,Sl,Clf,Gsf,Hjje,djrq,djh)"
                 " values(:r,:p,'保养','机油',:a,1,:a,0,:a,'2024-05-19 00:00:00',:d)"_s,
                 {{u"r"_s, byNumber ? 0 : iid},
                  {u"p"_s, Plate},
                  {u"a"_s, amount},
                  {u"d"_s, byNumber ? QVariant(u"WB1"_s) : QVariant()}});
    return iid;
}

void OpenFromList(const char* button) {
    WindowRegistry::open(u"TFormwbcx"_s);
    Formwbcx->BitBtn3->click();
    Formwbcx->DBGrid1->clickRow(0);
    Click(Formwbcx, button);
}

void EnterInTotal(QDialog* d) {
    QTest::keyClick(child<QLineEdit>(d, "Edit18"), Qt::Key_Return);
}

// A window that stays open after its save, as its opener shows it.
struct Window {
    const char* name;
    const char* cls;
    std::function<int(TestEnv&)> arrange; // returns the order's iid
    std::function<void()> open;           // shows the window modally
    std::function<void(QDialog*)> type;   // what the operator types first
    std::function<void(QDialog*)> save;
    QString saved;
};

const Window StaysOpen[] = {
    {"status board 维修取车, Enter in 合计金额", "TFormqcgl",
     [](TestEnv& env) {
         AddVehicle(env, Plate, u"第一车队"_s, u"维修"_s);
         const int iid = AddOrder(env, u"WB1"_s, Plate);
         for (double amount : {50.0, 30.0})
             env.exec(u"insert into cl_wbpjb(riid,cphm,wxxm,Pjmc,Hjje,djrq) values(:r,:p,'保养','机油',:a,"
                      "'2024-05-19 00:00:00')"_s,
                      {{u"r"_s, iid}, {u"p"_s, Plate}, {u"a"_s, amount}});
         return iid;
     },
     [] { Board(Plate)->N7->trigger(); },
     [](QDialog* d) {
         Set(d, "Edit2", u"小修"_s);
         Set(d, "Edit4", u"80"_s);
     },
     EnterInTotal, SavedByVehicle},
    {"修改取车, Enter in 合计金额", "TFormqcgl", [](TestEnv& env) { return PickedUpOrder(env, true); },
     [] { OpenFromList("spSkinButton4"); }, [](QDialog*) {}, EnterInTotal, SavedByVehicle},
    {"修改保养/取车记录, 修改保存", "TFormxgqc", [](TestEnv& env) { return PickedUpOrder(env, false); },
     [] { OpenFromList("spSkinButton8"); }, [](QDialog* d) { Set(d, "Edit4", u"80"_s); },
     [](QDialog* d) { Click(d, "spSkinButton1"); }, SavedModify},
};

} // namespace

class PickUpSavesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Clock::unpin(); }

    void windowTakesItsOwnNextSave_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(StaysOpen)); ++i)
            QTest::newRow(StaysOpen[i].name) << i;
    }

    // Save, save again, change a field and save, save again: each goes through
    // with the order's total, its stored lines and its ledger line agreeing.
    // Then another desk changes the order's cost: the next save is refused,
    // writes nothing and keeps what was typed.
    void windowTakesItsOwnNextSave() {
        QFETCH(int, index);
        const Window& w = StaysOpen[index];
        TestEnv env;
        env.loginAs(u"01"_s, u"001"_s);
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        const int iid = w.arrange(env);
        bool shown = false;
        Modal::intercept(QString::fromLatin1(w.cls), [&](QDialog* d) {
            shown = true;
            w.type(d);
            QCOMPARE(Text(d, "Edit4"), u"80"_s);
            const char* steps[] = {"save", "save again", "change 维保里程 and save", "save again"};
            for (const char* step : steps) {
                if (QByteArray(step).startsWith("change"))
                    Set(d, "Edit5", u"12345"_s);
                env.prompts.clear();
                w.save(d);
                QVERIFY2(env.prompts.texts() == QStringList{w.saved},
                         qPrintable(QString::fromUtf8(step) + u": "_s + env.prompts.texts().join(u" / "_s)));
                ExpectCost(env, iid, 80, step);
                if (QTest::currentTestFailed())
                    return;
            }
            QCOMPARE(env.scalar(u"select wblc from cl_wbjlb where iid= :i"_s, {{u"i"_s, iid}}).toDouble(), 12345.0);
            QCOMPARE(env.scalar(u"select wxlb from cl_wbjlb where iid= :i"_s, {{u"i"_s, iid}}).toString(), u"小修"_s);
            QVERIFY(!env.scalar(u"select qcrq from cl_wbjlb where iid= :i"_s, {{u"i"_s, iid}}).isNull());

            // Another desk's cost change, the order and its ledger line together.
            OtherDesk(env,
                      {u"update cl_wbjlb set wbfy=300 where iid= :i"_s,
                       u"update cl_xhmxb set Je=300 where Fylb='维保费' and (riid= :i or djh='WB1')"_s},
                      {{u"i"_s, iid}});
            const QString before = Rows();
            Set(d, "Edit5", u"13000"_s);
            env.prompts.clear();
            w.save(d);
            QVERIFY2(env.prompts.texts().contains(Stored::modifiedMessage()),
                     qPrintable(env.prompts.texts().join(u" / "_s)));
            QVERIFY(!env.prompts.texts().contains(w.saved));
            QCOMPARE(Rows(), before);
            QCOMPARE(Text(d, "Edit5"), u"13000"_s);
            d->reject();
        });
        w.open();
        QVERIFY(shown);
        QCOMPARE(env.unexpected(), QString());
    }

    void linesSavedByVehicleThenWhole_data() {
        QTest::addColumn<bool>("fromBoard");
        QTest::newRow("修改取车 of a picked-up order") << false;
        QTest::newRow("status board 维修取车") << true;
    }

    // A line added, Enter in 合计金额 (the order's pick-up by vehicle), then
    // 整张取车单保存: the whole order goes through after the window's own save,
    // with its lines stored and one ledger line of its total.
    void linesSavedByVehicleThenWhole() {
        QFETCH(bool, fromBoard);
        TestEnv env;
        env.loginAs(u"01"_s, u"001"_s);
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        AddVehicle(env, Plate, u"第一车队"_s, fromBoard ? u"维修"_s : u"可用"_s);
        const int iid = AddOrder(env, u"WB1"_s, Plate);
        double before = 0;
        if (!fromBoard) {
            // Saved whole before: one line of 20 and its ledger line.
            before = 20;
            env.exec(u"update cl_wbjlb set qcrq='2024-05-19 00:00:00',wxlb='小修',wbfy=20 where iid= :i"_s,
                     {{u"i"_s, iid}});
            env.exec(u"insert into cl_wbpjb(riid,cphm,wxxm,Pjmc,Dj,Sl,Clf,Gsf,Hjje,djrq,djh)"
                     " values(0,:p,'保养','机油',20,1,20,0,20,'2024-05-19 00:00:00','WB1')"_s,
                     {{u"p"_s, Plate}});
            env.exec(
                u"insert into cl_xhmxb(riid,Cphm,Fsrq,Fylb,Je,Jsrxm,Czy,sscd,lyb,rsqdh,djh,srbz)"
                " values(0,:p,'2024-05-19 00:00:00','维保费',20,'李四','01','第一车队','cl_wbjlb','','WB1','否')"_s,
                {{u"p"_s, Plate}});
        }
        Modal::intercept(u"TFormqcgl"_s, [&](QDialog* d) {
            QCOMPARE(Text(d, "Edit4"), FloatToStr(before));
            Set(d, "Edit2", u"小修"_s);
            AddLine(d, u"换胎"_s, u"轮胎"_s, u"30"_s, u"2"_s, u"0"_s);
            QCOMPARE(Text(d, "Edit4"), FloatToStr(before + 60));
            EnterInTotal(d);
            QCOMPARE(env.prompts.last(), SavedByVehicle);
            Click(d, "spSkinButton12");
            QCOMPARE(env.prompts.last(), u"保存成功！"_s);
            QVERIFY(!d->isVisible());
        });
        if (fromBoard)
            Board(Plate)->N7->trigger();
        else
            OpenFromList("spSkinButton4");
        ExpectCost(env, iid, before + 60, "after the whole order");
        QCOMPARE(env.count(u"cl_wbpjb"_s, u"djh='WB1' and riid=0"_s), fromBoard ? 1 : 2);
        QCOMPARE(env.count(u"cl_wbpjbls"_s), 0);
        QCOMPARE(env.scalar(u"select Dqzt from cl_cldab"_s).toString(), u"可用"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    void ownSaveIsSeenOnlyForWhatItWrote_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("the handler, which only the whole order writes")
            << u"update cl_wbjlb set Jsr='王五' where djh='WB1'"_s;
        QTest::newRow("a line's amount") << u"update cl_wbpjb set Hjje=55,Gsf=5 where djh='WB1' and Hjje=50"_s;
    }

    // After Enter in 合计金额 the window has seen what that save wrote, not what
    // another desk changed beside it: 整张取车单保存, which writes the handler
    // and replaces the lines, refuses such a change made before or after the
    // window's own save.
    void ownSaveIsSeenOnlyForWhatItWrote() {
        QFETCH(QString, meanwhile);
        TestEnv env;
        env.loginAs(u"01"_s, u"001"_s);
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        const int iid = PickedUpOrder(env, true);
        for (bool beforeOwnSave : {true, false}) {
            Modal::intercept(u"TFormqcgl"_s, [&](QDialog* d) {
                if (beforeOwnSave)
                    OtherDesk(env, {meanwhile});
                EnterInTotal(d);
                QCOMPARE(env.prompts.last(), SavedByVehicle);
                if (!beforeOwnSave)
                    OtherDesk(env, {meanwhile});
                const QString before = Rows();
                Click(d, "spSkinButton12");
                QCOMPARE(env.prompts.last(), Stored::modifiedMessage());
                QCOMPARE(Rows(), before);
                QVERIFY(d->isVisible());
                d->reject();
            });
            OpenFromList("spSkinButton4");
            // The next window starts from the order as it is stored now.
            env.exec(u"update cl_wbjlb set Jsr='李四' where iid= :i"_s, {{u"i"_s, iid}});
            env.exec(u"update cl_wbpjb set Hjje=50,Gsf=0 where djh='WB1' and Hjje=55"_s);
        }
        QCOMPARE(env.unexpected(), QString());
    }

    // 配件保存 (hidden) keeps a line for the plate's newest order and refuses a
    // plate that has none: no line of riid 0 without a number is stored.
    void partLineNeedsAnOrder() {
        TestEnv env;
        env.loginAs(u"01"_s, u"001"_s);
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        AddVehicle(env, Plate, u"第一车队"_s, u"维修"_s);
        AddVehicle(env, u"京D4"_s, u"第二车队"_s, u"可用"_s);
        AddOrder(env, u"WB1"_s, Plate);
        const int newest = AddOrder(env, u"WB2"_s, Plate);
        TFormqcgl d;
        d.ini->click();
        struct Case {
            QString plate, shown;
            int lines;
        } cases[] = {
            {u"京D4"_s, u"此车没有维修单，不能保存配件！"_s, 0},
            {Plate, QString(), 1},
        };
        for (const Case& c : cases) {
            d.Edit[1]->setText(c.plate);
            env.prompts.clear();
            AddLine(&d, u"换胎"_s, u"轮胎"_s, u"100"_s, u"1"_s, u"0"_s, "spSkinButton4");
            QCOMPARE(env.prompts.texts(), c.shown.isEmpty() ? QStringList() : QStringList{c.shown});
            QCOMPARE(env.count(u"cl_wbpjb"_s, u"cphm= :p"_s, {{u"p"_s, c.plate}}), c.lines);
        }
        QCOMPARE(env.count(u"cl_wbpjb"_s, u"riid= :i and djh is null and Hjje=100"_s, {{u"i"_s, newest}}), 1);
        QCOMPARE(env.count(u"cl_wbpjb"_s, u"coalesce(riid,0)=0"_s), 0);
        QCOMPARE(env.unexpected(), QString());
    }

    // The shared check finds an order whose ledger line does not hold its
    // total, in either form of the line.
    void costCheckFindsAMismatch() {
        TestEnv env;
        AddVehicle(env, Plate, u"第一车队"_s, u"可用"_s);
        const int iid = AddOrder(env, u"WB1"_s, Plate);
        env.exec(u"update cl_wbjlb set qcrq='2024-05-19 00:00:00' where iid= :i"_s, {{u"i"_s, iid}});
        const QString byNumber = u"insert into cl_xhmxb(riid,Cphm,Fylb,Je,lyb,djh) values(0,'京C3','维保费',:je,"
                                 "'cl_wbjlb','WB1')"_s;
        const QString byIid =
            u"insert into cl_xhmxb(riid,Cphm,Fylb,Je,lyb) values(:i,'京C3','维保费',:je,'cl_wbjlb')"_s;
        struct Case {
            QVariant total;
            QString line;
            double je;
            bool violated;
        } cases[] = {
            {80, byNumber, 80, false}, {80, byIid, 80, false},   {80, QString(), 0, true},
            {0, byIid, 30, true},      {80, byNumber, 50, true}, {QVariant(), QString(), 0, false},
        };
        for (const Case& c : cases) {
            env.exec(u"delete from cl_xhmxb"_s);
            env.exec(u"update cl_wbjlb set wbfy= :t where iid= :i"_s, {{u"t"_s, c.total}, {u"i"_s, iid}});
            if (!c.line.isEmpty())
                env.exec(c.line, {{u"i"_s, iid}, {u"je"_s, c.je}});
            const QStringList found = Invariants::run().filter(u"repair-cost"_s);
            QVERIFY2(found.isEmpty() != c.violated, qPrintable(found.join(u" / "_s)));
        }
        env.exec(u"delete from cl_xhmxb"_s);
    }

    // 删除整张取车单 takes the order's cost with its lines and ledger line; the
    // window stays open and its whole-order save of new lines goes through.
    void sheetDeletedThenSavedAgain() {
        TestEnv env;
        env.loginAs(u"01"_s, u"001"_s);
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        const int iid = PickedUpOrder(env, true);
        env.exec(u"update cl_wbjlb set wbfy=80 where iid= :i"_s, {{u"i"_s, iid}});
        env.exec(u"insert into cl_xhmxb(riid,Cphm,Fsrq,Fylb,Je,Jsrxm,Czy,sscd,lyb,rsqdh,djh,srbz)"
                 " values(0,:p,'2024-05-19 00:00:00','维保费',80,'李四','01','第一车队','cl_wbjlb','','WB1','否')"_s,
                 {{u"p"_s, Plate}});
        Modal::intercept(u"TFormqcgl"_s, [&](QDialog* d) {
            env.prompts.answer(Prompt::mrYes);
            Click(d, "spSkinButton13");
            QCOMPARE(env.prompts.shown().last().text, u"您确定要删除整张维修记录吗？"_s);
            const Cost gone = CostOf(env, iid);
            QCOMPARE(gone.total, 0.0);
            QCOMPARE(gone.lines, 0.0);
            QCOMPARE(gone.ledgerLines, 0);
            QVERIFY(!env.scalar(u"select qcrq from cl_wbjlb where iid= :i"_s, {{u"i"_s, iid}}).isNull());
            QCOMPARE(Text(d, "Edit4"), u"0"_s);
            AddLine(d, u"换胎"_s, u"轮胎"_s, u"45"_s, u"2"_s, u"0"_s);
            Click(d, "spSkinButton12");
            QCOMPARE(env.prompts.last(), u"保存成功！"_s);
        });
        OpenFromList("spSkinButton4");
        ExpectCost(env, iid, 90, "saved again");
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(PickUpSavesTest)
#include "pickup_saves_test.moc"
