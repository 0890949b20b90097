#include "khgl.h"

#include "core/dbware.h"
#include "core/forms.h"
#include "core/treeutils.h"
#include "platform/db/clock.h"
#include "platform/db/connection.h"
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
#include <QRegularExpression>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

QPointer<TFormkhgl> Formkhgl;

// ---------------------------------------------------------------- RegionTree

namespace RegionTree {

TTreeUtils *bind(QTreeWidget *tree, QObject *owner) {
    Q_UNUSED(owner);
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSortingEnabled(true);
    tree->sortByColumn(0, Qt::AscendingOrder);
    auto *t = new TTreeUtils(tree, db::Connection::main(), QStringLiteral("jf_qyb"), QStringLiteral("ID"),
                             QStringLiteral("PID"), QStringLiteral("Caption2"), QStringLiteral("所有"));
    try {
        t->FillTree();
    } catch (const std::exception &) {
        // The window opens with whatever the tree shows.
    }
    return t;
}

void showSelection(TTreeUtils *tree, QLabel *nodeCaption, QLabel *nodeIndex, QLabel *parentCaption,
                   QLabel *parentIndex) {
    if (!tree)
        return;
    QTreeWidgetItem *node = tree->selectedNode();
    if (!node)
        return;
    QTreeWidgetItem *parent = node->parent() ? node->parent() : node;
    nodeCaption->setText(node->text(0));
    nodeIndex->setText(QString::number(tree->GetNodeData(node).id));
    parentCaption->setText(parent->text(0));
    parentIndex->setText(QString::number(tree->GetNodeData(parent).id));
}

void listInstitutions(db::Query *q, int nodeId, const QString &orderBy) {
    q->Close();
    q->SQL.Clear();
    if (nodeId == 0) {
        q->SQL.Add(QStringLiteral("select * from jf_dwmcb  order by ") + orderBy + QStringLiteral(" "));
    } else {
        q->SQL.Add(QStringLiteral("select * from jf_dwmcb  where ( fid= :fid or jiid= :jiid or fid2= :fid2 or "
                                  "fid3= :fid3 or fid4= :fid4 or fid5= :fid5 or fid6= :fid6 or fid7= :fid7 or "
                                  "fid8= :fid8 )   order by ") +
                   orderBy + QStringLiteral(" "));
        for (const char *p : {"fid", "jiid", "fid2", "fid3", "fid4", "fid5", "fid6", "fid7", "fid8"})
            q->ParamByName(QLatin1String(p)).setValue(nodeId);
    }
    q->Open();
}

namespace {
class ClickFilter : public QObject {
public:
    ClickFilter(QObject *parent, std::function<void()> f) : QObject(parent), f_(std::move(f)) {}
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton)
            f_();
        return false;
    }

private:
    std::function<void()> f_;
};
} // namespace

void onClick(QTreeWidget *tree, std::function<void()> f) {
    tree->viewport()->installEventFilter(new ClickFilter(tree, std::move(f)));
}

