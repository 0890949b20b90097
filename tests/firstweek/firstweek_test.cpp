// A new office's first week: a return before its departure is refused (its
// days out would be negative), while other ends before their starts are stored
// as typed; opening or closing a branch of the region tree chooses nothing; the
// default backup folder is there from the first day.
#include "support/registry.h"
#include "support/testenv.h"

#include "core/kit/listwindow.h"
#include "core/leave.h"
#include "core/windowregistry.h"
#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "upkeep/xgbsj.h"
#include "upkeep/xgbx.h"
#include "upkeep/xgnj.h"
#include "upkeep/xzbsj.h"
#include "upkeep/xzbx.h"
#include "upkeep/xznj.h"
#include "vehicleuse/ccdj.h"
#include "vehicleuse/ccdjxg.h"
#include "vehicleuse/ftgl.h"
#include "vehicleuse/hcdj.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
const QDate Today(2024, 5, 20);

void Set(QWidget* w, const char* name, const QString& text) {
    w->findChild<QLineEdit*>(QLatin1String(name))->setText(text);
}

void AddVehicle(TestEnv& env, const QString& plate, const QString& state = u"可用"_s) {
    env.exec(u"insert into cl_cldab(Cphm,Sscd,dwmc,Dqzt) values(:p,'一车队','一车队',:s)"_s,
             {{u"p"_s, plate}, {u"s"_s, state}});
}

// Shows a modal window of ours as its opener does, with `fill` playing the operator.
template <class T> void Drive(std::function<void(T*)> fill) {
    T w(nullptr);
    Modal::intercept(QLatin1String(T::staticMetaObject.className()), [fill](QDialog* d) { fill(static_cast<T*>(d)); });
    Modal::exec(&w);
}

QString PlateState(TestEnv& env) {
    return env.scalar(u"select dqzt from cl_cldab where cphm='京A1'"_s).toString();
}

// The list's first row changed in its change window, with `type` playing the operator.
void ChangeFirstRow(const QString& list, const QString& editor, std::function<void(QDialog*)> type) {
    WindowRegistry::open(list);
    ListWindow* w = nullptr;
    for (QWidget* t : QApplication::allWidgets())
        if (auto* l = qobject_cast<ListWindow*>(t); l && QLatin1String(l->metaObject()->className()) == list)
            w = l;
    QVERIFY2(w, qPrintable(list));
    w->DBGrid1->clickRow(0);
    Modal::intercept(editor, [type](QDialog* d) {
        type(d);
        static_cast<Editor*>(d)->SaveButton->click();
    });
    w->ModifyButton->click();
    w->close();
}

// A dispatch of 京A1 leaving 2024-05-20 9:00, expected back at `back`; no sheet printed.
void Dispatch(TestEnv& env, const QString& back, const QTime& at) {
    env.prompts.answer(Prompt::mrNo);
    Drive<TFormccdj>([&](TFormccdj* w) {
        Set(w, "Edit20", u"一车队"_s);
        Set(w, "Edit1", u"京A1"_s);
        Set(w, "Edit7", u"王五"_s);
        Set(w, "Edit4", u"2024-05-20"_s);
        w->dtp1->setTime(QTime(9, 0));
        Set(w, "Edit11", back);
        w->dtp2->setTime(at);
        w->SaveButton->click();
    });
}

// A leave of 王五 with 京A1 from `from` to `to`.
void Leave(const QDateTime& from, const QDateTime& to) {
    Drive<TFormxzbsj>([&](TFormxzbsj* w) {
        Set(w, "Edit1", u"王五"_s);
        Set(w, "Edit2", u"京A1"_s);
        Set(w, "Edit3", u"事假"_s);
        Set(w, "Edit4", DateToStr(from.date()));
        Set(w, "Edit5", DateToStr(to.date()));
        w->dtp1->setTime(from.time());
        w->dtp2->setTime(to.time());
        w->save();
        w->reject();
    });
}

void SetLeaveRange(QDialog* d, const QDateTime& from, const QDateTime& to) {
    auto* w = static_cast<LeaveEditor*>(d);
    Set(w, "Edit4", DateToStr(from.date()));
    Set(w, "Edit5", DateToStr(to.date()));
    w->dtp1->setTime(from.time());
    w->dtp2->setTime(to.time());
}

// An inspection of 京A1 on 2024-05-20 valid until `until`.
void Inspection(const QString& until) {
    Drive<TFormxznj>([&](TFormxznj* w) {
        for (auto [f, v] : {std::pair{"Edit20", u"一车队"_s},
                            {"Edit1", u"京A1"_s},
                            {"Edit3", u"2024-05-20"_s},
                            {"Edit7", until},
                            {"Edit9", u"年检"_s}})
            Set(w, f, v);
        w->save();
        w->reject();
    });
}

