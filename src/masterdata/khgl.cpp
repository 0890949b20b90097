/*
 * Shows a tree of regions beside the institutions filed below them, and maintains both. RegionTree
 * holds the reusable half: Panel builds the tree and keeps the chosen node in four hidden labels,
 * and listUnder() turns a node id into a filtered list. TFormkhgl adds buttons, a context menu and
 * the editors. A click goes from ClickFilter through tree1Click() to the shared query
 * dbhouse->qkhcx, which the grid is bound to, so running a statement on that query changes what
 * the window lists. Panel::show() has to run before the tree can be used.
 */
#include "khgl.h"

#include "core/dbware.h"
#include "core/export.h"
#include "core/forms.h"
#include "core/kit/columns.h"
#include "core/kit/gridwheel.h"
#include "core/kit/rows.h"
#include "core/kit/search.h"
#include "core/treeutils.h"
#include "masterdata/storedlist.h"
#include "platform/db/clock.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "spcxts.h"
#include "xgt.h"
#include "xzddkh.h"
#include "xzqy.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

// A QPointer turns null by itself when the window is destroyed, which matters because the window
// deletes itself on close.
QPointer<TFormkhgl> Formkhgl;

// ---------------------------------------------------------------- RegionTree

namespace RegionTree {

// Lists the rows of a table filed at or below a node. A row carries the ids of its regions in nine
// columns, so one flat "or" finds it at any depth without walking the tree: for node 7, a row with
// 7 in any of the nine is listed. Table and orderBy become part of the statement text and must be
// fixed names from the code, never user input.
void listUnder(db::Query* q, const QString& table, int nodeId, const QString& orderBy) {
    // Id 0 stands for no restriction: the whole table is listed.
    if (nodeId == 0) {
        q->OpenWith(QStringLiteral("select * from ") + table + QStringLiteral("  order by ") + orderBy +
                    QStringLiteral(" "));
        return;
    }
    // The statement has nine separate parameters, and all of them get the same id. A column added
    // to the condition needs its name in this list as well.
    QVariantMap values;
    for (const char* p : {"fid", "jiid", "fid2", "fid3", "fid4", "fid5", "fid6", "fid7", "fid8"})
        values.insert(QLatin1String(p), nodeId);
    q->OpenWith(QStringLiteral("select * from ") + table +
                    QStringLiteral("  where ( fid= :fid or jiid= :jiid or fid2= :fid2 or "
                                   "fid3= :fid3 or fid4= :fid4 or fid5= :fid5 or fid6= :fid6 or fid7= :fid7 or "
                                   "fid8= :fid8 )   order by ") +
                    orderBy + QStringLiteral(" "),
                values);
}

void listInstitutions(db::Query* q, int nodeId, const QString& orderBy) {
    listUnder(q, QStringLiteral("jf_dwmcb"), nodeId, orderBy);
}

QString AddRegionSteps() {
    return QStringLiteral("新增区域：在左边树形列表的“所有”（或某个区域）上点鼠标右键，选“新增下一级类别”。");
}

QString FirstInstitutionSteps() {
    return QStringLiteral("还没有任何单位资料，请先新增单位：打开菜单“基础数据管理 → 行政或事业单位名称设置”，"
                          "在左边树形列表中点中“所有”或一个区域，再点“新增单位”。\n") +
           AddRegionSteps();
}

namespace {
// Calls f_ when the left button is released over the tree. The press has already made the node
// current by then, so the callback can read the selection. Clicking the node that is already
// current also counts, which a change signal would not report.
class ClickFilter : public QObject {
public:
    // The tree is the parent, so the filter lives exactly as long as the tree it watches.
    ClickFilter(QTreeView* tree, std::function<void()> f) : QObject(tree), tree_(tree), f_(std::move(f)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        // Opening or closing a branch by its expander chooses nothing.
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton &&
            !IsExpanderClick(tree_, static_cast<QMouseEvent*>(e)->position().toPoint()))
            f_();
        // The event is passed on, otherwise the tree would miss the release and its own click
        // handling would break.
        return false;
    }

private:
    QTreeView* tree_;
    std::function<void()> f_;
};
} // namespace

