/*
 * Exercises the category tree editor on its own, without the window around it, and compares the
 * visible tree with the rows of jf_qyb after fills, adds, renames and deletes. Fixture ties a tree
 * widget to an editor on the main connection. Test rows go into the table before the fill, which
 * reads them on a worker thread, so nodes are looked up after waiting for it. A refused or failed
 * operation returns false and leaves a prompt, except that deleting the root throws TreeError.
 */
#include "core/treeutils.h"
#include "helpers.h"
#include "platform/db/connection.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QPointer>
#include <QTest>
#include <QTreeWidget>
#include <memory>

namespace {
// A tree editor over jf_qyb as every caller binds it.
struct Fixture {
    // Declared before utils and so destroyed after it: the editor holds a pointer to this tree and
    // has to end first.
    QTreeWidget tree;
    std::unique_ptr<TTreeUtils> utils;
    Fixture() {
        tree.show();
        utils =
            std::make_unique<TTreeUtils>(&tree, db::Connection::main(), QStringLiteral("jf_qyb"), QStringLiteral("ID"),
                                         QStringLiteral("PID"), QStringLiteral("Caption2"), QStringLiteral("所有"));
        // A QObject parent deletes its children, so the parent is cleared to leave the unique_ptr
        // as the one owner.
        utils->setParent(nullptr);
    }
    // Starts a read and returns once its nodes are in the tree. Tests about overlapping or
    // interrupted fills call FillTree() themselves.
    void fill() {
        utils->FillTree();
        utils->waitForFill();
    }
    QTreeWidgetItem *node(const QString &caption) { return nodeByCaption(&tree, caption); }
};

// A chain of n levels below the root: L1 .. Ln, ids 1 .. n.
void addChain(TestEnv &env, int n) {
    // The parent is i - 1, so L1 gets 0, which is the root's id, and L3 gets 2.
    for (int i = 1; i <= n; ++i)
        addRegionRow(env, i, i - 1, QStringLiteral("L%1").arg(i));
}
} // namespace

