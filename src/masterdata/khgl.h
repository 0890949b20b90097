#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>

class DBGrid;
class QAction;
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
// Lists into q the institutions of a node: filed under it or under any node below.
void listInstitutions(db::Query *q, int nodeId, const QString &orderBy);
// The same for any table whose rows carry the region ids jiid, fid .. fid8
// (the institutions, the vehicle file); node 0 lists every row.
void listUnder(db::Query *q, const QString &table, int nodeId, const QString &orderBy);
// Clicking a column title sorts the grid's rows by that column (again: reversed).
void enableTitleSort(DBGrid *grid);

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
} // namespace RegionTree

// Institutions under the region tree: the tree on the left, the institutions of
// the clicked node on the right, the tree edited from its context menu.
class TFormkhgl : public QWidget {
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
    RegionTree::Panel regions;
    QTreeWidget *tree1;
    DBGrid *dbgrid3;
    QMenu *PopupMenu1;
    QAction *N1; // 新增同级类别
    QAction *N2; // 新增下一级类别
    QAction *N3; // 删除类别
    QAction *N4; // 编辑类别
    QLabel *lblNodeCaption;
    QLabel *lblNodeIndex;
    QLabel *lblParentCaption;
    QLabel *lblParentIndex;

    TTreeUtils *treeUtils() const { return regions.utils; }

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