// Builds the widgets as children of the owner, but loads nothing; show() does that. The slots and
// labels refer to this Panel by address, so it must stay where it was constructed and not be
// copied or moved.
Panel::Panel(QWidget* owner, std::function<void()> onClick) {
    tree1 = make<QTreeWidget>(owner, "tree1");
    tree1->setHeaderHidden(true);
    tree1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree1->setSortingEnabled(true);
    tree1->sortByColumn(0, Qt::AscendingOrder);
    // Installed on the viewport, because a scroll area receives its mouse events there and not on
    // the tree widget itself.
    tree1->viewport()->installEventFilter(new ClickFilter(tree1, std::move(onClick)));
    lblNodeCaption = make<QLabel>(owner, "lblNodeCaption");
    lblNodeIndex = make<QLabel>(owner, "lblNodeIndex");
    lblParentCaption = make<QLabel>(owner, "lblParentCaption");
    lblParentIndex = make<QLabel>(owner, "lblParentIndex");
    for (QLabel* l : {lblNodeCaption, lblNodeIndex, lblParentCaption, lblParentIndex})
        l->hide();
    // An exception must not leave a slot and pass through Qt's event loop, so a failed update just
    // leaves the labels as they are.
    auto changed = [this] {
        try {
            change();
        } catch (const std::exception&) {
        }
    };
    // Current item and selection can change separately, so both signals lead to change(). Running
    // it twice for one click is harmless, as it only writes the same texts again.
    QObject::connect(tree1, &QTreeWidget::currentItemChanged, tree1, changed);
    QObject::connect(tree1, &QTreeWidget::itemSelectionChanged, tree1, changed);
}

// Clears the labels and loads the tree from jf_qyb. An empty lblNodeCaption is what
// addInstitution() takes as "no node chosen", so texts from before must not remain. The other
// methods test utils for null because it is created only here.
void Panel::show() {
    for (QLabel* l : {lblNodeCaption, lblNodeIndex, lblParentCaption, lblParentIndex})
        l->clear();
    utils = new TTreeUtils(tree1, db::Connection::main(), QStringLiteral("jf_qyb"), QStringLiteral("ID"),
                           QStringLiteral("PID"), QStringLiteral("Caption2"), QStringLiteral("所有"));
    try {
        utils->FillTree();
    } catch (const std::exception&) {
        // The window opens with whatever the tree shows.
    }
}

// Copies the current node and its parent into the hidden labels. A top-level node counts as its
// own parent: for node 5 below node 2 the labels hold 5 and 2, for a top-level node 1 they hold 1
// and 1. With no node selected the earlier texts stay.
void Panel::change() {
    QTreeWidgetItem* node = utils ? utils->selectedNode() : nullptr;
    if (!node)
        return;
    QTreeWidgetItem* parent = node->parent() ? node->parent() : node;
    lblNodeCaption->setText(node->text(0));
    lblNodeIndex->setText(QString::number(utils->GetNodeData(node).id));
    lblParentCaption->setText(parent->text(0));
    lblParentIndex->setText(QString::number(utils->GetNodeData(parent).id));
}

// Returns the id of the selected node, or -1 when there is no tree yet, it is empty, or the node
// has no caption. Callers must test for id >= 0, since 0 is a valid answer that lists everything.
// With placeholderCaption a nameless node gets the current time as its text, for example 143005 at
// 14:30:05.
int Panel::clickedNode(bool placeholderCaption) {
    if (!utils || tree1->topLevelItemCount() == 0)
        return -1;
    SelectedRegionCaption = utils->SelectedNodeCaption();
    if (SelectedRegionCaption.isEmpty()) {
        Prompt::ShowMessage(QStringLiteral("请先选择一个区域!"));
        // A node stored without a caption becomes visible, so "编辑类别" can name it.
        if (QTreeWidgetItem* node = utils->selectedNode(); node && placeholderCaption)
            node->setText(0, Clock::now().toString(QStringLiteral("HHmmss")));
        return -1;
    }
    return utils->SelectedNodeId();
}

