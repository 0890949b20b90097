/*
 * Manages ETC cards, their top-ups and their consumption on three tabs, each with filters, a grid
 * and a status bar total. Every tab reads through its own query in dbhouse, which the grid is
 * bound to, so running the query refreshes the grid and the handlers take the query's current row.
 * The two movement tabs share movementQuery and DeleteEtcMovement, steered by EtcTopUp and
 * EtcConsumption. Entries and changes open modal windows, while the unit column is written
 * straight from the grid. Closing the window closes the three queries and empties Formetcgl, so
 * that a new one can be created.
 */
#include "etcgl.h"

#include "core/dbware.h"
#include "core/export.h"
#include "core/forms.h"
#include "core/kit/columns.h"
#include "core/kit/editor.h"
#include "core/kit/gridwheel.h"
#include "core/kit/search.h"
#include "core/pickdate.h"
#include "core/storedrecord.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "records/etccz.h"
#include "records/etcxh.h"
#include "records/xzetc.h"
#include "vehicleuse/dcclkwt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

TFormetcgl* Formetcgl = nullptr;

namespace {
// Hands the parts of a new tab back to the constructor, which goes on filling them. The pointers
// own nothing; the widgets belong to their Qt parents.
struct Page {
    QWidget* sheet;
    QVBoxLayout* v;
    QHBoxLayout* filters;
    QHBoxLayout* buttons;
};

// The grids select single cells (for the unit edit), which Qt's row
// selection ignores: the row the query stands on, the one 充值删除 and 消费删除
// take, is selected and scrolled to here, with the current cell kept in its
// column, after every query, sort, delete, find or move.
void ShowQueryRow(DBGrid* grid, int row) {
    QAbstractItemModel* m = grid->model();
    if (!m || row < 0 || row >= m->rowCount() || m->columnCount() == 0)
        return;
    // Keeps the column the user was in. With no current cell, or a hidden one, the first visible
    // column is taken; should all be hidden, the loop stops at the last one.
    int col = grid->currentIndex().isValid() ? grid->currentIndex().column() : -1;
    if (col < 0 || grid->isColumnHidden(col)) {
        col = 0;
        while (col + 1 < m->columnCount() && grid->isColumnHidden(col))
            ++col;
    }
    const QModelIndex at = m->index(row, col);
    QItemSelectionModel* sel = grid->selectionModel();
    // NoUpdate moves the current cell without touching the selection, which the next statement
    // replaces in one go with the whole row.
    if (grid->currentIndex() != at)
        sel->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    sel->select(QItemSelection(m->index(row, 0), m->index(row, m->columnCount() - 1)),
                QItemSelectionModel::ClearAndSelect);
    grid->scrollTo(at);
}

// After a delete the list stands on the row that took the deleted one's place.
void StandNear(db::Query* q, int row) {
    // Turns the zero-based row into a one-based record number and caps it at the last row. If row
    // 4 of five rows was deleted, four remain and min(4, 3) + 1 gives record 4, the new last one.
    // An empty list has no record to stand on and is left alone.
    if (q->Active() && q->RecordCount() > 0)
        q->setRecNo(std::min(row, q->RecordCount() - 1) + 1);
}

// The filter box goes into the sheet's layout first, so the grid and status bar that the caller
// adds to v come below it.
Page makePage(QTabWidget* pg, const char* name, const QString& caption) {
    QWidget* sheet = make<QWidget>(pg, name);
    auto* v = new QVBoxLayout(sheet);
    auto* box = new QGroupBox(u"查询条件"_s, sheet);
    auto* inner = new QVBoxLayout(box);
    auto* filters = new QHBoxLayout;
    auto* buttons = new QHBoxLayout;
    inner->addLayout(filters);
    inner->addLayout(buttons);
    v->addWidget(box);
    pg->addTab(sheet, caption);
    return {sheet, v, filters, buttons};
}

QLineEdit* filterEdit(QWidget* parent, QHBoxLayout* row, const char* name, const QString& label) {
    row->addWidget(new QLabel(label, parent));
    QLineEdit* e = make<QLineEdit>(parent, name);
    e->setMinimumWidth(110);
    row->addWidget(e);
    return e;
}

// Without a row the button is made hidden. It still works as a click target, which the visible
// query buttons use.
QPushButton* button(QWidget* parent, QHBoxLayout* row, const char* name, const QString& caption) {
    QPushButton* b = make<QPushButton>(parent, name, caption);
    b->setAutoDefault(false);
    if (row)
        row->addWidget(b);
    else
        b->hide();
    return b;
}

// The names Panel0 and Panel1 are how setPanel and panelText find the labels again, so they must
// stay the same in all three places.
QStatusBar* statusBar(QWidget* parent, const char* name, const QString& caption) {
    QStatusBar* sb = make<QStatusBar>(parent, name);
    sb->setSizeGripEnabled(false);
    QLabel* p0 = make<QLabel>(sb, "Panel0", caption);
    QLabel* p1 = make<QLabel>(sb, "Panel1");
    p1->setMinimumWidth(120);
    sb->addWidget(p0);
    sb->addWidget(p1, 1);
    return sb;
}

void setPanel(QStatusBar* sb, const QString& text) {
    if (QLabel* l = sb->findChild<QLabel*>(u"Panel1"_s))
        l->setText(text);
}

// Card numbers are matched from their start, plates anywhere.
QVariantMap searchValues(const QString& typed) {
    // One typed text feeds both parameters, because the statements join the two columns with "or".
    // The keys must match the placeholders :etcbh and :cphm.
    return {{u"etcbh"_s, Search::likePrefix(typed)}, {u"cphm"_s, u"%"_s + Search::likePrefix(typed)}};
}

const Cols CardColumns = {{u"etcbh"_s, u"ETC编号"_s, 120}, {u"sscd"_s, u"单位名称"_s, 140},
                          {u"cphm"_s, u"车牌号"_s, 90},    {u"drq"_s, u"登记日期"_s, 90},
                          {u"ye"_s, u"当前余额"_s, 90},    {u"jsr"_s, u"经手人"_s, 70}};

// Builds the columns shared by the two movement grids. The amount argument is a database column,
// czje or xhje, and must be the one named in the matching EtcMovementKind.
Cols movementColumns(const QString& date, const QString& before, const char* amount, const QString& amountTitle) {
    return {{u"etcbh"_s, u"ETC编号"_s, 120},
            {u"sscd"_s, u"单位名称"_s, 140},
            {u"cphm"_s, u"车牌号"_s, 90},
            {u"drq"_s, date, 90},
            {u"jsr"_s, u"经手人"_s, 70},
            {u"qye"_s, before, 90},
            {QLatin1String(amount), amountTitle, 100},
            {u"xye"_s, u"现余额"_s, 90},
            {u"bzsm"_s, u"备注"_s, 160}};
}
} // namespace

