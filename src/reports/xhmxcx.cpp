/*
 * Lists cost postings from cl_xhmxb under the window's filters and, on request, pivots them into
 * one row per plate in x_clfyhb. The detail grid on qxhmxcx and the cross grid on qhcx take turns:
 * showDetailGrid shows one and hides the other, and the Excel export picks its source by that
 * state. Search and cross build read the same filter edits and keep to postings whose srbz is 否.
 * runKey_ holds the key of the last committed build, by which the next build removes those rows.
 */
#include "xhmxcx.h"

#include "core/dbware.h"
#include "core/export.h"
#include "core/kit/gridwheel.h"
#include "core/kit/search.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"
#include "platform/report/reportpreview.h"
#include "platform/ui/prompt.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/widgets.h"
#include "statlayouts.h"
#include "workrun.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <stdexcept>

using namespace Qt::StringLiterals;

TFormxhmxcx* Formxhmxcx = nullptr;

namespace {
// Ties one value of fylb to the x_clfyhb column that receives its sum.
struct CrossColumn {
    const char* category;
    const char* column;
    bool zeroed; // zero when the vehicle's row is added; a failed update is an error
};
// Category to column, in the order the build tests them.
const CrossColumn kCross[] = {
    {"公里补贴", "glbt", true},  {"差旅补贴", "ccbt", true},  {"加班补贴", "jbbt", true},  {"过路费", "glfy", true},
    {"洗车费", "xcfy", true},    {"停车费", "tcfy", true},    {"加水费", "jsfy", true},    {"其它费用", "qtfy", true},
    {"加油费", "jyfy", false},   {"规费费用", "gffy", false}, {"违章罚款", "wzfk", false}, {"年检费用", "njfy", false},
    {"投保费用", "tbfy", false}, {"维保费", "wbfy", false},
};
} // namespace

TFormxhmxcx::TFormxhmxcx()
    : StatsWindow({.caption = u"费用明细查询"_s,
                   .list = dbhouse->qxhmxcx,
                   .columns = {{u"Cphm"_s, u"车牌号"_s, 100},
                               {u"Fsrq"_s, u"发生日期"_s, 100, true, u"yyyy-MM-dd"_s},
                               {u"Fylb"_s, u"费用类别"_s, 100},
                               {u"Je"_s, u"金额"_s, 80},
                               {u"Jsrxm"_s, u"经手人"_s, 80},
                               {u"czy"_s, u"操作员"_s, 80},
                               {u"sscd"_s, u"所属车队"_s, 110}},
                   .edit2Label = u"操作员"_s}) {
    GroupBox2 = make<QGroupBox>(GroupBox1, "GroupBox2");
    GroupBox2->setTitle(u"排序条件"_s);
    auto* h = new QHBoxLayout(GroupBox2);
    rb1 = make<QRadioButton>(GroupBox2, "rb1", u"按车牌号"_s);
    rb2 = make<QRadioButton>(GroupBox2, "rb2", u"按日期"_s);
    rb1->setChecked(true);
    h->addWidget(rb1);
    h->addWidget(rb2);
    // Inserting at count minus one puts each widget before the row's last item, so the box and
    // then the two labels keep this order.
    filterRow->insertWidget(filterRow->count() - 1, GroupBox2);
    Label7 = make<QLabel>(GroupBox1, "Label7", u"提示：支持模糊查询在车牌号输入"_s);
    Label8 = make<QLabel>(GroupBox1, "Label8", u"浙则以浙打头的车牌都能查询出来！"_s);
    for (QLabel* l : {Label7, Label8}) {
        l->setStyleSheet(u"color: red"_s);
        filterRow->insertWidget(filterRow->count() - 1, l);
    }
    // 查询, 打印预览, 多栏帐打印, 导出Excel, 导出横向表, 返回
    spSkinButton5 = addButton("spSkinButton5", u"多栏帐打印"_s);
    spSkinButton6 = addButton("spSkinButton6", u"导出横向表"_s);
    // The order of these two inserts matters: once 多栏帐打印 sits at index 2, 导出Excel has moved to 3,
    // and index 4 falls right behind it.
    buttonRow->insertWidget(2, spSkinButton5);
    buttonRow->insertWidget(4, spSkinButton6);

    DBGrid2 = make<DBGrid>(this, "DBGrid2");
    DBGrid2->bind(dbhouse->qhcx, GridColumns({{u"cphm"_s, u"车牌号"_s, 100},
                                              {u"qtfy"_s, u"其它费用"_s, 70},
                                              {u"tcfy"_s, u"停车费用"_s, 70},
                                              {u"xcfy"_s, u"洗车费用"_s, 70},
                                              {u"glfy"_s, u"过路费"_s, 70},
                                              {u"ccbt"_s, u"出差补贴"_s, 70},
                                              {u"jbbt"_s, u"加班补贴"_s, 70},
                                              {u"glbt"_s, u"公里补贴"_s, 70},
                                              {u"jsfy"_s, u"加水费"_s, 70},
                                              {u"jyfy"_s, u"加油费用"_s, 70},
                                              {u"gffy"_s, u"规费费用"_s, 70},
                                              {u"wzfk"_s, u"违章罚款"_s, 70},
                                              {u"njfy"_s, u"年检费用"_s, 70},
                                              {u"tbfy"_s, u"投保费用"_s, 70},
                                              {u"wbfy"_s, u"维保费用"_s, 70}}));
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridWheelToKeys(DBGrid2);
    body->insertWidget(body->indexOf(DBGrid1) + 1, DBGrid2, 1);
    DBGrid2->hide();

    connect(spSkinButton5, &QPushButton::clicked, this, &TFormxhmxcx::spSkinButton5Click);
    connect(spSkinButton6, &QPushButton::clicked, this, [this] { runLong([this] { spSkinButton6Click(); }); });
}

