/*
 * Drives the institution window through mouse clicks, menu actions and dialogs, then compares the
 * database rows, the tree and the listing left behind. A click on a tree node decides where new
 * categories and institutions go and which institutions are listed, so the tests click before they
 * add, rename or delete a category. The listing is read back from the shared query dbhouse->qkhcx,
 * not from the grid's cells. Dialogs are answered by handlers given to Modal::intercept, which
 * must be registered before the click or trigger that opens the dialog. Messages collect in
 * env.prompts, which also holds the answers queued for questions.
 */
#include "app/mainform.h"
#include "core/dbware.h"
#include "core/treeutils.h"
#include "core/windowregistry.h"
#include "helpers.h"
#include "masterdata/khgl.h"
#include "platform/db/clock.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {
// Returns the window ready for clicking, or null if it was not created or not exposed in time. The
// pointer is taken from the global Formkhgl after the registry has opened the window. Exposure
// matters because clickNode() works with the on-screen rectangles of the nodes.
TFormkhgl* openWindow() {
    WindowRegistry::open(QStringLiteral("TFormkhgl"));
    TFormkhgl* w = Formkhgl;
    if (w) {
        if (!QTest::qWaitForWindowExposed(w))
            return nullptr;
        // The tree rows are read on a worker thread. Without this wait a test could look up a node
        // that has not been added yet and click on null.
        w->treeUtils()->waitForFill();
    }
    return w;
}

// Sends a mouse click to the button found by name, so the press passes through the widget's own
// event handling instead of calling a slot directly.
void click(QWidget* w, const char* name) {
    QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton);
}

// "新增同级类别" / "新增下一级类别" on the node, answering the name dialog.
void addRegion(TFormkhgl* w, QTreeWidgetItem* at, bool childLevel, const QString& caption) {
    // The new category is placed relative to the selected node, so the click has to come before
    // the trigger.
    clickNode(w->tree1, at);
    // The caption is captured by value, so the registered handler does not depend on the caller's
    // string while it waits for the dialog.
    Modal::intercept(QStringLiteral("TFormxzqy"), [caption](QDialog* d) {
        child<QLineEdit>(d, "Edit1")->setText(caption);
        QTest::mouseClick(child<QPushButton>(d, "BitBtn1"), Qt::LeftButton);
    });
    (childLevel ? w->N2 : w->N1)->trigger();
}

// Gives null when no node shows the caption, and the first match from the top when several do.
// clickNode() dereferences its node, so a caption passed on to it must exist in the tree.
QTreeWidgetItem* node(TFormkhgl* w, const QString& caption) {
    return nodeByCaption(w->tree1, caption);
}

// Adds institutions with "新增单位" under the node last clicked.
void addInstitutions(TFormkhgl* w, const QStringList& names, int cls = 0) {
    // One opening of the editor serves the whole list: a successful save leaves it open with the
    // name cleared, so the loop just refills the two fields and saves again. The handler does not
    // close the dialog itself.
    Modal::intercept(QStringLiteral("TFormxzddkh"), [names, cls](QDialog* d) {
        for (const QString& n : names) {
            child<QLineEdit>(d, "Edit2")->setText(n);
            child<QLineEdit>(d, "Edit4")->setText(QString::number(cls));
            QTest::mouseClick(child<QPushButton>(d, "SaveButton"), Qt::LeftButton);
        }
    });
    click(w, "spSkinButton1");
}

// Gives the institution names in the query's current row order, so comparisons check order as well
// as content. An inactive query yields an empty list, the same as an active one without rows.
QStringList listed() {
    QStringList out;
    db::Query* q = dbhouse->qkhcx;
    if (!q->Active())
        return out;
    for (int r = 0; r < q->RecordCount(); ++r)
        out << q->cellValue(r, q->fieldIndex(QStringLiteral("dwmc"))).toString();
    return out;
}

