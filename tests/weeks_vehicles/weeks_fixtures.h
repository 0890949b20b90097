#pragma once
// An office at work over several weeks: the real windows driven the way the
// clerks drive them, and the figures the clerks read back from other windows.
#include "core/dbware.h"
#include "core/windowregistry.h"
#include "platform/db/clock.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "reports/dcts.h"
#include "reports/fyhzcx.h"
#include "reports/xhmxcx.h"
#include "reports/zhqkcx.h"
#include "support/registry.h"
#include "support/testenv.h"
#include "upkeep/bsjcx.h"
#include "upkeep/qcgl.h"
#include "upkeep/wbcx.h"
#include "upkeep/xzbsj.h"
#include "vehicleuse/ccdj.h"
#include "vehicleuse/cjcx.h"
#include "vehicleuse/ftgl.h"
#include "vehicleuse/hcdj.h"
#include "vehicleuse/hcdjxg.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <functional>

namespace Weeks {

using namespace Qt::StringLiterals;

// Monday of the first week; every step pins the office clock to its own day.
inline const QDate Monday(2024, 5, 6);

inline void Day(int offset, int hour = 9) {
    Clock::pin(QDateTime(Monday.addDays(offset), QTime(hour, 0)));
}

inline void AddVehicle(TestEnv& env, const QString& plate, const QString& unit = u"一车队"_s) {
    env.exec(u"insert into cl_cldab(Cphm,Clpp,Cllx,Sscd,dwmc,Dqzt,sclcr,sclc) values(:p,'丰田','轿车',:u,:u,'可用',"
             "1000,1000)"_s,
             {{u"p"_s, plate}, {u"u"_s, unit}});
}

// A fuel card with its opening credit, entered as the card window leaves it.
inline void AddCard(TestEnv& env, const QString& card, double opening) {
    env.exec(u"insert into cl_ykxxb(ykbh,Fkrq,Ykdw,Dqye,sfty) values(:k,'2024-01-02 00:00:00','中石化',:b,'否')"_s,
             {{u"k"_s, card}, {u"b"_s, opening}});
    env.exec(u"insert into cl_ykczb(Ykbh,ykdw,Czqje,czje,czhje,drq,jsr,fkfs)"
             " values(:k,'中石化',0,:b,:b,'2024-01-02 00:00:00','op1','新卡金额')"_s,
             {{u"k"_s, card}, {u"b"_s, opening}});
}

inline QString State(TestEnv& env, const QString& plate) {
    return env.scalar(u"select dqzt from cl_cldab where cphm= :p"_s, {{u"p"_s, plate}}).toString();
}

inline void Set(QWidget* w, const char* name, const QString& text) {
    auto* e = w->findChild<QLineEdit*>(QLatin1String(name));
    if (!e)
        qFatal("no field %s", name);
    e->setText(text);
}

inline QPushButton* Button(QWidget* w, const char* name) {
    auto* b = w->findChild<QPushButton*>(QLatin1String(name));
    if (!b)
        qFatal("no button %s", name);
    return b;
}

// Shows a modal window of ours the way its opener does, with `fill` playing the operator.
template <class T> void Drive(std::function<void(T*)> fill) {
    T w(nullptr);
    Modal::intercept(QLatin1String(T::staticMetaObject.className()), [fill](QDialog* d) { fill(static_cast<T*>(d)); });
    Modal::exec(&w);
}

// A dispatch registered in its window (the print question answered No).
inline void Dispatch(TestEnv& env, const QString& plate, const QString& request = {}) {
    Drive<TFormccdj>([&](TFormccdj* w) {
        Set(w, "Edit20", u"一车队"_s);
        Set(w, "Edit1", plate);
        Set(w, "Edit7", u"王五"_s);
        Set(w, "Edit2", request);
        Set(w, "Edit10", u"1000"_s); // the odometer as the vehicle came back last
        env.prompts.answer(Prompt::mrNo);
        w->SaveButton->click();
    });
}

inline int LastDispatch(TestEnv& env, const QString& plate) {
    return env.scalar(u"select max(iid) from cl_ccdjb where cphm= :p"_s, {{u"p"_s, plate}}).toInt();
}

inline TFormftgl* Board(const QString& plate) {
    if (!Formftgl)
        WindowRegistry::open(u"TFormftgl"_s);
    Formftgl->spSkinButton3->click(); // 刷新
    Formftgl->ImageEnMView1->setCurrentRow(int(Formftgl->plates().indexOf(plate)));
    return Formftgl;
}

// The board's 回车登记 with `fill` playing the operator before 保存.
inline void ReturnFromBoard(const QString& plate, std::function<void(TFormhcdj*)> fill) {
    Modal::intercept(u"TFormhcdj"_s, [fill](QDialog* d) {
        auto* w = static_cast<TFormhcdj*>(d);
        fill(w);
        w->SaveButton->click();
    });
    Board(plate)->N2->trigger();
}

// The board's 维修登记.
inline void SendIn(const QString& plate) {
    Modal::intercept(u"TFormxzwb"_s, [](QDialog* d) {
        Set(d, "Edit2", u"城东修理厂"_s);
        Button(d, "spSkinButton1")->click();
    });
    Board(plate)->N6->trigger();
}

// One parts line typed into the pick-up window and added.
inline void PickUpLine(TFormqcgl* d, const QString& part, const QString& amount) {
    d->Edit[9]->setText(u"维修"_s);
    d->Edit[11]->setText(part);
    d->Edit[14]->setText(amount);
    d->Edit[15]->setText(u"1"_s);
    d->Edit[17]->setText(u"0"_s);
    d->spSkinButton9Click();
}

// The board's 维修取车 with `fill` playing the operator, then the whole order saved.
inline void PickUp(const QString& plate, std::function<void(TFormqcgl*)> fill) {
    Modal::intercept(u"TFormqcgl"_s, [fill](QDialog* d) {
        auto* w = static_cast<TFormqcgl*>(d);
        fill(w);
        w->spSkinButton12Click();
    });
    Board(plate)->N7->trigger();
}

// A leave from the leave list's 新增 (which has no state test), from `start` to `end`.
inline void AddLeave(const QString& plate, const QDateTime& start, const QDateTime& end) {
    WindowRegistry::open(u"TFormbsjcx"_s);
    Modal::intercept(u"TFormxzbsj"_s, [plate, start, end](QDialog* d) {
        auto* w = static_cast<TFormxzbsj*>(d);
        w->Edit1->setText(u"张三"_s);
        w->Edit2->setText(plate);
        w->Edit3->setText(u"病假"_s);
        w->Edit4->setText(start.date().toString(u"yyyy-MM-dd"_s));
        w->dtp1->setTime(start.time());
        w->Edit5->setText(end.date().toString(u"yyyy-MM-dd"_s));
        w->dtp2->setTime(end.time());
        w->spSkinButton2->click();
    });
    Formbsjcx->spSkinButton3->click();
}

// The dispatch list with the dispatch `iid` current, as a click leaves it.
inline TFormcjcx* DispatchList(int iid) {
    if (!Formcjcx)
        WindowRegistry::open(u"TFormcjcx"_s);
    Formcjcx->QueryButton->click();
    db::Query* q = dbhouse->qcjcx;
    for (int r = 0; r < q->RecordCount(); ++r)
        if (q->cellValue(r, q->fieldIndex(u"iid"_s)).toInt() == iid)
            Formcjcx->DBGrid1->clickRow(r);
    if (q->FieldByName(u"iid"_s).AsInteger() != iid)
        qWarning("dispatch %d not listed", iid);
    return Formcjcx;
}

// "Fylb:Je" of the lines the record (owner table, iid) owns, in category order.
inline QString LinesOf(TestEnv& env, const QString& table, int riid) {
    return env
        .scalar(u"select group_concat(x, ',') from (select Fylb||':'||Je as x from cl_xhmxb where lyb= :t and "
                "riid= :r order by Fylb)"_s,
                {{u"t"_s, table}, {u"r"_s, riid}})
        .toString();
}

// What the three cost windows show agrees with the ledger: the detail list's
// count and total, the cross table's cells per vehicle and the summary's rows
// per vehicle and category are the ledger's costs of the year.
inline void CostWindowsAgree(TestEnv& env) {
    const QString from = u"2024-01-01"_s, to = u"2024-12-31"_s;
    const int lines = env.count(u"cl_xhmxb"_s, u"srbz='否'"_s);
    const double total = env.scalar(u"select coalesce(sum(Je),0) from cl_xhmxb where srbz='否'"_s).toDouble();
    // Group sums of the ledger, "plate|category:sum".
    QStringList expected;
    {
        db::Query g;
        g.OpenWith(u"select cphm,fylb,sum(je) as s from cl_xhmxb where srbz='否' group by cphm,fylb"_s, {});
        for (g.First(); !g.Eof(); g.Next())
            expected << g.Fields(0).AsString() + u"|"_s + g.Fields(1).AsString() + u":"_s +
                            QString::number(g.Fields(2).AsFloat());
        expected.sort();
    }

    if (!Formxhmxcx)
        WindowRegistry::open(u"TFormxhmxcx"_s);
    TFormxhmxcx* d = Formxhmxcx;
    d->Edit1->clear();
    d->ComboBox1->setEditText({});
    d->Edit2->clear();
    d->Edit4->setText(from);
    d->Edit5->setText(to);
    d->spSkinButton2->click();
    QCOMPARE(d->panelText(1), QString::number(lines));
    QCOMPARE(d->panelText(3).toDouble(), total);
    QCOMPARE(dbhouse->qxhmxcx->RecordCount(), lines);

    // The cross table: every vehicle's cells add up to its costs.
    d->spSkinButton6->click();
    db::Query* x = dbhouse->qhcx;
    const QStringList cells = {u"qtfy"_s, u"tcfy"_s, u"xcfy"_s, u"glfy"_s, u"ccbt"_s, u"jbbt"_s, u"glbt"_s,
                               u"jsfy"_s, u"jyfy"_s, u"gffy"_s, u"wzfk"_s, u"njfy"_s, u"tbfy"_s, u"wbfy"_s};
    double crossTotal = 0;
    for (x->First(); !x->Eof(); x->Next()) {
        double row = 0;
        for (const QString& c : cells)
            row += x->FieldByName(c).AsFloat();
        const double ledger = env.scalar(u"select coalesce(sum(Je),0) from cl_xhmxb where srbz='否' and cphm= :p"_s,
                                         {{u"p"_s, x->FieldByName(u"cphm"_s).AsString()}})
                                  .toDouble();
        QCOMPARE(row, ledger);
        crossTotal += row;
    }
    QCOMPARE(crossTotal, total);

    if (!Formfyhzcx)
        WindowRegistry::open(u"TFormfyhzcx"_s);
    TFormfyhzcx* s = Formfyhzcx;
    s->Edit1->clear();
    s->ComboBox1->setEditText({});
    s->Edit4->setText(from);
    s->Edit5->setText(to);
    s->spSkinButton2->click();
    QCOMPARE(s->panelText(3).toDouble(), total);
    QStringList shown;
    db::Query* g = dbhouse->qfyhz;
    for (g->First(); g->Active() && !g->Eof(); g->Next())
        shown << g->FieldByName(u"cphm"_s).AsString() + u"|"_s + g->FieldByName(u"fylb"_s).AsString() + u":"_s +
                     QString::number(g->FieldByName(u"expr1001"_s).AsFloat());
    shown.sort();
    QCOMPARE(shown, expected);
}

// The comprehensive status query rebuilt now: the state it lists for the plate.
inline QString StatusQueryState(const QString& plate) {
    if (!Formzhqkcx)
        WindowRegistry::open(u"TFormzhqkcx"_s);
    TFormzhqkcx* w = Formzhqkcx;
    w->Edit1->setText(plate);
    w->Edit2->clear();
    Modal::intercept(u"TFormdcts"_s, [](QDialog* d) { static_cast<TFormdcts*>(d)->BitBtn1->click(); });
    w->spSkinButton1->click();
    db::Query q;
    q.OpenWith(u"select Dqzt from cl_zhqkb where runid= :k and cphm= :p"_s, {{u"k"_s, w->runKey()}, {u"p"_s, plate}});
    return q.IsEmpty() ? u"(not listed)"_s : q.Fields(0).AsString();
}

// The vehicle's state as the vehicle file and the comprehensive status query
// (rebuilt now) show it, both equal to `expected`.
inline void StateEverywhere(TestEnv& env, const QString& plate, const QString& expected) {
    QCOMPARE(State(env, plate), expected);
    QCOMPARE(StatusQueryState(plate), expected);
}

inline void CloseAll() {
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Clock::unpin();
}

} // namespace Weeks