void TFormxhmxcx::showDetailGrid(bool detail) {
    DBGrid1->setVisible(detail);
    DBGrid2->setVisible(!detail);
}

// Total and list share the same bounds and srbz condition, so the sum belongs to the rows listed.
// showTotals comes last because it also counts the rows of the list query, which run has to open
// first.
void TFormxhmxcx::listDefault() {
    QVariantMap v = defaultRange();
    v.insert(u"srbz"_s, u"否"_s);
    const double total =
        sum(u"select sum(je) as expr1001 from cl_xhmxb where fsrq>= :rq0 and fsrq<= :rq1  and srbz= :srbz "_s, v);
    run(dbhouse->qxhmxcx,
        u"select * from cl_xhmxb where fsrq>= :rq0 and fsrq<= :rq1 and srbz= :srbz   order by cphm "_s, v);
    showTotals(total);
}

void TFormxhmxcx::spSkinButton2Click() {
    showDetailGrid(true);
    db::Query* q = dbhouse->qxhmxcx;
    // Closed before the filters are read, so that after a date that does not convert the previous
    // result is not left open under the new conditions.
    q->Close();
    Filter f;
    try {
        f = filters(u"fsrq"_s, u"czy"_s, true);
    } catch (const std::invalid_argument& e) {
        conversionError(e);
        return;
    }
    // Appended to f.sql itself because the list and the sum below both reuse that text with the
    // same values.
    f.sql += u" and srbz= :srbz "_s;
    f.values.insert(u"srbz"_s, u"否"_s);
    f.values.insert(u"cphm"_s, Search::likePrefix(Edit1->text()));
    run(q,
        u"select * from cl_xhmxb where cphm like :cphm "_s + f.sql +
            (rb2->isChecked() ? u" order by fsrq "_s : u" order by cphm "_s),
        f.values);
    if (q->IsEmpty())
        Prompt::ShowMessage(u"没有查询到您需要的记录！"_s);
    showTotals(sum(u"select sum(je) as expr1001 from cl_xhmxb where cphm like :cphm "_s + f.sql, f.values));
}