// Opens the editor for a new institution below the node held in the labels, not below whatever the
// tree reports now. The labels are copied into the dialog, which has to know the region the
// institution is filed under.
void Panel::addInstitution(QWidget* owner) {
    if (lblNodeCaption->text().isEmpty()) {
        QString text = QStringLiteral("请先选择一个类别(到本窗体左边的树形列表中选择 )");
        // A new installation has only the root: say that it takes institutions and regions.
        QTreeWidgetItem* root = tree1->topLevelItemCount() == 1 ? tree1->topLevelItem(0) : nullptr;
        // Only a single root without children gets the longer hint; once any region exists, the
        // short request to choose one is enough.
        if (root && root->childCount() == 0)
            text += QStringLiteral("\n点中“所有”即可在其下新增单位；") + AddRegionSteps();
        Prompt::ShowMessage(text);
        return;
    }
    // This flag is shared with spSkinButton2Click() and keeps its last value, so both set it
    // before they create the dialog.
    InstitutionEditMode = false;
    TFormxzddkh dlg(owner);
    dlg.iniClick();
    dlg.lblNodeCaption->setText(lblNodeCaption->text());
    dlg.lblNodeIndex->setText(lblNodeIndex->text());
    dlg.lblParentCaption->setText(lblParentCaption->text());
    dlg.lblParentIndex->setText(lblParentIndex->text());
    Modal::exec(&dlg);
}

// Members are initialised in the order of their declaration, so regions has to be declared ahead
// of the members that are set from it.
Side::Side(QWidget* owner, std::function<void()> onClick)
    : regions(owner, std::move(onClick)), tree1(regions.tree1), lblNodeCaption(regions.lblNodeCaption),
      lblNodeIndex(regions.lblNodeIndex), lblParentCaption(regions.lblParentCaption),
      lblParentIndex(regions.lblParentIndex) {}

DBGrid* institutionGrid(QWidget* owner, const QVector<GridColumn>& columns) {
    auto* grid = make<DBGrid>(owner, "dbgrid3");
    grid->bind(dbhouse->qkhcx, columns);
    enableTitleSort(grid);
    GridWheelToKeys(grid);
    return grid;
}

void layOut(QWidget* owner, QHBoxLayout* bar, QTreeWidget* tree, QWidget* grid) {
    auto* split = new QSplitter(owner);
    split->addWidget(tree);
    split->addWidget(grid);
    // Only the grid, at index 1, gets a stretch factor, so the extra width of a larger window goes
    // to it and not to the tree.
    split->setStretchFactor(1, 3);
    auto* v = new QVBoxLayout(owner);
    v->addLayout(bar);
    v->addWidget(split, 1);
}

void enableTitleSort(DBGrid* grid) {
    // Row numbers beside the rows; a title click sorts the listed rows in memory,
    // so the list's statement and its filter stay as the query left them.
    grid->verticalHeader()->setVisible(true);
    grid->enableTitleSort();
}

} // namespace RegionTree

// ---------------------------------------------------------------- TFormkhgl