// A policy of 京A1 insured on 2024-05-20 until `until`.
void Policy(const QString& until) {
    Drive<TFormxzbx>([&](TFormxzbx* w) {
        for (auto [f, v] : {std::pair{"Edit20", u"一车队"_s},
                            {"Edit1", u"京A1"_s},
                            {"Edit3", u"2024-05-20"_s},
                            {"Edit5", u"人保"_s},
                            {"Edit10", u"950"_s},
                            {"Edit8", until}})
            Set(w, f, v);
        w->save();
        w->reject();
    });
}

const QString PrintQuestion = u"出车登记保存成功，您是否要打印出车单据？"_s;
const QString Changed = u"修改成功！"_s;
const QString DispatchTimes = u"select Ccsj || '|' || Yjhcsj from cl_ccdjb"_s;
const QString LeaveTimes = u"select Kssj || '|' || Jssj || '|' || wjbz from cl_bsjb"_s;
const QString InspectionDates =
    u"select y.Njrq || '|' || y.Dqrq || '|' || d.Xcnjrq from cl_yjjlb y join cl_njdqb d on d.riid = y.iid"_s;
const QString PolicyDates =
    u"select b.Tbrq || '|' || b.Dqrq || '|' || d.Dqrq from cl_bxjlb b join cl_bxdqb d on d.riid = b.iid"_s;
QDateTime May(int day, int hour) {
    return QDateTime(QDate(2024, 5, day), QTime(hour, 0));
}