void TFormxhmxcx::spSkinButton6Click() {
    showDetailGrid(false);
    Filter f;
    // A date that does not convert ends the build here, before the transaction, so the previous
    // cross rows and runKey_ stay as they are.
    try {
        f = filters(u"fsrq"_s, u"czy"_s, true);
    } catch (const std::invalid_argument& e) {
        conversionError(e);
        return;
    }
    f.values.insert(u"srbz"_s, u"否"_s);
    f.values.insert(u"cphm"_s, Search::likePrefix(Edit1->text()));
    // One row per vehicle from the category groups in one statement: a column
    // takes its category's group sum; the first eight start at 0, the others stay
    // empty without such a cost. The rows carry this build's key, so the table
    // is shared with other windows and programs without mixing.
    QString columns = u"runid,cphm"_s, values = u":runid,cphm"_s;
    // Each pass extends both lists together, so names and expressions stay in step. The inner
    // select leaves one row per plate and category, so max merely picks the one matching sum out
    // of nulls: postings of 30 and 20 under 洗车费 give xcfy 50, while without postings glbt becomes
    // 0 and jyfy stays null. A category outside kCross gets no column, though its plate still gets
    // a row.
    for (const CrossColumn& cc : kCross) {
        const QString col = QLatin1String(cc.column);
        // The category goes into the SQL as a quoted literal, so an entry of kCross must not
        // contain an apostrophe.
        const QString pick = u"max(case when fylb='"_s + QString::fromUtf8(cc.category) + u"' then ifnull(je,0) end)"_s;
        columns += u","_s + col;
        values += u","_s + (cc.zeroed ? u"ifnull("_s + pick + u",0)"_s : pick);
    }
    f.values.insert(u"runid"_s, WorkRun::newKey());
    const QString build = u"insert into x_clfyhb("_s + columns + u") select "_s + values + u" from ("_s +
                          u"select cphm,fylb,sum(je) as je  from cl_xhmxb where cphm like :cphm "_s + f.sql +
                          u" and srbz= :srbz "_s + u"group by cphm,fylb "_s + u") group by cphm order by cphm"_s;

    // The table is rebuilt whole or not at all: another user never sees half of it.
    db::Transaction t;
    WorkRun::clear(dbhouse->qin, u"x_clfyhb"_s, runKey_);
    // This statement bypasses run, which prepares prefix LIKEs itself, so escapeLikes has to be
    // applied here.
    dbhouse->qin->ExecWith(Search::escapeLikes(build), f.values);
    dbhouse->qin->Close();
    const qint64 key = f.values.value(u"runid"_s).toLongLong();
    run(dbhouse->qhcx, u"select * from x_clfyhb where runid= :runid order by cphm "_s, {{u"runid"_s, key}});
    t.commit();
    // Set only after the commit: if a step above throws, the member still names the rows of the
    // last committed build for the next clear.
    runKey_ = key;
}

void TFormxhmxcx::spSkinButton3Click() {
    db::Query* d = dbhouse->qxhmxcx;
    db::Query* c = dbhouse->qhcx;
    // isHidden tests the grid's own hide flag, which showDetailGrid sets, and not whether the
    // window is on screen. With no open query or no rows behind the shown grid, nothing is
    // exported.
    if (!DBGrid1->isHidden() && d->Active() && !d->IsEmpty())
        ExportGridToExcel(DBGrid1);
    else if (!DBGrid2->isHidden() && c->Active() && !c->IsEmpty())
        ExportGridToExcel(DBGrid2);
}

// The preview prints the detail query, so the detail grid is brought back first to match it.
void TFormxhmxcx::spSkinButton1Click() {
    showDetailGrid(true);
    previewLayout(layout(), dbhouse->qxhmxcx);
}

// Prints the same detail query through another layout, without switching the visible grid.
void TFormxhmxcx::spSkinButton5Click() {
    previewLayout(TFormyghzb().QuickRep1, dbhouse->qxhmxcx);
}

report::Layout TFormxhmxcx::layout() const {
    return TFormxhmxbb().QuickRep1;
}