void enableTitleSort(DBGrid *grid) {
    QHeaderView *header = grid->horizontalHeader();
    header->setSectionsClickable(true);
    QObject::connect(header, &QHeaderView::sectionClicked, grid, [grid, header](int col) {
        db::Query *q = grid->query();
        if (!q || !q->Active() || !grid->queryModel())
            return;
        const QString field = grid->queryModel()->fieldOfColumn(col);
        if (field.isEmpty())
            return;
        // Same column again reverses the order.
        const bool desc = header->isSortIndicatorShown() && header->sortIndicatorSection() == col &&
                          header->sortIndicatorOrder() == Qt::AscendingOrder;
        QString sql = q->SQL.Text();
        const int at = sql.lastIndexOf(
            QRegularExpression(QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption));
        if (at >= 0)
            sql.truncate(at);
        // The statement keeps its parameters: read them before the text changes.
        QVariantMap params;
        QRegularExpression name(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
        for (auto m = name.globalMatch(sql); m.hasNext();) {
            const QString p = m.next().captured(1);
            params.insert(p, q->ParamByName(p).value());
        }
        const QVariant iid = q->hasField(QStringLiteral("iid")) && !q->IsEmpty()
                                 ? q->FieldByName(QStringLiteral("iid")).Value()
                                 : QVariant();
        q->Close();
        q->SQL.setText(sql.trimmed() + QStringLiteral(" order by ") + field +
                       (desc ? QStringLiteral(" desc") : QString()) + QStringLiteral(", iid"));
        for (auto it = params.begin(); it != params.end(); ++it)
            q->ParamByName(it.key()).setValue(it.value());
        q->Open();
        if (iid.isValid())
            q->Locate(QStringLiteral("iid"), iid);
        header->setSortIndicatorShown(true);
        header->setSortIndicator(col, desc ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
}

} // namespace RegionTree

// ---------------------------------------------------------------- TFormkhgl

namespace {
const QVector<GridColumn> &InstitutionColumns() {
    static const QVector<GridColumn> cols = {
        {QStringLiteral("zgbm"), QStringLiteral("车辆所属部门"), 120, true, {}},
        {QStringLiteral("dwmc"), QStringLiteral("车辆使用单位"), 160, true, {}},
        {QStringLiteral("dwdz"), QStringLiteral("单位地址"), 160, true, {}},
        {QStringLiteral("lxr"), QStringLiteral("联系人"), 80, true, {}},
        {QStringLiteral("lxdh"), QStringLiteral("联系电话"), 100, true, {}},
        {QStringLiteral("rs"), QStringLiteral("总人数"), 60, true, {}},
        {QStringLiteral("cjrs"), QStringLiteral("县处级领导"), 80, true, {}},
        {QStringLiteral("kjrs"), QStringLiteral("乡科级领导"), 80, true, {}},
        {QStringLiteral("gzrs"), QStringLiteral("工作人员"), 70, true, {}},
        {QStringLiteral("cls"), QStringLiteral("车辆数"), 60, true, {}},
        {QStringLiteral("sycls"), QStringLiteral("实用车辆数"), 80, true, {}},
        {QStringLiteral("bzsm"), QStringLiteral("备注说明"), 140, true, {}},
        {QStringLiteral("pyzjh"), QStringLiteral("拼音助记符"), 90, true, {}},
    };
    return cols;
}
} // namespace

TFormkhgl::TFormkhgl(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Formkhgl"));
    setWindowTitle(QStringLiteral("行政事业单位名称设置"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *bar = new QHBoxLayout;
    spSkinButton1 = make<QPushButton>(this, "spSkinButton1", QStringLiteral("新增单位"));
    spSkinButton2 = make<QPushButton>(this, "spSkinButton2", QStringLiteral("修改单位"));
    spSkinButton3 = make<QPushButton>(this, "spSkinButton3", QStringLiteral("删除单位"));
    spSkinButton4 = make<QPushButton>(this, "spSkinButton4", QStringLiteral("导出Excel"));
    spSkinButton5 = make<QPushButton>(this, "spSkinButton5", QStringLiteral("查询"));
    spSkinButton6 = make<QPushButton>(this, "spSkinButton6", QStringLiteral("返回"));
    for (QPushButton *b : {spSkinButton1, spSkinButton2, spSkinButton3, spSkinButton4, spSkinButton5, spSkinButton6})
        bar->addWidget(b);
    bar->addWidget(make<QLabel>(this, "Label1", QStringLiteral("提示:鼠标右键可以新增树型目录。")));
    bar->addStretch();

    tree1 = make<QTreeWidget>(this, "tree1");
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

    dbgrid3 = make<DBGrid>(this, "dbgrid3");
    dbgrid3->bind(dbhouse->qkhcx, InstitutionColumns());
    RegionTree::enableTitleSort(dbgrid3);

    lblNodeCaption = make<QLabel>(this, "lblNodeCaption");
    lblNodeIndex = make<QLabel>(this, "lblNodeIndex");
    lblParentCaption = make<QLabel>(this, "lblParentCaption");
    lblParentIndex = make<QLabel>(this, "lblParentIndex");
    for (QLabel *l : {lblNodeCaption, lblNodeIndex, lblParentCaption, lblParentIndex})
        l->hide();

    auto *split = new QSplitter(this);
    split->addWidget(tree1);
    split->addWidget(dbgrid3);
    split->setStretchFactor(1, 3);
    auto *v = new QVBoxLayout(this);
    v->addLayout(bar);
    v->addWidget(split, 1);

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
    connect(tree1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(tree1->viewport()->mapToGlobal(p)); });
    connect(tree1, &QTreeWidget::currentItemChanged, this, &TFormkhgl::tree1Change);
    connect(tree1, &QTreeWidget::itemSelectionChanged, this, &TFormkhgl::tree1Change);
    RegionTree::onClick(tree1, [this] { tree1Click(); });
}

TFormkhgl::~TFormkhgl() {
    if (Formkhgl == this)
        Formkhgl = nullptr;
}

void TFormkhgl::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormkhgl::closeEvent(QCloseEvent *e) {
    Formkhgl = nullptr;
    dbhouse->qkhcx->Close();
    QWidget::closeEvent(e);
}

void TFormkhgl::FormShow() {
    for (QLabel *l : {lblNodeCaption, lblNodeIndex, lblParentCaption, lblParentIndex})
        l->clear();
    tree_ = RegionTree::bind(tree1, this);
    db::Query *q = dbhouse->qkhcx;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select * from jf_dwmcb   order by iid "));
    q->Open();
}

void TFormkhgl::tree1Change() {
    try {
        RegionTree::showSelection(tree_, lblNodeCaption, lblNodeIndex, lblParentCaption, lblParentIndex);
    } catch (const std::exception &) {
    }
}

void TFormkhgl::tree1Click() {
    if (!tree_ || tree1->topLevelItemCount() == 0)
        return;
    SelectedRegionCaption = tree_->SelectedNodeCaption();
    if (SelectedRegionCaption.isEmpty()) {
        Prompt::ShowMessage(QStringLiteral("请先选择一个区域!"));
        // A node stored without a caption becomes visible, so "编辑类别" can name it.
        if (QTreeWidgetItem *node = tree_->selectedNode())
            node->setText(0, Clock::now().toString(QStringLiteral("HHmmss")));
        return;
    }
    RegionTree::listInstitutions(dbhouse->qkhcx, tree_->SelectedNodeId(), QStringLiteral("iid"));
}

void TFormkhgl::addRegion(bool child) {
    if (!tree_)
        return;
    if (tree1->topLevelItemCount() > 0 && tree_->SelectedNodeCaption().isEmpty()) {
        Prompt::ShowMessage(QStringLiteral("请先选择一个区域!"));
        return;
    }
    QTreeWidgetItem *node = tree_->selectedNode();
    TFormxzqy dlg(this);
    dlg.Label3->setText(tree_->SelectedNodeCaption());
    dlg.Label4->setText(node && node->parent() ? node->parent()->text(0) : tree_->SelectedNodeCaption());
    if (Modal::exec(&dlg) != Prompt::mrYes)
        return;
    if (child)
        tree_->AddChildNode(dlg.Edit1->text(), node);
    else
        tree_->AddSiblingNode(dlg.Edit1->text(), node);
}

void TFormkhgl::N1Click() {
    addRegion(false);
}

void TFormkhgl::N2Click() {
    addRegion(true);
}

void TFormkhgl::N3Click() {
    if (!tree_)
        return;
    const QString caption = tree_->SelectedNodeCaption();
    if (caption.isEmpty()) {
        Prompt::ShowMessage(QStringLiteral("请先选择一个区域!"));
        return;
    }
    db::Query *q = dbhouse->qkhcx;
    RegionTree::listInstitutions(q, tree_->SelectedNodeId(), QStringLiteral("iid"));
    if (!q->IsEmpty()) {
        Prompt::ShowMessage(QStringLiteral("此类别下面还有记录，不能删除！"));
        return;
    }
    if (Prompt::Box(QStringLiteral("你确认要删除\"") + caption + QStringLiteral("\"吗?"), QStringLiteral("提示"),
                    Prompt::Buttons::YesNo, Prompt::Icon::Question) != Prompt::mrYes)
        return;
    try {
        tree_->DeleteNode(tree_->selectedNode());
    } catch (const TreeError &e) {
        Prompt::ErrorBox(e.text());
    }
}

void TFormkhgl::N4Click() {
    if (!tree_)
        return;
    QTreeWidgetItem *node = tree_->selectedNode();
    if (!node)
        return;
    TFormxgt dlg(this);
    dlg.Edit1->setText(node->text(0));
    if (Modal::exec(&dlg) != Prompt::mrYes)
        return;
    // The node shows the new caption once it is stored.
    tree_->RenameNode(dlg.Edit1->text(), node);
}

bool OpenInstitutionAdd(QWidget *owner, QLabel *nodeCaption, QLabel *nodeIndex, QLabel *parentCaption,
                        QLabel *parentIndex) {
    if (nodeCaption->text().isEmpty()) {
        Prompt::ShowMessage(QStringLiteral("请先选择一个类别(到本窗体左边的树形列表中选择 )"));
        return false;
    }
    InstitutionEditMode = false;
    TFormxzddkh dlg(owner);
    dlg.iniClick();
    dlg.lblNodeCaption->setText(nodeCaption->text());
    dlg.lblNodeIndex->setText(nodeIndex->text());
    dlg.lblParentCaption->setText(parentCaption->text());
    dlg.lblParentIndex->setText(parentIndex->text());
    Modal::exec(&dlg);
    return true;
}

void TFormkhgl::spSkinButton1Click() {
    OpenInstitutionAdd(this, lblNodeCaption, lblNodeIndex, lblParentCaption, lblParentIndex);
}

void TFormkhgl::spSkinButton2Click() {
    db::Query *q = dbhouse->qkhcx;
    if (!q->Active() || q->IsEmpty())
        return;
    InstitutionEditMode = true;
    TFormxzddkh dlg(this);
    dlg.iniClick();
    dlg.fillFrom(q);
    Modal::exec(&dlg);
}

void TFormkhgl::spSkinButton3Click() {
    db::Query *q = dbhouse->qkhcx;
    if (!q->Active() || q->IsEmpty())
        return;
    if (Prompt::Box(QStringLiteral("您确定要删除你选择的这条记录吗？"), QStringLiteral("询问"), Prompt::Buttons::YesNo,
                    Prompt::Icon::Question) != Prompt::mrYes)
        return;
    db::Query *up = dbhouse->qup;
    up->Close();
    up->SQL.Clear();
    up->SQL.Add(QStringLiteral("delete from jf_dwmcb where iid= :iid  "));
    up->ParamByName(QStringLiteral("iid")).setValue(q->FieldByName(QStringLiteral("iid")).AsInteger());
    up->ExecSQL();
    q->Close();
    q->Open();
}

void TFormkhgl::spSkinButton4Click() {
    db::Query *q = dbhouse->qkhcx;
    if (!q->Active() || q->IsEmpty())
        return;
    // Grid export through the program's own writer (ExportDataSetToXlsFileEh).
}

void TFormkhgl::spSkinButton5Click() {
    TFormspcxts dlg(this);
    dlg.Label1->setText(QStringLiteral("输入单位名称或助记符"));
    if (Modal::exec(&dlg) != Prompt::mrYes)
        return;
    db::Query *q = dbhouse->qkhcx;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select * from jf_dwmcb where dwmc like :dwmc   or pyzjh like :pyzjh order by dwmc "));
    const QString text = QStringLiteral("%") + dlg.Edit1->text() + QStringLiteral("%");
    q->ParamByName(QStringLiteral("dwmc")).setValue(text);
    q->ParamByName(QStringLiteral("pyzjh")).setValue(text);
    q->Open();
}
