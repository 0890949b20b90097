#include "fixture.h"
#include "support/registry.h"
#include "support/testenv.h"

#include "core/dbware.h"
#include "core/windowregistry.h"
#include "platform/db/clock.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "upkeep/qcgl.h"
#include "upkeep/wbcx.h"
#include "upkeep/xgqc.h"
#include "vehicleuse/ftgl.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QDate Today(2024, 5, 20);
using namespace Repairs;
} // namespace

class RepairOrderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The board's "维修登记" opens the send-in for the vehicle; the checks
    // refuse in their order with nothing written; a save opens the order
    // numbered for the day and operator and puts the vehicle into "维修".
    void sendInFromBoard() {
        TestEnv env;
        env.loginAs(u"01"_s, u"001"_s);
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        AddVehicle(env, u"京A1"_s, u"第一车队"_s, u"可用"_s);
        AddVehicle(env, u"京B2"_s, u"第二车队"_s, u"可用"_s);
        TFormftgl* b = Board(u"京A1"_s);
        Modal::intercept(u"TFormxzwb"_s, [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), u"新增维保"_s);
            QCOMPARE(Text(d, "Edit1"), u"京A1"_s);
            QCOMPARE(Text(d, "edit21"), u"第一车队"_s);
            QCOMPARE(Text(d, "Edit20"), u"WB240520001"_s + u"00001"_s);
            QCOMPARE(Text(d, "Edit3"), u"2024-05-20"_s);
            struct Case {
                const char* field;
                QString value;
                QString message;
            } cases[] = {
                {"Edit2", QString(), u"修理厂不能为空！"_s},
                {"Edit3", QString(), u"修理日期不能为空！"_s},
                {"Edit3", u"5月20日"_s, u"修理日期格式不对！"_s},
                {"Edit5", u"明天"_s, u"预计取车日期格式不对！"_s},
            };
            Set(d, "Edit2", u"城东修理厂"_s);
            for (const Case& c : cases) {
                const QString keep = Text(d, c.field);
                Set(d, c.field, c.value);
                Click(d, "spSkinButton1");
                QCOMPARE(env.prompts.last(), c.message);
                Set(d, c.field, keep);
            }
            QCOMPARE(env.count(u"cl_wbjlb"_s), 0);
            // Another plate chosen: the unit shown stays, that vehicle goes in.
            Set(d, "Edit1", u"京B2"_s);
            Set(d, "Edit3", u"2024-05-20 14:30:00"_s);
            Set(d, "Edit6", u"异响"_s);
            Click(d, "spSkinButton1");
            QCOMPARE(env.prompts.last(), u"数据保存成功！"_s);
            QVERIFY(!d->isVisible());
        });
        b->N6->trigger();
        QCOMPARE(env.count(u"cl_wbjlb"_s,
                           u"djh='WB24052000100001' and Cphm='京B2' and Sflxby='否' and Xlcmc='城东修理厂' and "
                           "Sxrq='2024-05-20 14:30:00' and Yjqcrq is null and Sxyy='异响' and bz='' and "
                           "sscd='第一车队'"_s),
                 1);
        QCOMPARE(env.scalar(u"select Dqzt from cl_cldab where Cphm='京B2'"_s).toString(), u"维修"_s);
        QCOMPARE(env.scalar(u"select Dqzt from cl_cldab where Cphm='京A1'"_s).toString(), u"可用"_s);
        QCOMPARE(CurrentFleet, u"第二车队"_s);
        QCOMPARE(env.unexpected(), QString());
        b->close();
    }

    // "维修取车" opens the vehicle's newest order; the lines compute and total
    // as typed; the whole-order save completes the order, posts the cost,
    // writes the due row and frees the vehicle.
    void pickUpWholeOrder() {
        TestEnv env;
        env.loginAs(u"01"_s, u"001"_s);
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        AddVehicle(env, u"京C3"_s, u"第一车队"_s, u"维修"_s);
        AddOrder(env, u"WB1"_s, u"京C3"_s);
        AddOrder(env, u"WB2"_s, u"京C3"_s);
        env.exec(u"insert into cl_wbpjbls(cphm,wxxm,Pjmc,Hjje) values('京X','旧','旧',9)"_s);
        TFormftgl* b = Board(u"京C3"_s);
        Modal::intercept(u"TFormqcgl"_s, [&](QDialog* d) {
            QCOMPARE(Text(d, "Edit20"), u"WB2"_s);
            QCOMPARE(Text(d, "Edit1"), u"京C3"_s);
            QCOMPARE(Text(d, "Edit3"), u"2024-05-20"_s);
            QCOMPARE(Text(d, "Edit4"), u"0"_s); // another run's line is not this pick-up's
            Set(d, "Edit9", u"保养"_s);
            Set(d, "Edit11", u"机油"_s);
            Set(d, "Edit14", u"12.5"_s);
            Set(d, "Edit15", u"4"_s);
            QCOMPARE(Text(d, "Edit16"), u"50"_s);
            QCOMPARE(Text(d, "Edit17"), u"0"_s);
            QCOMPARE(Text(d, "Edit18"), u"50"_s);
            Set(d, "Edit17", u"30"_s);
            QCOMPARE(Text(d, "Edit18"), u"80"_s);
            Click(d, "spSkinButton9");
            QCOMPARE(Text(d, "Edit4"), u"80"_s);
            QCOMPARE(child<QLabel>(d, "Panel1")->text(), u"80"_s);
            QCOMPARE(Text(d, "Edit9"), QString());
            QCOMPARE(Text(d, "Edit17"), u"30"_s); // the labour cost carries over
            AddLine(d, u"换胎"_s, u"轮胎"_s, u"100"_s, u"2"_s, QString());
            QCOMPARE(Text(d, "Edit4"), u"310"_s);
            // The line fields refuse an empty item or part.
            Set(d, "Edit9", QString());
            Click(d, "spSkinButton9");
            QCOMPARE(env.prompts.last(), u"维修项目不能为空！"_s);
            Set(d, "Edit2", u"小修"_s);
            Set(d, "Edit5", u"12000"_s);
            Set(d, "Edit6", u"已修好"_s);
            Set(d, "Edit8", u"2024-11-20"_s);
            Set(d, "Edit19", u"张三"_s);
            Click(d, "spSkinButton12");
            QCOMPARE(env.prompts.last(), u"保存成功！"_s);
        });
        b->N7->trigger();
        QCOMPARE(env.count(u"cl_wbpjb"_s, u"djh='WB2' and riid=0 and cphm='京C3'"_s), 2);
        // This run's lines are gone; the line of another run was neither taken
        // nor removed.
        QCOMPARE(env.count(u"cl_wbpjbls"_s), 1);
        QCOMPARE(env.count(u"cl_wbpjbls"_s, u"cphm='京X'"_s), 1);
        QCOMPARE(
            env.count(
                u"cl_wbjlb"_s,
                u"djh='WB2' and Jsr='张三' and bz='已修好' and wbfy=310 and wblc=12000 and xcwblc=12000 and "
                "qcrq='2024-05-20 00:00:00' and xcbyrq='2024-11-20 00:00:00' and wxlb='小修' and sscd='第一车队'"_s),
            1);
        QCOMPARE(env.count(u"cl_wbjlb"_s, u"djh='WB1' and qcrq is null"_s), 1);
        QCOMPARE(
            env.count(
                u"cl_xhmxb"_s,
                u"djh='WB2' and riid=0 and Fylb='维保费' and Je=310 and Jsrxm='张三' and Czy='01' and srbz='否' and "
                "rsqdh=''"_s),
            1);
        QCOMPARE(env.count(u"cl_bydqb"_s,
                           u"djh='WB2' and riid=0 and Sfcl='否' and xcbyrq='2024-11-20 00:00:00' and wbje=310 and "
                           "bylb='小修'"_s),
                 1);
        // WB1 is still open: the vehicle stays in repair until it is picked up too.
        QCOMPARE(env.scalar(u"select Dqzt from cl_cldab where Cphm='京C3'"_s).toString(), u"维修"_s);
        QCOMPARE(env.unexpected(), QString());
        b->close();
    }

    // The list: every order at opening; a click shows the order's lines;
    // "修改取车" reopens the order with its lines and a second save leaves
    // one set of lines, one ledger line and one due row; the delete removes
    // everything carrying the number and nothing linked by iid.
    void listChangesAndDeletes() {
        TestEnv env;
        env.loginAs(u"01"_s, u"001"_s);
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        AddVehicle(env, u"京C3"_s, u"第一车队"_s, u"可用"_s);
        AddOrder(env, u"WB1"_s, u"京C3"_s);
        AddOrder(env, u"WB9"_s, u"京C3"_s);
        env.exec(u"update cl_wbjlb set wbfy=80,qcrq='2024-05-19 00:00:00',wxlb='小修' where djh='WB1'"_s);
        env.exec(
            u"insert into cl_wbpjb(riid,cphm,wxxm,Pjmc,Hjje,djrq,djh) values"
            "(0,'京C3','保养','机油',50,'2024-05-19 00:00:00','WB1'),(0,'京C3','保养','滤芯',30,'2024-05-19 00:00:00','WB1')"_s);
        Invariants::skip(QStringLiteral("ledger-owner")); // seeded without its owner or history
        env.exec(u"insert into cl_xhmxb(riid,Cphm,Fylb,Je,djh) values(0,'京C3','维保费',80,'WB1')"_s);
        Invariants::skip(QStringLiteral("due-owner")); // seeded without its owner or history
        env.exec(u"insert into cl_bydqb(riid,cphm,Sfcl,djh) values(0,'京C3','是','WB1')"_s);
        // Rows of the other order, kept by number and by iid.
        Invariants::skip(QStringLiteral("ledger-owner")); // seeded without its owner or history
        env.exec(u"insert into cl_xhmxb(riid,Cphm,Fylb,Je,djh) values(0,'京C3','维保费',5,'WB9')"_s);
        const int iid1 = env.scalar(u"select iid from cl_wbjlb where djh='WB1'"_s).toInt();
        env.exec(u"insert into cl_wbpjb(riid,cphm,wxxm,Pjmc,Hjje) values(:r,'京C3','补','补',7)"_s, {{u"r"_s, iid1}});
        Invariants::skip(QStringLiteral("ledger-owner")); // seeded without its owner or history
        env.exec(u"insert into cl_xhmxb(riid,Cphm,Fylb,Je) values(:r,'京C3','维保费',7)"_s, {{u"r"_s, iid1}});

        WindowRegistry::open(u"TFormwbcx"_s);
        TFormwbcx* w = Formwbcx;
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"维保信息管理"_s);
        QCOMPARE(w->panelText(1), u"2"_s);
        Click(w, "spSkinButton1");
        QCOMPARE(dbhouse->qwbpj->RecordCount(), 1); // the riid-linked line of WB1
        QCOMPARE(w->panelText(1), u"7"_s);
        w->DBGrid1->clickRow(0);
        QCOMPARE(dbhouse->qwbpj->RecordCount(), 2);
        QCOMPARE(w->panelText(1), u"80"_s);

        for (int round = 0; round < 2; ++round) {
            Modal::intercept(u"TFormqcgl"_s, [&](QDialog* d) {
                QCOMPARE(Text(d, "Edit20"), u"WB1"_s);
                QCOMPARE(Text(d, "Edit3"), u"2024-05-19"_s);
                QCOMPARE(Text(d, "Edit4"), u"80"_s);
                QCOMPARE(env.count(u"cl_wbpjbls"_s, u"djh='WB1' and riid=0"_s), 2);
                Click(d, "spSkinButton12");
                QCOMPARE(env.prompts.last(), u"保存成功！"_s);
            });
            Click(w, "spSkinButton4");
        }
        QCOMPARE(env.count(u"cl_wbpjb"_s, u"djh='WB1'"_s), 2);
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"djh='WB1'"_s), 1);
        QCOMPARE(env.count(u"cl_bydqb"_s, u"djh='WB1'"_s), 0); // saved without a next date
        QCOMPARE(w->listQuery()->FieldByName(u"iid"_s).AsInteger(), iid1);

        w->listQuery()->Locate(u"iid"_s, iid1);
        env.prompts.answer(Prompt::mrYes);
        Click(w, "spSkinButton5");
        QCOMPARE(env.prompts.shown().last().text, u"您确定要删除京C3维修单记录吗？"_s);
        QCOMPARE(env.count(u"cl_wbjlb"_s, u"djh='WB1'"_s), 0);
        QCOMPARE(env.count(u"cl_wbpjb"_s, u"djh='WB1'"_s), 0);
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"djh='WB1'"_s), 0);
        // Everything of the order goes, what its saves by vehicle wrote as well;
        // the other order keeps its line.
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"riid=:r"_s, {{u"r"_s, iid1}}), 0);
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"djh='WB9'"_s), 1);
        QCOMPARE(env.count(u"cl_wbpjb"_s, u"riid=:r"_s, {{u"r"_s, iid1}}), 0);
        QCOMPARE(w->listQuery()->RecordCount(), 1);
        QCOMPARE(env.unexpected(), QString());
        w->close();
    }

    // Enter in 合计金额 completes the plate's newest order by iid; for a plate
    // with no order it only frees the vehicle and leaves the rows kept by
    // number (riid 0) alone.
    void pickUpByVehicle() {
        TestEnv env;
        env.loginAs(u"01"_s, u"001"_s);
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        AddVehicle(env, u"京C3"_s, u"第一车队"_s, u"维修"_s);
        AddVehicle(env, u"京D4"_s, u"第二车队"_s, u"维修"_s);
        AddOrder(env, u"WB1"_s, u"京C3"_s);
        AddOrder(env, u"WB2"_s, u"京C3"_s);
        const int newest = env.scalar(u"select iid from cl_wbjlb where djh='WB2'"_s).toInt();
        Invariants::skip(QStringLiteral("ledger-owner")); // seeded without its owner or history
        env.exec(u"insert into cl_xhmxb(riid,Cphm,Fylb,Je,djh) values(0,'京Z','维保费',99,'WB7')"_s);
        Invariants::skip(QStringLiteral("due-owner")); // seeded without its owner or history
        env.exec(u"insert into cl_bydqb(riid,cphm,Sfcl,djh) values(0,'京Z','否','WB7')"_s);

        TFormqcgl d;
        d.ini->click();
        for (const QString& plate : {u"京C3"_s, u"京D4"_s}) {
            d.Edit[1]->setText(plate);
            d.Edit[2]->setText(QString());
            QTest::keyClick(d.Edit[18], Qt::Key_Return);
            QCOMPARE(env.prompts.last(), u"维保类别不能为空！"_s);
            d.Edit[2]->setText(u"保养"_s);
            d.Edit[4]->setText(u"120"_s);
            d.Edit[7]->setText(QString());
            d.Edit[5]->setText(u"800"_s);
            d.Edit[6]->setText(u"取车备注"_s);
            d.Edit[8]->setText(u"2024-08-01"_s);
            QTest::keyClick(d.Edit[18], Qt::Key_Return);
            QCOMPARE(env.prompts.last(), u"取车信息保存成功，如有配件信息也请输入后，点“配件保存”按钮"_s);
            // 京C3 keeps its older open order WB1 and stays in repair; 京D4 has no order left.
            QCOMPARE(env.scalar(u"select Dqzt from cl_cldab where Cphm=:p"_s, {{u"p"_s, plate}}).toString(),
                     plate == u"京C3"_s ? u"维修"_s : u"可用"_s);
        }
        QCOMPARE(
            env.count(u"cl_wbjlb"_s,
                      u"iid=:i and wxlb='保养' and wbfy=120 and xcwblc=800 and qcbz='取车备注' and bz='送修备注' and "
                      "Jsr='李四'"_s,
                      {{u"i"_s, newest}}),
            1);
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"riid=:i and Je=120 and djh is null"_s, {{u"i"_s, newest}}), 1);
        QCOMPARE(env.count(u"cl_bydqb"_s, u"riid=:i and xcbyrq='2024-08-01 00:00:00'"_s, {{u"i"_s, newest}}), 1);
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"riid=0 and Je=99"_s), 1);
        QCOMPARE(env.count(u"cl_bydqb"_s, u"riid=0"_s), 1);
        QCOMPARE(env.count(u"cl_xhmxb"_s), 2);
        // A total of 0 asks first; No writes nothing.
        d.Edit[1]->setText(u"京C3"_s);
        d.Edit[4]->setText(u"0"_s);
        env.prompts.answer(Prompt::mrNo);
        QTest::keyClick(d.Edit[18], Qt::Key_Return);
        QCOMPARE(env.prompts.last(), u"维修总费用为0,您确定要保存吗？"_s);
        QCOMPARE(env.count(u"cl_wbjlb"_s, u"wbfy=0"_s), 0);
        QCOMPARE(env.unexpected(), QString());
    }

    // The modify pick-up window keeps the order's ledger line and due row by
    // iid: two saves leave one of each; the handler goes only to the ledger.
    void modifyPickUp() {
        TestEnv env;
        env.loginAs(u"01"_s, u"001"_s);
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        AddVehicle(env, u"京C3"_s, u"第一车队"_s, u"维修"_s);
        AddOrder(env, u"WB1"_s, u"京C3"_s);
        const int iid = env.scalar(u"select iid from cl_wbjlb"_s).toInt();
        WindowRegistry::open(u"TFormwbcx"_s);
        TFormwbcx* w = Formwbcx;
        for (int round = 0; round < 2; ++round) {
            Modal::intercept(u"TFormxgqc"_s, [&](QDialog* d) {
                QCOMPARE(Text(d, "Edit1"), u"京C3"_s);
                QCOMPARE(Text(d, "Edit19"), u"李四"_s);
                Set(d, "Edit2", u"大修"_s);
                Set(d, "Edit3", u"2024-05-20"_s);
                Set(d, "Edit4", round == 0 ? u"500"_s : u"600"_s);
                Set(d, "Edit8", u"2025-01-01"_s);
                Set(d, "Edit19", u"王五"_s);
                Click(d, "spSkinButton1");
                QCOMPARE(env.prompts.last(), u"修改取车信息保存成功，如有配件信息也请输入后，点“配件保存”按钮"_s);
                AddLine(d, u"保养"_s, u"机油"_s, u"10"_s, u"2"_s, u"5"_s, "spSkinButton4");
                QCOMPARE(d->findChild<QLineEdit*>(u"Edit17"_s)->text(), QString());
            });
            Click(w, "spSkinButton8");
        }
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"riid=:i"_s, {{u"i"_s, iid}}), 1);
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"riid=:i and Je=600 and Jsrxm='王五'"_s, {{u"i"_s, iid}}), 1);
        QCOMPARE(env.count(u"cl_bydqb"_s, u"riid=:i and Sfcl='否'"_s, {{u"i"_s, iid}}), 1);
        QCOMPARE(env.count(u"cl_wbpjb"_s, u"riid=:i and djh is null and Hjje=25"_s, {{u"i"_s, iid}}), 2);
        QCOMPARE(env.count(u"cl_wbjlb"_s, u"Jsr='李四' and wbfy=600 and wxlb='大修'"_s), 1);
        // The order was open: picked up here, it no longer holds the vehicle.
        QCOMPARE(env.scalar(u"select Dqzt from cl_cldab"_s).toString(), u"可用"_s);
        QCOMPARE(w->panelText(1), u"50"_s);

        // The cost change moves the order's own ledger line only.
        Invariants::skip(QStringLiteral("ledger-owner")); // seeded without its owner or history
        env.exec(u"insert into cl_xhmxb(riid,Cphm,Fylb,Je,djh) values(0,'京Z','维保费',99,'WB7')"_s);
        Modal::intercept(u"TFormwbxgts"_s, [&](QDialog* d) {
            QCOMPARE(Text(d, "Edit2"), u"600"_s);
            Set(d, "Edit2", u"650"_s);
            Click(d, "BitBtn1");
        });
        Click(w, "spSkinButton7");
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"riid=:i and Je=650"_s, {{u"i"_s, iid}}), 1);
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"riid=0 and Je=99"_s), 1);
        QCOMPARE(env.count(u"cl_wbjlb"_s, u"wbfy=650"_s), 1);
        QCOMPARE(env.unexpected(), QString());
        w->close();
    }
};

MARVOLT_TEST(RepairOrderTest)
#include "repairs_test.moc"