struct Accepted {
    const char* name;
    std::function<void(TestEnv&)> act;
    QStringList prompts;
    QString stored, values;
    QString states[3]; // as saved, after an expiry pass now, after one on 2024-05-22
};
const Accepted kAccepted[] = {
    {"dispatch expected back the day before",
     [](TestEnv& env) { Dispatch(env, u"2024-05-19"_s, QTime(18, 0)); },
     {PrintQuestion},
     DispatchTimes,
     u"2024-05-20 09:00:00|2024-05-19 18:00:00"_s,
     {u"出车"_s, u"出车"_s, u"出车"_s}},
    {"dispatch expected back an hour before",
     [](TestEnv& env) { Dispatch(env, u"2024-05-20"_s, QTime(8, 0)); },
     {PrintQuestion},
     DispatchTimes,
     u"2024-05-20 09:00:00|2024-05-20 08:00:00"_s,
     {u"出车"_s, u"出车"_s, u"出车"_s}},
    {"dispatch for a request of a later day, expected return untouched",
     [](TestEnv& env) {
         env.exec(
             u"insert into cl_ycsqb(sqdh,Ycbm,Ycrxm,Ycsj,Ycsy,scrs,Todf,czy,Drq,Dqzt,sfgb) values(7,'办公室','李四',"
             "'2024-06-12 08:30:00','开会',2,'市政府','op1','2024-05-19 00:00:00','已审批','否')"_s);
         env.prompts.answer(Prompt::mrNo);
         Drive<TFormccdj>([](TFormccdj* w) {
             Set(w, "Edit20", u"一车队"_s);
             Set(w, "Edit1", u"京A1"_s);
             Set(w, "Edit7", u"王五"_s);
             Modal::intercept(u"TFormdcsqh"_s, [](QDialog* d) { d->findChild<QPushButton*>(u"BitBtn1"_s)->click(); });
             w->findChild<QPushButton*>(u"Edit2Button"_s)->click(); // the request number's ">>>"
             QCOMPARE(w->findChild<QLineEdit*>(u"Edit4"_s)->text(), u"2024-06-12"_s);
             w->SaveButton->click();
         });
         QCOMPARE(env.scalar(u"select dqzt from cl_ycsqb where sqdh=7"_s).toString(), u"已出车"_s);
     },
     {PrintQuestion},
     DispatchTimes,
     u"2024-06-12 08:30:00|2024-05-20 09:00:00"_s,
     {u"出车"_s, u"出车"_s, u"出车"_s}},
    {"dispatch changed to be expected back before it left",
     [](TestEnv& env) {
         Dispatch(env, u"2024-05-20"_s, QTime(18, 0));
         env.prompts.clear();
         ChangeFirstRow(u"TFormcjcx"_s, u"TFormccdjxg"_s, [](QDialog* d) {
             Set(d, "Edit11", u"2024-05-19"_s);
             static_cast<TFormccdjxg*>(d)->dtp2->setTime(QTime(17, 0));
         });
     },
     {Changed},
     DispatchTimes,
     u"2024-05-20 09:00:00|2024-05-19 17:00:00"_s,
     {u"出车"_s, u"出车"_s, u"出车"_s}},
    {"leave ending before it starts, end ahead",
     [](TestEnv&) { Leave(May(22, 8), May(21, 18)); },
     {},
     LeaveTimes,
     u"2024-05-22 08:00:00|2024-05-21 18:00:00|否"_s,
     {u"其它"_s, u"其它"_s, u"可用"_s}},
    {"leave ending before it starts, end passed",
     [](TestEnv&) { Leave(May(20, 8), May(19, 18)); },
     {},
     LeaveTimes,
     u"2024-05-20 08:00:00|2024-05-19 18:00:00|否"_s,
     {u"其它"_s, u"可用"_s, u"可用"_s}},
    {"leave changed to end before it starts",
     [](TestEnv& env) {
         Leave(May(20, 8), May(23, 18));
         ChangeFirstRow(u"TFormbsjcx"_s, u"TFormxgbsj"_s,
                        [](QDialog* d) { SetLeaveRange(d, May(25, 8), May(21, 18)); });
         QCOMPARE(env.count(u"cl_bsjb"_s), 1);
     },
     {Changed},
     LeaveTimes,
     u"2024-05-25 08:00:00|2024-05-21 18:00:00|否"_s,
     {u"其它"_s, u"其它"_s, u"可用"_s}},
    {"inspection expiring before it was made",
     [](TestEnv&) { Inspection(u"2024-05-19"_s); },
     {},
     InspectionDates,
     u"2024-05-20 00:00:00|2024-05-19 00:00:00|2024-05-19 00:00:00"_s,
     {u"可用"_s, u"可用"_s, u"可用"_s}},
    {"inspection changed to expire before it was made",
     [](TestEnv&) {
         Inspection(u"2025-05-20"_s);
         ChangeFirstRow(u"TFormnjcx"_s, u"TFormxgnj"_s, [](QDialog* d) { Set(d, "Edit7", u"2024-05-01"_s); });
     },
     {Changed},
     InspectionDates,
     u"2024-05-20 00:00:00|2024-05-01 00:00:00|2024-05-01 00:00:00"_s,
     {u"可用"_s, u"可用"_s, u"可用"_s}},
    {"policy expiring before it was taken out",
     [](TestEnv&) { Policy(u"2024-05-19"_s); },
     {},
     PolicyDates,
     u"2024-05-20 00:00:00|2024-05-19 00:00:00|2024-05-19 00:00:00"_s,
     {u"可用"_s, u"可用"_s, u"可用"_s}},
    {"policy changed to expire before it was taken out",
     [](TestEnv&) {
         Policy(u"2025-05-20"_s);
         ChangeFirstRow(u"TFormbxcx"_s, u"TFormxgbx"_s, [](QDialog* d) { Set(d, "Edit8", u"2024-05-01"_s); });
     },
     {Changed},
     PolicyDates,
     u"2024-05-20 00:00:00|2024-05-01 00:00:00|2024-05-01 00:00:00"_s,
     {u"可用"_s, u"可用"_s, u"可用"_s}},
};
} // namespace

class FirstWeekTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Ends before their starts are taken as typed: an expected return before
    // the departure (also when a request sets the departure later than now and
    // nobody touched the expected return), a leave that ends before it starts,
    // an inspection or a policy that expires before its date. Each is stored
    // without a word of refusal, by the add and by the change window; a leave's
    // vehicle is out of service until the expiry pass finds its end passed.
    void endsBeforeStartsAreStored_data() {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(kAccepted)); ++i)
            QTest::newRow(kAccepted[i].name) << i;
    }
    void endsBeforeStartsAreStored() {
        QFETCH(int, row);
        const Accepted& c = kAccepted[row];
        TestEnv env;
        env.loginAs(u"op1"_s);
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        AddVehicle(env, u"京A1"_s);
        c.act(env);
        QCOMPARE(env.prompts.texts(), c.prompts);
        QCOMPARE(env.scalar(c.stored).toString(), c.values);
        // The vehicle as saved, after an expiry pass now, and after one once every end has passed.
        QCOMPARE(PlateState(env), c.states[0]);
        CloseExpiredLeave();
        QCOMPARE(PlateState(env), c.states[1]);
        Clock::pin(QDateTime(Today.addDays(2), QTime(0, 0)));
        CloseExpiredLeave();
        QCOMPARE(PlateState(env), c.states[2]);
        env.prompts.clear();
        QCOMPARE(env.unexpected(), QString());
    }

    // A return before the departure is refused under the lock: the dispatch
    // stays out, its vehicle too, and no ledger line is written.
    void returnAfterDeparture() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        AddVehicle(env, u"京A1"_s, u"出车"_s);
        env.exec(u"insert into cl_ccdjb(cphm,Jsrxm,Ccsj,Cclc,sscd,drq,rsqdh) "
                 "values('京A1','王五','2024-05-20 09:00:00',100,'一车队','2024-05-20 00:00:00','SQ2405200010001')"_s);
        for (const bool early : {true, false}) {
            env.prompts.clear();
            Modal::intercept(u"TFormhcdj"_s, [early](QDialog* d) {
                auto* w = static_cast<TFormhcdj*>(d);
                Set(w, "Edit2", early ? u"2024-05-19"_s : u"2024-05-20"_s);
                w->dtp1->setTime(QTime(17, 30));
                Set(w, "Edit11", u"20"_s); // 过路费
                w->SaveButton->click();
                if (w->isVisible())
                    w->reject();
            });
            if (!Formftgl)
                WindowRegistry::open(u"TFormftgl"_s);
            Formftgl->spSkinButton3->click();
            Formftgl->ImageEnMView1->setCurrentRow(0);
            Formftgl->N2->trigger();
            if (early) {
                QCOMPARE(env.prompts.texts(), QStringList{u"回车时间不能早于出车时间！"_s});
                QCOMPARE(env.count(u"cl_ccdjb"_s, u"hcsj is null"_s), 1);
                QCOMPARE(env.count(u"cl_xhmxb"_s), 0);
                QCOMPARE(env.scalar(u"select dqzt from cl_cldab where cphm='京A1'"_s).toString(), u"出车"_s);
            } else {
                QCOMPARE(env.prompts.texts(), QStringList{u"保存成功！"_s});
                QCOMPARE(env.scalar(u"select ccts from cl_ccdjb"_s).toDouble(), 0.4);
                QCOMPARE(env.count(u"cl_xhmxb"_s, u"je=20"_s), 1);
            }
        }
        Formftgl->close();
        QCOMPARE(env.unexpected(), QString());
    }

    // Opening and closing a branch by its expander chooses nothing (no
    // "请先选择一个区域!"); a click on a node lists its institutions.
    void treeExpanderIsNoChoice() {
        TestEnv env;
        env.loginAs(u"admin"_s);
        env.exec(u"insert into jf_qyb(ID,PID,Caption2,kmh,kmm) values(1,0,'城区','1','城区')"_s);
        env.exec(u"insert into jf_qyb(ID,PID,Caption2,kmh,kmm) values(2,1,'东片','2','东片')"_s);
        QVERIFY(WindowRegistry::open(u"TFormkhgl"_s));
        QWidget* w = nullptr;
        for (QWidget* t : QApplication::allWidgets())
            if (t->objectName() == u"tree1"_s && t->isVisible())
                w = t;
        auto* tree = qobject_cast<QTreeWidget*>(w);
        QVERIFY(tree);
        QTRY_VERIFY(tree->topLevelItemCount() == 1 && tree->topLevelItem(0)->childCount() == 1);
        QTreeWidgetItem* region = tree->topLevelItem(0)->child(0);
        tree->expandItem(tree->topLevelItem(0));
        tree->collapseItem(region);
        QApplication::processEvents();
        env.prompts.clear();
        // Nothing selected yet: the expander of 城区 opens it without a word.
        tree->setCurrentItem(nullptr);
        tree->clearSelection();
        const QRect r = tree->visualItemRect(region);
        const QPoint expander(r.left() - tree->indentation() / 2, r.center().y());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, expander);
        QTRY_VERIFY(region->isExpanded());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, expander);
        QTRY_VERIFY(!region->isExpanded());
        QCOMPARE(env.prompts.texts(), QStringList());
        // A click on the caption chooses the region.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(region).center());
        QCOMPARE(tree->currentItem(), region);
        QCOMPARE(env.prompts.texts(), QStringList());
        w->window()->close();
        QCOMPARE(env.unexpected(), QString());
    }

    // The program folder the set-up lays out holds the default backup folder,
    // so "备份到系统默认路径" finds it on the first day.
    void backupFolderLaidOut() {
        const QString program = QFileInfo(QStringLiteral(MARVOLT_BUILT_SECRETS)).absolutePath();
        QVERIFY2(QFileInfo(program + u"/backup"_s).isDir(), qPrintable(program));
    }
};

MARVOLT_TEST(FirstWeekTest)
#include "firstweek_test.moc"
