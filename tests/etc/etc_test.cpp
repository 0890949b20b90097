// ETC cards and their movements through the management window: each top-up and
// consumption sets the card's balance from the stored one, each delete moves it
// back, and the lists, counts and totals follow the filters.
#include "support/registry.h"
#include "support/testenv.h"

#include "core/dbware.h"
#include "core/forms.h"
#include "core/windowregistry.h"
#include "platform/db/clock.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "records/dcetc.h"
#include "records/etccz.h"
#include "records/etcgl.h"
#include "records/etcxh.h"
#include "records/xzetc.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
const QDate Today(2024, 3, 5);

void addVehicle(TestEnv& env, const QString& plate, const QString& institution, const QString& unit) {
    env.exec(u"insert into cl_cldab(Cphm,dwmc,sscd,Dqzt) values(:p,:d,:s,'可用')"_s,
             {{u"p"_s, plate}, {u"d"_s, institution}, {u"s"_s, unit}});
}

void addCard(TestEnv& env, const QString& djh, const QString& no, const QString& plate, double balance,
             const QString& unit = u"一车队"_s) {
    Invariants::skip(QStringLiteral("card-balance")); // seeded without its history
    env.exec(
        u"insert into x_etcb(etcbh,cphm,drq,jsr,ye,djh,sscd) values(:n,:p,'2024-01-02 00:00:00','张三',:b,:d,:s)"_s,
        {{u"n"_s, no}, {u"p"_s, plate}, {u"b"_s, balance}, {u"d"_s, djh}, {u"s"_s, unit}});
}

void addMovement(TestEnv& env, const QString& table, const QString& amountColumn, const QString& djh, double amount,
                 const QString& day, const QString& unit = u"一车队"_s) {
    env.exec(u"insert into "_s + table + u"(etcbh,cphm,drq,qye,"_s + amountColumn +
                 u",xye,djh,sscd) values('E','P',:d,0,:a,0,:j,:s)"_s,
             {{u"d"_s, day}, {u"a"_s, amount}, {u"j"_s, djh}, {u"s"_s, unit}});
}

double balanceOf(TestEnv& env, const QString& djh) {
    return env.scalar(u"select ye from x_etcb where djh=:d"_s, {{u"d"_s, djh}}).toDouble();
}

// qye|amount|xye of the movements of a card, in the order they were written.
QString movementsOf(const QString& table, const QString& amountColumn, const QString& djh) {
    db::Query q;
    q.SQL.Add(u"select * from "_s + table + u" where djh=:d order by iid"_s);
    q.ParamByName(u"d"_s).setValue(djh);
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next())
        out << u"%1|%2|%3"_s.arg(q.FieldByName(u"qye"_s).AsFloat())
                   .arg(q.FieldByName(amountColumn).AsFloat())
                   .arg(q.FieldByName(u"xye"_s).AsFloat());
    return out.join(u"; "_s);
}

TFormetcgl* openWindow() {
    WindowRegistry::open(u"TFormetcgl"_s);
    if (Formetcgl)
        Formetcgl->show();
    return Formetcgl;
}

// Picks the card the list shows in row `row` in a movement window.
void pickCard(EtcMovementWindow* w, int row = 0) {
    Modal::intercept(u"TFormdcetc"_s, [row](QDialog* d) {
        auto* p = static_cast<TFormdcetc*>(d);
        dbhouse->qdcetc->setRecNo(row + 1);
        p->BitBtn1->click();
    });
    w->BitBtn2->click();
}

