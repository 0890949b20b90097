/*
 * Lists the vehicle file in a grid beside a region tree and leads to its add, modify, advanced
 * search and picture dialogs. The start list, the filter search, a tree click and the advanced
 * search all fill the same query, q_, so each replaces the rows of the one before. The last two
 * run outside the ListWindow search and therefore refresh the count themselves.
 */
#include "cldacx.h"

#include "core/dbware.h"
#include "core/kit/search.h"
#include "core/treeutils.h"
#include "masterdata/khgl.h"
#include "masterdata/qttp.h"
#include "masterdata/xgcl.h"
#include "masterdata/xzcl.h"
#include "masterdata/zhcxtj.h"
#include "platform/ui/prompt.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormcldacx* Formcldacx = nullptr;

TFormcldacx::TFormcldacx() : ListWindow(u"车辆档案信息管理"_s, dbhouse->qcldacx), Side(this, [this] { tree1Click(); }) {
    filter("Edit1", u"输入车牌号码"_s);
    filter("Edit2", u"输入油卡编号"_s);
    filterCombo("ComboBox1", u"状态"_s, {u"可用"_s, u"出车"_s, u"维修"_s, u"其它"_s});
    buttons(Query | Add | Modify | Export, u"退出"_s);
    AdvancedButton = addButton("AdvancedButton", u"高级查询"_s);
    PicturesButton = addButton("PicturesButton", u"图片信息管理"_s);
    columns({{u"zgbm"_s, u"车辆所属单位"_s, 120},   {u"Sscd"_s, u"车辆使用单位"_s, 120},
             {u"zrs"_s, u"核定人数合计"_s, 90},     {u"cjrs"_s, u"县处级领导人数"_s, 100},
             {u"kjrs"_s, u"乡科级领导人数"_s, 100}, {u"gzrs"_s, u"工作人员数"_s, 80},
             {u"cls"_s, u"核定车辆数"_s, 80},       {u"sycls"_s, u"实有车辆数"_s, 80},
             {u"Cphm"_s, u"车牌号码"_s, 90},        {u"Clpp"_s, u"车辆品牌"_s, 90},
             {u"Clys"_s, u"车辆颜色"_s, 70},        {u"Cllx"_s, u"车辆类型"_s, 80},
             {u"Gmjg"_s, u"购买价格"_s, 80},        {u"Gmrq"_s, u"购买日期"_s, 90},
             {u"Cslc"_s, u"车辆里程"_s, 80},        {u"Fdjh"_s, u"发动机号"_s, 110},
             {u"Cjh"_s, u"车架号"_s, 130},          {u"ykbh"_s, u"车辆识别号"_s, 120},
             {u"Dqzt"_s, u"当前状态"_s, 70},        {u"Bz"_s, u"备注"_s, 140}});
    startSql(u"select * from cl_cldab  order by iid "_s);
    // The first fragment has no "and", so it must be present whenever a later one is, which is why
    // it is PrefixAlways. A card number alone then gives: where cphm like :cphm and ykbh= :ykbh.
    searchSql(u"select * from cl_cldab where"_s,
              {{"Edit1", u" cphm like :cphm "_s, Match::PrefixAlways},
               {"Edit2", u" and ykbh= :ykbh "_s, Match::Exact},
               {"ComboBox1", u" and dqzt= :dqzt "_s, Match::Exact}},
              u" order by iid "_s);
    addOpens([this] {
        TFormxzcl d(this);
        Modal::exec(&d);
    });
    modifyOpens([this] { return new TFormxgcl(this); });
    doubleClickModifies();
    wheelToKeys();
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(AdvancedButton, &QPushButton::clicked, this, &TFormcldacx::AdvancedClick);
    connect(PicturesButton, &QPushButton::clicked, this, &TFormcldacx::PicturesClick);

    // The region tree on the left of the grid, the hint above them.
    auto* v = static_cast<QVBoxLayout*>(layout());
    v->insertWidget(1, new QLabel(u"提示：请先用鼠标点中左边树型列表所在单位名称，然后再点右上边“新增”按钮！"_s, this));
    auto* split = new QSplitter(Qt::Horizontal, this);
    // The grid already sits in the window's layout; it is taken out before the splitter becomes
    // its parent, and the splitter then fills the place below the hint.
    v->removeWidget(DBGrid1);
    split->addWidget(tree1);
    split->addWidget(DBGrid1);
    // Index 1 is the grid, since the tree was added first; it takes the extra width when the
    // window grows.
    split->setStretchFactor(1, 1);
    v->insertWidget(2, split, 1);
}

void TFormcldacx::FormShow() {
    regions.show();
    ListWindow::FormShow();
}

// The region filter: a node lists every vehicle whose institution is filed under it or below it.
void TFormcldacx::tree1Click() {
    // A negative id means there is no node to filter by, and the rows shown stay as they are.
    const int id = regions.clickedNode(true);
    if (id < 0)
        return;
    RegionTree::listUnder(q_, u"cl_cldab"_s, id, u"sscd,iid"_s);
    showCount(); // the count always matches the rows shown
}

void TFormcldacx::AdvancedClick() {
    TFormzhcxtj d(this);
    if (Modal::exec(&d) != Prompt::mrYes)
        return;
    const QString column = d.column();
    if (column.isEmpty())
        return;
    // The column comes from the dialog's own list, never from typed text.
    Search::openPrefix(q_, u"select * from cl_cldab where "_s + column + u" like :"_s + column + u" "_s,
                       d.Edit1->text());
    showCount();
}

void TFormcldacx::PicturesClick() {
    // Without a vehicle there is no plate to file pictures under.
    if (!q_->Active() || q_->IsEmpty())
        return;
    TFormqttp d(this);
    // The plate is filled in before exec, which returns only after the dialog has closed.
    d.editcp->setText(q_->FieldByName(u"Cphm"_s).AsString());
    Modal::exec(&d);
}
