// Code names and auxiliary values through their windows: the list-window and
// editor rules of the kit, checked once here.
#include "fixtures.h"

#include "core/dbware.h"
#include "core/forms.h"
#include "core/windowregistry.h"
#include "masterdata/bmmc.h"
#include "masterdata/dcfzxx.h"
#include "masterdata/xzbm.h"
#include "masterdata/xzfz.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"

#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QWheelEvent>
#include <QtTest>

using namespace Qt::StringLiterals;

// Drives the code-name list, its add dialog and the auxiliary-value picker through their own
// widgets, then checks the result on screen and in the database. A test makes its own TestEnv,
// opens a window, and reads it back through globals such as Formbmmc and the shared queries in
// dbhouse. Dialogs and prompts come up inside the click that causes them, so their handlers and
// answers must be set before that click. The search test runs once for each row of its data table;
// the other three tests end by requiring that env.unexpected() is empty.
class CodeNameWindowsTest : public QObject {
    Q_OBJECT

    static void addCode(TestEnv& env, const QString& py, const QString& name) {
        env.exec(u"insert into cl_xtbmb(pyzjh,bmmc) values(:p,:n)"_s, {{u"p"_s, py}, {u"n"_s, name}});
    }

private Q_SLOTS:
    // Single instance in the MDI area, maximised, placed at ChildFormLeft/Top; the menu command makes a fresh one.
    void opensOnceInTheMdiAreaAndFreshFromTheMenu() {
        TestEnv env;
        QMdiArea area;
        area.resize(900, 600);
        area.show();
        MdiHost::setArea(&area);
        ChildFormLeft = 7;
        ChildFormTop = 9;
        addCode(env, u"cl"_s, u"车辆"_s);
        QVERIFY(WindowRegistry::open(u"TFormbmmc"_s));
        QVERIFY(Formbmmc);
        TFormbmmc* first = Formbmmc;
        QCOMPARE(area.subWindowList().size(), 1);
        // Maximised in the frame; restored, it stands at ChildFormLeft/Top.
        QVERIFY(area.subWindowList().first()->isMaximized());
        // The position can only be compared after showNormal(), since a maximised subwindow fills
        // the area and does not stand at 7, 9.
        area.subWindowList().first()->showNormal();
        QCOMPARE(area.subWindowList().first()->pos(), QPoint(7, 9));
        QCOMPARE(first->panelText(1), u"1"_s);
        // Serves as a marker: the text is found gone further down, which shows that the menu
        // command built a new window and did not reuse this one.
        child<QLineEdit>(first, "Edit1")->setText(u"x"_s);
        QVERIFY(WindowRegistry::open(u"TFormbmmc"_s)); // open already: nothing new
        QCOMPARE(Formbmmc, first);
        // The menu command: other windows closed, the list made afresh.
        CloseOtherForms();
        // Windows closed with a deferred delete are destroyed only when that event is delivered.
        // The test does not return to an event loop here, so it delivers the event by hand before
        // looking at Formbmmc.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Formbmmc);
        // The query belongs to dbhouse and outlives the window, so its being closed has to be
        // checked separately.
        QVERIFY(!dbhouse->qbmcx->Active());
        WindowRegistry::open(u"TFormbmmc"_s);
        QVERIFY(Formbmmc);
        QCOMPARE(area.subWindowList().size(), 1);
        QVERIFY(child<QLineEdit>(Formbmmc, "Edit1")->text().isEmpty());
        Formbmmc->CloseButton->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Formbmmc);
        QVERIFY(area.subWindowList().isEmpty()); // no empty frame left behind
        // The area is a local of this test, so the host must let go of it before it is destroyed.
        MdiHost::setArea(nullptr);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // Adding stays open and clears; a name may stand twice; an empty name is refused.
    void addWindowStaysOpenAndAllowsTwins() {
        TestEnv env;
        WindowRegistry::open(u"TFormbmmc"_s);
        // Runs inside the AddButton click below. A failing check in here returns from the lambda
        // only, and the test function then carries on.
        Modal::intercept(u"TFormxzbm"_s, [&](QDialog* d) {
            auto* e1 = child<QLineEdit>(d, "Edit1");
            auto* e2 = child<QLineEdit>(d, "Edit2");
            // QApplication::focusWidget() reports only a widget of the active window, so the
            // dialog is activated before the focus is compared.
            Activate(d);
            QCOMPARE(QApplication::focusWidget(), e1);
            e1->setText(u"车辆管理"_s);
            FocusOn(e2); // leaving the name fills the mnemonic
            // One letter for each character: che, liang, guan, li give clgl.
            QCOMPARE(e2->text(), u"clgl"_s);
            PressEnter(e2); // Enter in the mnemonic saves
            QVERIFY(d->isVisible());
            QVERIFY(e1->text().isEmpty() && e2->text().isEmpty());
            e1->setText(u"车辆管理"_s);
            child<QPushButton>(d, "SaveButton")->click();
            // Blanks alone count as an empty name: the save is refused, and the table still holds
            // two rows afterwards.
            e1->setText(u"   "_s);
            child<QPushButton>(d, "SaveButton")->click();
            QCOMPARE(env.prompts.last(), u"编码名称不能为空！"_s);
            QCOMPARE(QApplication::focusWidget(), e1);
            child<QPushButton>(d, "CloseButton")->click();
        });
        Formbmmc->AddButton->click();
        // Only the first twin has the mnemonic. The second was saved by click(), which does not
        // move the focus, so the name field was never left and nothing filled Edit2.
        QCOMPARE(env.count(u"cl_xtbmb"_s, u"bmmc='车辆管理' and pyzjh='clgl'"_s), 1);
        QCOMPARE(env.count(u"cl_xtbmb"_s, u"bmmc='车辆管理'"_s), 2);
        QCOMPARE(env.count(u"cl_xtbmb"_s), 2);
        QCOMPARE(Formbmmc->DBGrid1->model()->rowCount(), 2);
        // A delete removes the chosen row, not every row of its name.
        env.prompts.answer(Prompt::mrYes);
        Formbmmc->DeleteButton->click();
        QCOMPARE(env.prompts.shown().last().caption, u"询问"_s);
        QCOMPARE(env.prompts.last(), u"您确定要删除车辆管理记录吗？"_s);
        QCOMPARE(env.count(u"cl_xtbmb"_s), 1);
        QCOMPARE(Formbmmc->panelText(1), u"1"_s);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // Prefix search, typed wildcards and quotes searched as text, no-match message.
    void searchMatchesPrefixesAsText_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("name prefix") << "Edit2" << u"50"_s << QStringList{u"50%折扣"_s, u"500"_s};
        // As a wildcard, 50% would also match 500.
        QTest::newRow("percent as text") << "Edit2" << u"50%"_s << QStringList{u"50%折扣"_s};
        // As a wildcard, 5_ would match 50%折扣 and 500 as well as 5_0.
        QTest::newRow("underscore as text") << "Edit2" << u"5_"_s << QStringList{u"5_0"_s};
        QTest::newRow("quote") << "Edit2" << u"o'b"_s << QStringList{u"o'brien"_s};
        QTest::newRow("mnemonic, any case") << "Edit1" << u"ZK"_s << QStringList{u"50%折扣"_s};
        // As a wildcard, a lone % would match all four mnemonics; as text it is the start of none.
        QTest::newRow("percent alone finds nothing") << "Edit1" << u"%"_s << QStringList{};
        QTest::newRow("empty lists all") << "Edit1" << QString()
                                         << QStringList{u"50%折扣"_s, u"500"_s, u"5_0"_s, u"o'brien"_s};
    }
    void searchMatchesPrefixesAsText() {
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        TestEnv env;
        addCode(env, u"zk"_s, u"50%折扣"_s);
        addCode(env, u"w"_s, u"500"_s);
        addCode(env, u"x"_s, u"5_0"_s);
        addCode(env, u"ob"_s, u"o'brien"_s);
        WindowRegistry::open(u"TFormbmmc"_s);
        // The byte array made by toLatin1() lives until the end of this full expression, so the
        // pointer taken from it stays valid during the child() call.
        child<QLineEdit>(Formbmmc, edit.toLatin1().constData())->setText(typed);
        Formbmmc->QueryButton->click();
        QStringList names;
        db::Query* q = dbhouse->qbmcx;
        for (q->First(); !q->Eof(); q->Next())
            names << q->FieldByName(u"bmmc"_s).AsString();
        // Comparing the lists checks the order too: rows are expected in the order they were
        // added.
        QCOMPARE(names, found);
        if (found.isEmpty()) {
            QCOMPARE(env.prompts.last(), u"没有您需要查询的记录！"_s);
            // With no match the count panel is blank; it does not show 0.
            QVERIFY(Formbmmc->panelText(1).isEmpty());
        } else {
            QCOMPARE(Formbmmc->panelText(1), QString::number(found.size()));
        }
        QCOMPARE(env.count(u"cl_xtbmb"_s), 4); // nothing typed changed the table
    }

