#include "refuel_fixtures.h"

#include "app/mainform.h"
#include "core/windowregistry.h"
#include "platform/popup/msnpopup.h"
#include "platform/ui/widgets.h"
#include "vehicleuse/cljytj.h"
#include "vehicleuse/ftgl.h"
#include "vehicleuse/jyjlcx.h"
#include "vehicleuse/kjytj.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace RefuelFixture;

namespace {
QString Captions(TFormftgl* b) {
    QStringList out;
    for (int i = 0; i < b->ImageEnMView1->count(); ++i)
        out << b->ImageEnMView1->item(i)->text();
    return out.join(u","_s);
}
QString Picture(TFormftgl* b, int i) {
    return b->ImageEnMView1->item(i)->data(Qt::UserRole).toString();
}
int IndexOf(TFormftgl* b, const QString& plate) {
    return int(b->plates().indexOf(plate));
}
void Select(TFormftgl* b, const QString& plate) {
    b->ImageEnMView1->setCurrentRow(IndexOf(b, plate));
}
TMSNPopUpWindow* Shown(TFormftgl* b) {
    const auto w = b->MSNPopUp->windows();
    return w.isEmpty() ? nullptr : w.last();
}

// 奥迪 A1 可用, 本田 B2 出车, 大众 C3 维修, 丰田 D4 其它, 吉利 E5 without state,
// 红旗 "F 6" 可用 (a plate with a blank).
TFormftgl* OpenBoard(TestEnv& env) {
    Invariants::skip(QStringLiteral("vehicle-state")); // states typed into the vehicle file, no record behind them
    Clock::pin(QDateTime(Today, QTime(9, 0)));
    AddVehicle(env, u"京A1"_s, u"第一车队"_s, 1000, u"可用"_s, u"奥迪"_s, u"A6"_s);
    AddVehicle(env, u"京B2"_s, u"第一车队"_s, 2000, u"出车"_s, u"本田"_s, u"雅阁"_s);
    AddVehicle(env, u"京C3"_s, u"第二车队"_s, 0, u"维修"_s, u"大众"_s, u"帕萨特"_s);
    AddVehicle(env, u"京D4"_s, u"第二车队"_s, 0, u"其它"_s, u"丰田"_s, u"A6"_s);
    AddVehicle(env, u"京E5"_s, u"第二车队"_s, 0, QString(), u"吉利"_s, u"帝豪"_s);
    AddVehicle(env, u"京F 6"_s, u"第三车队"_s, 600, u"可用"_s, u" 红旗 "_s, u"H5"_s);
    WindowRegistry::open(u"TFormftgl"_s);
    return Formftgl;
}
} // namespace

class BoardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every vehicle by brand with the picture of its state; the filters combine;
    // a redraw shows new vehicles, the lists keep what they had at opening.
    void listsVehiclesByState() {
        TestEnv env;
        TFormftgl* b = OpenBoard(env);
        QVERIFY(b);
        QCOMPARE(b->windowTitle(), u"车辆状态管理信息"_s);
        QCOMPARE(b->selectedIndex(), -1);
        // In the order of the brands as the database sorts them (the blank first).
        QCOMPARE(Captions(b), u"京F 6 红旗,京D4 丰田,京E5 吉利,京C3 大众,京A1 奥迪,京B2 本田"_s);
        const char* pictures[] = {"可用", "其它", "其它", "维修", "可用", "出车"};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(Picture(b, i), u"backpic/"_s + QString::fromUtf8(pictures[i]) + u".bmp"_s);
        QCOMPARE(b->cb2->count(), 7);
        QCOMPARE(b->cb4->count(), 4);
        for (QComboBox* c : {b->cb1, b->cb2, b->cb3, b->cb4})
            QCOMPARE(c->currentText(), u"所有"_s);

        struct Case {
            const char* plate;
            const char* state;
            const char* brand;
            const char* model;
            const char* fleet;
            const char* captions;
        };
        const Case cases[] = {
            {"", "出车", "所有", "所有", "所有", "京B2 本田"},
            {"京", "所有", "所有", "A6", "所有", "京D4 丰田,京A1 奥迪"},
            {"", "所有", "所有", "A6", "第二车队", "京D4 丰田"},
            {"京A", "其它", "所有", "所有", "所有", ""},
            {"京_", "所有", "所有", "所有", "所有", ""},
        };
        for (const Case& c : cases) {
            b->Edit2->setText(QString::fromUtf8(c.plate));
            for (auto [box, v] : {std::pair{b->cb1, c.state}, {b->cb2, c.brand}, {b->cb3, c.model}, {b->cb4, c.fleet}})
                box->setCurrentText(QString::fromUtf8(v));
            b->spSkinButton1->click();
            QCOMPARE(Captions(b), QString::fromUtf8(c.captions));
        }
        AddVehicle(env, u"京G7"_s, u"第四车队"_s, 0, u"可用"_s, u"长城"_s);
        b->Edit2->clear();
        for (QComboBox* c : {b->cb1, b->cb2, b->cb3, b->cb4})
            c->setCurrentIndex(0);
        b->spSkinButton3->click();
        QCOMPARE(b->ImageEnMView1->count(), 7);
        QCOMPARE(b->cb2->findText(u"长城"_s), -1);
        QCOMPARE(b->cb4->findText(u"第四车队"_s), -1);

        // The menu command leaves an open board as it is.
        WindowRegistry::open(u"TFormftgl"_s);
        QCOMPARE(Formftgl, b);
        QCOMPARE(b->ImageEnMView1->count(), 7);
        b->spSkinButton13->click();
        QVERIFY(!Formftgl);
        QCOMPARE(env.unexpected(), QString());
    }

    // The selected vehicle's details for seven seconds, by state.
    void popUpOfTheSelectedVehicle() {
        TestEnv env;
        env.exec(u"insert into cl_ccdjb(cphm,Ccsj,Toaddr,Ccyy,Yjhcsj) values"
                 "('京B2','2024-05-18 08:00:00','机场','送客','2024-05-18 12:00:00'),"
                 "('京B2','2024-05-19 08:30:00','车站','接人',null)"_s);
        env.exec(u"insert into cl_bsjb(Cphm,Kssj,Jssj,Jsrbh,Jsrxm) values"
                 "('京D4','2024-05-19 00:00:00','2024-05-25 00:00:00','J01','李四')"_s);
        TFormftgl* b = OpenBoard(env);
        Select(b, u"京A1"_s);
        TMSNPopUpWindow* p = Shown(b);
        QVERIFY(p);
        QCOMPARE(b->selectedIndex(), IndexOf(b, u"京A1"_s));
        QCOMPARE(p->title(), u"车辆状态：可用"_s);
        QCOMPARE(b->MSNPopUp->Text,
                 u"车牌号：京A1\r\n车型号：A6\r\n颜色：白\r\n类型：轿车\r\n载重吨：1.5\r\n座位数：5\r\n"
                 "油耗：8.5\r\n"_s);
        QVERIFY(p->hasTimeOut());
        // 140 by 220 at least, wider where the title beside the close button needs it.
        QVERIFY(b->MSNPopUp->Width >= 140);
        QCOMPARE(b->MSNPopUp->Height, 220);
        auto* title = p->findChild<QLabel*>(u"lbTitle"_s);
        QVERIFY(title->fontMetrics().horizontalAdvance(title->text()) <= title->contentsRect().width());
        QCOMPARE(b->MSNPopUp->TimeOut, 7);

        Select(b, u"京B2"_s);
        QCOMPARE(b->MSNPopUp->windows().size(), 1); // the one before is closed
        QVERIFY(b->MSNPopUp->Text.endsWith(u"油耗：8.5\r\n出车时间：2024-05-19 8:30:00\r\n目的地：车站\r\n"
                                           "出车原因：接人\r\n预计回车时间："_s));
        Select(b, u"京D4"_s);
        QCOMPARE(Shown(b)->title(), u"车辆状态：其它"_s);
        QVERIFY(b->MSNPopUp->Text.endsWith(u"开始时间：2024-05-19\r\n结束时间：2024-05-25\r\n驾驶员编号：J01\r\n"
                                           "驾驶员姓名：李四"_s));
        // An unlisted state shows nothing; a plate with a blank is shown whole.
        Select(b, u"京E5"_s);
        QVERIFY(!Shown(b));
        Select(b, u"京F 6"_s);
        QVERIFY(b->MSNPopUp->Text.startsWith(u"车牌号：京F 6\r\n"_s));
        QVERIFY(Shown(b)->text().startsWith(u"车牌号：京F 6"_s));
        QCOMPARE(env.unexpected(), QString());
        b->close();
        QVERIFY(b->MSNPopUp->windows().isEmpty());
    }

    // Each action tests the state read now; nothing selected or an index
    // beyond the thumbnails stops silently.
    void actionsTestTheState() {
        TestEnv env;
        TFormftgl* b = OpenBoard(env);
        for (QAction* a : {b->N1, b->N2, b->N4, b->N6, b->N7, b->N9, b->N11})
            a->trigger();
        QVERIFY(env.prompts.shown().isEmpty());

        Select(b, u"京B2"_s);
        struct Case {
            QAction* action;
            const char* message;
        };
        const Case refused[] = {{b->N1, "此车目前状态,不能出车！"},
                                {b->N6, "目前此车状态不能进行维修登记！"},
                                {b->N7, "此车不是维修状态，不能取车！"},
                                {b->N11, "目前此车状态不能进行病事假登记！"}};
        for (const Case& c : refused) {
            env.prompts.clear();
            c.action->trigger();
            QCOMPARE(env.prompts.texts(), QStringList{QString::fromUtf8(c.message)});
        }
        Select(b, u"京A1"_s);
        env.prompts.clear();
        b->N2->trigger();
        QCOMPARE(env.prompts.texts(), QStringList{u"此车目前状态,不能回车,请您确认此车状态！"_s});
        // Another user sent the vehicle out since the redraw.
        env.exec(u"update cl_cldab set dqzt='出车' where cphm='京A1'"_s);
        env.prompts.clear();
        b->N1->trigger();
        QCOMPARE(env.prompts.texts(), QStringList{u"此车目前状态,不能出车！"_s});
        // The send-in, fee and leave windows open on the vehicle; the send-in is
        // left without saving.
        env.exec(u"update cl_cldab set dqzt='可用' where cphm='京A1'"_s);
        env.prompts.clear();
        Modal::intercept(u"TFormxzwb"_s, [](QDialog*) {});
        QStringList filled;
        Modal::intercept(u"TFormxzgf"_s, [&filled](QDialog* d) {
            filled << child<QLineEdit>(d, "Edit1")->text() + u"/"_s + child<QLineEdit>(d, "Edit20")->text();
        });
        Modal::intercept(u"TFormxzbsj"_s,
                         [&filled](QDialog* d) { filled << child<QLineEdit>(d, "Edit2")->text(); });
        for (QAction* a : {b->N6, b->N9, b->N11})
            a->trigger();
        QVERIFY(env.prompts.shown().isEmpty());
        QCOMPARE(filled, (QStringList{u"京A1/第一车队"_s, u"京A1"_s}));

        // After a redraw with a filter the index stands beyond the last thumbnail.
        Select(b, u"京E5"_s);
        b->cb1->setCurrentText(u"出车"_s);
        b->spSkinButton1->click();
        QCOMPARE(b->ImageEnMView1->count(), 1);
        QCOMPARE(b->ImageEnMView1->currentRow(), -1);
        env.prompts.clear();
        b->N2->trigger();
        b->N4->trigger();
        QVERIFY(env.prompts.shown().isEmpty());
        // Within the count the same position is selected again, quietly.
        b->cb1->setCurrentIndex(0);
        b->spSkinButton3->click();
        QCOMPARE(b->ImageEnMView1->currentRow(), IndexOf(b, u"京E5"_s));
        QCOMPARE(env.unexpected(), QString());
        b->close();
    }

    // "加油登记" opens the new refuelling for the vehicle with its odometer;
    // the board is not redrawn.
    void refuellingFromTheBoard() {
        TestEnv env;
        TFormftgl* b = OpenBoard(env);
        Select(b, u"京F 6"_s);
        AddVehicle(env, u"京H8"_s, u"第一车队"_s);
        OnRefuelWindow([&](TFormxzjyjl* w) {
            QCOMPARE(w->Edit1->text(), u"京F 6"_s);
            QCOMPARE(w->Edit10->text(), u"600"_s);
            QCOMPARE(w->Edit3->text(), u"2024-05-20"_s);
            w->ComboBox1->setCurrentText(u"现金"_s);
            w->Edit6->setText(u"80"_s);
            w->Edit9->setText(u"900"_s);
            QCOMPARE(w->Edit11->text(), u"300"_s);
            w->spSkinButton2->click();
        });
        b->N4->trigger();
        QCOMPARE(env.count(u"cl_jyjlb"_s, u"Cphm='京F 6' and Sclc=600 and Bclc=900 and Je=80"_s), 1);
        QCOMPARE(VehicleValue(env, u"sclc"_s, u"京F 6"_s).toDouble(), 900.0);
        QCOMPARE(b->ImageEnMView1->count(), 6);
        QCOMPARE(env.unexpected(), QString());
        b->close();
    }

    // "出车登记" closes the other windows but the board and opens the dispatch
    // registration for the vehicle; "回车登记" opens the return of its last
    // dispatch. The board is redrawn after each.
    void opensDispatchAndReturn() {
        TestEnv env;
        env.exec(u"insert into cl_ccdjb(cphm,rsqdh,Jsrxm,Cclc,Ccsj,sscd) values"
                 "('京B2','SQ1',   '王五',100,'2024-05-18 08:00:00','第一车队'),"
                 "('京B2','SQ2',   '赵六',250,'2024-05-19 08:00:00','第一车队')"_s);
        TFormftgl* b = OpenBoard(env);
        WindowRegistry::open(u"TFormjyjlcx"_s);
        QVERIFY(Formjyjlcx);
        Select(b, u"京A1"_s);
        AddVehicle(env, u"京H8"_s, u"第一车队"_s);
        Modal::intercept(u"TFormccdj"_s, [&](QDialog* d) {
            QCOMPARE(child<QLineEdit>(d, "Edit1")->text(), u"京A1"_s);
            QCOMPARE(child<QLineEdit>(d, "Edit20")->text(), u"第一车队"_s);
            QVERIFY(!Formjyjlcx);
            QCOMPARE(Formftgl, b);
        });
        b->N1->trigger();
        QCOMPARE(Modal::shownClasses().last(), u"TFormccdj"_s);
        QCOMPARE(b->ImageEnMView1->count(), 7);

        Select(b, u"京B2"_s);
        Modal::intercept(u"TFormhcdj"_s, [&](QDialog* d) {
            QCOMPARE(child<QLineEdit>(d, "Edit1")->text(), u"京B2"_s);
            QCOMPARE(child<QLineEdit>(d, "Edit3")->text(), u"250"_s);
        });
        b->N2->trigger();
        QCOMPARE(Modal::shownClasses().last(), u"TFormhcdj"_s);
        QCOMPARE(ReturnDispatchNo, u"SQ2"_s);
        QCOMPARE(ReturnDriverName, u"赵六"_s);
        QCOMPARE(ReturnStartMileage, 250.0);
        QCOMPARE(env.unexpected(), QString());
        b->close();
    }

    // The menu opens the board maximised after closing ended leave; the
    // refuelling list and the statistics close it like any other window.
    void menuCommands() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        AddVehicle(env, u"京D4"_s, u"第二车队"_s, 0, u"其它"_s);
        env.exec(u"insert into cl_bsjb(Cphm,Kssj,Jssj) values('京D4','2024-05-10 00:00:00','2024-05-19 00:00:00')"_s);
        TFormmain main;
        main.show();
        for (const char* item : {"s_clztt", "s_jygl", "N16", "N17"})
            main.setItemEnabled(QLatin1String(item), true);
        main.openForOperator(); // as after a login: the shortcut bar works
        main.menuItem(u"s_clztt"_s)->trigger();
        QPointer<TFormftgl> board = Formftgl;
        QVERIFY(board);
        auto* sub = qobject_cast<QMdiSubWindow*>(board->parentWidget());
        QVERIFY(sub && sub->isMaximized());
        QCOMPARE(Picture(board, 0), u"backpic/可用.bmp"_s);
        main.spSkinSpeedButton[1]->click();
        QCOMPARE(Formftgl, board.data());
        QCOMPARE(main.mdi->subWindowList().size(), 1);

        main.menuItem(u"s_jygl"_s)->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!board);
        QVERIFY(Formjyjlcx);
        main.menuItem(u"N16"_s)->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Formjyjlcx);
        QVERIFY(Formcljytj);
        main.menuItem(u"N17"_s)->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Formcljytj);
        QVERIFY(Formkjytj);
        QCOMPARE(main.mdi->subWindowList().size(), 1);
        Formkjytj->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Formkjytj);
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(BoardTest)
#include "board_test.moc"