namespace {
// Built on the first call and then shared; the reference stays valid for the rest of the program.
const QVector<GridColumn>& InstitutionColumns() {
    static const QVector<GridColumn> cols = GridColumns({
        {"zgbm", QStringLiteral("车辆所属部门"), 120},
        {"dwmc", QStringLiteral("车辆使用单位"), 160},
        {"dwdz", QStringLiteral("单位地址"), 160},
        {"lxr", QStringLiteral("联系人"), 80},
        {"lxdh", QStringLiteral("联系电话"), 100},
        {"rs", QStringLiteral("总人数"), 60},
        {"cjrs", QStringLiteral("县处级领导"), 80},
        {"kjrs", QStringLiteral("乡科级领导"), 80},
        {"gzrs", QStringLiteral("工作人员"), 70},
        {"cls", QStringLiteral("车辆数"), 60},
        {"sycls", QStringLiteral("实用车辆数"), 80},
        {"bzsm", QStringLiteral("备注说明"), 140},
        {"pyzjh", QStringLiteral("拼音助记符"), 90},
    });
    return cols;
}
} // namespace

// QWidget is constructed before Side, so Side can already use this window as the parent of its
// widgets. The order of the base classes must stay that way.
TFormkhgl::TFormkhgl(QWidget* parent) : QWidget(parent), Side(this, [this] { tree1Click(); }) {
    setObjectName(QStringLiteral("Formkhgl"));
    setWindowTitle(QStringLiteral("行政事业单位名称设置"));
    // Closing destroys the object, so the window has to be created with new and not used after
    // close().
    setAttribute(Qt::WA_DeleteOnClose);

    auto* bar = new QHBoxLayout;
    spSkinButton1 = make<QPushButton>(this, "spSkinButton1", QStringLiteral("新增单位"));
    spSkinButton2 = make<QPushButton>(this, "spSkinButton2", QStringLiteral("修改单位"));
    spSkinButton3 = make<QPushButton>(this, "spSkinButton3", QStringLiteral("删除单位"));
    spSkinButton4 = make<QPushButton>(this, "spSkinButton4", QStringLiteral("导出Excel"));
    spSkinButton5 = make<QPushButton>(this, "spSkinButton5", QStringLiteral("查询"));
    spSkinButton6 = make<QPushButton>(this, "spSkinButton6", QStringLiteral("返回"));
    for (QPushButton* b : {spSkinButton1, spSkinButton2, spSkinButton3, spSkinButton4, spSkinButton5, spSkinButton6})
        bar->addWidget(b);
    bar->addWidget(make<QLabel>(this, "Label1", QStringLiteral("提示:鼠标右键可以新增树型目录。")));
    bar->addStretch();

    tree1->setToolTip(QStringLiteral("鼠标右键有新增修改功能"));
    tree1->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = make<QMenu>(this, "PopupMenu1");
    N1 = PopupMenu1->addAction(QStringLiteral("新增同级类别"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = PopupMenu1->addAction(QStringLiteral("新增下一级类别"));
    N2->setObjectName(QStringLiteral("N2"));
    PopupMenu1->addSeparator();
    N3 = PopupMenu1->addAction(QStringLiteral("删除类别"));
    N3->setObjectName(QStringLiteral("N3"));
    PopupMenu1->addSeparator();
    N4 = PopupMenu1->addAction(QStringLiteral("编辑类别"));
    N4->setObjectName(QStringLiteral("N4"));

    dbgrid3 = RegionTree::institutionGrid(this, InstitutionColumns());
    RegionTree::layOut(this, bar, tree1, dbgrid3);

    connect(spSkinButton1, &QPushButton::clicked, this, &TFormkhgl::spSkinButton1Click);
    connect(spSkinButton2, &QPushButton::clicked, this, &TFormkhgl::spSkinButton2Click);
    connect(spSkinButton3, &QPushButton::clicked, this, &TFormkhgl::spSkinButton3Click);
    connect(spSkinButton4, &QPushButton::clicked, this, &TFormkhgl::spSkinButton4Click);
    connect(spSkinButton5, &QPushButton::clicked, this, &TFormkhgl::spSkinButton5Click);
    connect(spSkinButton6, &QPushButton::clicked, this, &QWidget::close);
    connect(N1, &QAction::triggered, this, &TFormkhgl::N1Click);
    connect(N2, &QAction::triggered, this, &TFormkhgl::N2Click);
    connect(N3, &QAction::triggered, this, &TFormkhgl::N3Click);
    connect(N4, &QAction::triggered, this, &TFormkhgl::N4Click);
    // The menu acts on the node under the mouse, so a right-click on "所有" adds below it.
    connect(tree1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // A right-click on empty space leaves the current node as it was, and the menu then acts
        // on that one.
        if (QTreeWidgetItem* node = tree1->itemAt(p))
            tree1->setCurrentItem(node);
        PopupMenu1->popup(tree1->viewport()->mapToGlobal(p));
    });
}

// Covers a window that is destroyed without a closeEvent(). The comparison protects the pointer if
// it already refers to another window.
TFormkhgl::~TFormkhgl() {
    if (Formkhgl == this)
        Formkhgl = nullptr;
}

void TFormkhgl::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A show event comes again whenever a hidden window is shown; loading only once keeps the tree
    // and the list as the user left them.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormkhgl::closeEvent(QCloseEvent* e) {
    Formkhgl = nullptr;
    dbhouse->qkhcx->Close();
    QWidget::closeEvent(e);
}

