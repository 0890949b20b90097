// The first vehicle on a new installation, whose database has no region and no
// institution: every dead end says what to do first, and the steps it names
// (a region by a right-click on "所有", an institution, then the vehicle) work.
#include "core/treeutils.h"
#include "core/windowregistry.h"
#include "masterdata/dckhkwt.h"
#include "masterdata/khgl.h"
#include "masterdata/xzcl.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {
const QString kChooseNode = QStringLiteral("请先选择一个类别(到本窗体左边的树形列表中选择 )");

TFormkhgl* openInstitutions() {
    WindowRegistry::open(QStringLiteral("TFormkhgl"));
    TFormkhgl* w = Formkhgl;
    if (w && QTest::qWaitForWindowExposed(w))
        w->treeUtils()->waitForFill();
    return w;
}

// A right-click as the operator makes it: on the node, then the menu's item.
void rightClick(QTreeWidget* tree, QTreeWidgetItem* node) {
    const QPoint at = tree->visualItemRect(node).center();
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(tree->viewport(), &e);
}
} // namespace

class TstFirstSetUp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void vehicleWindowSaysWhatComesFirst() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        QCOMPARE(env.count(QStringLiteral("jf_dwmcb")), 0);
        TFormxzcl w;
        w.show();
        // 选择 with nothing to choose from says where institutions are made.
        w.BitBtn10->click();
        QCOMPARE(env.prompts.texts(), QStringList{RegionTree::FirstInstitutionSteps()});
        for (const char* step : {"基础数据管理", "行政或事业单位名称设置", "所有", "鼠标右键", "新增单位"})
            QVERIFY2(env.prompts.last().contains(QString::fromUtf8(step)), step);
        QVERIFY(Modal::shownClasses().isEmpty());
        // Saving without a unit: the message, and again what to do first.
        env.prompts.clear();
        child<QLineEdit>(&w, "Edit1")->setText(QStringLiteral("京A001"));
        child<QLineEdit>(&w, "Edit2")->setText(QStringLiteral("丰田"));
        child<QLineEdit>(&w, "Edit14")->setText(QStringLiteral("2021-03-04"));
        w.SaveButton->click();
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("单位名称不能为空！\n") + RegionTree::FirstInstitutionSteps()});
        QCOMPARE(env.count(QStringLiteral("cl_cldab")), 0);
        QCOMPARE(env.unexpected(), QString());
    }

    void regionInstitutionVehicle() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        TFormkhgl* k = openInstitutions();
        QVERIFY(k);
        QCOMPARE(k->tree1->topLevelItemCount(), 1);
        QTreeWidgetItem* root = k->tree1->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("所有"));

        // 新增单位 before anything is chosen: the message says how to go on.
        k->spSkinButton1->click();
        QCOMPARE(env.prompts.texts().size(), 1);
        QVERIFY(env.prompts.last().startsWith(kChooseNode + QLatin1Char('\n')));
        QVERIFY(env.prompts.last().contains(RegionTree::AddRegionSteps()));

        // A right-click on "所有" chooses it; 新增下一级类别 adds the region below it.
        env.prompts.clear();
        rightClick(k->tree1, root);
        QCOMPARE(k->tree1->currentItem(), root);
        QVERIFY(k->PopupMenu1->isVisible());
        k->PopupMenu1->close();
        Modal::intercept(QStringLiteral("TFormxzqy"), [](QDialog* d) {
            child<QLineEdit>(d, "Edit1")->setText(QStringLiteral("城区"));
            child<QPushButton>(d, "BitBtn1")->click();
        });
        k->N2->trigger();
        QVERIFY(env.prompts.texts().isEmpty());
        QCOMPARE(root->childCount(), 1);
        QCOMPARE(env.scalar(QStringLiteral("select Caption2 from jf_qyb")).toString(), QStringLiteral("城区"));

        // Right-clicking empty space chooses nothing: the message names the steps.
        k->tree1->setCurrentItem(nullptr);
        k->tree1->clearSelection();
        const QPoint empty(5, k->tree1->viewport()->height() - 5);
        QContextMenuEvent nowhere(QContextMenuEvent::Mouse, empty, k->tree1->viewport()->mapToGlobal(empty));
        QCoreApplication::sendEvent(k->tree1->viewport(), &nowhere);
        k->PopupMenu1->close();
        k->N1->trigger();
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("请先选择一个区域!\n") + RegionTree::AddRegionSteps()});

        // The institution under the new region.
        env.prompts.clear();
        QTreeWidgetItem* region = root->child(0);
        k->tree1->scrollToItem(region);
        QTest::mouseClick(k->tree1->viewport(), Qt::LeftButton, {}, k->tree1->visualItemRect(region).center());
        Modal::intercept(QStringLiteral("TFormxzddkh"), [](QDialog* d) {
            child<QLineEdit>(d, "Edit2")->setText(QStringLiteral("交通局"));
            child<QLineEdit>(d, "Edit4")->setText(QStringLiteral("3"));
            child<QPushButton>(d, "SaveButton")->click();
        });
        k->spSkinButton1->click();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("新增成功！")});
        QCOMPARE(env.scalar(QStringLiteral("select lb from jf_dwmcb where dwmc='交通局'")).toString(),
                 QStringLiteral("城区"));
        k->close();

        // The vehicle: 选择 takes the only institution, and the vehicle is stored under it.
        env.prompts.clear();
        TFormxzcl w;
        w.show();
        w.BitBtn10->click();
        QCOMPARE(child<QLineEdit>(&w, "Edit20")->text(), QStringLiteral("交通局"));
        child<QLineEdit>(&w, "Edit1")->setText(QStringLiteral("京A001"));
        child<QLineEdit>(&w, "Edit2")->setText(QStringLiteral("丰田"));
        child<QLineEdit>(&w, "Edit14")->setText(QStringLiteral("2021-03-04"));
        w.SaveButton->click();
        QCOMPARE(env.prompts.texts(), QStringList());
        QCOMPARE(env.scalar(QStringLiteral("select dwmc from cl_cldab where cphm='京A001'")).toString(),
                 QStringLiteral("交通局"));
        QCOMPARE(env.unexpected(), QString());
    }
};
MARVOLT_TEST(TstFirstSetUp)
#include "firstsetup_test.moc"
