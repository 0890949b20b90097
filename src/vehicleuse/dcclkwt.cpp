/*
 * Lets the operator choose a vehicle from cl_cldab and writes its unit, plate and owning
 * department into fields of the calling window. ChooseUnitAndVehicle is the way in: it searches
 * first and opens the dialog only when several rows are found. Tree, search button and grid of the
 * dialog all work on the one shared dataset qkhcx, and the dialog writes no target field itself.
 * Its result code only says whether the current row counts, so qkhcx must stay open until that row
 * has been read.
 */
#include "dcclkwt.h"

#include "core/dbware.h"
#include "core/kit/columns.h"
#include "core/kit/gridwheel.h"
#include "core/kit/search.h"
#include "core/treeutils.h"
#include "platform/ui/prompt.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const Cols& ChooserColumns() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const Cols cols = {
        {u"zgbm"_s, u"车辆所属单位"_s, 120}, {u"Sscd"_s, u"车辆使用单位"_s, 140}, {u"Cphm"_s, u"车牌号码"_s, 90},
        {u"Clpp"_s, u"车辆品牌"_s, 90},      {u"Clxh"_s, u"车辆型号"_s, 90},      {u"Clys"_s, u"车辆颜色"_s, 70},
        {u"Cllx"_s, u"车辆类型"_s, 80},      {u"Zzd"_s, u"载重(吨)"_s, 70},       {u"Zws"_s, u"座位数"_s, 60},
        {u"Clyh"_s, u"车辆油耗"_s, 70},      {u"Cslc"_s, u"车辆里程"_s, 80},      {u"Fdjh"_s, u"发动机号"_s, 110},
        {u"Cjh"_s, u"车架号"_s, 130},        {u"Gysmc"_s, u"供应商名称"_s, 120},  {u"Gmjg"_s, u"购买价格"_s, 80},
        {u"Gmrq"_s, u"购买日期"_s, 90},      {u"Jsyxm"_s, u"驾驶员"_s, 80},       {u"Ssbm"_s, u"所属部门"_s, 100},
        {u"Dqzt"_s, u"当前状态"_s, 70},      {u"Sscz"_s, u"所属车主"_s, 80},      {u"Czsjhm"_s, u"车主手机号码"_s, 110},
        {u"Ykbh"_s, u"油卡编号"_s, 100},     {u"Bz"_s, u"备注"_s, 140},
    };
    return cols;
}

// Vehicles whose institution name or plate contains the text (matched as text).
void SearchVehicles(db::Query* q, const QString& sql, const QString& text) {
    // The leading % lets the text stand anywhere, so "123" also finds the plate "A1234". Both
    // parameters get the same pattern, and the SQL passed in must name :dwmc and :cphm.
    const QString pattern = u"%"_s + Search::likePrefix(text);
    q->OpenWith(Search::escapeLikes(sql), {{u"dwmc"_s, pattern}, {u"cphm"_s, pattern}});
}

// Needs a current row and a unit field; plate and ownerDept may be null and are then skipped. The
// unit text comes from sscd, although the search goes by dwmc.
void Take(const db::Query& row, const UnitVehicleFields& into) {
    into.unit->setText(row.FieldByName(u"sscd"_s).AsString());
    if (into.plate)
        into.plate->setText(row.FieldByName(u"cphm"_s).AsString());
    if (into.ownerDept)
        into.ownerDept->setText(row.FieldByName(u"zgbm"_s).AsString());
}
} // namespace

