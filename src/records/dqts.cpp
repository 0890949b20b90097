/*
 * Shows seven lists of things falling due (insurance, maintenance, fees, licences, inspections,
 * second maintenance, other items) and lets the operator mark rows as handled or open again. One
 * table, kTabs, describes every tab; the constructor builds the pages from it, and the query,
 * settle and export methods take a tab index and look up the rest there. Each tab has its own
 * query in dbhouse, which its grid displays and settleTab reads for the current row. Opening the
 * form fills in the filters without listing anything; a click on 查询 or a change of tab runs the
 * query.
 */
#include "dqts.h"
#include "vehicleuse/dcclkwt.h"

#include "core/dbware.h"
#include "core/export.h"
#include "core/forms.h"
#include "core/global.h"
#include "core/kit/columns.h"
#include "core/kit/gridwheel.h"
#include "core/kit/search.h"
#include "core/storedrecord.h"
#include "core/temp.h"
#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/ui/flowlayout.h"
#include "platform/ui/prompt.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The one open reminder window, or null. ShowReminderCentre sets it; closeEvent and the destructor
// clear it.
TFormdqts* Formdqts = nullptr;

namespace {

// How a tab reads its day count.
enum class Days {
    EmptyIsZero, // an empty edit becomes "0"; other text must be a whole number
    BadIsZero,   // an empty edit or text that is no whole number becomes "0"
    Strict       // the text must be a whole number
};

// A pointer to member names a field of the form without needing a form, so the constant table can
// refer to widgets that are built later; this->* resolves it.
template <class T> using Member = T* TFormdqts::*;

// One tab: its components, its list statement and its settle question.
struct TabSpec {
    Member<QWidget> sheet;
    const char* sheetName;
    const char* caption;
    DueKind kind;
    // Points to the member of Tdbhouse, not to a query. It is resolved through dbhouse at each
    // use, so the table does not depend on dbhouse existing when it is initialised.
    db::Query* Tdbhouse::*query;
    Member<DBGrid> grid;
    const char* gridName;
    Member<QLineEdit> days;
    const char* daysName;
    // Null also means that unitPick and both names are null, so code has to test this field before
    // it resolves either widget.
    Member<QLineEdit> unit; // null: no unit filter
    const char* unitName;
    Member<QPushButton> unitPick;
    const char* unitPickName;
    Member<QComboBox> handled;
    const char* handledName;
    // The order must match the QueryBtn to ReopenBtn enum and kButtonCaptions, since all three are
    // indexed by the same number.
    Member<QPushButton> buttons[5]; // 查询, 导出Excel, 返回, 处理, 取消处理
    const char* buttonNames[5];
    Days dayRule;
    const char* baseSql;
    // The placeholder of baseSql without its colon. If the two differ, the date is bound under a
    // name the statement does not have.
    const char* dateParam;
    const char* orderSql;
    // The column whose value stands in the question between the prefix and "记录吗？". It serves the
    // wording; the check before a change goes by `named`.
    const char* shownField;
    const char* settlePrefix;
    const char* reopenPrefix;
    // The reminder a question names: its vehicle (or driver), item and due date.
    // 处理 and 取消处理 act only while the row still holds them as shown.
    const char* named;
};

// Each M(x) fills two neighbouring fields, the member pointer and its name as text: M(Edit1) gives
// &TFormdqts::Edit1, "Edit1". The objectName thus always equals the member's name. NONE fills the
// same two fields with null.
#define M(x) &TFormdqts::x, #x
#define NONE nullptr, nullptr

// The position here is the tab index used throughout: page order, columnsOf and the numbers in the
// BitBtn…Click methods follow it. Moving or inserting an entry means changing those as well.
const TabSpec kTabs[] = {
    {M(TabSheet1),
     "保险到期",
     DueKind::Insurance,
     &Tdbhouse::qbxdq,
     M(DBGrid1),
     M(Edit1),
     M(edwmc1),
     M(BitBtn38),
     M(ComboBox2),
     {&TFormdqts::BitBtn1, &TFormdqts::BitBtn2, &TFormdqts::BitBtn3, &TFormdqts::BitBtn4, &TFormdqts::BitBtn23},
     {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4", "BitBtn23"},
     Days::EmptyIsZero,
     "select * from cl_bxdqb where dqrq<= :dqrq ",
     "dqrq",
     " order by Cxdqrq ",
     "dqrq",
     "您确定要处理到期日期为：",
     "您确定要取消到期日期为：",
     "cphm,Bxzl,Dqrq"},
    {M(TabSheet2),
     "保养到期",
     DueKind::Maintenance,
     &Tdbhouse::qbydq,
     M(DBGrid2),
     M(Edit2),
     M(edwmc2),
     M(BitBtn39),
     M(ComboBox4),
     {&TFormdqts::BitBtn5, &TFormdqts::BitBtn6, &TFormdqts::BitBtn7, &TFormdqts::BitBtn8, &TFormdqts::BitBtn24},
     {"BitBtn5", "BitBtn6", "BitBtn7", "BitBtn8", "BitBtn24"},
     Days::Strict,
     "select * from cl_bydqb where xcbyrq<= :xcbyrq ",
     "xcbyrq",
     " order by cxxcbyrq ",
     "xcbyrq",
     "您确定要处理下次保养日期为：",
     "您确定要取消下次保养日期为：",
     "cphm,bylb,xcbyrq"},
    {M(TabSheet3),
     "规费到期",
     DueKind::Fee,
     &Tdbhouse::qgfdq,
     M(DBGrid3),
     M(Edit3),
     M(edwmc3),
     M(BitBtn40),
     M(ComboBox6),
     {&TFormdqts::BitBtn9, &TFormdqts::BitBtn10, &TFormdqts::BitBtn11, &TFormdqts::BitBtn12, &TFormdqts::BitBtn25},
     {"BitBtn9", "BitBtn10", "BitBtn11", "BitBtn12", "BitBtn25"},
     Days::Strict,
     "select * from cl_gfdqb where Xcjfrq<= :Xcjfrq ",
     "Xcjfrq",
     " order by cxXcjfrq ",
     "cphm",
     "您确定要处理车牌号为：",
     "您确定要取消车牌号为：",
     "cphm,Fymc,Xcjfrq"},
    {M(TabSheet4),
     "驾照到期",
     DueKind::Licence,
     &Tdbhouse::qjzdq,
     M(DBGrid4),
     M(Edit4),
     M(edwmc4),
     M(BitBtn41),
     M(ComboBox8),
     {&TFormdqts::BitBtn13, &TFormdqts::BitBtn14, &TFormdqts::BitBtn15, &TFormdqts::BitBtn16, &TFormdqts::BitBtn26},
     {"BitBtn13", "BitBtn14", "BitBtn15", "BitBtn16", "BitBtn26"},
     Days::Strict,
     "select * from cl_jzdqb where Nsrq<= :Nsrq ",
     "Nsrq",
     " order by cxNsrq ",
     "jsyxm",
     "您确定要处理驾驶员姓名为：",
     "您确定要取消驾驶员姓名为：",
     "Jsybh,Jsyxm,Nsrq"},
    {M(TabSheet5),
     "年检到期",
     DueKind::Inspection,
     &Tdbhouse::qnjdq,
     M(DBGrid5),
     M(Edit5),
     M(edwmc5),
     M(BitBtn42),
     M(ComboBox10),
     {&TFormdqts::BitBtn17, &TFormdqts::BitBtn18, &TFormdqts::BitBtn19, &TFormdqts::BitBtn20, &TFormdqts::BitBtn27},
     {"BitBtn17", "BitBtn18", "BitBtn19", "BitBtn20", "BitBtn27"},
     Days::Strict,
     "select * from cl_njdqb where Xcnjrq<= :Xcnjrq ",
     "Xcnjrq",
     " order by cxXcnjrq ",
     "cphm",
     "您确定要处理车牌号为：",
     "您确定要取消车牌号为：",
     "cphm,bz,Xcnjrq"},
    {M(TabSheet7),
     "二保提醒",
     DueKind::SecondMaint,
     &Tdbhouse::qebdq,
     M(DBGrid6),
     M(Edit6),
     NONE,
     NONE,
     M(ComboBox12),
     {&TFormdqts::BitBtn28, &TFormdqts::BitBtn29, &TFormdqts::BitBtn30, &TFormdqts::BitBtn31, &TFormdqts::BitBtn32},
     {"BitBtn28", "BitBtn29", "BitBtn30", "BitBtn31", "BitBtn32"},
     Days::BadIsZero,
     "select * from cl_ebb where dqrq<= :rq0 ",
     "rq0",
     " order by dqrq ",
     "cphm",
     "您确定要处理车牌号为：",
     "您确定要取消车牌号为：",
     "cphm,yyzh,dqrq"},
    {M(TabSheet8),
     "其它项目到期",
     DueKind::Other,
     &Tdbhouse::qtdq,
     M(DBGrid7),
     M(Edit7),
     M(edwmc6),
     M(BitBtn43),
     M(ComboBox13),
     {&TFormdqts::BitBtn33, &TFormdqts::BitBtn34, &TFormdqts::BitBtn35, &TFormdqts::BitBtn36, &TFormdqts::BitBtn37},
     {"BitBtn33", "BitBtn34", "BitBtn35", "BitBtn36", "BitBtn37"},
     Days::EmptyIsZero,
     "select * from x_qtdqb where dqrq<= :dqrq ",
     "dqrq",
     " order by dqrq ",
     "dqrq",
     "您确定要处理到期日期为：",
     "您确定要取消处理到期日期为：",
     "cphm,xmmc,dqrq"},
};
constexpr int kTabCount = int(std::size(kTabs));

#undef M
#undef NONE

enum { QueryBtn, ExportBtn, BackBtn, SettleBtn, ReopenBtn };
const char* const kButtonCaptions[5] = {"查询", "导出Excel", "返回", "处理", "取消处理"};

// The grid columns of each tab, in the order of kTabs.
const Cols& columnsOf(int t) {
    // Built on the first call and kept, so the returned reference stays valid. The index is not
    // checked: t must be from 0 to kTabCount - 1.
    static const Cols cols[] = {
        {{u"sfcl"_s, u"处理否"_s, 50},
         {u"sscd"_s, u"单位名称"_s, 120},
         {u"Cphm"_s, u"车牌号"_s, 80},
         {u"tbdh"_s, u"保单号"_s, 110},
         {u"Tbrq"_s, u"投保日期"_s, 80},
         {u"bxzl"_s, u"保险种类"_s, 90},
         {u"bxgs"_s, u"保险公司名称"_s, 130},
         {u"bxje"_s, u"投保金额"_s, 70},
         {u"Jsr"_s, u"经手人"_s, 60},
         {u"Dqrq"_s, u"到期日期"_s, 80},
         {u"bz"_s, u"备注"_s, 140}},
        {{u"Sfcl"_s, u"处理否"_s, 50},
         {u"sscd"_s, u"单位名称"_s, 120},
         {u"cphm"_s, u"车牌号"_s, 80},
         {u"byrq"_s, u"保养日期"_s, 80},
         {u"bylb"_s, u"保养名称"_s, 90},
         {u"Wbje"_s, u"金额"_s, 70},
         {u"xlc"_s, u"xlc"_s, 60, false},
         {u"Bylc"_s, u"保养里程"_s, 70},
         {u"Xcbylc"_s, u"下次保养里程"_s, 90},
         {u"Bz"_s, u"备注"_s, 140},
         {u"xcbyrq"_s, u"下次保养日期"_s, 90},
         {u"Jsr"_s, u"经手人"_s, 60}},
        {{u"sfcl"_s, u"处理否"_s, 50},
         {u"sscd"_s, u"单位名称"_s, 120},
         {u"Cphm"_s, u"车牌号码"_s, 80},
         {u"Fymc"_s, u"费用名称"_s, 90},
         {u"Jfrq"_s, u"交费日期"_s, 80},
         {u"xcjfrq"_s, u"到期日期"_s, 80},
         {u"fyje"_s, u"交费金额"_s, 70},
         {u"Sfdw"_s, u"收费单位"_s, 120},
         {u"Jffs"_s, u"交费方式"_s, 70},
         {u"jfzq"_s, u"交费周期"_s, 60},
         {u"Jsr"_s, u"经手人"_s, 60},
         {u"Bz"_s, u"备注"_s, 140}},
        {{u"Sfcl"_s, u"处理否"_s, 50},
         {u"sscd"_s, u"单位名称"_s, 120},
         {u"Jsybh"_s, u"驾驶证号"_s, 140},
         {u"Jsyxm"_s, u"驾驶员姓名"_s, 80},
         {u"Nsrq"_s, u"年审到期日期"_s, 100},
         {u"Sjhm"_s, u"手机号码"_s, 100}},
        {{u"sfcl"_s, u"处理否"_s, 50},
         {u"sscd"_s, u"单位名称"_s, 120},
         {u"cphm"_s, u"车牌号"_s, 80},
         {u"Njrq"_s, u"年检日期"_s, 80},
         {u"Njh"_s, u"年检号"_s, 130},
         {u"njje"_s, u"年检金额"_s, 70},
         {u"xcnjrq"_s, u"下次年检日期"_s, 90},
         {u"Cgsmc"_s, u"车管所名称"_s, 120},
         {u"Jsr"_s, u"经手人"_s, 60},
         {u"bz"_s, u"备注"_s, 140}},
        {{u"sfcl"_s, u"是否处理"_s, 60},
         {u"dqrq"_s, u"到期日期"_s, 80},
         {u"cphm"_s, u"车牌号"_s, 80},
         {u"yyzh"_s, u"运营证号"_s, 100},
         {u"fzrq"_s, u"发证日期"_s, 80},
         {u"ywrq1"_s, u"一维日期1"_s, 80},
         {u"ewrq1"_s, u"二维日期1"_s, 80},
         {u"dprq1"_s, u"等评日期1"_s, 80},
         {u"ywrq2"_s, u"一维日期2"_s, 80},
         {u"ewrq2"_s, u"二维日期2"_s, 80},
         {u"dprq2"_s, u"等评日期2"_s, 80},
         {u"ywrq3"_s, u"一维日期3"_s, 80},
         {u"ewrq3"_s, u"二维日期3"_s, 80},
         {u"dprq3"_s, u"等评日期3"_s, 80},
         {u"czy"_s, u"操作员"_s, 60},
         {u"bzsm"_s, u"备注"_s, 140}},
        {{u"sfcl"_s, u"处理否"_s, 50},
         {u"sscd"_s, u"单位名称"_s, 120},
         {u"Cphm"_s, u"车牌号"_s, 80},
         {u"xmmc"_s, u"项目名称"_s, 120},
         {u"blrq"_s, u"办理日期"_s, 80},
         {u"dqrq"_s, u"到期日期"_s, 80}},
    };
    return cols[t];
}

// Handled rows are drawn in red, open ones in black.
class HandledRowsRed : public QStyledItemDelegate {
public:
    // The grid is parent and data source in one, so the delegate is deleted with it and grid_ does
    // not outlive its target.
    HandledRowsRed(DBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

protected:
    // The base call fills the option, palette included, from the model, so the colour has to be
    // set after it. It goes by row alone, which colours every cell of a handled row alike.
    // Selected cells are normally drawn with the HighlightedText role and so keep their usual
    // colour.
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
        QStyledItemDelegate::initStyleOption(o, i);
        o->palette.setColor(QPalette::Text, DueRowTextColour(grid_, i.row()));
    }

private:
    DBGrid* grid_;
};

} // namespace

// Reads the flag of the given row, not of the query's current one, so painting does not move the
// cursor. A closed query, a missing sfcl column, or an empty or other flag value gives black.
QColor DueRowTextColour(const DBGrid* grid, int row) {
    const db::Query* q = grid->query();
    if (q && q->Active()) {
        const int col = q->fieldIndex(u"sfcl"_s);
        if (col >= 0 && q->cellValue(row, col).toString() == u"是"_s)
            return QColor(Qt::red);
    }
    return QColor(Qt::black);
}

// Gives the query behind the tab of this kind, or nullptr when no tab has it. The query belongs to
// dbhouse, so the caller must not delete it.
db::Query* TFormdqts::listQuery(DueKind kind) {
    for (const TabSpec& s : kTabs)
        if (s.kind == kind)
            return dbhouse->*s.query;
    return nullptr;
}

TFormdqts::TFormdqts() {
    setObjectName(u"Formdqts"_s);
    setWindowTitle(u"到期提示信息"_s);
    auto* v = new QVBoxLayout(this);
    pg1 = make<QTabWidget>(this, "pg1");
    v->addWidget(pg1);

    // The lambdas below capture t by value, so each button keeps its own tab's index after the
    // loop has ended.
    for (int t = 0; t < kTabCount; ++t) {
        const TabSpec& s = kTabs[t];
        QWidget* page = make<QWidget>(pg1, s.sheetName);
        this->*s.sheet = page;
        auto* pv = new QVBoxLayout(page);

        auto* box = new QGroupBox(u"查询条件"_s, page);
        // The conditions, then the buttons as one block; both wrap on a narrow screen.
        auto* row = new FlowLayout(box);
        row->addWidget(new QLabel(u"提前"_s, box));
        QLineEdit* days = make<QLineEdit>(box, s.daysName);
        days->setMaximumWidth(60);
        InstallNumericKeyFilter(days);
        this->*s.days = days;
        row->addWidget(days);
        row->addWidget(new QLabel(u"天到期提醒"_s, box));
        if (s.unit) {
            row->addWidget(new QLabel(u"单位名称"_s, box));
            QLineEdit* unit = make<QLineEdit>(box, s.unitName);
            unit->setMinimumWidth(140);
            row->addWidget(unit);
            QPushButton* pick = make<QPushButton>(box, s.unitPickName, u">>>"_s);
            pick->setAutoDefault(false);
            pick->setMaximumWidth(36);
            pick->hide();
            KeepRoomWhenHidden(pick); // shown with the focus, without moving the rest
            row->addWidget(pick);
            this->*s.unit = unit;
            this->*s.unitPick = pick;
            // Both widgets are watched, because the button has to stay visible while the focus
            // moves from the field to the button itself.
            unit->installEventFilter(this);
            pick->installEventFilter(this);
            connect(pick, &QPushButton::clicked, this, [this, t] { unitSearch(t); });
        }
        row->addWidget(new QLabel(u"是否处理"_s, box));
        QComboBox* handled = make<QComboBox>(box, s.handledName);
        handled->setEditable(true);
        handled->addItems({u"是"_s, u"否"_s});
        // Adding items to an empty combo box selects the first one. Index -1 leaves the text
        // empty, which queryTab takes as no filter on the flag.
        handled->setCurrentIndex(-1);
        this->*s.handled = handled;
        row->addWidget(handled);
        auto* buttonRow = new FlowLayout;
        row->addLayout(buttonRow);
        for (int b = 0; b < 5; ++b) {
            QPushButton* btn = make<QPushButton>(box, s.buttonNames[b], QString::fromUtf8(kButtonCaptions[b]));
            btn->setAutoDefault(false);
            this->*s.buttons[b] = btn;
            buttonRow->addWidget(btn);
        }
        pv->addWidget(box);

        DBGrid* grid = make<DBGrid>(page, s.gridName);
        grid->bind(dbhouse->*s.query, GridColumns(columnsOf(t)));
        // setItemDelegate does not take ownership; the grid passed to the constructor, as parent,
        // does.
        grid->setItemDelegate(new HandledRowsRed(grid));
        GridWheelToKeys(grid);
        this->*s.grid = grid;
        pv->addWidget(grid, 1);

        pg1->addTab(page, QString::fromUtf8(s.caption));

        // queryTab can end in a conversion error when the day count is not a number, so the click
        // runs it inside Guarded.
        connect(this->*s.buttons[QueryBtn], &QPushButton::clicked, this,
                [this, t] { Prompt::Guarded([&] { queryTab(t); }); });
        connect(this->*s.buttons[ExportBtn], &QPushButton::clicked, this, [this, t] { exportTab(t); });
        connect(this->*s.buttons[BackBtn], &QPushButton::clicked, this, &TFormdqts::closeForm);
        connect(this->*s.buttons[SettleBtn], &QPushButton::clicked, this, [this, t] { settleTab(t, true); });
        connect(this->*s.buttons[ReopenBtn], &QPushButton::clicked, this, [this, t] { settleTab(t, false); });
    }
    // Connected once the tabs stand, so building them runs no query.
    connect(pg1, &QTabWidget::currentChanged, this, &TFormdqts::pg1Change);
}

TFormdqts::~TFormdqts() {
    // The pointer may already be null or refer to a newer form, since closeEvent releases it
    // before this object is destroyed. Only the form it still names may clear it.
    if (Formdqts == this)
        Formdqts = nullptr;
}

void TFormdqts::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Show events come again, for instance when a minimised window is restored. Without this flag
    // each one would reset the filters the operator has typed.
    if (shown_)
        return;
    shown_ = true;
    FormShow();
}