// 华东 / 上海 / 浦东 built through the context menu.
void buildThreeLevels(TFormkhgl* w) {
    // The order of these calls fixes the ids in an empty table: 华东 becomes 1, 上海 2, 浦东 3 and 华北 4.
    // Several tests compare against these numbers, so a call inserted or moved here changes their
    // expected values.
    addRegion(w, w->tree1->topLevelItem(0), true, QStringLiteral("华东"));
    addRegion(w, node(w, QStringLiteral("华东")), true, QStringLiteral("上海"));
    addRegion(w, node(w, QStringLiteral("上海")), true, QStringLiteral("浦东"));
    // Added beside 华东 and not below it, so it hangs from the root too and is stored with PID 0.
    addRegion(w, node(w, QStringLiteral("华东")), false, QStringLiteral("华北"));
}
} // namespace

// Each slot creates its own TestEnv before it opens a window, because opening already reads the
// tree from that environment's database. Rows that a window should show at once are inserted
// before openWindow().
class InstitutionWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Triggering the menu item twice must leave one window, and a new one: the first instance is
    // destroyed and Formkhgl points to its replacement.
    void menuItemOpensOneFreshWindowInTheMdiArea() {
        TestEnv env;
        TFormmain main;
        QAction* item = main.menuItem(QStringLiteral("N22"));
        QVERIFY(item);
        // trigger() does nothing on a disabled action, so the item is enabled here whatever state
        // it starts in.
        item->setEnabled(true);
        item->trigger();
        // A QPointer turns null when its object is destroyed, which lets the test ask about the
        // first window later without touching freed memory.
        QPointer<TFormkhgl> first = Formkhgl;
        QVERIFY(first);
        auto* sub = qobject_cast<QMdiSubWindow*>(first->parentWidget());
        QVERIFY(sub);
        QCOMPARE(main.mdi->subWindowList().size(), 1);
        QVERIFY(sub->isMaximized());
        item->trigger();
        // Objects passed to deleteLater() are destroyed from the event loop, which this test does
        // not enter. Delivering those events by hand makes the check on the first window valid.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QVERIFY(Formkhgl);
        QCOMPARE(main.mdi->subWindowList().size(), 1);
    }

    void threeLevelTreeThroughTheContextMenu() {
        TestEnv env;
        TFormkhgl* w = openWindow();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("行政事业单位名称设置"));
        buildThreeLevels(w);
        QCOMPARE(treePaths(w->tree1),
                 (QStringList{QStringLiteral("所有"), QStringLiteral("所有/华东"), QStringLiteral("所有/华东/上海"),
                              QStringLiteral("所有/华东/上海/浦东"), QStringLiteral("所有/华北")}));
        // Entries read ID:PID:Caption2:kmh. 上海 (2) names 华东 (1) as its parent and 浦东 (3) names 上海
        // (2), while both top categories have PID 0, as the root has no row of its own. kmh
        // repeats the id. The inner select sets the order in which group_concat receives the rows.
        QCOMPARE(
            env.scalar(QStringLiteral("select group_concat(ID || ':' || PID || ':' || Caption2 || ':' || kmh) from "
                                      "(select * from jf_qyb order by ID)"))
                .toString(),
            QStringLiteral("1:0:华东:1,2:1:上海:2,3:2:浦东:3,4:0:华北:4"));
        // A fresh window shows what was stored.
        w->close();
        w = openWindow();
        // Five paths are the root and the four stored categories.
        QCOMPARE(treePaths(w->tree1).size(), 5);
        QCOMPARE(env.unexpected(), QString());
    }

    // The name dialog shows the clicked node and its parent. An empty name is refused with a
    // message, keeps the dialog open and adds no row.
    void nameDialogShowsTheNodeAndRefusesAnEmptyName() {
        TestEnv env;
        TFormkhgl* w = openWindow();
        buildThreeLevels(w);
        clickNode(w->tree1, node(w, QStringLiteral("上海")));
        QString shownNode, shownParent;
        Modal::intercept(QStringLiteral("TFormxzqy"), [&](QDialog* d) {
            shownNode = child<QLabel>(d, "Label3")->text();
            shownParent = child<QLabel>(d, "Label4")->text();
            QTest::mouseClick(child<QPushButton>(d, "BitBtn1"), Qt::LeftButton); // empty name
            QVERIFY(d->isVisible());
            // The refused dialog is still open at this point, so the handler has to leave it
            // through the other button, which adds nothing.
            QTest::mouseClick(child<QPushButton>(d, "BitBtn2"), Qt::LeftButton);
        });
        // Taken after the tree has been built, as building it adds rows and may leave messages.
        // The checks below then see the effect of this one trigger alone.
        const int rows = env.count(QStringLiteral("jf_qyb"));
        env.prompts.clear();
        w->N1->trigger();
        QCOMPARE(shownNode, QStringLiteral("上海"));
        QCOMPARE(shownParent, QStringLiteral("华东"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("类别名称不能为空！")});
        QCOMPARE(env.count(QStringLiteral("jf_qyb")), rows);
    }

    // An institution stores its category together with that category's ancestors. That is how a
    // click on any of them can list it, however deep it lies.
    void institutionsAreListedByEveryAncestor() {
        TestEnv env;
        // The number given to an institution contains the login code and the date, so both are
        // fixed before the first one is added.
        env.loginAs(QStringLiteral("admin"), QStringLiteral("007"));
        Clock::pin(QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
        TFormkhgl* w = openWindow();
        buildThreeLevels(w);
        clickNode(w->tree1, node(w, QStringLiteral("浦东")));
        QCOMPARE(w->lblNodeCaption->text(), QStringLiteral("浦东"));
        QCOMPARE(w->lblParentCaption->text(), QStringLiteral("上海"));
        addInstitutions(w, {QStringLiteral("浦东财政局"), QStringLiteral("浦东教育局")});
        clickNode(w->tree1, node(w, QStringLiteral("华北")));
        addInstitutions(w, {QStringLiteral("北京交通委")});
        clickNode(w->tree1, w->tree1->topLevelItem(0));
        addInstitutions(w, {QStringLiteral("总局")});

        // jiid holds the category and the fid columns climb from its parent: 浦东 is 3, 上海 2, 华东 1,
        // then 0 from the root on. lb is the category's caption and pyzjh the pinyin initials of
        // the name, pdczj for 浦东财政局. The number joins DW, the pinned date 240506, the login code
        // 007 and the counter 00001.
        QCOMPARE(
            env.scalar(QStringLiteral("select jiid || ',' || fid || ',' || fid2 || ',' || fid3 || ',' || fid8 || ','"
                                      " || lb || ',' || pyzjh || ',' || dwdjh from jf_dwmcb where dwmc = '浦东财政局'"))
                .toString(),
            QStringLiteral("3,2,1,0,0,浦东,pdczj,DW24050600700001"));
        // Saved from the same opening of the editor as the one before, so the counter moves on
        // from 00001 to 00002.
        QCOMPARE(env.scalar(QStringLiteral("select dwdjh from jf_dwmcb where dwmc = '浦东教育局'")).toString(),
                 QStringLiteral("DW24050600700002"));
        // Directly under the root both the category and its parent are 0, and lb takes the root's
        // caption.
        QCOMPARE(env.scalar(QStringLiteral("select jiid || ',' || fid || ',' || lb from jf_dwmcb where dwmc = '总局'"))
                     .toString(),
                 QStringLiteral("0,0,所有"));
        // Two institutions under 浦东, one under 华北 and one under the root give four messages.
        QVERIFY(env.prompts.texts().count(QStringLiteral("新增成功！")) == 4);

        // Names are expected in the order they were added. Nothing was added to 上海 or 华东
        // themselves, so what they list comes from 浦东 below them, and 华北 shows that a neighbouring
        // branch stays out.
        const struct {
            const char* at;
            QStringList names;
        } cases[] = {
            {"浦东", {QStringLiteral("浦东财政局"), QStringLiteral("浦东教育局")}},
            {"上海", {QStringLiteral("浦东财政局"), QStringLiteral("浦东教育局")}},
            {"华东", {QStringLiteral("浦东财政局"), QStringLiteral("浦东教育局")}},
            {"华北", {QStringLiteral("北京交通委")}},
            {"所有",
             {QStringLiteral("浦东财政局"), QStringLiteral("浦东教育局"), QStringLiteral("北京交通委"),
              QStringLiteral("总局")}},
        };
        for (const auto& c : cases) {
            // The click alone has to refresh the listing, as nothing else happens before it is
            // read.
            clickNode(w->tree1, node(w, QString::fromUtf8(c.at)));
            QCOMPARE(listed(), c.names);
        }
        QCOMPARE(env.unexpected(), QString());
    }

    // With no node clicked, the add button answers with a message in place of the editor.
    void addNeedsAChosenNode() {
        TestEnv env;
        TFormkhgl* w = openWindow();
        click(w, "spSkinButton1");
        // The new database has only the root: the message also says how to go on.
        QCOMPARE(env.prompts.texts(),
                 QStringList{
                     QStringLiteral("请先选择一个类别(到本窗体左边的树形列表中选择 )\n点中“所有”即可在其下新增单位；") +
                     RegionTree::AddRegionSteps()});
        // Shows that the editor was not opened in addition to the message.
        QVERIFY(Modal::shownClasses().isEmpty());
    }

    // Takes a single opening of the editor through two refused saves and a successful one. The
    // checks inside the handler run while the dialog is open, and a failing one returns from the
    // lambda and not from the test function.
    void editorChecksNameAndNumbers() {
        TestEnv env;
        TFormkhgl* w = openWindow();
        clickNode(w->tree1, w->tree1->topLevelItem(0));
        Modal::intercept(QStringLiteral("TFormxzddkh"), [&](QDialog* d) {
            // Nothing has been typed yet, so the missing name is reported first.
            QTest::mouseClick(child<QPushButton>(d, "SaveButton"), Qt::LeftButton);
            QCOMPARE(env.prompts.last(), QStringLiteral("单位名称不能为空！"));
            child<QLineEdit>(d, "Edit2")->setText(QStringLiteral("测试单位"));
            child<QLineEdit>(d, "Edit3")->setText(QStringLiteral("12a"));
            QTest::mouseClick(child<QPushButton>(d, "SaveButton"), Qt::LeftButton);
            // A number that cannot be read stops the save before any row is written, and the error
            // quotes the text that was typed.
            QCOMPARE(env.count(QStringLiteral("jf_dwmcb")), 0);
            QCOMPARE(env.prompts.shown().last().kind, Prompt::Kind::Error);
            QVERIFY(env.prompts.last().contains(QStringLiteral("12a")));
            // Empty numbers are stored as 0; the editor stays open, cleared, with a new number.
            child<QLineEdit>(d, "Edit3")->setText(QStringLiteral("30"));
            // setEditText() puts in a department the list does not hold yet, as if it had been
            // typed.
            child<QComboBox>(d, "cbzg")->setEditText(QStringLiteral("市政府"));
            child<QLineEdit>(d, "Edit7")->setText(QStringLiteral("021-1234"));
            // Remembered because the saved institution uses up this number, and the cleared editor
            // has to offer a different one for the next.
            const QString first = child<QLineEdit>(d, "edwdjh")->text();
            QTest::mouseClick(child<QPushButton>(d, "SaveButton"), Qt::LeftButton);
            QVERIFY(d->isVisible());
            QCOMPARE(child<QLineEdit>(d, "Edit2")->text(), QString());
            QVERIFY(child<QLineEdit>(d, "edwdjh")->text() != first);
            // The typed department has joined the list after the save. findText() gives -1 for a
            // missing text, so 0 means it is there as the first entry.
            QCOMPARE(child<QComboBox>(d, "cbzg")->findText(QStringLiteral("市政府")), 0);
        });
        click(w, "spSkinButton1");
        // rs is the 30 from Edit3, while the four numbers left empty are stored as 0. No condition
        // is needed, as one row exists.
        QCOMPARE(
            env.scalar(QStringLiteral("select rs || ',' || cls || ',' || cjrs || ',' || sycls || ',' || ftjrs || ','"
                                      " || zgbm || ',' || lxdh from jf_dwmcb"))
                .toString(),
            QStringLiteral("30,0,0,0,0,市政府,021-1234"));
        // The new institution is listed without another click on the tree.
        QCOMPARE(listed(), QStringList{QStringLiteral("测试单位")});
    }

    // Saving a change writes the institution's row and copies some of its columns to its vehicles,
    // two of them under other names: rs goes to zrs and lxdh to dwlxdh.
    void modifyCopiesTheNamedColumnsToTheVehicles() {
        TestEnv env;
        env.exec(QStringLiteral("insert into jf_dwmcb (dwmc, pyzjh, rs, cls, lxdh, dwdjh, zgbm, sycls, ftjrs, jiid, lb)"
                                " values ('旧名', 'jm', 10, 3, '111', 'DW1', '旧部门', 1, 2, 0, '所有')"));
        env.exec(QStringLiteral("insert into cl_cldab (Cphm, dwmc, dwdjh, cls, Sscd, zgbm, zrs, sycls, ftjrs, dwlxdh)"
                                " values ('沪A1', '旧名', 'DW1', 3, '车队一', '旧部门', 10, 1, 2, '111')"));
        // A vehicle of another institution whose sycls stays null, so a copy that reached too far
        // would show up in it.
        env.exec(QStringLiteral("insert into cl_cldab (Cphm, dwmc, dwdjh, cls) values ('沪B2', '别家', 'DW2', 5)"));
        TFormkhgl* w = openWindow();
        // The institution is listed before any node has been clicked, and it is the row that the
        // change button will open.
        QCOMPARE(listed(), QStringList{QStringLiteral("旧名")});
        Modal::intercept(QStringLiteral("TFormxzddkh"), [](QDialog* d) {
            QVERIFY(!child<QLabel>(d, "Label13")->isVisible());
            QCOMPARE(child<QLineEdit>(d, "Edit2")->text(), QStringLiteral("旧名"));
            QCOMPARE(child<QLineEdit>(d, "Edit3")->text(), QStringLiteral("10"));
            QCOMPARE(child<QLineEdit>(d, "edwdjh")->text(), QStringLiteral("DW1"));
            child<QLineEdit>(d, "Edit2")->setText(QStringLiteral("新名"));
            child<QComboBox>(d, "cbzg")->setEditText(QStringLiteral("新部门"));
            child<QLineEdit>(d, "Edit3")->setText(QStringLiteral("20"));
            child<QLineEdit>(d, "Edit4")->setText(QStringLiteral("9"));
            // The actual count: nothing recounts it after a vehicle change or an
            // import, so the office corrects it here.
            QCOMPARE(child<QLineEdit>(d, "Edit11")->text(), QStringLiteral("1"));
            QVERIFY(!child<QLineEdit>(d, "Edit11")->isReadOnly());
            child<QLineEdit>(d, "Edit11")->setText(QStringLiteral("4"));
            child<QLineEdit>(d, "Edit7")->setText(QStringLiteral("222"));
            QTest::mouseClick(child<QPushButton>(d, "SaveButton"), Qt::LeftButton);
            // A successful change closes the editor, whereas a successful add keeps it open for
            // the next institution.
            QVERIFY(!d->isVisible());
        });
        click(w, "spSkinButton2");
        QCOMPARE(env.prompts.last(), QStringLiteral("修改成功！"));
        // pyzjh is still jm: a new name does not rebuild the existing mnemonic.
        QCOMPARE(
            env.scalar(QStringLiteral("select dwmc || ',' || pyzjh || ',' || rs || ',' || cls || ',' || sycls || ','"
                                      " || lxdh || ',' || zgbm || ',' || ftjrs from jf_dwmcb"))
                .toString(),
            QStringLiteral("新名,jm,20,9,4,222,新部门,2"));
        // The vehicle receives the new name, department, headcount 20, actual count 4 and phone
        // 222. Its cls stays 3 although the institution now has 9, and Sscd is untouched.
        QCOMPARE(
            env.scalar(QStringLiteral("select dwmc || ',' || zgbm || ',' || zrs || ',' || sycls || ',' || dwlxdh ||"
                                      " ',' || cls || ',' || Sscd || ',' || ftjrs from cl_cldab where Cphm = '沪A1'"))
                .toString(),
            QStringLiteral("新名,新部门,20,4,222,3,车队一,2"));
        // Joining a null with || gives null for the whole text, so ifnull keeps the name readable
        // while showing that sycls is still unset.
        QCOMPARE(env.scalar(QStringLiteral("select dwmc || ',' || ifnull(sycls, '') from cl_cldab where Cphm = '沪B2'"))
                     .toString(),
                 QStringLiteral("别家,"));
        QCOMPARE(listed(), QStringList{QStringLiteral("新名")});
        QCOMPARE(env.unexpected(), QString());
    }

    // The count is compared like the other columns the change writes: one
    // recounted at another workstation (a vehicle added there) while the form
    // was open refuses the save, and that count stays; the form keeps what was
    // typed.
    void countRecountedElsewhereRefusesTheChange() {
        TestEnv env;
        env.exec(QStringLiteral("insert into jf_dwmcb (dwmc, pyzjh, rs, cls, lxdh, dwdjh, zgbm, sycls, jiid, lb)"
                                " values ('一中', 'yz', 10, 3, '111', 'DW1', '教育局', 1, 0, '所有')"));
        env.exec(QStringLiteral("insert into cl_cldab (Cphm, dwmc, dwdjh, sycls) values ('沪A1', '一中', 'DW1', 1)"));
        TFormkhgl* w = openWindow();
        Modal::intercept(QStringLiteral("TFormxzddkh"), [&env](QDialog* d) {
            // Two fields are changed, the count that will conflict and one that will not, so the
            // test can tell whether a refused save still writes part of the form.
            child<QLineEdit>(d, "Edit11")->setText(QStringLiteral("5"));
            child<QLineEdit>(d, "Edit6")->setText(QStringLiteral("张三"));
            // Meanwhile another desk adds a vehicle: its save recounts the institution.
            env.exec(
                QStringLiteral("insert into cl_cldab (Cphm, dwmc, dwdjh, sycls) values ('沪A2', '一中', 'DW1', 2)"));
            env.exec(QStringLiteral("update cl_cldab set sycls = 2 where dwdjh = 'DW1'"));
            // The form was loaded with a count of 1. From here the stored value is 2, so the save
            // finds a row that differs from what it read.
            env.exec(QStringLiteral("update jf_dwmcb set sycls = 2 where dwdjh = 'DW1'"));
            QTest::mouseClick(child<QPushButton>(d, "SaveButton"), Qt::LeftButton);
            QVERIFY(d->isVisible());
            QCOMPARE(child<QLineEdit>(d, "Edit11")->text(), QStringLiteral("5"));
            // A refused save leaves the editor open, so the handler has to close it.
            d->reject();
        });
        click(w, "spSkinButton2");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("该记录已被其他工作站修改，请刷新后再操作！")});
        // The count is the 2 written meanwhile, not the 5 typed here, and lxr is still unset
        // although it was in no conflict: the change is refused as a whole.
        QCOMPARE(env.scalar(QStringLiteral("select sycls || ',' || ifnull(lxr, '') from jf_dwmcb")).toString(),
                 QStringLiteral("2,"));
        // Both vehicles also keep 2, so the typed count was not copied to them.
        QCOMPARE(env.count(QStringLiteral("cl_cldab"), QStringLiteral("sycls = 2")), 2);
        env.prompts.clear();
        QCOMPARE(env.unexpected(), QString());
    }

    // The question is answered with No and then with Yes. No row is picked, so both clicks act on
    // the first one, 甲.
    void deleteInstitutionAsksFirst() {
        TestEnv env;
        env.exec(QStringLiteral("insert into jf_dwmcb (dwmc, dwdjh) values ('甲', 'DW1'), ('乙', 'DW2')"));
        env.exec(QStringLiteral("insert into cl_cldab (Cphm, dwdjh) values ('沪A1', 'DW1')"));
        TFormkhgl* w = openWindow();
        env.prompts.answer(Prompt::mrNo);
        click(w, "spSkinButton3");
        QCOMPARE(env.count(QStringLiteral("jf_dwmcb")), 2);
        env.prompts.answer(Prompt::mrYes);
        click(w, "spSkinButton3");
        QCOMPARE(env.prompts.shown().last().caption, QStringLiteral("询问"));
        QCOMPARE(env.prompts.last(), QStringLiteral("您确定要删除你选择的这条记录吗？"));
        QCOMPARE(listed(), QStringList{QStringLiteral("乙")});
        // Deleting an institution leaves its vehicles in place.
        QCOMPARE(env.count(QStringLiteral("cl_cldab")), 1);
    }

    // The check covers the whole branch: the institution sits under 浦东, two levels below the
    // category being deleted.
    void categoryDeleteIsRefusedWhileInstitutionsAreBelow() {
        TestEnv env;
        TFormkhgl* w = openWindow();
        buildThreeLevels(w);
        clickNode(w->tree1, node(w, QStringLiteral("浦东")));
        addInstitutions(w, {QStringLiteral("浦东财政局")});
        env.prompts.clear();
        clickNode(w->tree1, node(w, QStringLiteral("华东")));
        w->N3->trigger();
        // This is the sole message, so the refusal comes before the user is asked to confirm.
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("此类别下面还有记录，不能删除！")});
        QCOMPARE(env.count(QStringLiteral("jf_qyb")), 4);

        // With no institution left, the same delete gets as far as the question. Its Yes removes
        // 华东 together with 上海 and 浦东.
        env.exec(QStringLiteral("delete from jf_dwmcb"));
        env.prompts.clear();
        env.prompts.answer(Prompt::mrYes);
        clickNode(w->tree1, node(w, QStringLiteral("华东")));
        w->N3->trigger();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("你确认要删除\"华东\"吗?")});
        QCOMPARE(env.prompts.shown().last().caption, QStringLiteral("提示"));
        QCOMPARE(env.scalar(QStringLiteral("select group_concat(Caption2) from jf_qyb")).toString(),
                 QStringLiteral("华北"));
        QCOMPARE(treePaths(w->tree1), (QStringList{QStringLiteral("所有"), QStringLiteral("所有/华北")}));
    }

    // The confirmation is asked before the root is recognised, so a Yes has to be queued to reach
    // the refusal.
    void theRootIsNotDeleted() {
        TestEnv env;
        TFormkhgl* w = openWindow();
        buildThreeLevels(w);
        env.prompts.clear();
        env.prompts.answer(Prompt::mrYes);
        clickNode(w->tree1, w->tree1->topLevelItem(0));
        w->N3->trigger();
        QCOMPARE(env.prompts.texts(),
                 (QStringList{QStringLiteral("你确认要删除\"所有\"吗?"), QStringLiteral("禁止删除根节点！")}));
        QCOMPARE(env.prompts.shown().last().kind, Prompt::Kind::Error);
        QCOMPARE(env.count(QStringLiteral("jf_qyb")), 4);
    }

    // Renaming writes Caption2 and nothing else. kmm keeps the name the category was created with,
    // and lb keeps the caption under which the institution was added.
    void renameKeepsTheInstitutionsCaption() {
        TestEnv env;
        TFormkhgl* w = openWindow();
        buildThreeLevels(w);
        clickNode(w->tree1, node(w, QStringLiteral("上海")));
        addInstitutions(w, {QStringLiteral("市局")});
        Modal::intercept(QStringLiteral("TFormxgt"), [](QDialog* d) {
            QCOMPARE(child<QLineEdit>(d, "Edit1")->text(), QStringLiteral("上海"));
            child<QLineEdit>(d, "Edit1")->setText(QStringLiteral("上海市"));
            QTest::mouseClick(child<QPushButton>(d, "BitBtn1"), Qt::LeftButton);
        });
        w->N4->trigger();
        QVERIFY(node(w, QStringLiteral("上海市")));
        QCOMPARE(env.scalar(QStringLiteral("select Caption2 || ',' || kmm from jf_qyb where ID = 2")).toString(),
                 QStringLiteral("上海市,上海"));
        QCOMPARE(env.scalar(QStringLiteral("select lb from jf_dwmcb")).toString(), QStringLiteral("上海"));
    }

    void eightLevelsThroughTheWindow() {
        TestEnv env;
        // Builds a chain directly in the table, with L1 under the root and L8 under L7, so the
        // deepest permitted level exists before the window opens.
        for (int i = 1; i <= 8; ++i)
            addRegionRow(env, i, i - 1, QStringLiteral("L%1").arg(i));
        TFormkhgl* w = openWindow();
        env.prompts.clear();
        addRegion(w, node(w, QStringLiteral("L8")), true, QStringLiteral("L9"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("最多只能创建8级目录")});
        QCOMPARE(env.count(QStringLiteral("jf_qyb")), 8);
        // An institution under the eighth level carries all its ancestors.
        clickNode(w->tree1, node(w, QStringLiteral("L8")));
        addInstitutions(w, {QStringLiteral("深处")});
        // The nine columns run from the category up to the root: jiid is 8, fid 7, fid2 6 and so
        // on to fid7 with 1 and fid8 with 0. They can be joined without separators because these
        // ids have one digit.
        QCOMPARE(env.scalar(QStringLiteral("select jiid||fid||fid2||fid3||fid4||fid5||fid6||fid7||fid8 from jf_dwmcb"))
                     .toString(),
                 QStringLiteral("876543210"));
        // L1 is found through fid7, so the listing has to search the ancestor columns that far.
        clickNode(w->tree1, node(w, QStringLiteral("L1")));
        QCOMPARE(listed(), QStringList{QStringLiteral("深处")});
    }

    // A category without a caption gets the current time as its text on the first click, along
    // with a message. The second click then lists its institutions as usual.
    void emptyCaptionGetsAPlaceholder() {
        TestEnv env;
        addRegionRow(env, 1, 0, QString());
        env.exec(QStringLiteral("insert into jf_dwmcb (dwmc, jiid) values ('甲', 1)"));
        // The placeholder is the time as hhmmss, so 9:08:07 must give 090807.
        Clock::pin(QDateTime(QDate(2024, 1, 2), QTime(9, 8, 7)));
        TFormkhgl* w = openWindow();
        clickNode(w->tree1, w->tree1->topLevelItem(0));
        // Taken by position and kept, because its caption changes during the test.
        QTreeWidgetItem* blank = w->tree1->topLevelItem(0)->child(0);
        QCOMPARE(blank->text(0), QString());
        clickNode(w->tree1, blank);
        QCOMPARE(env.prompts.last(), QStringLiteral("请先选择一个区域!"));
        QCOMPARE(blank->text(0), QStringLiteral("090807"));
        // The placeholder lives in the tree alone and is not written to the table.
        QCOMPARE(env.scalar(QStringLiteral("select Caption2 from jf_qyb")).toString(), QString());
        clickNode(w->tree1, blank);
        QCOMPARE(listed(), QStringList{QStringLiteral("甲")});
    }

    // The search narrows the listing, and clicks on a column title then sort what is left.
    void searchAndTitleSort() {
        TestEnv env;
        env.exec(
            QStringLiteral("insert into jf_dwmcb (dwmc, pyzjh, lxr) values ('乙局', 'yj', 'b'), ('甲局', 'jj', 'c'),"
                           " ('丙办', 'bb', 'a')"));
        TFormkhgl* w = openWindow();
        Modal::intercept(QStringLiteral("TFormspcxts"), [](QDialog* d) {
            QCOMPARE(child<QLabel>(d, "Label1")->text(), QStringLiteral("输入单位名称或助记符"));
            // This text occurs in 乙局 and 甲局 but not in 丙办, so two rows remain.
            child<QLineEdit>(d, "Edit1")->setText(QStringLiteral("局"));
            QTest::mouseClick(child<QPushButton>(d, "BitBtn1"), Qt::LeftButton);
        });
        click(w, "spSkinButton5");
        QCOMPARE(listed().size(), 2);
        // Title clicks sort the filtered rows by that column, then reversed.
        const int lxrColumn = 3;
        QCOMPARE(w->dbgrid3->queryModel()->fieldOfColumn(lxrColumn), QStringLiteral("lxr"));
        // Emits the header's signal directly, which runs the sort without aiming at a pixel. By
        // lxr, b comes before c, so 乙局 leads; the second click turns the order round.
        w->dbgrid3->horizontalHeader()->sectionClicked(lxrColumn);
        QCOMPARE(listed(), (QStringList{QStringLiteral("乙局"), QStringLiteral("甲局")}));
        w->dbgrid3->horizontalHeader()->sectionClicked(lxrColumn);
        QCOMPARE(listed(), (QStringList{QStringLiteral("甲局"), QStringLiteral("乙局")}));
        // Row headers count from 1, so the section with index 1 shows 2.
        QCOMPARE(w->dbgrid3->model()->headerData(1, Qt::Vertical, Qt::DisplayRole).toInt(), 2);
    }
};

// The include that follows must stay, because the Q_OBJECT class is defined in this source file
// and its meta-object code is compiled in through it.
MARVOLT_TEST(InstitutionWindowTest)
#include "khgl_test.moc"