void TFormkhgl::FormShow() {
    regions.show();
    db::Query* q = dbhouse->qkhcx;
    q->OpenWith(QStringLiteral("select * from jf_dwmcb   order by iid "));
}

// A result of -1 leaves the list untouched. The id 0 passes the test and lists all institutions.
void TFormkhgl::tree1Click() {
    const int id = regions.clickedNode(true);
    if (id >= 0)
        RegionTree::listInstitutions(dbhouse->qkhcx, id, QStringLiteral("iid"));
}

// Common part of N1Click() and N2Click(): child decides between a node below the selected one and
// one beside it.
void TFormkhgl::addRegion(bool child) {
    if (!treeUtils())
        return;
    // The caption is demanded only when the tree has nodes. In an empty tree nothing can be
    // selected, and the first region is added with a null node.
    if (tree1->topLevelItemCount() > 0 && treeUtils()->SelectedNodeCaption().isEmpty()) {
        Prompt::ShowMessage(QStringLiteral("请先选择一个区域!\n") + RegionTree::AddRegionSteps());
        return;
    }
    QTreeWidgetItem* node = treeUtils()->selectedNode();
    TFormxzqy dlg(this);
    dlg.Label3->setText(treeUtils()->SelectedNodeCaption());
    dlg.Label4->setText(node && node->parent() ? node->parent()->text(0) : treeUtils()->SelectedNodeCaption());
    if (Modal::exec(&dlg) != Prompt::mrYes)
        return;
    if (child)
        treeUtils()->AddChildNode(dlg.Edit1->text(), node);
    else
        treeUtils()->AddSiblingNode(dlg.Edit1->text(), node);
}

void TFormkhgl::N1Click() {
    addRegion(false);
}

void TFormkhgl::N2Click() {
    addRegion(true);
}