void TFormdqts::FormShow() {
    // Every opening starts from the lead days and the open rows; no list yet.
    const QString days = GlobalSettings ? GlobalSettings->StrTqs : u"0"_s;
    for (const TabSpec& s : kTabs) {
        (this->*s.days)->setText(days);
        (this->*s.handled)->setCurrentText(u"否"_s);
    }
}

void TFormdqts::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    // Cleared at closing, not just at destruction: deletion can come later, and until then
    // ShowReminderCentre would take the closed form for an open one and do nothing. The queries
    // belong to dbhouse and outlive the form, so they are closed here.
    if (Formdqts == this)
        Formdqts = nullptr;
    for (const TabSpec& s : kTabs)
        (dbhouse->*s.query)->Close();
}

bool TFormdqts::eventFilter(QObject* o, QEvent* e) {
    // ">>>" of a unit filter: visible while the filter or the button has the focus.
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        for (const TabSpec& s : kTabs) {
            if (!s.unit)
                continue;
            QLineEdit* unit = this->*s.unit;
            QPushButton* pick = this->*s.unitPick;
            if (o != unit && o != pick)
                continue;
            if (e->type() == QEvent::FocusIn)
                pick->show();
            else {
                // Qt has already switched focusWidget() when FocusOut arrives. Going from the
                // field to ">>>" therefore finds the button focused and leaves it visible; hiding
                // it at that point would lose the click.
                QWidget* now = QApplication::focusWidget();
                if (now != unit && now != pick)
                    pick->hide();
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

void TFormdqts::closeForm() {
    // In the main window the child frame goes with the form.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

// Goes through the button's click, so a change of tab gets the same error handling as 查询. The
// first tab is already current when the window opens, so its list waits for a click.
void TFormdqts::pg1Change() {
    const int t = pg1->currentIndex();
    // currentIndex() is -1 when the widget has no page, which would read before the start of
    // kTabs.
    if (t < 0 || t >= kTabCount)
        return;
    const TabSpec& s = kTabs[t];
    // The second-level maintenance and other-items tabs always list the open rows.
    if (s.kind == DueKind::SecondMaint || s.kind == DueKind::Other)
        (this->*s.handled)->setCurrentText(u"否"_s);
    (this->*s.buttons[QueryBtn])->click();
}

// Lists the rows due up to today plus the day count: 15 takes everything due within the next 15
// days and everything overdue, 0 what is due today or earlier. Rows without a due date fail the
// comparison and do not appear.
void TFormdqts::queryTab(int t) {
    const TabSpec& s = kTabs[t];
    QLineEdit* days = this->*s.days;
    // With an empty edit, EmptyIsZero and BadIsZero put in "0", while Strict goes on to the
    // conversion error. With "abc", BadIsZero alone puts in "0"; the other two end in the error.
    if (s.dayRule != Days::Strict && days->text().isEmpty())
        days->setText(u"0"_s);
    if (s.dayRule == Days::BadIsZero && !TryStrToInt(days->text()))
        days->setText(u"0"_s);
    // Not a whole number: the conversion error, and the list stays as it was.
    const int n = StrToInt(days->text());

    // The filters that are filled join the statement line by line.
    QStringList sql{QString::fromUtf8(s.baseSql)};
    QVariantMap values{{QLatin1String(s.dateParam), Clock::today().addDays(n)}};
    if (s.unit && !(this->*s.unit)->text().isEmpty()) {
        // The typed unit is matched as text anywhere in the unit name.
        sql << Search::escapeLikes(u" and sscd like :sscd "_s);
        values.insert(u"sscd"_s, u"%"_s + Search::likePrefix((this->*s.unit)->text()));
    }
    // The box is editable, so this can be text other than 是 or 否. It is compared for equality, and
    // unknown text simply finds no rows.
    const QString handled = (this->*s.handled)->currentText();
    if (!handled.isEmpty()) {
        sql << u" and sfcl= :sfcl "_s;
        values.insert(u"sfcl"_s, handled);
    }
    // Has to come last, after the optional conditions. With both filters filled the first tab
    // sends: select * from cl_bxdqb where dqrq<= :dqrq and sscd like :sscd and sfcl= :sfcl order
    // by Cxdqrq, one part to a line.
    sql << QString::fromUtf8(s.orderSql);
    (dbhouse->*s.query)->OpenWith(sql.join(u'\n'), values);
}

// Marks the current row as handled, or as open again when `handled` is false. It asks first, then
// hands the change to Stored::Change together with the values the operator saw, and finally reads
// the list again. Without an open list or a row it does nothing.
void TFormdqts::settleTab(int t, bool handled) {
    const TabSpec& s = kTabs[t];
    db::Query* q = dbhouse->*s.query;
    if (!q->Active() || q->IsEmpty())
        return;
    const QString text = QString::fromUtf8(handled ? s.settlePrefix : s.reopenPrefix) +
                         q->FieldByName(QLatin1String(s.shownField)).AsString() + u"记录吗？"_s;
    if (!Prompt::Ask(text, u"询问"_s, Prompt::Icon::Question))
        return;
    // A due row another desk removed meanwhile (its record deleted) is not
    // marked; nor is one whose vehicle, item or due date is no longer the one
    // the question named (a policy renewed meanwhile is a new reminder), or
    // whose flag another desk set since the list was read.
    Stored::Seen asked;
    asked.keepRow(*q);
    // For the insurance tab this notes the plate, the kind of insurance and the due date:
    // "cphm,Bxzl,Dqrq" splits into three columns. They are read from the list as displayed, not
    // from the database again, because they must stand for what the question was about.
    for (const QString& column : QString::fromLatin1(s.named).split(u','))
        asked.set(column, q->FieldByName(column).Value());
    // The row is identified by iid, so each tab's statement has to return that column; select *
    // does so as long as the table has it.
    Stored::Record rec(QLatin1String(DueRows::info(s.kind).table), q->FieldByName(u"iid"_s).AsInteger(),
                       handled ? u"处理"_s : u"取消处理"_s);
    Stored::Change(rec, asked, [&](Stored::Record& r) { DueRows::setHandled(s.kind, int(r.iid()), handled); });
    // The same statement again: a row the handled filter no longer takes leaves the list.
    q->Close();
    q->Open();
}

// Exports the rows the grid holds now. Filters changed since the last query have no effect until
// 查询 runs again, and a closed or empty list exports nothing.
void TFormdqts::exportTab(int t) {
    const TabSpec& s = kTabs[t];
    db::Query* q = dbhouse->*s.query;
    if (q->Active() && !q->IsEmpty())
        ExportGridToExcel(this->*s.grid);
}

// Valid just for tabs with a unit filter. The constructor connects it inside the branch that
// builds one; for the second maintenance tab the member pointer is null.
void TFormdqts::unitSearch(int t) {
    // The unit and vehicle chooser: a unit filter takes only the vehicle's unit.
    ChooseUnitAndVehicle(this, UnitVehicleFields{this->*kTabs[t].unit});
}

// This and the six methods after it run a tab's query directly, without the Guarded wrapper of the
// button, so a conversion error reaches the caller.
void TFormdqts::BitBtn1Click() {
    queryTab(0);
}
void TFormdqts::BitBtn5Click() {
    queryTab(1);
}
void TFormdqts::BitBtn9Click() {
    queryTab(2);
}
void TFormdqts::BitBtn13Click() {
    queryTab(3);
}
void TFormdqts::BitBtn17Click() {
    queryTab(4);
}
void TFormdqts::BitBtn28Click() {
    queryTab(5);
}
void TFormdqts::BitBtn33Click() {
    queryTab(6);
}

void ShowReminderCentre() {
    // One reminder window at a time: while it is open, a further call changes nothing.
    if (Formdqts)
        return;
    Formdqts = new TFormdqts();
    // Without an MDI area the form is a top-level window with no parent to delete it, so it has to
    // delete itself on closing. The attribute must be set before the window can be closed.
    if (!MdiHost::area())
        Formdqts->setAttribute(Qt::WA_DeleteOnClose);
    if (QMdiSubWindow* sub = MdiHost::show(Formdqts)) {
        // A maximised child without caption buttons: it is left through 返回.
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        sub->showMaximized();
    }
}
