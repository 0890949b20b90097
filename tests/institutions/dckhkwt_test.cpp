/*
 * Tests the institution chooser and the export of the institution list, working through the
 * windows' own widgets. The chooser has no list of its own: it narrows dbhouse->qkhcx, the query
 * its caller opened, and leaves the cursor on the chosen row for the caller to read. So a chooser
 * test seeds with arrange, opens the query with openCallersList, registers the dialog handler and
 * then opens the window. The export tests open the list window, save to a file and read that file
 * back.
 */
#include "core/dbware.h"
#include "core/windowregistry.h"
#include "export/xlsread.h"
#include "helpers.h"
#include "masterdata/dckhkwt.h"
#include "masterdata/khgl.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {
// Regions 华东(1) / 上海(2) and 华北(3); institutions filed under them.
void arrange(TestEnv &env) {
    addRegionRow(env, 1, 0, QStringLiteral("华东"));
    addRegionRow(env, 2, 1, QStringLiteral("上海"));
    addRegionRow(env, 3, 0, QStringLiteral("华北"));
    // jiid is the region's id and fid that region's parent, so b上海局 with 2 and 1 belongs to 上海 and
    // shows up under 华东 too. The letters a to d fix the order by name, while the insert order
    // starts with b.
    env.exec(
        QStringLiteral("insert into jf_dwmcb (dwmc, pyzjh, lxdh, jiid, fid, dwdjh, zgbm) values "
                       "('b上海局', 'shj', '021', 2, 1, 'DW2', '市府'), ('a华东办', 'hdb', '025', 1, 0, 'DW1', ''),"
                       " ('c北京局', 'bjj', '010', 3, 0, 'DW3', ''), ('d天津%局', 'tjj', '022', 3, 0, 'DW4', '')"));
}

// Reads the names by row index without calling First or Next. A closed query gives an empty list,
// just like one without rows.
QStringList listed() {
    QStringList out;
    db::Query *q = dbhouse->qkhcx;
    for (int r = 0; q->Active() && r < q->RecordCount(); ++r)
        out << q->cellValue(r, q->fieldIndex(QStringLiteral("dwmc"))).toString();
    return out;
}

// Stands in for the calling window. Sorting by dwmc makes the rows a, b, c, d, which the row
// numbers used in the tests depend on.
void openCallersList() {
    db::Query *q = dbhouse->qkhcx;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select * from jf_dwmcb     order by dwmc "));
    q->Open();
}

// Waits until the tree is filled, so that nodes can be looked up by caption. The cast gives null
// for any other dialog class.
TFormdckhkwt *ready(QDialog *d) {
    auto *c = qobject_cast<TFormdckhkwt *>(d);
    c->treeUtils()->waitForFill();
    return c;
}
} // namespace

class InstitutionChooserTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void treeClickAndSearchNarrowTheCallersList() {
        TestEnv env;
        arrange(env);
        openCallersList();
        QWidget owner;
        Modal::intercept(QStringLiteral("TFormdckhkwt"), [](QDialog *d) {
            TFormdckhkwt *c = ready(d);
            QCOMPARE(c->windowTitle(), QStringLiteral("单位资料查询"));
            QCOMPARE(listed().size(), 4); // the caller's rows first
            // 华东 lists its own a华东办 and also b上海局, which is filed under its child 上海.
            clickNode(c->tree1, nodeByCaption(c->tree1, QStringLiteral("华东")));
            QCOMPARE(listed(), (QStringList{QStringLiteral("a华东办"), QStringLiteral("b上海局")}));
            QCOMPARE(c->lblNodeIndex->text(), QStringLiteral("1"));
            QCOMPARE(c->lblParentCaption->text(), QStringLiteral("所有"));
            clickNode(c->tree1, c->tree1->topLevelItem(0));
            QCOMPARE(listed().size(), 4);
            // Containment search; "%" typed is matched as a character.
            c->Edit1->setText(QStringLiteral("%"));
            QTest::mouseClick(c->spSkinButton1, Qt::LeftButton);
            QCOMPARE(listed(), QStringList{QStringLiteral("d天津%局")});
            // No name contains digits; the hits come from the phone numbers 025, 021 and 022,
            // while 010 of c北京局 does not match. The search therefore covers lxdh as well.
            c->Edit1->setText(QStringLiteral("02"));
            QTest::mouseClick(c->spSkinButton1, Qt::LeftButton);
            QCOMPARE(listed(),
                     (QStringList{QStringLiteral("a华东办"), QStringLiteral("b上海局"), QStringLiteral("d天津%局")}));
            // Row 1 of the three hits is b上海局, so the caller later reads DW2. The grid needs the
            // focus before Return is sent to it.
            c->dbgrid3->clickRow(1);
            c->dbgrid3->setFocus();
            QTest::keyClick(c->dbgrid3, Qt::Key_Return);
        });
        QVERIFY(WindowRegistry::open(QStringLiteral("TFormdckhkwt"), &owner));
        // When opened through the registry the chooser reports its result in the owner's
        // ModalResult property; ShowInstitutionChooser, used in the tests below, returns it
        // directly.
        QCOMPARE(owner.property("ModalResult").toInt(), int(Prompt::mrYes));
        QCOMPARE(dbhouse->qkhcx->FieldByName(QStringLiteral("dwdjh")).AsString(), QStringLiteral("DW2"));
        QCOMPARE(env.unexpected(), QString());
    }

    void cancelReturnsNo() {
        TestEnv env;
        arrange(env);
        openCallersList();
        Modal::intercept(QStringLiteral("TFormdckhkwt"),
                         [](QDialog *d) { QTest::mouseClick(ready(d)->BitBtn2, Qt::LeftButton); });
        QCOMPARE(ShowInstitutionChooser(nullptr), int(Prompt::mrNo));
        Modal::intercept(QStringLiteral("TFormdckhkwt"), [](QDialog *d) {
            TFormdckhkwt *c = ready(d);
            // Row 2 of the unfiltered list a, b, c, d is c北京局.
            const QPoint at = c->dbgrid3->visualRect(c->dbgrid3->model()->index(2, 1)).center();
            // A double click follows a press on the same row.
            QTest::mousePress(c->dbgrid3->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(c->dbgrid3->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(c->dbgrid3->viewport(), Qt::LeftButton, {}, at);
        });
        QCOMPARE(ShowInstitutionChooser(nullptr), int(Prompt::mrYes));
        QCOMPARE(dbhouse->qkhcx->FieldByName(QStringLiteral("dwmc")).AsString(), QStringLiteral("c北京局"));
    }

    void hiddenAddFilesUnderTheChosenNode() {
        TestEnv env;
        arrange(env);
        openCallersList();
        Modal::intercept(QStringLiteral("TFormdckhkwt"), [&env](QDialog *d) {
            TFormdckhkwt *c = ready(d);
            // No node has been clicked yet, so the add is refused with a prompt and no second
            // dialog opens.
            c->BitBtn3->click();
            QCOMPARE(env.prompts.last(), QStringLiteral("请先选择一个类别(到本窗体左边的树形列表中选择 )"));
            clickNode(c->tree1, nodeByCaption(c->tree1, QStringLiteral("上海")));
            // Registered from inside the first handler, because the add dialog opens while the
            // chooser is still up, during the next click on BitBtn3.
            Modal::intercept(QStringLiteral("TFormxzddkh"), [](QDialog *e) {
                QCOMPARE(child<QLabel>(e, "lblNodeCaption")->text(), QStringLiteral("上海"));
                child<QLineEdit>(e, "Edit2")->setText(QStringLiteral("e浦江局"));
                QTest::mouseClick(child<QPushButton>(e, "SaveButton"), Qt::LeftButton);
            });
            c->BitBtn3->click();
            QVERIFY(listed().contains(QStringLiteral("e浦江局")));
        });
        ShowInstitutionChooser(nullptr);
        // The new row takes its region from the clicked node: id 2, parent 1 and the caption 上海 in
        // lb.
        QCOMPARE(
            env.scalar(QStringLiteral("select jiid || ',' || fid || ',' || lb from jf_dwmcb where dwmc = 'e浦江局'"))
                .toString(),
            QStringLiteral("2,1,上海"));
    }
};

class InstitutionExportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void gridExportsThroughTheOwnWriter() {
        TestEnv env;
        arrange(env);
        WindowRegistry::open(QStringLiteral("TFormkhgl"));
        TFormkhgl *w = Formkhgl;
        QVERIFY(w);
        w->treeUtils()->waitForFill();
        clickNode(w->tree1, nodeByCaption(w->tree1, QStringLiteral("华东")));
        const QString path = env.dir() + QStringLiteral("单位.xls");
        // The file name must be queued before the click, since the export asks for it while
        // handling the click.
        FileDialogs::queueAnswer(path);
        QTest::mouseClick(w->spSkinButton4, Qt::LeftButton);
        QCOMPARE(env.prompts.last(), QStringLiteral("数据导出完毕！"));
        const ReadSheet sheet = readBiff2(path);
        QCOMPARE(sheet.error, 0);
        QCOMPARE(sheet.at(0, 0).toString(), QStringLiteral("车辆所属部门"));
        QCOMPARE(sheet.at(0, 1).toString(), QStringLiteral("车辆使用单位"));
        // Row 0 holds the headings. The data keep the order of insertion, b before a, not the
        // order by name that openCallersList uses.
        QCOMPARE(sheet.at(1, 1).toString(), QStringLiteral("b上海局"));
        QCOMPARE(sheet.at(1, 0).toString(), QStringLiteral("市府"));
        QCOMPARE(sheet.at(2, 1).toString(), QStringLiteral("a华东办"));
        // One heading row and the two institutions under 华东; the rows of 华北 are not exported, so
        // the file follows the filtered list.
        QCOMPARE(sheet.rows, 3u);
        QCOMPARE(env.unexpected(), QString());
    }

    // Nothing is seeded and no file name is queued: with an empty list the button must return
    // without even the completion message.
    void emptyListExportsNothing() {
        TestEnv env;
        WindowRegistry::open(QStringLiteral("TFormkhgl"));
        QTest::mouseClick(Formkhgl->spSkinButton4, Qt::LeftButton);
        QVERIFY(env.prompts.texts().isEmpty());
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(InstitutionChooserTest)
MARVOLT_TEST(InstitutionExportTest)
#include "dckhkwt_test.moc"