// Deletes a region only while no institution is filed at or below it. The test is made twice:
// first before asking the user, then again inside the transaction, where the answer can no longer
// change before the delete.
void TFormkhgl::N3Click() {
    if (!treeUtils())
        return;
    const QString caption = treeUtils()->SelectedNodeCaption();
    if (caption.isEmpty()) {
        Prompt::ShowMessage(QStringLiteral("请先选择一个区域!"));
        return;
    }
    db::Query* q = dbhouse->qkhcx;
    // Uses the grid's own query, so after a refusal the grid shows the very records that prevent
    // the deletion.
    RegionTree::listInstitutions(q, treeUtils()->SelectedNodeId(), QStringLiteral("iid"));
    if (!q->IsEmpty()) {
        Prompt::ShowMessage(QStringLiteral("此类别下面还有记录，不能删除！"));
        return;
    }
    if (Prompt::Box(QStringLiteral("你确认要删除\"") + caption + QStringLiteral("\"吗?"), QStringLiteral("提示"),
                    Prompt::Buttons::YesNo, Prompt::Icon::Question) != Prompt::mrYes)
        return;
    bool filled = false;
    bool deleted = false;
    // The flags are declared outside because messages and reload wait until the transaction has
    // ended; the lock is not held while the user reads a message. A return or exception before
    // commit() leaves the node in place.
    const bool ran = Prompt::Guarded([&] {
        try {
            // Under the write lock: an institution filed below the node on another
            // workstation since the test above keeps the node.
            db::Transaction t(db::Transaction::Immediate);
            RegionTree::listInstitutions(q, treeUtils()->SelectedNodeId(), QStringLiteral("iid"));
            filled = !q->IsEmpty();
            if (filled)
                return;
            deleted = treeUtils()->DeleteNode(treeUtils()->selectedNode());
            if (deleted)
                t.commit();
        } catch (const TreeError& e) {
            Prompt::ErrorBox(e.text());
            deleted = true; // the root: nothing to reload
        }
    });
    if (filled)
        Prompt::ShowMessage(QStringLiteral("此类别下面还有记录，不能删除！"));
    // Refused (gone or changed meanwhile): the tree shows what is stored now.
    if (!ran || !deleted)
        treeUtils()->FillTree();
}

// Tests for the node and not for its caption, so a region stored without a name can be renamed
// here, although most other actions refuse it.
void TFormkhgl::N4Click() {
    if (!treeUtils())
        return;
    QTreeWidgetItem* node = treeUtils()->selectedNode();
    if (!node)
        return;
    TFormxgt dlg(this);
    dlg.Edit1->setText(node->text(0));
    if (Modal::exec(&dlg) != Prompt::mrYes)
        return;
    // The node shows the new caption once it is stored.
    if (!treeUtils()->RenameNode(dlg.Edit1->text(), node))
        treeUtils()->FillTree();
}

void TFormkhgl::spSkinButton1Click() {
    regions.addInstitution(this);
}

void TFormkhgl::spSkinButton2Click() {
    db::Query* q = dbhouse->qkhcx;
    if (!q->Active() || q->IsEmpty())
        return;
    // Set before the dialog exists, as in Panel::addInstitution(). The fields are filled from the
    // current row after iniClick().
    InstitutionEditMode = true;
    TFormxzddkh dlg(this);
    dlg.iniClick();
    dlg.fillFrom(*q);
    Modal::exec(&dlg);
}

void TFormkhgl::spSkinButton3Click() {
    db::Query* q = dbhouse->qkhcx;
    if (!q->Active() || q->IsEmpty())
        return;
    DeleteListedRecordAsking(q, QStringLiteral("jf_dwmcb"), QStringLiteral("您确定要删除你选择的这条记录吗？"));
}

void TFormkhgl::spSkinButton4Click() {
    db::Query* q = dbhouse->qkhcx;
    if (!q->Active() || q->IsEmpty())
        return;
    ExportDataSetToXlsFileEh(q, dbgrid3);
}

// Searches all institutions, whatever node is chosen in the tree, and sorts by name where the
// tree's lists go by iid. Cancelling keeps the present list.
void TFormkhgl::spSkinButton5Click() {
    TFormspcxts dlg(this);
    dlg.Label1->setText(QStringLiteral("输入单位名称或助记符"));
    if (Modal::exec(&dlg) != Prompt::mrYes)
        return;
    db::Query* q = dbhouse->qkhcx;
    // The leading % lets the text stand anywhere in the name or mnemonic, not just at its
    // beginning.
    const QString text = QStringLiteral("%") + Search::likePrefix(dlg.Edit1->text());
    q->OpenWith(Search::escapeLikes(QStringLiteral(
                    "select * from jf_dwmcb where dwmc like :dwmc   or pyzjh like :pyzjh order by dwmc ")),
                {{QStringLiteral("dwmc"), text}, {QStringLiteral("pyzjh"), text}});
}