// TestEnv is declared ahead of Fixture in these tests, so the editor and its worker are gone
// before the environment is taken down.
class TreeUtilsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Keeps apart two cases that are easy to confuse: no selection gives -1 and an empty caption,
    // while the selected root gives id 0, although it has no row in the table.
    void emptyTableShowsTheRootAlone() {
        TestEnv env;
        Fixture f;
        f.fill();
        QCOMPARE(treePaths(&f.tree), QStringList{QStringLiteral("所有")});
        QCOMPARE(f.utils->SelectedNodeId(), -1);
        QCOMPARE(f.utils->SelectedNodeCaption(), QString());
        f.tree.topLevelItem(0)->setSelected(true);
        QCOMPARE(f.utils->SelectedNodeId(), 0);
        QCOMPARE(f.utils->SelectedNodeCaption(), QStringLiteral("所有"));
        QCOMPARE(f.utils->GetNodeData().id, 0);
        QCOMPARE(f.utils->GetNodeData().caption, QStringLiteral("所有"));
    }

    // A window closed while its tree is still being read: the reading thread
    // ends with the tree editor, so it never runs on after its tree (nor past
    // the program's end).
    void closingDuringAFillWaitsForIt() {
        TestEnv env;
        addChain(env, 3);
        // The worker object may already be gone when it is checked, and the QPointer then reads
        // null. The check below accepts that or a finished thread.
        QPointer<TTreeFill> fill;
        {
            Fixture f;
            // There is no wait here on purpose, so the fixture can be destroyed while the read is
            // still running.
            fill = f.utils->FillTree();
            QVERIFY(fill);
        }
        QVERIFY(!fill || fill->isFinished());
        // Carries out a pending deferred delete now, so it does not stay queued beyond this test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void fillShowsRowsUnderTheirParentsAndSkipsOrphans() {
        TestEnv env;
        addRegionRow(env, 1, 0, QStringLiteral("华东"));
        addRegionRow(env, 2, 1, QStringLiteral("上海"));
        addRegionRow(env, 3, 2, QStringLiteral("浦东"));
        addRegionRow(env, 4, 0, QStringLiteral("华北"));
        addRegionRow(env, 9, 77, QStringLiteral("孤儿")); // parent never shown
        Fixture f;
        f.fill();
        QCOMPARE(treePaths(&f.tree),
                 (QStringList{QStringLiteral("所有"), QStringLiteral("所有/华东"), QStringLiteral("所有/华东/上海"),
                              QStringLiteral("所有/华东/上海/浦东"), QStringLiteral("所有/华北")}));
        // Opening the root shows the deeper levels already open.
        QVERIFY(!f.tree.topLevelItem(0)->isExpanded());
        QVERIFY(f.node(QStringLiteral("上海"))->isExpanded());
        QCOMPARE(f.utils->GetNodeData(f.node(QStringLiteral("浦东"))).id, 3);
    }

    void fillReadsOnAWorkerAndTheCallerDoesNotWait() {
        TestEnv env;
        addRegionRow(env, 1, 0, QStringLiteral("华东"));
        addRegionRow(env, 2, 1, QStringLiteral("上海"));
        Fixture f;
        // While the UI connection holds the file exclusively, a reader elsewhere
        // must wait; the caller gets control back at once with the root shown.
        db::Connection::main().exec(QStringLiteral("begin exclusive"));
        f.utils->FillTree();
        // The read cannot have finished while the lock is held, so this shows that FillTree()
        // returned without waiting for it.
        QVERIFY(f.utils->isFilling());
        QCOMPARE(treePaths(&f.tree), QStringList{QStringLiteral("所有")});
        // The lock has to be released before waitForFill(): this thread holds it, and the worker
        // cannot read until it is gone.
        db::Connection::main().exec(QStringLiteral("commit"));
        f.utils->waitForFill();
        QVERIFY(!f.utils->isFilling());
        QCOMPARE(treePaths(&f.tree).size(), 3);
    }

    void aSecondFillReplacesTheFirst() {
        TestEnv env;
        addRegionRow(env, 1, 0, QStringLiteral("华东"));
        Fixture f;
        // Not waited for, so the second fill starts while nodes of this one may still be on their
        // way.
        QPointer<TTreeFill> first = f.utils->FillTree();
        f.utils->FillTree();
        if (first)
            first->wait();
        f.utils->waitForFill(); // the first worker's nodes arrive too, and must be ignored
        // 华东 appears once. If the nodes of both fills were accepted, it would be listed twice.
        QCOMPARE(treePaths(&f.tree), (QStringList{QStringLiteral("所有"), QStringLiteral("所有/华东")}));
    }

    void cyclesOfParentIdsNeitherHangTheFillNorTheDelete() {
        TestEnv env;
        addRegionRow(env, 1, 0, QStringLiteral("A"));
        addRegionRow(env, 2, 1, QStringLiteral("B"));
        addRegionRow(env, 1, 2, QStringLiteral("A again")); // 1 -> 2 -> 1
        addRegionRow(env, 0, 2, QStringLiteral("zero"));    // leads back to the root
        addRegionRow(env, 5, 5, QStringLiteral("self"));    // its own parent
        Fixture f;
        f.fill();
        // From the root the fill reaches A and then B. The rows below B repeat ids 1 and 0, which
        // are already in the tree, so they are skipped, and row 5 is not reachable because its
        // parent is itself.
        QCOMPARE(treePaths(&f.tree),
                 (QStringList{QStringLiteral("所有"), QStringLiteral("所有/A"), QStringLiteral("所有/A/B")}));
        QVERIFY(f.utils->DeleteNode(f.node(QStringLiteral("A"))));
        // The delete follows parent ids in the table, not visible nodes: from 1 to 2, then to the
        // two hidden rows with PID 2. Four of the five rows go, and the one that is its own parent
        // stays.
        QCOMPARE(env.count(QStringLiteral("jf_qyb")), 1);
        QCOMPARE(env.scalar(QStringLiteral("select Caption2 from jf_qyb")).toString(), QStringLiteral("self"));
        QCOMPARE(treePaths(&f.tree), QStringList{QStringLiteral("所有")});
        QCOMPARE(env.unexpected(), QString());
    }

    // A sibling takes the node's parent id and a child takes the node's own id. For L2, with id 2
    // and parent 1, that gives 1 and 2. Nothing can stand beside the root, so a sibling of it is
    // stored as its child with PID 0.
    void siblingAndChildRowsGetTheirParentIds_data() {
        QTest::addColumn<QString>("at");
        QTest::addColumn<bool>("child");
        QTest::addColumn<int>("pid");
        QTest::addColumn<QString>("path");
        QTest::newRow("sibling of the root") << "所有" << false << 0 << "所有/新";
        QTest::newRow("child of the root") << "所有" << true << 0 << "所有/新";
        QTest::newRow("sibling of L2") << "L2" << false << 1 << "所有/L1/新";
        QTest::newRow("child of L2") << "L2" << true << 2 << "所有/L1/L2/新";
    }
    void siblingAndChildRowsGetTheirParentIds() {
        QFETCH(QString, at);
        QFETCH(bool, child);
        QFETCH(int, pid);
        QFETCH(QString, path);
        TestEnv env;
        addChain(env, 3);
        addRegionRow(env, 40, 99, QStringLiteral("hidden")); // not shown, yet holds the largest id
        Fixture f;
        f.fill();
        QTreeWidgetItem *node = f.node(at);
        const bool ok = child ? f.utils->AddChildNode(QStringLiteral("新"), node)
                              : f.utils->AddSiblingNode(QStringLiteral("新"), node);
        QVERIFY(ok);
        // The new id is the largest in the table plus one, 40 + 1 = 41, although the largest
        // visible id is 3. Counting from the visible nodes could reuse the id of a hidden row. kmh
        // receives the id as text and kmm the caption.
        QCOMPARE(env.count(QStringLiteral("jf_qyb"),
                           QStringLiteral("ID = 41 and PID = :p and Caption2 = '新' and "
                                          "kmh = '41' and kmm = '新'"),
                           {{QStringLiteral("p"), pid}}),
                 1);
        QVERIFY(treePaths(&f.tree).contains(path));
        QCOMPARE(f.utils->GetNodeData(f.node(QStringLiteral("新"))).id, 41);
    }

    void addWithoutNodeUsesTheSelectionOrTheRoot() {
        TestEnv env;
        addChain(env, 2);
        Fixture f;
        f.fill();
        QVERIFY(f.utils->AddChildNode(QStringLiteral("顶层"))); // nothing selected: the root
        // A selection made in code is enough for the next add to take this node as the parent.
        f.node(QStringLiteral("L2"))->setSelected(true);
        QVERIFY(f.utils->AddChildNode(QStringLiteral("下级"))); // under the selection
        QVERIFY(treePaths(&f.tree).contains(QStringLiteral("所有/顶层")));
        QVERIFY(treePaths(&f.tree).contains(QStringLiteral("所有/L1/L2/下级")));
    }

    void eightLevelsAtMost() {
        TestEnv env;
        addChain(env, 8);
        Fixture f;
        f.fill();
        QVERIFY(f.utils->AddChildNode(QStringLiteral("第八级"), f.node(QStringLiteral("L7"))));
        // The root counts as level 0, so a child of L7 stands on level 8, the deepest allowed.
        QCOMPARE(TTreeUtils::NodeLevel(f.node(QStringLiteral("第八级"))), 8);
        QVERIFY(f.utils->AddSiblingNode(QStringLiteral("七级旁"), f.node(QStringLiteral("L7"))));
        const int rows = env.count(QStringLiteral("jf_qyb"));
        env.prompts.clear();
        QVERIFY(!f.utils->AddChildNode(QStringLiteral("第九级"), f.node(QStringLiteral("L8"))));
        // Adding beside a node on level 8 is refused like adding below it, although a child of L7
        // can reach that same level. Adding beside L7 is still accepted.
        QVERIFY(!f.utils->AddSiblingNode(QStringLiteral("八级旁"), f.node(QStringLiteral("L8"))));
        QCOMPARE(env.prompts.texts(),
                 (QStringList{QStringLiteral("最多只能创建8级目录"), QStringLiteral("最多只能创建8级目录")}));
        QCOMPARE(env.count(QStringLiteral("jf_qyb")), rows);
        QVERIFY(!nodeByCaption(&f.tree, QStringLiteral("第九级")));
    }

    void aFailedInsertIsReportedAndChangesNothing() {
        TestEnv env;
        addChain(env, 1);
        // The trigger makes the database itself reject the insert, so the failure arises after the
        // editor's own checks have passed.
        env.exec(QStringLiteral("create trigger refuse before insert on jf_qyb begin select raise(abort, "
                                "'disk full'); end"));
        Fixture f;
        f.fill();
        const QStringList before = treePaths(&f.tree);
        QVERIFY(!f.utils->AddChildNode(QStringLiteral("新"), f.node(QStringLiteral("L1"))));
        QCOMPARE(env.prompts.texts().size(), 1);
        QVERIFY(env.prompts.last().startsWith(QStringLiteral("新增节点失败")));
        QVERIFY(env.prompts.last().contains(QStringLiteral("disk full")));
        // The node must not appear when its row could not be stored, or the tree would show a
        // category that a new fill does not find.
        QCOMPARE(treePaths(&f.tree), before);
        QCOMPARE(env.count(QStringLiteral("jf_qyb")), 1);
    }

    void renameChangesTheCaptionOnly() {
        TestEnv env;
        addChain(env, 2);
        Fixture f;
        f.fill();
        // The caption holds both kinds of quote characters, so it has to reach the database as a
        // value and come back unchanged.
        QVERIFY(f.utils->RenameNode(QStringLiteral("O'Brien \"区\""), f.node(QStringLiteral("L2"))));
        QCOMPARE(env.scalar(QStringLiteral("select Caption2 from jf_qyb where ID = 2")).toString(),
                 QStringLiteral("O'Brien \"区\""));
        // kmm still holds the name from the creation of the row.
        QCOMPARE(env.scalar(QStringLiteral("select kmm from jf_qyb where ID = 2")).toString(), QStringLiteral("L2"));
        QTreeWidgetItem *n = f.node(QStringLiteral("O'Brien \"区\""));
        QVERIFY(n);
        QCOMPARE(f.utils->GetNodeData(n).caption, QStringLiteral("O'Brien \"区\""));
        QVERIFY(f.utils->AddChildNode(QStringLiteral("it's"), n));
        // The doubled quote is SQL's way of writing the single one in it's. A new row gets the
        // caption in both columns.
        QCOMPARE(env.count(QStringLiteral("jf_qyb"), QStringLiteral("Caption2 = 'it''s' and kmm = 'it''s'")), 1);
    }

    void deleteTakesTheSubtreeAndSparesTheRest() {
        TestEnv env;
        addRegionRow(env, 1, 0, QStringLiteral("A"));
        addRegionRow(env, 2, 1, QStringLiteral("A1"));
        addRegionRow(env, 3, 2, QStringLiteral("A11"));
        addRegionRow(env, 4, 1, QStringLiteral("A2"));
        addRegionRow(env, 5, 0, QStringLiteral("B"));
        addRegionRow(env, 6, 5, QStringLiteral("B1"));
        Fixture f;
        f.fill();
        QVERIFY(f.utils->DeleteNode(f.node(QStringLiteral("A"))));
        // A is row 1, its children are 2 and 4 and its grandchild is 3. Those four go, and the
        // neighbouring branch 5 and 6 remains.
        QCOMPARE(
            env.scalar(QStringLiteral("select group_concat(ID) from (select ID from jf_qyb order by ID)")).toString(),
            QStringLiteral("5,6"));
        QCOMPARE(treePaths(&f.tree),
                 (QStringList{QStringLiteral("所有"), QStringLiteral("所有/B"), QStringLiteral("所有/B/B1")}));
    }

    void theRootCannotBeDeleted() {
        TestEnv env;
        addChain(env, 1);
        Fixture f;
        f.fill();
        try {
            // The refusal is an exception and not a false return, so a caller has to catch it.
            // QFAIL on the next line catches the case where nothing is thrown.
            f.utils->DeleteNode(f.tree.topLevelItem(0));
            QFAIL("the root was deleted");
        } catch (const TreeError &e) {
            QCOMPARE(e.text(), QStringLiteral("禁止删除根节点！"));
        }
        QCOMPARE(env.count(QStringLiteral("jf_qyb")), 1);
        // The root and L1 are both still shown.
        QCOMPARE(treePaths(&f.tree).size(), 2);
    }

    void aFailedDeleteLeavesTheWholeSubtree() {
        TestEnv env;
        addChain(env, 3);
        // The node's own row cannot go: its descendants must stay as well.
        env.exec(QStringLiteral("create trigger keep before delete on jf_qyb when old.ID = 1 begin select "
                                "raise(abort, 'locked'); end"));
        Fixture f;
        f.fill();
        QVERIFY(!f.utils->DeleteNode(f.node(QStringLiteral("L1"))));
        // The failure on row 1 must also bring back descendants that were deleted before it, so
        // the delete works as one unit.
        QCOMPARE(env.count(QStringLiteral("jf_qyb")), 3);
        // Four paths are the root and the three nodes, which stay in the tree because their rows
        // do.
        QCOMPARE(treePaths(&f.tree).size(), 4);
        QVERIFY(env.prompts.last().startsWith(QStringLiteral("删除节点失败")));
    }
};

// The include after this line brings in the meta-object code for the Q_OBJECT class defined in
// this source file.
MARVOLT_TEST(TreeUtilsTest)
#include "treeutils_test.moc"