// Builds the tabs in the order cards, top-ups, consumption. pg1Change picks the query by tab
// index, so a tab added or moved here needs the same change there.
TFormetcgl::TFormetcgl() {
    setObjectName(u"Formetcgl"_s);
    setWindowTitle(u"ETC管理"_s);
    auto* v = new QVBoxLayout(this);
    pg1 = make<QTabWidget>(this, "pg1");
    v->addWidget(pg1);

    // Cards.
    Page p = makePage(pg1, "TabSheet1", u"ETC登记管理"_s);
    TabSheet1 = p.sheet;
    Edit1 = filterEdit(p.sheet, p.filters, "Edit1", u"输入ETC编号"_s);
    p.filters->addWidget(new QLabel(u"或车牌号码"_s, p.sheet));
    edwmc = filterEdit(p.sheet, p.filters, "edwmc", u"单位名称"_s);
    BitBtn8 = button(p.sheet, p.filters, "BitBtn8", u">>>"_s);
    p.filters->addStretch(1);
    // This hidden button runs the query; the visible one made next is connected to click it.
    BitBtn1 = button(p.sheet, nullptr, "BitBtn1", {});
    spSkinButton1 = button(p.sheet, p.buttons, "spSkinButton1", u"查询"_s);
    spSkinButton3 = button(p.sheet, p.buttons, "spSkinButton3", u"新增"_s);
    spSkinButton4 = button(p.sheet, p.buttons, "spSkinButton4", u"修改"_s);
    spSkinButton5 = button(p.sheet, p.buttons, "spSkinButton5", u"删除"_s);
    spSkinButton6 = button(p.sheet, p.buttons, "spSkinButton6", u"导出Excel"_s);
    spSkinButton2 = button(p.sheet, p.buttons, "spSkinButton2", u"退出"_s);
    p.buttons->addStretch(1);
    dbgrid3 = make<DBGrid>(p.sheet, "dbgrid3");
    dbgrid3->bind(dbhouse->qetcfk, GridColumns(CardColumns));
    p.v->addWidget(dbgrid3, 1);
    sb1 = statusBar(p.sheet, "sb1", u"总记录数"_s);
    p.v->addWidget(sb1);

    // Top-ups.
    p = makePage(pg1, "TabSheet2", u"ETC充值"_s);
    TabSheet2 = p.sheet;
    Edit2 = filterEdit(p.sheet, p.filters, "Edit2", u"输入ETC编号"_s);
    p.filters->addWidget(new QLabel(u"或车牌号"_s, p.sheet));
    Edit3 = filterEdit(p.sheet, p.filters, "Edit3", u"充值日期从"_s);
    BitBtn2 = button(p.sheet, p.filters, "BitBtn2", u">>>"_s);
    Edit4 = filterEdit(p.sheet, p.filters, "Edit4", u"到"_s);
    BitBtn3 = button(p.sheet, p.filters, "BitBtn3", u">>>"_s);
    edwmc2 = filterEdit(p.sheet, p.filters, "edwmc2", u"单位名称"_s);
    BitBtn9 = button(p.sheet, p.filters, "BitBtn9", u">>>"_s);
    p.filters->addStretch(1);
    BitBtn4 = button(p.sheet, nullptr, "BitBtn4", {});
    spSkinButton7 = button(p.sheet, p.buttons, "spSkinButton7", u"查询"_s);
    spSkinButton9 = button(p.sheet, p.buttons, "spSkinButton9", u"充值"_s);
    spSkinButton11 = button(p.sheet, p.buttons, "spSkinButton11", u"充值删除"_s);
    spSkinButton10 = button(p.sheet, p.buttons, "spSkinButton10", u"导出Excel"_s);
    spSkinButton8 = button(p.sheet, p.buttons, "spSkinButton8", u"退出"_s);
    p.buttons->addStretch(1);
    dbgrid2 = make<DBGrid>(p.sheet, "dbgrid2");
    // This is the query EtcTopUp.list returns. The list that movementQuery opens therefore appears
    // in this grid, and the entry window refreshes the same grid when it resets after a save.
    dbgrid2->bind(dbhouse->qetccz,
                  GridColumns(movementColumns(u"登记日期"_s, u"充值前余额"_s, "czje", u"本次充值金额"_s)));
    p.v->addWidget(dbgrid2, 1);
    sb2 = statusBar(p.sheet, "sb2", u"总充值金额"_s);
    p.v->addWidget(sb2);

    // Consumption.
    p = makePage(pg1, "TabSheet3", u"ETC消费管理"_s);
    TabSheet3 = p.sheet;
    Edit5 = filterEdit(p.sheet, p.filters, "Edit5", u"输入ETC编号"_s);
    p.filters->addWidget(new QLabel(u"或车牌号"_s, p.sheet));
    Edit6 = filterEdit(p.sheet, p.filters, "Edit6", u"消费日期从"_s);
    BitBtn5 = button(p.sheet, p.filters, "BitBtn5", u">>>"_s);
    Edit7 = filterEdit(p.sheet, p.filters, "Edit7", u"到"_s);
    BitBtn6 = button(p.sheet, p.filters, "BitBtn6", u">>>"_s);
    edwmc3 = filterEdit(p.sheet, p.filters, "edwmc3", u"单位名称"_s);
    BitBtn10 = button(p.sheet, p.filters, "BitBtn10", u">>>"_s);
    p.filters->addStretch(1);
    BitBtn7 = button(p.sheet, nullptr, "BitBtn7", {});
    spSkinButton12 = button(p.sheet, p.buttons, "spSkinButton12", u"查询"_s);
    spSkinButton14 = button(p.sheet, p.buttons, "spSkinButton14", u"消费"_s);
    spSkinButton16 = button(p.sheet, p.buttons, "spSkinButton16", u"消费删除"_s);
    spSkinButton15 = button(p.sheet, p.buttons, "spSkinButton15", u"导出Excel"_s);
    spSkinButton13 = button(p.sheet, p.buttons, "spSkinButton13", u"退出"_s);
    p.buttons->addStretch(1);
    dbgrid1 = make<DBGrid>(p.sheet, "dbgrid1");
    // Likewise the query of EtcConsumption.list, so the grid and the kind must be changed
    // together.
    dbgrid1->bind(dbhouse->qxhcx,
                  GridColumns(movementColumns(u"消费日期"_s, u"消费前余额"_s, "xhje", u"本次消费金额"_s)));
    p.v->addWidget(dbgrid1, 1);
    sb3 = statusBar(p.sheet, "sb3", u"总消费金额"_s);
    p.v->addWidget(sb3);

    // The ">>>" of the date and unit filters show while their edit (or they) have the focus.
    buttoned_ = {{edwmc, BitBtn8}, {Edit3, BitBtn2}, {Edit4, BitBtn3},  {edwmc2, BitBtn9},
                 {Edit6, BitBtn5}, {Edit7, BitBtn6}, {edwmc3, BitBtn10}};
    // The filter goes on the edit and on its button, because the focus can move from one to the
    // other and the button has to stay visible meanwhile.
    for (const auto& [edit, btn] : buttoned_) {
        btn->setMaximumWidth(36);
        btn->hide();
        edit->installEventFilter(this);
        btn->installEventFilter(this);
    }

    // Only the unit column is edited in place.
    const struct {
        DBGrid* grid;
        const char* table;
    } grids[] = {{dbgrid3, "x_etcb"}, {dbgrid2, "x_etcczb"}, {dbgrid1, "x_etcxhb"}};
    // Each grid is paired with the table its unit edits are written to. The cell writer captures
    // the grid and the table name by value, since both loop variables are gone by the time a cell
    // is edited.
    for (const auto& g : grids) {
        DBGrid* grid = g.grid;
        const QString table = QLatin1String(g.table);
        GridWheelToKeys(grid);
        grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
        grid->setSelectionBehavior(QAbstractItemView::SelectItems);
        grid->verticalHeader()->setVisible(true); // the serial numbers
        grid->enableTitleSort();
        grid->enterMovesLikeTab();
        grid->enableFind();
        grid->queryModel()->setEditableFields({u"sscd"_s});
        grid->queryModel()->setCellWriter([this, grid, table](int row, const QString& field, const QVariant& value) {
            return writeUnit(grid, table, row, field, value);
        });
        // The grid is the context object, so the connection ends with the grid and the lambda
        // cannot run on a deleted one.
        connect(grid->query(), &db::Query::cursorMoved, grid, [grid](int row) { ShowQueryRow(grid, row); });
    }

    connect(BitBtn1, &QPushButton::clicked, this, &TFormetcgl::BitBtn1Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormetcgl::BitBtn4Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TFormetcgl::BitBtn7Click);
    connect(spSkinButton1, &QPushButton::clicked, BitBtn1, &QPushButton::click);
    connect(spSkinButton7, &QPushButton::clicked, BitBtn4, &QPushButton::click);
    connect(spSkinButton12, &QPushButton::clicked, BitBtn7, &QPushButton::click);
    connect(spSkinButton3, &QPushButton::clicked, this, &TFormetcgl::spSkinButton3Click);
    connect(spSkinButton4, &QPushButton::clicked, this, &TFormetcgl::spSkinButton4Click);
    connect(spSkinButton5, &QPushButton::clicked, this, &TFormetcgl::spSkinButton5Click);
    connect(spSkinButton9, &QPushButton::clicked, this, &TFormetcgl::spSkinButton9Click);
    connect(spSkinButton11, &QPushButton::clicked, this, &TFormetcgl::spSkinButton11Click);
    connect(spSkinButton14, &QPushButton::clicked, this, &TFormetcgl::spSkinButton14Click);
    connect(spSkinButton16, &QPushButton::clicked, this, &TFormetcgl::spSkinButton16Click);
    connect(spSkinButton6, &QPushButton::clicked, this, [this] { exportGrid(dbgrid3); });
    connect(spSkinButton10, &QPushButton::clicked, this, [this] { exportGrid(dbgrid2); });
    connect(spSkinButton15, &QPushButton::clicked, this, [this] { exportGrid(dbgrid1); });
    for (QPushButton* b : {spSkinButton2, spSkinButton8, spSkinButton13})
        connect(b, &QPushButton::clicked, this, &TFormetcgl::closeForm);
    connect(BitBtn8, &QPushButton::clicked, this, [this] { unitPick(edwmc); });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { unitPick(edwmc2); });
    connect(BitBtn10, &QPushButton::clicked, this, [this] { unitPick(edwmc3); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { PickDateInto(Edit3, Edit4, nullptr); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { PickDateInto(Edit4, nullptr, nullptr); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { PickDateInto(Edit6, Edit7, nullptr); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { PickDateInto(Edit7, nullptr, nullptr); });
    // Connected once the tabs stand, so building them runs no query.
    connect(pg1, &QTabWidget::currentChanged, this, &TFormetcgl::pg1Change);
}

// The check matters when a closed window is destroyed late: by then Formetcgl may already point at
// a newer window, which must not be cleared.
TFormetcgl::~TFormetcgl() {
    if (Formetcgl == this)
        Formetcgl = nullptr;
}

// Index 0 gives the caption and any other index the value. A bar without the label yields an empty
// string.
QString TFormetcgl::panelText(const QStatusBar* sb, int i) {
    const QLabel* l = sb->findChild<QLabel*>(i == 0 ? u"Panel0"_s : u"Panel1"_s);
    return l ? l->text() : QString();
}

// Loads the data on the first show only, so hiding and showing the window again keeps the list as
// it stands. The flag is set before FormShow, so a nested show event cannot start a second load.
void TFormetcgl::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (shown_)
        return;
    shown_ = true;
    FormShow();
}

// Fills the card tab, which is the first one shown; the other two are queried when they are
// selected.
void TFormetcgl::FormShow() {
    BitBtn1Click();
}

// Formetcgl is emptied here and not just in the destructor, because the object can outlive its
// closing and ShowEtcManagement would otherwise take it for an open window.
void TFormetcgl::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    if (Formetcgl == this)
        Formetcgl = nullptr;
    dbhouse->qetcfk->Close();
    dbhouse->qetccz->Close();
    dbhouse->qxhcx->Close();
}

bool TFormetcgl::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        for (const auto& [edit, btn] : buttoned_) {
            if (o != edit && o != btn)
                continue;
            if (e->type() == QEvent::FocusIn) {
                btn->show();
            } else {
                // Qt has already set the new focus widget when FocusOut arrives. When the focus
                // went from the edit to its button, the button stays, so that a click on it can
                // finish.
                QWidget* now = QApplication::focusWidget();
                if (now != edit && now != btn)
                    btn->hide();
            }
        }
    }
    // The event is passed on in every case; the filter only shows or hides buttons and never
    // consumes it.
    return QWidget::eventFilter(o, e);
}