TFormdcclkwt::TFormdcclkwt(QWidget* parent) : QDialog(parent), regions(this, [this] { tree1Click(); }) {
    setWindowTitle(u"单位和车辆查询"_s);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    resize(960, 580);
    GroupBox1 = make<QGroupBox>(this, "GroupBox1");
    Edit1 = make<QLineEdit>(GroupBox1, "Edit1");
    spSkinButton1 = make<QPushButton>(GroupBox1, "spSkinButton1", u"查询"_s);
    BitBtn1 = make<QPushButton>(GroupBox1, "BitBtn1", u"选择"_s);
    BitBtn2 = make<QPushButton>(GroupBox1, "BitBtn2", u"取消"_s);
    BitBtn3 = make<QPushButton>(GroupBox1, "BitBtn3", u"新增"_s);
    BitBtn4 = make<QPushButton>(GroupBox1, "BitBtn4", u"修改"_s);
    BitBtn5 = make<QPushButton>(GroupBox1, "BitBtn5", u"返回"_s);
    for (QPushButton* b : {BitBtn3, BitBtn4, BitBtn5})
        b->hide();
    auto* bar = new QHBoxLayout(GroupBox1);
    bar->addWidget(make<QLabel>(GroupBox1, "Label1", u"输入单位名称或车牌号"_s));
    for (QWidget* w :
         std::initializer_list<QWidget*>{Edit1, spSkinButton1, BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5})
        bar->addWidget(w);
    bar->addStretch();

    // These members only point at the widgets that regions made; they are not a second set.
    tree1 = regions.tree1;
    lblNodeCaption = regions.lblNodeCaption;
    lblNodeIndex = regions.lblNodeIndex;
    lblParentCaption = regions.lblParentCaption;
    lblParentIndex = regions.lblParentIndex;
    DBGrid1 = make<DBGrid>(this, "DBGrid1");
    // ChooseUnitAndVehicle has opened this dataset before it creates the dialog, so the grid
    // starts with the rows of that search.
    DBGrid1->bind(dbhouse->qkhcx, GridColumns(ChooserColumns()));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridWheelToKeys(DBGrid1);

    auto* split = new QSplitter(this);
    split->addWidget(tree1);
    split->addWidget(DBGrid1);
    split->setStretchFactor(1, 3);
    auto* v = new QVBoxLayout(this);
    v->addWidget(GroupBox1);
    v->addWidget(split, 1);

    // Only this code makes the caller take the row. Closing the window by its frame or with Esc
    // ends in a plain reject, which counts as a cancel.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(Prompt::mrYes); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(Prompt::mrNo); });
    connect(spSkinButton1, &QPushButton::clicked, this, &TFormdcclkwt::spSkinButton1Click);
    // A double click goes through the button, so both ways of choosing end in the same place.
    connect(DBGrid1, &DBGrid::rowDoubleClicked, BitBtn1, &QPushButton::click);
}

void TFormdcclkwt::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A show event comes again whenever a hidden window is shown once more. The flag limits
    // FormShow to the first, so the tree is not set up anew.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormdcclkwt::FormShow() {
    regions.show();
    DBGrid1->setFocus();
}

void TFormdcclkwt::tree1Click() {
    // A negative id means there is no node to list, and the grid keeps its rows. Otherwise the
    // node's vehicles replace the search result in qkhcx.
    const int id = regions.clickedNode(false);
    if (id >= 0)
        RegionTree::listUnder(dbhouse->qkhcx, u"cl_cldab"_s, id, u"dwmc,iid"_s);
}

// Searches the whole table, whatever node is selected in the tree.
void TFormdcclkwt::spSkinButton1Click() {
    SearchVehicles(dbhouse->qkhcx,
                   u"select * from cl_cldab where  dwmc like :dwmc  or cphm like :cphm  order by dwmc,cphm "_s,
                   Edit1->text());
}

// No row found returns false and leaves the fields untouched, a single row is taken without
// asking, and several rows open the dialog. With allVehicles the text in the unit field is
// ignored. The result is true only when the fields were written.
bool ChooseUnitAndVehicle(QWidget* window, const UnitVehicleFields& into, bool allVehicles) {
    db::Query* q = dbhouse->qkhcx;
    if (allVehicles) {
        q->OpenWith(u"select * from cl_cldab order by dwmc "_s);
    } else {
        SearchVehicles(q, u"select * from cl_cldab where   dwmc like :dwmc or cphm like :cphm order by dwmc "_s,
                       into.unit->text());
    }
    bool taken = false;
    if (q->IsEmpty()) {
        if (QWidget* first = child<QWidget>(window, "Edit1"))
            first->setFocus();
    } else if (q->RecordCount() == 1) {
        Take(*q, into);
        if (into.plate)
            into.plate->setFocus();
        taken = true;
    } else {
        TFormdcclkwt dlg(window);
        if (Modal::exec(&dlg) == Prompt::mrYes) {
            // A region without vehicles leaves no row: the fields get empty texts.
            if (q->Active() && !q->IsEmpty()) {
                Take(*q, into);
            } else {
                into.unit->clear();
                if (into.plate)
                    into.plate->clear();
                if (into.ownerDept)
                    into.ownerDept->clear();
            }
            // An empty region confirmed with 选择 counts as taken too, so true does not promise that
            // a plate is filled in.
            taken = true;
        }
    }
    // The row's texts are already in the fields by now; after this the shared dataset is free for
    // its next user.
    q->Close();
    return taken;
}