    // Delete keeps the filter; click stores the row; wheel moves the row; export writes a workbook.
    void deleteKeepsFilterWheelMovesRowAndExportWrites() {
        TestEnv env;
        for (const QString& n : {u"甲一"_s, u"甲二"_s, u"甲三"_s, u"乙"_s})
            addCode(env, QString(), n);
        WindowRegistry::open(u"TFormbmmc"_s);
        child<QLineEdit>(Formbmmc, "Edit2")->setText(u"甲"_s);
        Formbmmc->QueryButton->click();
        QCOMPARE(Formbmmc->panelText(1), u"3"_s);
        Formbmmc->DBGrid1->clickRow(1);
        // clickRow counts from 0, so row 1 is 甲二, the second row added, with iid 2.
        QCOMPARE(CurrentRowIid, 2);
        // Answering No comes first, to show that the prompt alone deletes nothing: all four rows
        // are still there.
        env.prompts.answer(Prompt::mrNo);
        Formbmmc->DeleteButton->click();
        QCOMPARE(env.count(u"cl_xtbmb"_s), 4);
        env.prompts.answer(Prompt::mrYes);
        Formbmmc->DeleteButton->click();
        QCOMPARE(env.prompts.last(), u"您确定要删除甲二记录吗？"_s);
        // Had the refresh dropped the filter, the panel would show 3, with 乙 counted beside 甲一 and
        // 甲三.
        QCOMPARE(Formbmmc->panelText(1), u"2"_s); // still only 甲
        QCOMPARE(dbhouse->qbmcx->RecordCount(), 2);

        FocusOn(Formbmmc->DBGrid1);
        dbhouse->qbmcx->First();
        // An angle delta of 120 is one notch of a common wheel, and a negative value turns it
        // towards the user. One notch is expected to move the current record by one, from 1 to 2.
        QWheelEvent down(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Formbmmc->DBGrid1->viewport(), &down);
        QCOMPARE(dbhouse->qbmcx->RecNo(), 2);
        QWheelEvent up(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Formbmmc->DBGrid1->viewport(), &up);
        QCOMPARE(dbhouse->qbmcx->RecNo(), 1);

        const QString out = env.dir() + u"codes.xls"_s;
        // The file name is queued before the click because the export asks for it while the click
        // is still running.
        FileDialogs::queueAnswer(out);
        Formbmmc->ExportButton->click();
        QVERIFY(QFile::exists(out));
        QCOMPARE(Desktop::opened(), QStringList{out});
        // An empty list exports nothing and asks nothing.
        child<QLineEdit>(Formbmmc, "Edit2")->setText(u"丙"_s);
        Formbmmc->QueryButton->click();
        Formbmmc->ExportButton->click();
        Formbmmc->DeleteButton->click();
        // Still the one workbook from the first export, so the export of the empty list opened
        // nothing.
        QCOMPARE(Desktop::opened().size(), 1);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // Auxiliary values: add by hand (twins allowed), delete one, learn once, choose.
    void auxiliaryValuesAddDeleteLearnAndChoose() {
        TestEnv env;
        QWidget owner;
        // Declared after its parent, so it is destroyed first and detaches itself. In the other
        // order the owner would try to delete a child that lives on the stack.
        QLineEdit field(&owner);
        field.setText(u"原值"_s);
        const QString kind = u"车辆品牌"_s;
        // Runs inside PickAuxValue below. The handler for the add dialog is set within it, before
        // BitBtn3 opens that second dialog on top of this one.
        Modal::intercept(u"TFormdcfzxx"_s, [&](QDialog* d) {
            auto* pick = static_cast<TFormdcfzxx*>(d);
            // The kind is carried in a hidden field, which the add dialog is then expected to show
            // as its own Edit1.
            QVERIFY(!pick->Edit1->isVisible());
            QCOMPARE(pick->Edit1->text(), kind);
            pick->BitBtn1->click(); // empty list: no choice
            QVERIFY(d->isVisible());
            Modal::intercept(u"TFormxzfz"_s, [&](QDialog* a) {
                auto* add = static_cast<TFormxzfz*>(a);
                QCOMPARE(add->Edit1->text(), kind);
                add->SaveButton->click();
                QCOMPARE(env.prompts.last(), u"内容不能为空！"_s);
                add->Edit2->setText(u"红旗"_s);
                add->SaveButton->click();
                add->Edit2->setText(u"红旗"_s);
                add->SaveButton->click();
                add->Edit2->setText(u"奥迪"_s);
                add->SaveButton->click();
                QVERIFY(add->Edit2->text().isEmpty());
                QCOMPARE(add->Edit1->text(), kind);
            });
            pick->BitBtn3->click();
            QCOMPARE(pick->shared()->RecordCount(), 3); // the add window refreshed the list
            env.prompts.answer(Prompt::mrYes);
            // Moves to the last of 红旗, 红旗, 奥迪. Deleting 奥迪 leaves the two twins, and the count of
            // one 奥迪 at the end of the test relies on it being gone.
            pick->shared()->setRecNo(pick->shared()->RecordCount());
            pick->BitBtn4->click();
            QCOMPARE(env.prompts.last(), u"您确定要删除你选择的这条记录吗？"_s);
            QCOMPARE(pick->shared()->RecordCount(), 2);
            pick->shared()->First();
            pick->BitBtn1->click();
        });
        const int before = env.count(u"cl_fzb"_s);
        QVERIFY(PickAuxValue(&owner, kind, &field));
        // Three values were added and one deleted. The count is taken relative to the start, so
        // rows already in the table do not matter.
        QCOMPARE(env.count(u"cl_fzb"_s), before + 2);
        QCOMPARE(field.text(), env.scalar(u"select min(nr) from cl_fzb where bz=:k"_s, {{u"k"_s, kind}}).toString());
        QVERIFY(!dbhouse->qfzcx->Active());
        // Puts 奥迪 back by SQL, so both LearnAuxValue calls meet a value that is already stored and
        // must leave it at one row.
        env.exec(u"insert into cl_fzb(bz,nr) values(:k,'奥迪')"_s, {{u"k"_s, kind}});
        LearnAuxValue(kind, u"奥迪"_s);
        LearnAuxValue(kind, u"奥迪"_s);
        // An empty value must not be learnt, or the pick list would gain a blank entry.
        LearnAuxValue(kind, QString());
        QCOMPARE(env.count(u"cl_fzb"_s, u"bz=:k and nr='奥迪'"_s, {{u"k"_s, kind}}), 1);
        QCOMPARE(env.count(u"cl_fzb"_s, u"nr=''"_s), 0);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }
};

MARVOLT_TEST(CodeNameWindowsTest)
#include "codes_test.moc"
