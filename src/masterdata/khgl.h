#pragma once
#include "platform/ui/querymodel.h"

#include <QPointer>
#include <QVector>
#include <QWidget>
#include <functional>

class DBGrid;
class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class TTreeUtils;

namespace db {
class Query;
}

// The region tree as the institution window and the institution chooser use it.
namespace RegionTree {
// Lists into q the rows of `table` (institutions, vehicles) filed under a node
// or under any node below it; the root lists them all.
void listUnder(db::Query *q, const QString &table, int nodeId, const QString &orderBy);
// Lists into q the institutions of a node.
void listInstitutions(db::Query *q, int nodeId, const QString &orderBy);
// Clicking a column title sorts the grid's rows by that column (again: reversed).
void enableTitleSort(DBGrid *grid);
// The institutions grid dbgrid3 on qkhcx: titles sort, the wheel steps through rows.
DBGrid *institutionGrid(QWidget *owner, const QVector<GridColumn> &columns);
// The window's layout: the bar on top, the tree and the grid side by side below it.
void layOut(QWidget *owner, QHBoxLayout *bar, QTreeWidget *tree, QWidget *grid);
// What to do first on a database without institutions (a new installation).
QString FirstInstitutionSteps();
// How a region is added: the root "所有" or a region takes a right-click.
QString AddRegionSteps();

// The region tree of a window with the four hidden labels that hold the
// selected node and its parent.
class Panel {
public:
    // Makes tree1 and the labels on the owner; onClick runs after every left
    // click in the view, on a node or not.
    Panel(QWidget *owner, std::function<void()> onClick);
    QTreeWidget *tree1;
    QLabel *lblNodeCaption;
    QLabel *lblNodeIndex;
    QLabel *lblParentCaption;
    QLabel *lblParentIndex;
    TTreeUtils *utils = nullptr;

    // FormShow: empty labels, the tree editor bound to jf_qyb (sorted by
    // caption, read only) and its fill started; a failure leaves the tree as far as it got.
    void show();
    // tree1Change: the selected node and its parent (the root's parent is the root).
    void change();
    // tree1Click: the id of the node whose institutions are to be listed, or -1
    // (nothing selected, or a node without caption: the operator is told).
    int clickedNode(bool placeholderCaption);
    // "新增单位": the editor in add mode under the chosen node.
    void addInstitution(QWidget *owner);
};

// The region-tree side of a window: the panel, with its tree and labels under
// the names the window's handlers use.
struct Side {
    Side(QWidget *owner, std::function<void()> onClick);
    Panel regions;
    QTreeWidget *tree1;
    QLabel *lblNodeCaption;
    QLabel *lblNodeIndex;
    QLabel *lblParentCaption;
    QLabel *lblParentIndex;

    TTreeUtils *treeUtils() const { return regions.utils; }
};
} // namespace RegionTree

// Institutions under the region tree: the tree on the left, the institutions of
// the clicked node on the right, the tree edited from its context menu.
class TFormkhgl : public QWidget, public RegionTree::Side {
    Q_OBJECT
public:
    explicit TFormkhgl(QWidget *parent = nullptr);
    ~TFormkhgl() override;

    QPushButton *spSkinButton1; // 新增单位
    QPushButton *spSkinButton2; // 修改单位
    QPushButton *spSkinButton3; // 删除单位
    QPushButton *spSkinButton4; // 导出Excel
    QPushButton *spSkinButton5; // 查询
    QPushButton *spSkinButton6; // 返回
    DBGrid *dbgrid3;
    QMenu *PopupMenu1;
    QAction *N1; // 新增同级类别
    QAction *N2; // 新增下一级类别
    QAction *N3; // 删除类别
    QAction *N4; // 编辑类别

    void FormShow();
    void tree1Click();
    void N1Click();
    void N2Click();
    void N3Click();
    void N4Click();
    void spSkinButton1Click();
    void spSkinButton2Click();
    void spSkinButton3Click();
    void spSkinButton4Click();
    void spSkinButton5Click();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void addRegion(bool child);
    bool shown_ = false;
};

extern QPointer<TFormkhgl> Formkhgl;
