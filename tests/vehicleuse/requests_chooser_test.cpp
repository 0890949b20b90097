#include "core/treeutils.h"
#include "requests_fixtures.h"
#include "vehicleuse/dcclkwt.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace Qt::StringLiterals;

namespace {
// Regions 省(1) > 市(2) > 县(3) and 郊区(4); vehicles of institutions filed under them.
void Fleet(TestEnv& env) {
    Invariants::skip(QStringLiteral("vehicle-state")); // states typed into the vehicle file, no record behind them
    env.exec(u"insert into jf_qyb(ID,PID,Caption2,kmh,kmm) values"
             "(1,0,'省','1','省'),(2,1,'市','2','市'),(3,2,'县','3','县'),(4,0,'郊区','4','郊区')"_s);
    env.exec(u"insert into cl_cldab(Cphm,dwmc,sscd,zgbm,jiid,fid,fid2,Dqzt) values"
             "('京A100','一中','一中','教育局',3,2,1,'可用'),"
             "('京A200','一中','一中','教育局',3,2,1,'可用'),"
             "('京B300','二中','二中','教育局',2,1,0,'出车'),"
             "('京C400','三中','三中','交通局',4,0,0,'可用'),"
             "('京D5_0','四中','四中','交通局',1,0,0,'可用')"_s);
}

// A record editor's unit and plate fields.
struct Caller {
    QWidget window;
    QLineEdit* Edit1 = make<QLineEdit>(&window, "Edit1");
    QLineEdit* Edit20 = make<QLineEdit>(&window, "Edit20");
    QLineEdit* Edit5 = make<QLineEdit>(&window, "Edit5");
    QLineEdit* ezgbm = make<QLineEdit>(&window, "ezgbm");
    Caller() {
        Edit20->setReadOnly(true);
        ShowActive(&window);
    }
};

QStringList Plates() {
    QStringList out;
    db::Query* q = dbhouse->qkhcx;
    for (int r = 0; q->Active() && r < q->RecordCount(); ++r)
        out << q->cellValue(r, q->fieldIndex(u"cphm"_s)).toString();
    return out;
}

QTreeWidgetItem* Node(QTreeWidget* tree, const QString& caption) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == caption)
            return *it;
    return nullptr;
}

void ClickNode(QTreeWidget* tree, QTreeWidgetItem* node) {
    for (QTreeWidgetItem* p = node->parent(); p; p = p->parent())
        p->setExpanded(true);
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
}

TFormdcclkwt* Ready(QDialog* d) {
    auto* c = static_cast<TFormdcclkwt*>(d);
    c->treeUtils()->waitForFill();
    return c;
}
} // namespace

class UnitVehicleChooserTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // First use: every vehicle matches, the dialog lists them by institution;
    // the tree and the search narrow the list; the choice fills unit and plate.
    void severalMatchesOpenTheChooser() {
        TestEnv env;
        Fleet(env);
        Caller c;
        Modal::intercept(u"TFormdcclkwt"_s, [&env](QDialog* d) {
            TFormdcclkwt* w = Ready(d);
            QCOMPARE(w->windowTitle(), u"单位和车辆查询"_s);
            QCOMPARE(Plates().size(), 5);
            QCOMPARE(dbhouse->qkhcx->cellValue(0, dbhouse->qkhcx->fieldIndex(u"dwmc"_s)).toString(), u"一中"_s);
            QCOMPARE(dbhouse->qkhcx->cellValue(4, dbhouse->qkhcx->fieldIndex(u"dwmc"_s)).toString(), u"四中"_s);
            for (QPushButton* hidden : {w->BitBtn3, w->BitBtn4, w->BitBtn5})
                QVERIFY(hidden->isHidden());
            // A region lists the vehicles of every institution below it.
            ClickNode(w->tree1, Node(w->tree1, u"市"_s));
            QCOMPARE(Plates(), (QStringList{u"京A100"_s, u"京A200"_s, u"京B300"_s}));
            QCOMPARE(w->lblNodeCaption->text(), u"市"_s);
            QCOMPARE(w->lblParentIndex->text(), u"1"_s);
            ClickNode(w->tree1, Node(w->tree1, u"省"_s));
            QCOMPARE(Plates(), (QStringList{u"京A100"_s, u"京A200"_s, u"京B300"_s, u"京D5_0"_s}));
            ClickNode(w->tree1, Node(w->tree1, u"所有"_s));
            QCOMPARE(Plates().size(), 5);
            // The search: containment in institution name or plate, matched as text.
            w->Edit1->setText(u"5_"_s);
            w->spSkinButton1->click();
            QCOMPARE(Plates(), QStringList{u"京D5_0"_s});
            w->Edit1->setText(u"A"_s);
            w->spSkinButton1->click();
            QCOMPARE(Plates(), (QStringList{u"京A100"_s, u"京A200"_s}));
            w->DBGrid1->clickRow(1);
            w->BitBtn1->click();
            QVERIFY2(env.prompts.texts().isEmpty(), qPrintable(env.prompts.texts().join(u',')));
        });
        QVERIFY(ChooseUnitAndVehicle(&c.window, {c.Edit20, c.Edit1}));
        QCOMPARE(c.Edit20->text(), u"一中"_s);
        QCOMPARE(c.Edit1->text(), u"京A200"_s);
        QVERIFY(!dbhouse->qkhcx->Active());

        // The second "选择" searches for the chosen unit: its vehicles, not the others.
        Modal::intercept(u"TFormdcclkwt"_s, [](QDialog* d) {
            TFormdcclkwt* w = Ready(d);
            QCOMPARE(Plates(), (QStringList{u"京A100"_s, u"京A200"_s}));
            w->BitBtn2->click();
        });
        c.Edit1->setText(u"keep"_s);
        QVERIFY(!ChooseUnitAndVehicle(&c.window, {c.Edit20, c.Edit1}));
        QCOMPARE(c.Edit1->text(), u"keep"_s); // 取消 leaves the fields
        QCOMPARE(c.Edit20->text(), u"一中"_s);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // One match is taken at once (focus to the plate); no match changes
    // nothing and puts the focus on the window's first field.
    void oneOrNoMatch() {
        TestEnv env;
        Fleet(env);
        Caller c;
        c.Edit20->setText(u"三中"_s);
        c.Edit5->setFocus();
        QVERIFY(ChooseUnitAndVehicle(&c.window, {c.Edit20, c.Edit1}));
        QCOMPARE(c.Edit1->text(), u"京C400"_s);
        QCOMPARE(QApplication::focusWidget(), c.Edit1);
        c.Edit20->setText(u"五中"_s);
        c.Edit5->setFocus();
        QVERIFY(!ChooseUnitAndVehicle(&c.window, {c.Edit20, c.Edit1}));
        QCOMPARE(c.Edit20->text(), u"五中"_s);
        QCOMPARE(c.Edit1->text(), u"京C400"_s);
        QCOMPARE(QApplication::focusWidget(), c.Edit1);
        QVERIFY(Modal::shownClasses().isEmpty());
        QVERIFY(env.prompts.texts().isEmpty());
    }

    // The all-vehicles variant ignores the unit text and fills the owning
    // department; a region without vehicles gives empty texts.
    void allVehiclesAndEmptyRegion() {
        TestEnv env;
        Fleet(env);
        env.exec(u"insert into jf_qyb(ID,PID,Caption2,kmh,kmm) values(5,0,'空区','5','空区')"_s);
        Caller c;
        c.Edit20->setText(u"不存在"_s);
        Modal::intercept(u"TFormdcclkwt"_s, [](QDialog* d) {
            TFormdcclkwt* w = Ready(d);
            QCOMPARE(Plates().size(), 5);
            QVERIFY(dbhouse->qkhcx->Locate(u"cphm"_s, u"京B300"_s));
            w->BitBtn1->click();
        });
        QVERIFY(ChooseUnitAndVehicle(&c.window, {c.Edit20, c.Edit1, c.ezgbm}, true));
        QCOMPARE(c.Edit20->text() + c.Edit1->text() + c.ezgbm->text(), u"二中京B300教育局"_s);

        Modal::intercept(u"TFormdcclkwt"_s, [](QDialog* d) {
            TFormdcclkwt* w = Ready(d);
            ClickNode(w->tree1, Node(w->tree1, u"空区"_s));
            QVERIFY(Plates().isEmpty());
            w->BitBtn1->click();
        });
        QVERIFY(ChooseUnitAndVehicle(&c.window, {c.Edit20, c.Edit1, c.ezgbm}, true));
        QCOMPARE(c.Edit20->text() + c.Edit1->text() + c.ezgbm->text(), QString());
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // A list filter: only the filter field is filled; a double click chooses.
    void listFilterAndDoubleClick() {
        TestEnv env;
        Fleet(env);
        QWidget list;
        auto* edwmc = make<QLineEdit>(&list, "edwmc");
        edwmc->setText(u"中"_s);
        Modal::intercept(u"TFormdcclkwt"_s, [](QDialog* d) {
            TFormdcclkwt* w = Ready(d);
            const QPoint at = w->DBGrid1->visualRect(w->DBGrid1->model()->index(2, 2)).center();
            QTest::mousePress(w->DBGrid1->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(w->DBGrid1->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, at);
        });
        QVERIFY(ChooseUnitAndVehicle(&list, {edwmc}));
        QCOMPARE(edwmc->text(), u"三中"_s);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }
};

MARVOLT_TEST(UnitVehicleChooserTest)
#include "requests_chooser_test.moc"