void closeAll() {
    CloseOtherForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

class EtcCardsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { closeAll(); }

    // A new card: required fields in order, then the card with balance 0 and the
    // day's next "ET" number; the window stays open with the following number.
    void newCard() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        env.loginAs(u"op1"_s, u"007"_s);
        addVehicle(env, u"粤A1"_s, u"东区分局"_s, u"一车队"_s);
        addVehicle(env, u"粤B2"_s, u"西区分局"_s, u"二车队"_s);
        TFormetcgl* g = openWindow();
        QVERIFY(g);
        QCOMPARE(TFormetcgl::panelText(g->sb1, 1), u"0"_s);
        Modal::intercept(u"Tformxzetc"_s, [&](QDialog* d) {
            auto* w = static_cast<Tformxzetc*>(d);
            QCOMPARE(w->edjh->text(), u"ET240305007"_s + u"00001"_s);
            QCOMPARE(w->Edit3->text(), u"2024-03-05"_s);
            w->BitBtn4->click();
            QCOMPARE(env.prompts.last(), u"单位名称不能为空！"_s);
            // One vehicle of the typed institution: unit and plate are taken at once.
            w->Edit20->setText(u"东区"_s);
            w->BitBtn10->click();
            QCOMPARE(w->Edit20->text(), u"一车队"_s);
            QCOMPARE(w->Edit2->text(), u"粤A1"_s);
            w->Edit3->clear();
            w->BitBtn4->click();
            QCOMPARE(env.prompts.last(), u"登记日期不能为空！"_s);
            QCOMPARE(env.count(u"x_etcb"_s), 0);
            w->Edit3->setText(u"2024-03-01"_s);
            w->Edit1->setText(u"E100"_s);
            w->BitBtn4->click();
            QCOMPARE(env.prompts.last(), u"新增成功！"_s);
            QCOMPARE(w->result(), 0); // not closed: stays for the next card
            QCOMPARE(w->edjh->text(), u"ET24030500700002"_s);
            QVERIFY(w->Edit1->text().isEmpty() && w->Edit2->text().isEmpty() && w->Edit20->text().isEmpty());
            QCOMPARE(dbhouse->qetcfk->RecordCount(), 1); // the card list follows the insert
            // A second card with the same number stays apart by its document number.
            w->Edit20->setText(u"二车队"_s);
            w->Edit2->setText(u"粤B2"_s);
            w->Edit1->setText(u"E100"_s);
            w->Edit5->setText(u"80"_s);
            w->BitBtn4->click();
            w->BitBtn5->click();
        });
        g->spSkinButton3->click();
        QCOMPARE(env.scalar(u"select etcbh||'|'||cphm||'|'||drq||'|'||ye||'|'||sscd from x_etcb "
                            "where djh='ET24030500700001'"_s)
                     .toString(),
                 u"E100|粤A1|2024-03-01 00:00:00|0.0|一车队"_s);
        QCOMPARE(balanceOf(env, u"ET24030500700002"_s), 80.0);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // 修改 writes the card's fields; a balance left as shown keeps the stored
    // one (a movement saved meanwhile stays), a retyped balance replaces it
    // only while the card still holds the balance shown: typed over a top-up
    // made elsewhere meanwhile it is refused, and nothing of the change is written.
    void changeCard_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("topUpMeanwhile");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<double>("expected");
        QTest::newRow("balance left as shown, a top-up meanwhile") << QString() << true << true << 150.0;
        QTest::newRow("balance retyped") << u"999"_s << false << true << 999.0;
        QTest::newRow("balance retyped over a top-up made meanwhile") << u"999"_s << true << false << 150.0;
    }
    void changeCard() {
        QFETCH(QString, typed);
        QFETCH(bool, topUpMeanwhile);
        QFETCH(bool, saved);
        QFETCH(double, expected);
        TestEnv env;
        addCard(env, u"ET1"_s, u"E1"_s, u"粤A1"_s, 100);
        TFormetcgl* g = openWindow();
        Modal::intercept(u"Tformxzetc"_s, [&](QDialog* d) {
            auto* w = static_cast<Tformxzetc*>(d);
            w->show();
            QCOMPARE(w->edjh->text(), u"ET1"_s);
            QCOMPARE(w->Edit5->text(), u"100"_s);
            QCOMPARE(w->Edit3->text(), u"2024-01-02"_s);
            if (topUpMeanwhile)
                env.exec(u"update x_etcb set ye=150 where djh='ET1'"_s); // a top-up elsewhere
            w->Edit1->setText(u"E1-NEW"_s);
            if (!typed.isEmpty())
                w->Edit5->setText(typed);
            w->BitBtn4->click();
            QCOMPARE(env.prompts.last(), saved ? u"修改成功！"_s : u"该记录已被其他工作站修改，请刷新后再操作！"_s);
            QCOMPARE(w->isVisible(), !saved);
            if (!saved) {
                // What was typed stays for the operator.
                QCOMPARE(w->Edit1->text(), u"E1-NEW"_s);
                QCOMPARE(w->Edit5->text(), typed);
                w->reject();
            }
        });
        g->spSkinButton4->click();
        QCOMPARE(env.scalar(u"select etcbh from x_etcb where djh='ET1'"_s).toString(), saved ? u"E1-NEW"_s : u"E1"_s);
        QCOMPARE(balanceOf(env, u"ET1"_s), expected);
        QCOMPARE(dbhouse->qetcfk->FieldByName(u"etcbh"_s).AsString(), u"E1"_s); // until the next query
        QCOMPARE(env.count(u"x_etcb"_s), 1);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // 修改 and 删除 on an empty list do nothing; 删除 asks, and a deleted card's
    // movements stay.
    void deleteCard() {
        TestEnv env;
        TFormetcgl* g = openWindow();
        g->spSkinButton4->click();
        g->spSkinButton5->click();
        QVERIFY(env.prompts.shown().isEmpty());
        addCard(env, u"ET1"_s, u"E1"_s, u"粤A1"_s, 100);
        addMovement(env, u"x_etcczb"_s, u"czje"_s, u"ET1"_s, 50, u"2024-03-01 00:00:00"_s);
        g->spSkinButton1->click();
        env.prompts.answer(Prompt::mrNo);
        g->spSkinButton5->click();
        QCOMPARE(env.count(u"x_etcb"_s), 1);
        env.prompts.answer(Prompt::mrYes);
        g->spSkinButton5->click();
        QCOMPARE(env.prompts.last(), u"您确定要删除你选择的这条记录吗？"_s);
        QCOMPARE(env.count(u"x_etcb"_s), 0);
        QCOMPARE(TFormetcgl::panelText(g->sb1, 1), u"0"_s);
        QCOMPARE(env.count(u"x_etcczb"_s), 1);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }
};

class EtcMovementsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { closeAll(); }

    // Top-up then consumption: each row holds the stored balance before, the
    // amount and the balance after, and the card holds the balance after.
    void topUpAndConsumption() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        addCard(env, u"ET1"_s, u"E1"_s, u"粤A1"_s, 100);
        addCard(env, u"ET2"_s, u"E2"_s, u"粤B2"_s, 30);
        TFormetcgl* g = openWindow();
        g->pg1->setCurrentIndex(1);
        Modal::intercept(u"TFormxzectcz"_s, [&](QDialog* d) {
            auto* w = static_cast<TFormxzectcz*>(d);
            QCOMPARE(w->Edit6->text(), u"2024-03-05"_s);
            w->spSkinButton2->click();
            QCOMPARE(env.prompts.last(), u"车牌号码不能为空！"_s);
            pickCard(w);
            QCOMPARE(w->edit2->text(), u"粤A1"_s);
            QCOMPARE(w->Edit3->text(), u"100"_s);
            QCOMPARE(w->edjh->text(), u"ET1"_s);
            w->spSkinButton2->click();
            QCOMPARE(env.prompts.last(), u"本次充值金额不能为空！"_s);
            w->Edit4->setText(u"50"_s);
            w->Edit6->clear();
            w->spSkinButton2->click();
            QCOMPARE(env.prompts.last(), u"日期不能为空！"_s);
            QCOMPARE(env.count(u"x_etcczb"_s), 0);
            w->Edit6->setText(u"2024-03-04"_s);
            w->Edit7->setText(u"李四"_s);
            w->spSkinButton2->click();
            QCOMPARE(env.prompts.last(), u"充值成功！"_s);
            QVERIFY(w->Edit1->text().isEmpty() && w->edit2->text().isEmpty() && w->edjh->text().isEmpty());
            QCOMPARE(w->Edit6->text(), u"2024-03-05"_s);
            QCOMPARE(dbhouse->qetccz->RecordCount(), 1);
            // Another workstation moves the card after the pick: the save starts
            // from the stored balance, not the one shown.
            pickCard(w);
            QCOMPARE(w->Edit3->text(), u"150"_s);
            env.exec(u"update x_etcb set ye=400 where djh='ET1'"_s);
            w->Edit4->setText(u"10"_s);
            w->spSkinButton2->click();
            w->spSkinButton1->click();
        });
        g->spSkinButton9->click();
        QCOMPARE(movementsOf(u"x_etcczb"_s, u"czje"_s, u"ET1"_s), u"100|50|150; 400|10|410"_s);
        QCOMPARE(balanceOf(env, u"ET1"_s), 410.0);
        QCOMPARE(
            env.scalar(u"select drq||'|'||jsr||'|'||sscd||'|'||cphm from x_etcczb order by iid limit 1"_s).toString(),
            u"2024-03-04 00:00:00|李四|一车队|粤A1"_s);

        g->pg1->setCurrentIndex(2);
        Modal::intercept(u"TFormetcxh"_s, [&](QDialog* d) {
            auto* w = static_cast<TFormetcxh*>(d);
            w->Edit1->setText(u"E2"_s);
            pickCard(w);
            QCOMPARE(w->Edit2->text(), u"粤B2"_s);
            w->Edit4->setText(u"50"_s);
            w->spSkinButton2->click();
            QCOMPARE(env.prompts.last(), u"消费成功！"_s);
            QCOMPARE(dbhouse->qxhcx->RecordCount(), 1);
            w->spSkinButton1->click();
        });
        g->spSkinButton14->click();
        QCOMPARE(movementsOf(u"x_etcxhb"_s, u"xhje"_s, u"ET2"_s), u"30|50|-20"_s);
        QCOMPARE(balanceOf(env, u"ET2"_s), -20.0);
        // The total changes only by the tab's own query.
        QCOMPARE(TFormetcgl::panelText(g->sb3, 1), u"0"_s);
        g->spSkinButton12->click();
        QCOMPARE(TFormetcgl::panelText(g->sb3, 1), u"50"_s);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // The card pick: nothing to pick says so; a card deleted after the pick is
    // not charged and nothing is written.
    void pickAndVanishedCard() {
        TestEnv env;
        TFormetcgl* g = openWindow();
        Modal::intercept(u"TFormxzectcz"_s, [&](QDialog* d) {
            auto* w = static_cast<TFormxzectcz*>(d);
            w->BitBtn2->click();
            QCOMPARE(env.prompts.last(), u"没有查询到您需要的记录！"_s);
            addCard(env, u"ET1"_s, u"E1"_s, u"粤A1"_s, 100);
            pickCard(w);
            env.exec(u"delete from x_etcb"_s);
            w->Edit4->setText(u"50"_s);
            w->spSkinButton2->click();
            QCOMPARE(env.prompts.last(), u"此ETC卡已不存在，请重新选择！"_s);
            w->spSkinButton1->click();
        });
        g->spSkinButton9->click();
        QCOMPARE(env.count(u"x_etcczb"_s), 0);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // Deleting a movement asks nothing and reverses it on whatever the card
    // holds; a row already gone (deleted from another workstation) is refused
    // with its message and a card already gone changes no balance.
    void deleteMovements() {
        TestEnv env;
        addCard(env, u"ET1"_s, u"E1"_s, u"粤A1"_s, 100);
        addMovement(env, u"x_etcczb"_s, u"czje"_s, u"ET1"_s, 50, u"2024-03-01 00:00:00"_s);
        addMovement(env, u"x_etcxhb"_s, u"xhje"_s, u"ET1"_s, 30, u"2024-03-01 00:00:00"_s);
        addMovement(env, u"x_etcxhb"_s, u"xhje"_s, u"ET9"_s, 5, u"2024-03-02 00:00:00"_s);
        TFormetcgl* g = openWindow();
        g->pg1->setCurrentIndex(1);
        QCOMPARE(dbhouse->qetccz->RecordCount(), 1);
        g->spSkinButton11->click();
        QCOMPARE(balanceOf(env, u"ET1"_s), 50.0);
        QCOMPARE(env.count(u"x_etcczb"_s), 0);
        QCOMPARE(TFormetcgl::panelText(g->sb2, 1), u"0"_s);
        g->spSkinButton11->click(); // empty list: nothing

        g->pg1->setCurrentIndex(2);
        QCOMPARE(TFormetcgl::panelText(g->sb3, 1), u"35"_s);
        // The list still shows a row another workstation has deleted.
        env.exec(u"delete from x_etcxhb where djh='ET1'"_s);
        g->spSkinButton16->click();
        QCOMPARE(balanceOf(env, u"ET1"_s), 50.0);
        QCOMPARE(env.prompts.texts(), QStringList{u"该记录已不存在，不能删除！"_s});
        env.prompts.clear();
        addMovement(env, u"x_etcxhb"_s, u"xhje"_s, u"ET1"_s, 30, u"2024-03-03 00:00:00"_s);
        g->BitBtn7->click();
        QCOMPARE(dbhouse->qxhcx->FieldByName(u"djh"_s).AsString(), u"ET9"_s); // its card is gone
        g->spSkinButton16->click();
        QCOMPARE(balanceOf(env, u"ET1"_s), 50.0);
        g->spSkinButton16->click();
        QCOMPARE(balanceOf(env, u"ET1"_s), 80.0);
        QCOMPARE(env.count(u"x_etcxhb"_s), 0);
        QVERIFY(env.prompts.shown().isEmpty());
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }
};

class EtcListsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { closeAll(); }

    // The card search: number from its start, plate anywhere, unit anywhere;
    // the count panel follows.
    void cardQuery_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("rows");
        QTest::newRow("all") << QString() << QString() << 3;
        QTest::newRow("number prefix") << u"E1"_s << QString() << 2;
        QTest::newRow("not inside a number") << u"10"_s << QString() << 0;
        QTest::newRow("plate inside") << u"B2"_s << QString() << 1;
        QTest::newRow("unit inside") << QString() << u"车队"_s << 3;
        QTest::newRow("unit") << u"E1"_s << u"二"_s << 1;
        QTest::newRow("percent is text") << u"%"_s << QString() << 0;
    }
    void cardQuery() {
        QFETCH(QString, search);
        QFETCH(QString, unit);
        QFETCH(int, rows);
        TestEnv env;
        addCard(env, u"ET1"_s, u"E10"_s, u"粤A1"_s, 1, u"一车队"_s);
        addCard(env, u"ET2"_s, u"E11"_s, u"粤B2"_s, 2, u"二车队"_s);
        addCard(env, u"ET3"_s, u"F10"_s, u"粤C3"_s, 3, u"一车队"_s);
        TFormetcgl* g = openWindow();
        QCOMPARE(TFormetcgl::panelText(g->sb1, 0), u"总记录数"_s);
        QCOMPARE(TFormetcgl::panelText(g->sb1, 1), u"3"_s);
        g->Edit1->setText(search);
        g->edwmc->setText(unit);
        g->spSkinButton1->click();
        QCOMPARE(dbhouse->qetcfk->RecordCount(), rows);
        QCOMPARE(TFormetcgl::panelText(g->sb1, 1), QString::number(rows));
    }

    // Top-up and consumption lists and their totals cover the same rows under
    // every filter.
    void movementTotals_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("total");
        for (int tab : {1, 2}) {
            const QByteArray k = tab == 1 ? "top-up " : "consumption ";
            QTest::newRow(k + "all") << tab << QString() << QString() << QString() << 3 << u"17.5"_s;
            QTest::newRow(k + "unit") << tab << QString() << QString() << u"二"_s << 1 << u"5"_s;
            QTest::newRow(k + "dates") << tab << u"2024-03-02"_s << u"2024-03-03"_s << QString() << 2 << u"7.5"_s;
            QTest::newRow(k + "none") << tab << u"2025-01-01"_s << QString() << QString() << 0 << u"0"_s;
        }
    }
    void movementTotals() {
        QFETCH(int, tab);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, unit);
        QFETCH(int, rows);
        QFETCH(QString, total);
        TestEnv env;
        const QString table = tab == 1 ? u"x_etcczb"_s : u"x_etcxhb"_s;
        const QString amount = tab == 1 ? u"czje"_s : u"xhje"_s;
        addMovement(env, table, amount, u"ET1"_s, 10, u"2024-03-01 00:00:00"_s);
        addMovement(env, table, amount, u"ET1"_s, 2.5, u"2024-03-02 00:00:00"_s);
        addMovement(env, table, amount, u"ET2"_s, 5, u"2024-03-03 00:00:00"_s, u"二车队"_s);
        TFormetcgl* g = openWindow();
        g->pg1->setCurrentIndex(tab);
        QLineEdit* f = tab == 1 ? g->Edit3 : g->Edit6;
        QLineEdit* t = tab == 1 ? g->Edit4 : g->Edit7;
        QLineEdit* u = tab == 1 ? g->edwmc2 : g->edwmc3;
        f->setText(from);
        t->setText(to);
        u->setText(unit);
        (tab == 1 ? g->spSkinButton7 : g->spSkinButton12)->click();
        db::Query* list = tab == 1 ? dbhouse->qetccz : dbhouse->qxhcx;
        QCOMPARE(list->RecordCount(), rows);
        QStatusBar* sb = tab == 1 ? g->sb2 : g->sb3;
        QCOMPARE(TFormetcgl::panelText(sb, 0), tab == 1 ? u"总充值金额"_s : u"总消费金额"_s);
        QCOMPARE(TFormetcgl::panelText(sb, 1), total);
    }

    // The unit ">>>" of a list fills its edit with the full unit when one vehicle
    // matches; the grid writes an edited unit into the row.
    void unitPickAndUnitEdit() {
        TestEnv env;
        addVehicle(env, u"粤A1"_s, u"东区分局"_s, u"一车队"_s);
        addMovement(env, u"x_etcczb"_s, u"czje"_s, u"ET1"_s, 10, u"2024-03-01 00:00:00"_s);
        TFormetcgl* g = openWindow();
        g->pg1->setCurrentIndex(1);
        g->edwmc2->setText(u"东区"_s);
        g->BitBtn9->click();
        QCOMPARE(g->edwmc2->text(), u"一车队"_s);
        QueryModel* m = g->dbgrid2->queryModel();
        QVERIFY(!m->setData(m->index(0, 0), u"X"_s)); // the number is not edited here
        QVERIFY(m->setData(m->index(0, 1), u"三车队"_s));
        QCOMPARE(env.scalar(u"select sscd||'|'||etcbh from x_etcczb"_s).toString(), u"三车队|E"_s);
        QCOMPARE(dbhouse->qetccz->FieldByName(u"sscd"_s).AsString(), u"三车队"_s);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }
};

MARVOLT_TEST(EtcCardsTest)
MARVOLT_TEST(EtcMovementsTest)
MARVOLT_TEST(EtcListsTest)
#include "etc_test.moc"
