// A new office's first week: times that run backwards are refused with a
// message naming the field and nothing is stored; opening or closing a branch
// of the region tree chooses nothing; the default backup folder is there from
// the first day.
#include "support/registry.h"
#include "support/testenv.h"

#include "core/windowregistry.h"
#include "platform/db/clock.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "upkeep/xzbsj.h"
#include "upkeep/xzbx.h"
#include "upkeep/xznj.h"
#include "vehicleuse/ccdj.h"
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
} // namespace

class FirstWeekTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A dispatch whose expected return lies before its departure (an earlier
    // day, or an earlier hour of the same day) is refused; the same hour passes.
    void dispatchExpectedBackAfterDeparture() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        AddVehicle(env, u"京A1"_s);
        struct Case {
            QDate back;
            QTime at;
            bool stored;
        };
        const Case cases[] = {
            {Today.addDays(-1), QTime(18, 0), false}, {Today, QTime(8, 59), false}, {Today, QTime(9, 0), true}};
        for (const Case& c : cases) {
            env.prompts.clear();
            env.prompts.answer(Prompt::mrNo); // no sheet printed
            Drive<TFormccdj>([&](TFormccdj* w) {
                Set(w, "Edit20", u"一车队"_s);
                Set(w, "Edit1", u"京A1"_s);
                Set(w, "Edit7", u"王五"_s);
                Set(w, "Edit4", u"2024-05-20"_s);
                w->dtp1->setTime(QTime(9, 0));
                Set(w, "Edit11", c.back.toString(u"yyyy-MM-dd"_s));
                w->dtp2->setTime(c.at);
                w->SaveButton->click();
            });
            QCOMPARE(env.count(u"cl_ccdjb"_s), c.stored ? 1 : 0);
            if (!c.stored)
                QCOMPARE(env.prompts.texts(), QStringList{u"预计回车时间不能早于出车时间！"_s});
        }
        QCOMPARE(env.scalar(u"select dqzt from cl_cldab where cphm='京A1'"_s).toString(), u"出车"_s);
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

    // Leave, insurance and inspection: an end before its start is refused
    // with a message naming both fields; nothing is stored.
    void rangesEndAfterStart_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("message");
        QTest::newRow("leave") << u"TFormxzbsj"_s << u"结束时间不能早于开始时间！"_s;
        QTest::newRow("insurance") << u"TFormxzbx"_s << u"到期日期不能早于投保日期！"_s;
        QTest::newRow("inspection") << u"TFormxznj"_s << u"到期日期不能早于年检日期！"_s;
    }
    void rangesEndAfterStart() {
        QFETCH(QString, window);
        QFETCH(QString, message);
        TestEnv env;
        env.loginAs(u"op1"_s);
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        AddVehicle(env, u"京A1"_s);
        // Start 2024-05-20, end the day before; then the same day.
        for (const QString& end : {u"2024-05-19"_s, u"2024-05-20"_s}) {
            env.prompts.clear();
            auto fill = [&](QDialog* d) {
                if (window == u"TFormxzbsj"_s) {
                    auto* w = static_cast<TFormxzbsj*>(d);
                    Set(w, "Edit1", u"王五"_s);
                    Set(w, "Edit2", u"京A1"_s);
                    Set(w, "Edit3", u"事假"_s);
                    Set(w, "Edit4", u"2024-05-20"_s);
                    Set(w, "Edit5", end);
                    w->dtp1->setTime(QTime(8, 0));
                    w->dtp2->setTime(QTime(18, 0));
                } else if (window == u"TFormxzbx"_s) {
                    for (auto [f, v] : {std::pair{"Edit20", u"一车队"_s},
                                        {"Edit1", u"京A1"_s},
                                        {"Edit3", u"2024-05-20"_s},
                                        {"Edit5", u"人保"_s},
                                        {"Edit6", u"950"_s},
                                        {"Edit8", end}})
                        Set(d, f, v);
                } else {
                    for (auto [f, v] : {std::pair{"Edit20", u"一车队"_s},
                                        {"Edit1", u"京A1"_s},
                                        {"Edit3", u"2024-05-20"_s},
                                        {"Edit7", end},
                                        {"Edit9", u"年检"_s}})
                        Set(d, f, v);
                }
                static_cast<Editor*>(d)->save();
                d->reject();
            };
            Modal::intercept(window, fill);
            if (window == u"TFormxzbsj"_s) {
                TFormxzbsj w(nullptr);
                Modal::exec(&w);
            } else if (window == u"TFormxzbx"_s) {
                TFormxzbx w(nullptr);
                Modal::exec(&w);
            } else {
                TFormxznj w(nullptr);
                Modal::exec(&w);
            }
            const QString table = window == u"TFormxzbsj"_s  ? u"cl_bsjb"_s
                                  : window == u"TFormxzbx"_s ? u"cl_bxjlb"_s
                                                             : u"cl_yjjlb"_s;
            if (end < u"2024-05-20"_s) {
                QCOMPARE(env.prompts.texts(), QStringList{message});
                QCOMPARE(env.count(table), 0);
            } else {
                QVERIFY2(!env.prompts.texts().contains(message), qPrintable(env.prompts.texts().join(u"|"_s)));
                QCOMPARE(env.count(table), 1);
            }
        }
        env.prompts.clear();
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