void TFormetcgl::closeForm() {
    // In the main window the child frame goes with the form.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

// Queries again on each change of tab, so balances moved by a top-up or a consumption are up to
// date when the card tab is selected again.
void TFormetcgl::pg1Change() {
    switch (pg1->currentIndex()) {
    case 0:
        BitBtn1Click();
        break;
    case 1:
        BitBtn4Click();
        break;
    case 2:
        BitBtn7Click();
        break;
    default:
        break;
    }
}

void TFormetcgl::BitBtn1Click() {
    db::Query* q = dbhouse->qetcfk;
    // The parentheses are needed: "and" binds tighter than "or", so without them the unit
    // condition would limit the plate matches alone and let every card number match through.
    QString sql = Search::escapeLikes(u"select * from x_etcb where ( etcbh like :etcbh or cphm like :cphm ) "_s);
    QVariantMap values = searchValues(Edit1->text());
    if (!edwmc->text().isEmpty()) {
        sql += u"\n"_s + Search::escapeLikes(u" and sscd like :sscd "_s);
        // The leading % lets the typed text match anywhere in the unit name.
        values.insert(u"sscd"_s, u"%"_s + Search::likePrefix(edwmc->text()));
    }
    q->OpenWith(sql + u"\n order by djh  "_s, values);
    // The status bar counts the rows just loaded; on the movement tabs the same panel shows a sum
    // of money.
    setPanel(sb1, QString::number(q->RecordCount()));
}

// The list and its total take the same conditions, so the total covers the rows shown.
void TFormetcgl::movementQuery(const EtcMovementKind& kind, QLineEdit* search, QLineEdit* from, QLineEdit* to,
                               QLineEdit* unit, const char* order, QStatusBar* sb) {
    // A filter date that does not convert stops the query before the list changes.
    QDateTime rq0, rq1;
    // An empty date leaves its bound out. The same emptiness tests are repeated below for the
    // conditions and for the values, and the three places must agree.
    if (!from->text().isEmpty())
        rq0 = StrToDateTime(from->text());
    if (!to->text().isEmpty())
        rq1 = StrToDateTime(to->text());
    const QString table = QLatin1String(kind.table);
    QString where = Search::escapeLikes(u"where (etcbh like :etcbh or cphm like :cphm ) "_s);
    // Both bounds are inclusive. A date typed without a time converts to midnight, as does the
    // date the entry window fills in, so a movement saved with that date is found when it equals
    // either bound.
    if (!from->text().isEmpty())
        where += u" and drq>= :rq0 "_s;
    if (!to->text().isEmpty())
        where += u" and drq<= :rq1 "_s;
    if (!unit->text().isEmpty())
        where += Search::escapeLikes(u" and sscd like :sscd "_s);
    QVariantMap values = searchValues(search->text());
    // A value is added only when its condition is in the text, so the map holds exactly the
    // parameters that the statement names.
    if (!from->text().isEmpty())
        values.insert(u"rq0"_s, rq0);
    if (!to->text().isEmpty())
        values.insert(u"rq1"_s, rq1);
    if (!unit->text().isEmpty())
        values.insert(u"sscd"_s, u"%"_s + Search::likePrefix(unit->text()));

    // The order is kept out of the conditions and added here alone, because the sum below reuses
    // them and needs no order.
    kind.list()->OpenWith(u"select * from "_s + table + u" "_s + where + QLatin1String(order), values);

    db::Query* sum = dbhouse->qsum;
    // The alias expr1001 is the name the result is read by below. A separate query does the sum,
    // so the list in the grid stays open and keeps its position.
    sum->OpenWith(u"select sum("_s + QLatin1String(kind.amount) + u") as expr1001 from "_s + table + u" "_s + where,
                  values);
    // No matching row: the sum is empty and the total reads 0.
    setPanel(sb, FloatToStr(sum->FieldByName(u"expr1001"_s).AsFloat()));
    sum->Close();
}

void TFormetcgl::BitBtn4Click() {
    movementQuery(EtcTopUp, Edit2, Edit3, Edit4, edwmc2, " order by djh ", sb2);
}

void TFormetcgl::BitBtn7Click() {
    movementQuery(EtcConsumption, Edit5, Edit6, Edit7, edwmc3, " order by iid ", sb3);
}

void TFormetcgl::spSkinButton3Click() {
    Tformxzetc d(this);
    d.BitBtn6Click();
    Modal::exec(&d);
}

// Fills the editor from the current row of the card list. The reset through BitBtn6Click comes
// first, so that it cannot undo the values set after it.
void TFormetcgl::spSkinButton4Click() {
    db::Query* q = dbhouse->qetcfk;
    if (!q->Active() || q->IsEmpty())
        return;
    Tformxzetc d(this);
    d.BitBtn6Click();
    d.edjh->setText(q->FieldByName(u"djh"_s).AsString());
    d.Edit1->setText(q->FieldByName(u"etcbh"_s).AsString());
    d.Edit2->setText(q->FieldByName(u"cphm"_s).AsString());
    d.Edit20->setText(q->FieldByName(u"sscd"_s).AsString());
    d.Edit3->setText(q->FieldByName(u"drq"_s).AsString());
    d.Edit4->setText(q->FieldByName(u"jsr"_s).AsString());
    d.Edit5->setText(FloatToStr(q->FieldByName(u"ye"_s).AsFloat()));
    d.cardIid = q->FieldByName(u"iid"_s).AsInteger();
    // The card as shown: a balance left alone is not written (top-ups and
    // consumption move it); one typed over is compared with the shown one.
    d.seen.keepRow(*q);
    Modal::exec(&d);
}

void TFormetcgl::spSkinButton5Click() {
    db::Query* q = dbhouse->qetcfk;
    if (!q->Active() || q->IsEmpty())
        return;
    if (Prompt::Box(u"您确定要删除你选择的这条记录吗？"_s, u"询问"_s, Prompt::Buttons::YesNo, Prompt::Icon::Question) !=
        Prompt::mrYes)
        return;
    // The position is noted before the delete, because the requery below replaces the rows and the
    // query's current position with them.
    const int row = q->currentRow();
    Stored::Record rec(u"x_etcb"_s, q->FieldByName(u"iid"_s).AsInteger(), u"删除"_s);
    rec.by(u"djh"_s, q->FieldByName(u"djh"_s).AsString());
    // Removes the card row alone. Its movements stay in x_etcczb and x_etcxhb and can still be
    // deleted there, since reversing one whose card is gone updates no row.
    Stored::Act(rec, [](Stored::Record& r) {
        dbhouse->qup->ExecWith(u"delete from x_etcb where iid= :iid "_s, {{u"iid"_s, r.iid()}});
    });
    // Runs whether or not the delete went through, so a card already removed at another desk
    // disappears from the list too.
    BitBtn1Click();
    StandNear(q, row);
}

// Clicking the hidden reset sets today's date and clears the fields before the window is shown.
// The window rereads the top-up list itself after each save, so no query is needed here.
void TFormetcgl::spSkinButton9Click() {
    TFormxzectcz d(this);
    d.ini->click();
    Modal::exec(&d);
}

void TFormetcgl::spSkinButton14Click() {
    TFormetcxh d(this);
    d.ini->click();
    Modal::exec(&d);
}

// Takes the id from the current row and leaves the amount and the card to DeleteEtcMovement, which
// reads them from the stored row. The list and its total are then loaded again, whatever the
// result.
void TFormetcgl::spSkinButton11Click() {
    db::Query* q = dbhouse->qetccz;
    if (!q->Active() || q->IsEmpty())
        return;
    const int row = q->currentRow();
    DeleteEtcMovement(EtcTopUp, q->FieldByName(u"iid"_s).AsInteger());
    BitBtn4Click();
    StandNear(q, row);
}

// Works as the top-up delete does, with the consumption query, kind and total.
void TFormetcgl::spSkinButton16Click() {
    db::Query* q = dbhouse->qxhcx;
    if (!q->Active() || q->IsEmpty())
        return;
    const int row = q->currentRow();
    DeleteEtcMovement(EtcConsumption, q->FieldByName(u"iid"_s).AsInteger());
    BitBtn7Click();
    StandNear(q, row);
}

// Does nothing for a list that is closed or has no rows, so no empty file is written.
void TFormetcgl::exportGrid(DBGrid* grid) {
    db::Query* q = grid->query();
    if (q && q->Active() && !q->IsEmpty())
        ExportGridEhToFile(grid, true);
}

// The unit-only form of the unit and vehicle choice: only the unit is taken.
void TFormetcgl::unitPick(QLineEdit* unit) {
    ChooseUnitAndVehicle(this, {unit});
}

// Saves a unit typed into a grid cell. It returns false for any other column; for the unit it
// returns true even if the change was refused, since the list is reread and shows what is stored.
bool TFormetcgl::writeUnit(DBGrid* grid, const QString& table, int row, const QString& field, const QVariant& value) {
    if (field.compare(u"sscd"_s, Qt::CaseInsensitive) != 0)
        return false;
    db::Query* q = grid->query();
    // The model counts rows from 0 and the query from 1, so grid row 0 is record 1. The move must
    // come first, because FieldByName reads the current record.
    q->setRecNo(row + 1);
    const int iid = q->FieldByName(u"iid"_s).AsInteger();
    // An unchanged unit ends the edit without a write or a reload.
    if (q->FieldByName(u"sscd"_s).AsString() == value.toString())
        return true;
    // The unit the grid showed is the one replaced: another workstation's unit
    // stored meanwhile is not overwritten.
    Stored::Seen shown;
    shown.keepRow(*q);
    Stored::Record rec(table, iid, u"修改"_s);
    Stored::Change(rec, shown, [&](Stored::Record&) {
        dbhouse->qup->ExecWith(u"update "_s + table + u" set sscd= :sscd where iid= :iid "_s,
                               {{u"sscd"_s, value.toString()}, {u"iid"_s, iid}});
    });
    // The list shows the stored value; the grid stays on the edited row.
    Reopen(q);
    // Reopening loses the position, so the row is found again by its iid and not by its number,
    // which may differ if rows were added or removed meanwhile.
    q->Locate(u"iid"_s, iid);
    return true;
}

// Opens the window unless one exists already, in which case the call does nothing. Without an MDI
// area the window is set to delete itself on closing.
void ShowEtcManagement() {
    if (Formetcgl)
        return;
    Formetcgl = new TFormetcgl();
    if (!MdiHost::area())
        Formetcgl->setAttribute(Qt::WA_DeleteOnClose);
    if (QMdiSubWindow* sub = MdiHost::show(Formetcgl)) {
        // CustomizeWindowHint turns off the default title bar buttons and the title hint brings
        // back the title alone, so the frame has no close button and the window is left through
        // 退出.
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        sub->showMaximized();
    }
}
