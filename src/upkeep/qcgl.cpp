/*
 * Runs the pick-up window of a repair order, filled either for a new number by iniClick or from a
 * stored order by loadOrder. Lines being edited live in cl_wbpjbls under this window's runkey, and
 * work_ shows them. spSkinButton12Click puts them in place of the order's lines in cl_wbpjb and
 * rewrites its head, ledger line and due row. order_ and seen_ hold the stored order as the window
 * got it, so a save can refuse when it has changed since. With order_ at 0 the saves go by number
 * or plate, without that comparison.
 */
#include "qcgl.h"

#include "platform/db/connection.h"
#include <QUuid>

#include "core/dbware.h"
#include "core/duerows.h"
#include "core/export.h"
#include "core/kit/editor.h"
#include "core/ledger.h"
#include "core/pickdate.h"
#include "core/storedrecord.h"
#include "core/temp.h"
#include "core/vehiclestate.h"
#include "masterdata/dcclxx.h"
#include "masterdata/dcpub.h"
#include "masterdata/dcycr.h"
#include "platform/db/clock.h"
#include "platform/db/query.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/screenfit.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "upkeep/qcpjrqcx.h"
#include "upkeep/repairs.h"
#include "upkeep/xgwxpj.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The runkey condition keeps each window to its own lines in a table that windows share. Ordering
// by iid lets Last() land on the line added last.
const QString WorkGridSql = u"select * from cl_wbpjbls  where runkey= :runkey   order by iid "_s;

Cols LineColumns() {
    return {{"cphm", u"车牌号码"_s}, {"wxxm", u"维修项目"_s}, {"pjbm", u"配件编码"_s},
            {"Pjmc", u"配件名称"_s}, {"Xhgg", u"规格"_s},     {"dw", u"单位"_s},
            {"Dj", u"单价"_s},       {"Sl", u"数量"_s},       {"Clf", u"材料费"_s},
            {"gsf", u"工时费"_s},    {"Hjje", u"小计金额"_s}, {"djrq", u"日期"_s, 100, true, u"yyyy-MM-dd"_s}};
}

bool Has(db::Query* q) {
    return q->Active() && !q->IsEmpty();
}
} // namespace

Cols RepairLineColumns() {
    return LineColumns();
}

// run_ is a fresh UUID for each window and marks its rows in cl_wbpjbls, so two windows open at
// once do not mix lines. work_ is a child of this window and is freed with it. Usable field values
// come later, from iniClick or loadOrder.
TFormqcgl::TFormqcgl(QWidget* owner)
    : QDialog(owner), run_(QUuid::createUuid().toString(QUuid::WithoutBraces)), work_(new db::Query(this)) {
    work_->setObjectName(u"qwxglbd"_s);
    setObjectName(u"Formqcgl"_s);
    setWindowTitle(u"取车管理"_s);
    auto* v = new QVBoxLayout(this);

    struct F {
        int n;
        const char* label;
        int row, col;
    };
    auto* head = make<QGroupBox>(this, "GroupBox1");
    head->setTitle(u"取车信息"_s);
    auto* hg = new QGridLayout(head);
    auto* lines = make<QGroupBox>(this, "GroupBox2");
    lines->setTitle(u"配件信息"_s);
    auto* lg = new QGridLayout(lines);
    v->addWidget(head);
    v->addWidget(lines);

    // One field takes three grid columns: label, edit and a place for a pick button. Field 8 at
    // row 2, col 2 has its label in column 6 and its edit in column 7, and BitBtn2 goes into
    // column 8.
    auto addEdit = [this](QGridLayout* g, int n, const char* label, int row, int col) {
        g->addWidget(new QLabel(QString::fromUtf8(label), this), row, col * 3);
        Edit[n] = make<QLineEdit>(this, QStringLiteral("Edit%1").arg(n).toLatin1().constData());
        g->addWidget(Edit[n], row, col * 3 + 1);
    };
    const F headFields[] = {{1, "车牌号", 0, 0},   {20, "自动编号", 0, 1},    {2, "维保类别", 0, 2},
                            {3, "取车日期", 1, 0}, {4, "维保总费用", 1, 1},   {5, "维保里程", 1, 2},
                            {6, "取车备注", 2, 0}, {7, "下次保养里程", 2, 1}, {8, "下次保养日期", 2, 2},
                            {19, "经手人", 3, 0}};
    for (const F& f : headFields)
        addEdit(hg, f.n, f.label, f.row, f.col);
    hg->addWidget(new QLabel(u"(下次保养数据可不填)"_s, this), 3, 3, 1, 3);
    const F lineFields[] = {{9, "维修项目", 0, 0},  {10, "配件编码", 0, 1}, {11, "配件名称", 0, 2},
                            {12, "型号规格", 1, 0}, {13, "单位", 1, 1},     {14, "单价", 1, 2},
                            {15, "数量", 2, 0},     {16, "材料费", 2, 1},   {17, "工时费", 2, 2},
                            {18, "合计金额", 3, 0}};
    for (const F& f : lineFields)
        addEdit(lg, f.n, f.label, f.row, f.col);
    lg->addWidget(
        new QLabel(u"提示：请输入一行点“输入完一行确定”按钮，多行输入好后，点软件右下边的“整张维修单保存”按钮！"_s,
                   this),
        4, 0, 1, 9);
    Edit[20]->setReadOnly(true);
    // textChanged also fires when code sets the text, so a new number put into this read-only
    // field by a preview, a claim or loadOrder runs takeOrder(). Setting the same text again emits
    // nothing.
    connect(Edit[20], &QLineEdit::textChanged, this, &TFormqcgl::takeOrder);

    // ">>>" buttons beside their fields.
    auto pickBtn = [this](QGridLayout* g, int n, const char* name, int row, int col) {
        auto* b = make<QPushButton>(this, name, u">>>"_s);
        g->addWidget(b, row, col * 3 + 2);
        AttachPickButton(Edit[n], b);
        return b;
    };
    BitBtn3 = pickBtn(hg, 1, "BitBtn3", 0, 0);
    BitBtn4 = pickBtn(hg, 2, "BitBtn4", 0, 2);
    BitBtn5 = pickBtn(hg, 3, "BitBtn5", 1, 0);
    BitBtn2 = pickBtn(hg, 8, "BitBtn2", 2, 2);
    BitBtn8 = pickBtn(hg, 19, "BitBtn8", 3, 0);
    BitBtn6 = pickBtn(lg, 9, "BitBtn6", 0, 0);
    BitBtn7 = pickBtn(lg, 10, "BitBtn7", 0, 1);
    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        if (PickVehicle(this, {{u"cphm"_s, Edit[1]}}, true))
            loadPlateLines();
    });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { PickCodeName(this, Edit[2]); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { PickDateInto(Edit[3], Edit[4], BitBtn5); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { PickDateInto(Edit[8], Edit[9], BitBtn2); });
    connect(BitBtn8, &QPushButton::clicked, this, [this] { PickEmployee(this, Edit[19]); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { PickRepairItem(this); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { PickRepairPart(this); });

    DBGrid1 = make<DBGrid>(this, "DBGrid1");
    DBGrid1->bind(work_, GridColumns(LineColumns()));
    v->addWidget(DBGrid1, 1);
    connect(DBGrid1, &DBGrid::rowClicked, this, &TFormqcgl::DBGrid1CellClick);

    auto* buttons = new QHBoxLayout();
    v->addLayout(buttons);
    auto button = [this, buttons](const char* name, const QString& caption, void (TFormqcgl::*slot)(),
                                  bool shown = true) {
        auto* b = make<QPushButton>(this, name, caption);
        buttons->addWidget(b);
        b->setVisible(shown);
        // A field that does not convert or a database error ends the click in
        // the error box, never out of the event loop.
        if (slot)
            connect(b, &QPushButton::clicked, this,
                    [this, slot] { Prompt::Guarded([this, slot] { (this->*slot)(); }); });
        return b;
    };
    spSkinButton9 = button("spSkinButton9", u"输入完一行确定"_s, &TFormqcgl::spSkinButton9Click);
    spSkinButton10 = button("spSkinButton10", u"修改一行保存"_s, &TFormqcgl::spSkinButton10Click);
    spSkinButton11 = button("spSkinButton11", u"删除一行"_s, &TFormqcgl::spSkinButton11Click);
    BitBtn9 = button("BitBtn9", u"重填一行"_s, &TFormqcgl::BitBtn9Click);
    spSkinButton12 = button("spSkinButton12", u"整张取车单保存"_s, &TFormqcgl::spSkinButton12Click);
    spSkinButton13 = button("spSkinButton13", u"删除整张取车单"_s, &TFormqcgl::spSkinButton13Click);
    spSkinButton14 = button("spSkinButton14", u"返回"_s, nullptr);
    // Hidden as shipped.
    spSkinButton1 = button("spSkinButton1", u"保存"_s, nullptr, false);
    spSkinButton3 = button("spSkinButton3", u"返回"_s, nullptr, false);
    spSkinButton15 = button("spSkinButton15", u"新增一张维修单"_s, &TFormqcgl::spSkinButton15Click, false);
    spSkinButton4 = button("spSkinButton4", u"配件保存"_s, &TFormqcgl::spSkinButton4Click, false);
    spSkinButton2 = button("spSkinButton2", u"删除"_s, &TFormqcgl::spSkinButton2Click, false);
    spSkinButton8 = button("spSkinButton8", u"修改"_s, &TFormqcgl::spSkinButton8Click, false);
    spSkinButton5 = button("spSkinButton5", u"查询所有配件"_s, &TFormqcgl::spSkinButton5Click, false);
    spSkinButton7 = button("spSkinButton7", u"按条件查询"_s, &TFormqcgl::spSkinButton7Click, false);
    spSkinButton6 = button("spSkinButton6", u"导出Excel"_s, &TFormqcgl::spSkinButton6Click, false);
    BitBtn1 = button("BitBtn1", u"BitBtn1"_s, &TFormqcgl::BitBtn1Click, false);
    ini = button("ini", u"ini"_s, &TFormqcgl::iniClick, false);
    // Forwards to the button and not to BitBtn1Click, so the save runs through the guarded
    // connection. click() works on a hidden button as long as it is enabled.
    connect(spSkinButton1, &QPushButton::clicked, BitBtn1, &QPushButton::click);
    connect(spSkinButton3, &QPushButton::clicked, this, &QDialog::reject);
    connect(spSkinButton14, &QPushButton::clicked, this, &QDialog::reject);

    sb1 = make<QStatusBar>(this, "sb1");
    sb1->addWidget(make<QLabel>(sb1, "Panel0", u"合计金额："_s));
    Panel1 = make<QLabel>(sb1, "Panel1");
    sb1->addWidget(Panel1, 1);
    v->addWidget(sb1);

    // As designed, the fields start with their control names; the preparation
    // (ini) empties them.
    for (int i = 2; i <= 18; ++i)
        Edit[i]->setText(Edit[i]->objectName());
    for (int i = 14; i <= 18; ++i)
        InstallNumericKeyFilter(Edit[i]);
    for (int i = 4; i <= 7; ++i)
        if (i != 6)
            InstallNumericKeyFilter(Edit[i]);
    InstallLineArithmetic(this);
    // Fields 19 and 20 stay out, so Enter in them goes on to the dialog. Qt asks the filter
    // installed last first, so eventFilter sees a key before any filter put on these fields above.
    for (int i = 1; i <= 18; ++i)
        Edit[i]->installEventFilter(this);
    FitFieldsToContent(this); // each field as wide as what it holds
}

// A show event comes each time the window is shown; grown_ limits the growth to the first one, so
// a height the user sets afterwards stays.
void TFormqcgl::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (grown_)
        return;
    grown_ = true;
    GrowToScreenHeight(this); // the parts grid takes the room the fields leave
}

QString TFormqcgl::text(int i) const {
    return Edit[i]->text();
}

// Enter moves through the fields by number: from 8 it goes on to 9, the first line field, and in
// 18 it presses BitBtn1, which saves the head of the order. Returning true keeps the key from
// QDialog, which could otherwise press its default button.
bool TFormqcgl::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            for (int i = 1; i <= 18; ++i)
                if (o == Edit[i]) {
                    if (i == 18)
                        BitBtn1->click();
                    else
                        Edit[i + 1]->setFocus();
                    return true;
                }
        }
    }
    // The empty check matters: loadPlateLines would turn an empty plate into the pattern %, which
    // matches every plate. The event itself is still passed on.
    if (e->type() == QEvent::FocusOut && o == Edit[1] && !Edit[1]->text().isEmpty())
        Edit1Exit();
    return QDialog::eventFilter(o, e);
}

namespace {
// Shared by the comparison copy in seen_ and by loadOrder's copy into the working table, so both
// pick and order the lines alike.
const QString OrderLinesSql = u"select * from cl_wbpjb where djh= :djh order by iid "_s;
} // namespace

// Clears first, so an empty or unknown number leaves order_ at 0. For a stored number the
// descending sort makes the first row the one with the highest iid, and only that row is used.
void TFormqcgl::takeOrder() {
    order_ = 0;
    seen_.clear();
    if (text(20).isEmpty())
        return;
    // The order as stored when its number is put in: what the window has seen
    // of it, as the list's row is for "修改取车".
    db::Query q;
    q.OpenWith(u"select * from cl_wbjlb where djh= :djh order by iid desc"_s, {{u"djh"_s, text(20)}});
    if (q.IsEmpty())
        return;
    order_ = q.FieldByName(u"iid"_s).AsInteger();
    seen_.take(q);
    seen_.takeLines(OrderLinesSql, {{u"djh"_s, text(20)}});
}

// Judges by what the window saw, not by what is stored now; a null qcrq means no pick-up had been
// saved. The saves set this against the current qcrq to notice a pick-up made elsewhere in the
// meantime.
bool TFormqcgl::orderWasOpen() const {
    return order_ > 0 && seen_.value(u"qcrq"_s).isNull();
}

QString TFormqcgl::verb() const {
    return orderWasOpen() ? u"取车"_s : u"修改"_s;
}

// Prepares a new sheet; the plate and Edit[19] keep what they hold. The number is only a preview
// until a save claims it. Leftover working lines of this run go before the grid opens, so the
// total starts from no lines.
void TFormqcgl::iniClick() {
    for (int i = 2; i <= 18; ++i)
        Edit[i]->clear();
    Edit[3]->setText(DateToStr(Clock::today()));
    Edit[5]->setText(u"0"_s);
    ShowNumberPreview(Edit[20], NextRepairOrderNo());
    dbhouse->qupbd->ExecWith(u"delete from cl_wbpjbls where runkey= :runkey "_s, run());
    work_->OpenWith(WorkGridSql, run());
    work_->Last();
    refreshTotal();
}

// Adds up hjje over this run's lines in the database, so it has to run after each line change.
// Lines of 120 and 35.5 give 155.5. A total typed by hand lasts until the next call; the save
// stores whatever Edit[4] holds then.
void TFormqcgl::refreshTotal() {
    dbhouse->qsumbd->OpenWith(u"select sum(hjje) as expr1001 from cl_wbpjbls where runkey= :runkey "_s, run());
    const double total = dbhouse->qsumbd->FieldByName(u"expr1001"_s).AsFloat();
    dbhouse->qsumbd->Close();
    // The field and the status bar show the same text.
    Edit[4]->setText(FloatToStr(total));
    Panel1->setText(Edit[4]->text());
}

void TFormqcgl::reopenWorkGrid() {
    work_->OpenWith(WorkGridSql, run());
    work_->Last();
}

// Also the closing step of adding, changing and deleting a line, called after the write so that
// the reopened grid shows it.
void TFormqcgl::BitBtn9Click() {
    for (int i = 9; i <= 16; ++i)
        Edit[i]->clear();
    Edit[18]->clear();
    Edit[9]->setFocus();
    reopenWorkGrid();
}

// Adds the line to the working table only; cl_wbpjb is untouched until the whole sheet is saved.
// The number may still change by then, so that save writes its own djh instead of copying this
// one.
void TFormqcgl::spSkinButton9Click() {
    if (!CheckLineFields(this))
        return;
    QVariantMap p = LineParams(this);
    p.insert(u"riid"_s, 0);
    p.insert(u"cphm"_s, text(1));
    p.insert(u"djrq"_s, Clock::today());
    p.insert(u"djh"_s, text(20));
    dbhouse->qinsbd->ExecWith(
        u"insert into cl_wbpjbls(riid,cphm,wxxm,pjbm,Pjmc,Xhgg,dw,Dj,Sl,Clf,Gsf,Hjje,djrq,djh,runkey)"
        " values(:riid,:cphm,:wxxm,:pjbm,:Pjmc,:Xhgg,:dw,:Dj,:Sl,:Clf,:Gsf,:Hjje,:djrq,:djh,:runkey )"_s,
        run(p));
    refreshTotal();
    BitBtn9Click();
}

// Changes the row work_ stands on, which is the last line after reopenWorkGrid. djh and djrq are
// not in the update and keep their values from entry.
void TFormqcgl::spSkinButton10Click() {
    db::Query* g = work_;
    if (!Has(g) || !CheckLineFields(this))
        return;
    QVariantMap p = LineParams(this);
    p.insert(u"cphm"_s, text(1));
    p.insert(u"iid"_s, g->FieldByName(u"iid"_s).AsInteger());
    dbhouse->qinsbd->ExecWith(
        u"update cl_wbpjbls set  cphm= :cphm,wxxm= :wxxm,pjbm= :pjbm,Pjmc= :pjmc,Xhgg= :xhgg,dw= :dw,Dj= :dj,"
        "Sl= :sl,Clf= :clf,Gsf= :gsf,Hjje= :hjje where iid= :iid and runkey= :runkey "_s,
        run(p));
    refreshTotal();
    BitBtn9Click();
}

void TFormqcgl::spSkinButton11Click() {
    db::Query* g = work_;
    if (!Has(g))
        return;
    if (Prompt::Box(u"您确定要删除你选择的这条记录吗？"_s, u"询问"_s, Prompt::Buttons::YesNo, Prompt::Icon::Question) !=
        Prompt::mrYes)
        return;
    dbhouse->qupbd->ExecWith(u"delete from cl_wbpjbls where iid= :iid and runkey= :runkey "_s,
                             run({{u"iid"_s, g->FieldByName(u"iid"_s).AsInteger()}}));
    refreshTotal();
    BitBtn9Click();
}

// Fills the fields by position: texts[3], xhgg, goes to Edit[12] and numbers[2], clf, to Edit[16],
// so both arrays must keep the order of the fields. hjje comes last, so the stored total replaces
// any sum worked out while the others were set.
void TFormqcgl::DBGrid1CellClick() {
    db::Query* g = work_;
    if (!Has(g))
        return;
    const char* texts[] = {"wxxm", "pjbm", "pjmc", "xhgg", "dw"};
    for (int i = 0; i < 5; ++i)
        Edit[9 + i]->setText(g->FieldByName(QLatin1String(texts[i])).AsString());
    const char* numbers[] = {"dj", "sl", "clf", "gsf", "hjje"};
    for (int i = 0; i < 5; ++i)
        Edit[14 + i]->setText(NumberText(*g, numbers[i]));
}

namespace {
// Defaults and conversions common to both saves.
PickUpValues ReadPickUp(QLineEdit* const* Edit) {
    // The defaults go into the fields and not just into p, because PickUpFeeLine and PickUpDue are
    // handed the fields again later.
    if (Edit[4]->text().isEmpty())
        Edit[4]->setText(u"0"_s);
    if (Edit[5]->text().isEmpty())
        Edit[5]->setText(u"0"_s);
    // Edit[5] must be filled first, as it supplies this default: with 12000 there and Edit[7]
    // empty, xcwblc becomes 12000; with both empty it becomes 0.
    if (Edit[7]->text().isEmpty())
        Edit[7]->setText(Edit[5]->text().isEmpty() ? u"0"_s : Edit[5]->text());
    PickUpValues p;
    // Text that does not convert ends the save here. The callers read these values before their
    // first write, so the database is left as it was.
    p.qcrq = StrToDateTime(Edit[3]->text());
    p.xcbyrq = DateOrNull(Edit[8]->text());
    p.wbfy = StrToFloat(Edit[4]->text());
    p.wblc = StrToFloat(Edit[5]->text());
    p.xcwblc = StrToFloat(Edit[7]->text());
    return p;
}

} // namespace

// Saves the whole sheet by running the same pickUp steps either against the order the window knows
// or, with order_ at 0, by number. Success closes the window; a refused or failed save returns
// earlier and leaves the sheet open.
void TFormqcgl::spSkinButton12Click() {
    if (text(1).isEmpty()) {
        Prompt::ShowMessage(u"车牌号不能为空！"_s);
        return;
    }
    if (text(20).isEmpty()) {
        Prompt::ShowMessage(u"自动编号不能为空！"_s);
        return;
    }
    if (text(3).isEmpty()) {
        Prompt::ShowMessage(u"取车日期不能为空！"_s);
        return;
    }
    const PickUpValues p = ReadPickUp(Edit);
    // Not const, because ClaimShownNumber may give another number. pickUp captures it by reference
    // and so writes under the number finally claimed.
    QString djh = text(20);
    const QString plate = text(1);
    // Writes the sheet onto order `order` (0: none by that number) that held `orderPlate`.
    auto pickUp = [&](int order, const QString& orderPlate, const OrderWrite& write) {
        // A saved pick-up of this order is replaced as a whole, its cost line and
        // due row in whichever form an earlier save wrote them.
        dbhouse->qup->ExecWith(u"delete from cl_wbpjb where djh= :djh "_s, {{u"djh"_s, djh}});
        Ledger::DeleteRepairCost(order, djh);
        DueRows::deleteMaintenanceOfOrder(order, djh);
        db::Query* w = work_;
        // Reopening makes sure that work_ stands on this run's lines and not on another query,
        // such as the one spSkinButton15Click opens.
        w->OpenWith(WorkGridSql, run());
        for (w->First(); !w->Eof(); w->Next()) {
            // These lines belong to their order by djh alone; riid 0 sets them apart from the
            // lines that spSkinButton4Click ties to an order by its iid.
            QVariantMap l{{u"riid"_s, 0}, {u"djh"_s, djh}};
            for (const char* c :
                 {"cphm", "wxxm", "pjbm", "Pjmc", "Xhgg", "dw", "Dj", "Sl", "Clf", "Gsf", "Hjje", "djrq"})
                l.insert(QLatin1String(c), w->FieldByName(QLatin1String(c)).Value());
            dbhouse->qins->ExecWith(
                u"insert into cl_wbpjb(riid,cphm,wxxm,pjbm,Pjmc,Xhgg,dw,Dj,Sl,Clf,Gsf,Hjje,djrq,djh)"
                " values(:riid,:cphm,:wxxm,:pjbm,:Pjmc,:Xhgg,:dw,:Dj,:Sl,:Clf,:Gsf,:Hjje,:djrq,:djh )"_s,
                l);
        }
        const QString unit = VehicleUnitOf(plate);
        CurrentFleet = unit;
        const QString orderSql =
            u" update cl_wbjlb set Cphm= :cphm,Jsr= :jsr,bz= :bz  "
            ",sscd= :sscd,wbfy= :wbfy,wblc= :wblc,xcwblc= :xcwblc,xcbyrq= :xcbyrq,qcrq= :qcrq,wxlb= :wxlb where djh= :djh "_s;
        const QVariantMap orderParams{{u"cphm"_s, plate},      {u"jsr"_s, text(19)},    {u"bz"_s, text(6)},
                                      {u"sscd"_s, unit},       {u"wbfy"_s, p.wbfy},     {u"wblc"_s, p.wblc},
                                      {u"xcwblc"_s, p.xcwblc}, {u"xcbyrq"_s, p.xcbyrq}, {u"qcrq"_s, p.qcrq},
                                      {u"wxlb"_s, text(2)},    {u"djh"_s, djh}};
        // The path that knows its order passes the writer made by seen_; the path by number passes
        // an empty one and runs the statement directly.
        if (write)
            write(orderSql, orderParams);
        else
            dbhouse->qins->ExecWith(orderSql, orderParams);
        // The order is picked up: the vehicle it held, and the one typed in its
        // place, go back unless another open record holds them.
        VehicleState::settle(orderPlate, VehicleState::InRepair);
        VehicleState::settle(plate, VehicleState::InRepair);
        Ledger::Line l = PickUpFeeLine(0, Edit, p, unit);
        l.djh = djh;
        Ledger::SetRepairCost(order, djh, l);
        // With Edit[8] empty no due row is written, and the one deleted at the start of pickUp
        // stays gone, so clearing the date also removes the due row.
        if (!text(8).isEmpty()) {
            const DueRows::MaintenanceDue d = PickUpDue(0, Edit, p, unit);
            DueRows::replaceMaintenanceByOrder(djh, &d);
        }
        dbhouse->qupbd->ExecWith(u"delete from cl_wbpjbls where runkey= :runkey "_s, run());
    };
    if (order_ > 0) {
        // The order as stored now: gone, renumbered or picked up at another
        // desk since the window was filled, nothing is written.
        // Every column of the order it writes, and the lines it replaces, as the
        // window got them.
        Stored::Record rec(u"cl_wbjlb"_s, order_, verb());
        rec.by(u"djh"_s, djh);
        SeenOrder next;
        const bool done = Stored::Act(rec, [&](Stored::Record& r) {
            seen_.begin();
            // Refuses only if the window saw the order open and it has been picked up since. An
            // order already picked up when it was loaded can be saved again as a change.
            if (orderWasOpen() && !r.value(u"qcrq"_s).isNull())
                Stored::refuse(Stored::changedMessage(u"该维修单已取车"_s));
            // Must come before pickUp, which deletes the stored lines that are compared here.
            seen_.expectLines();
            pickUp(int(r.iid()), r.text(u"cphm"_s), seen_.writer(r));
            // Kept aside and taken into seen_ only after Act has succeeded, so a failed save
            // leaves the window comparing with what it first got.
            next = seen_.settled(r);
        });
        if (!done)
            return;
        seen_ = next;
    } else {
        // A sheet whose number no order carried when it was filled.
        const bool done = Prompt::Guarded([&] {
            // Claiming the number, reading the plate and all the writes share one transaction; an
            // exception on the way skips the commit.
            db::Transaction tx(db::Transaction::Immediate);
            // A new number shown here is claimed before lines are stored under it:
            // one taken meanwhile by another order gives way to the next free one.
            djh = ClaimShownNumber(Edit[20]);
            dbhouse->qcx->OpenWith(u"select cphm from cl_wbjlb where djh= :djh "_s, {{u"djh"_s, djh}});
            const QString orderPlate =
                dbhouse->qcx->IsEmpty() ? QString() : dbhouse->qcx->FieldByName(u"cphm"_s).AsString();
            dbhouse->qcx->Close();
            pickUp(RepairOrderIidOf(djh), orderPlate, {});
            tx.commit();
        });
        if (!done)
            return;
    }
    BitBtn9Click();
    work_->OpenWith(WorkGridSql, run());
    Prompt::ShowMessage(u"保存成功！"_s);
    accept();
}

// Needs at least one working line; with an empty grid it returns without asking. The order's row
// and its qcrq stay, while its lines, cost line, due row and total go. The window remains open for
// new lines.
void TFormqcgl::spSkinButton13Click() {
    if (!Has(work_))
        return;
    if (Prompt::Box(u"您确定要删除整张维修记录吗？"_s, u"询问"_s, Prompt::Buttons::YesNo, Prompt::Icon::Question) !=
        Prompt::mrYes)
        return;
    const QString djh = text(20);
    // The pick-up stays to be entered again; its cost goes with its lines and
    // its ledger line, so the order's total never stands without them.
    auto erase = [&](int order, const OrderWrite& write) {
        dbhouse->qup->ExecWith(u"delete from cl_wbpjb where djh= :djh "_s, {{u"djh"_s, djh}});
        Ledger::DeleteRepairCost(order, djh);
        DueRows::deleteMaintenanceOfOrder(order, djh);
        // Order 0 means that no stored order has this number, so there is no total to reset.
        if (order > 0) {
            const QString sql = u"update cl_wbjlb set wbfy= :wbfy where iid= :iid "_s;
            const QVariantMap params{{u"wbfy"_s, 0}, {u"iid"_s, order}};
            if (write)
                write(sql, params);
            else
                dbhouse->qup->ExecWith(sql, params);
        }
        dbhouse->qupbd->ExecWith(u"delete from cl_wbpjbls where runkey= :runkey "_s, run());
    };
    if (order_ > 0) {
        // The lines it removes are those the window got; afterwards the window
        // has seen the order without them, so its next save goes through.
        Stored::Record rec(u"cl_wbjlb"_s, order_, u"删除"_s);
        rec.by(u"djh"_s, djh);
        SeenOrder next;
        if (!Stored::Act(rec, [&](Stored::Record& r) {
                seen_.begin();
                // The comparison needs the stored lines, so it has to precede erase.
                seen_.expectLines();
                erase(int(r.iid()), seen_.writer(r));
                next = seen_.settled(r);
            }))
            return;
        seen_ = next;
    } else if (!Prompt::Guarded([&] {
                   db::Transaction tx(db::Transaction::Immediate);
                   erase(RepairOrderIidOf(djh), {});
                   tx.commit();
               })) {
        return;
    }
    BitBtn9Click();
    reopenWorkGrid();
    refreshTotal();
}

// Saves the head of the pick-up without touching part lines. Unlike the whole-sheet save it writes
// to the newest order of the typed plate, not to the order with the shown number, and leaves the
// window open so that lines can follow.
void TFormqcgl::BitBtn1Click() {
    if (text(1).isEmpty()) {
        Prompt::ShowMessage(u"车牌号不能为空！"_s);
        return;
    }
    if (text(2).isEmpty()) {
        Prompt::ShowMessage(u"维保类别不能为空！"_s);
        return;
    }
    if (text(3).isEmpty()) {
        Prompt::ShowMessage(u"取车日期不能为空！"_s);
        return;
    }
    if (text(4).isEmpty())
        Edit[4]->setText(u"0"_s);
    // Compares as a number, so 0.00 asks just as 0 does; an empty total has been set to 0 above
    // and asks too.
    if (StrToFloat(text(4)) == 0 && Prompt::Box(u"维修总费用为0,您确定要保存吗？"_s, u"询问"_s, Prompt::Buttons::YesNo,
                                                Prompt::Icon::Question) != Prompt::mrYes)
        return;
    const PickUpValues p = ReadPickUp(Edit);
    const QString plate = text(1);
    auto pickUp = [&](int iid, const OrderWrite& write) {
        const QString unit = VehicleUnitOf(plate);
        CurrentFleet = unit;
        // A plate without an order only goes back to "可用": the ledger and due
        // rows of riid 0 belong to the orders kept by number.
        if (iid > 0)
            SavePickUp(iid, Edit, p, unit, write);
        VehicleState::settle(plate, VehicleState::InRepair);
    };
    if (order_ > 0) {
        // The window's sheet belongs to the order it shows, as stored now: one
        // gone or renumbered meanwhile stops the save. When that order is the
        // plate's newest, the columns written are compared with what the window
        // got, and what this save wrote is what the window has seen.
        Stored::Record rec(u"cl_wbjlb"_s, order_, verb());
        rec.by(u"djh"_s, text(20));
        SeenOrder next;
        bool own = false;
        const bool done = Stored::Act(rec, [&](Stored::Record& r) {
            seen_.begin();
            // Looked up inside Act, so it is the newest order at the time of writing. With order_
            // 12 and newest 12 the sheet is compared and saved to 12; with newest 15, own is false
            // and order 15 is written without a comparison.
            const int newest = NewestOrderOf(plate);
            own = newest == r.iid();
            if (!own) {
                // Another vehicle typed in, or a newer order of it: a record the
                // window never showed takes what was typed.
                pickUp(newest, {});
                return;
            }
            if (orderWasOpen() && !r.value(u"qcrq"_s).isNull())
                Stored::refuse(Stored::changedMessage(u"该维修单已取车"_s));
            pickUp(newest, seen_.writer(r));
            next = seen_.settled(r);
        });
        if (!done)
            return;
        // Without own, next was never filled, and taking it over would wipe what the window knows
        // of its order.
        if (own)
            seen_ = next;
    } else if (!Prompt::Guarded([&] {
                   db::Transaction tx(db::Transaction::Immediate);
                   pickUp(NewestOrderOf(plate), {});
                   tx.commit();
               })) {
        return;
    }
    Prompt::ShowMessage(u"取车信息保存成功，如有配件信息也请输入后，点“配件保存”按钮"_s);
}

// Blanks the fields much as iniClick does, but leaves the run's working lines in their table; the
// next reopenWorkGrid brings them back into the grid.
void TFormqcgl::spSkinButton15Click() {
    for (int i = 2; i <= 18; ++i)
        Edit[i]->clear();
    Edit[3]->setText(DateToStr(Clock::today()));
    Edit[5]->setText(u"0"_s);
    ShowNumberPreview(Edit[20], NextRepairOrderNo());
    Panel1->setText(u"0"_s);
    // The grid stands on the last of every order's lines: it reads the last
    // ones, and those before them as it is scrolled up.
    work_->setChunkRows(db::Query::kListChunk);
    work_->setReadFromEnd(true);
    work_->OpenWith(u"select * from cl_wbpjb     order by iid "_s);
    work_->Last();
}

// Copies a stored order into the window. Setting Edit[20] runs takeOrder, so it must come before
// order_ and seen_ are set from the given row; the other way round takeOrder would replace them
// with what is stored at that moment.
void TFormqcgl::loadOrder(const db::Query& o) {
    Edit[1]->setText(o.FieldByName(u"Cphm"_s).AsString());
    Edit[20]->setText(o.FieldByName(u"djh"_s).AsString());
    Edit[2]->setText(o.FieldByName(u"wxlb"_s).AsString());
    Edit[3]->setText(DateText(o, "qcrq"));
    Edit[4]->setText(NumberText(o, "wbfy"));
    Edit[5]->setText(NumberText(o, "wblc"));
    Edit[6]->setText(o.FieldByName(u"bz"_s).AsString());
    Edit[7]->setText(NumberText(o, "xcwblc"));
    Edit[8]->setText(DateText(o, "xcbyrq"));
    Edit[19]->setText(o.FieldByName(u"Jsr"_s).AsString());
    // The fields show the list's row: that is what the window has seen of the
    // order, with its lines as they are copied in.
    order_ = o.FieldByName(u"iid"_s).AsInteger();
    seen_.clear();
    seen_.take(o);
    seen_.takeLines(OrderLinesSql, {{u"djh"_s, text(20)}});
    {
        // Emptying and refilling the working table form one transaction, so that a failure halfway
        // does not leave part of the order's lines to be saved as the whole.
        db::Transaction tx;
        dbhouse->qupbd->ExecWith(u"delete from cl_wbpjbls where runkey= :runkey "_s, run());
        db::Query* q = dbhouse->qcx;
        q->OpenWith(OrderLinesSql, {{u"djh"_s, text(20)}});
        for (q->First(); !q->Eof(); q->Next()) {
            QVariantMap l{{u"riid"_s, 0}};
            for (const char* c :
                 {"cphm", "wxxm", "pjbm", "pjmc", "xhgg", "dw", "dj", "sl", "clf", "gsf", "hjje", "djrq", "djh"})
                l.insert(QLatin1String(c), q->FieldByName(QLatin1String(c)).Value());
            dbhouse->qinsbd->ExecWith(
                u"insert into cl_wbpjbls(riid,cphm,wxxm,pjbm,pjmc,xhgg,dw,dj,sl,clf,gsf,hjje,djrq,djh,runkey)"
                " values(:riid,:cphm,:wxxm,:pjbm,:pjmc,:xhgg,:dw,:dj,:sl,:clf,:gsf,:hjje,:djrq,:djh,:runkey)"_s,
                run(l));
        }
        q->Close();
        tx.commit();
    }
    reopenWorkGrid();
    // Replaces the wbfy put into Edit[4] above with the sum of the copied lines, so the total and
    // the grid agree.
    refreshTotal();
}

// ---- lines kept per vehicle (buttons hidden as shipped) ----

void TFormqcgl::Edit1Exit() {
    loadPlateLines();
}

// Matches the plate as a prefix: 京A1 finds both 京A1 and 京A12. The result goes into qwbpj, not into
// the grid, which is bound to work_.
void TFormqcgl::loadPlateLines() {
    dbhouse->qwbpj->OpenWith(u"select * from cl_wbpjb where cphm like :cphm    order by iid "_s,
                             {{u"cphm"_s, text(1) + u"%"_s}});
    dbhouse->qwbpj->Last();
}

void TFormqcgl::spSkinButton4Click() {
    if (!CheckLineFields(this))
        return;
    QVariantMap p = LineParams(this);
    const QString plate = text(1);
    p.insert(u"cphm"_s, plate);
    p.insert(u"djrq"_s, Clock::today());
    // The line joins the plate's newest order as stored now, never none (a
    // line of riid 0 without a number belongs to no order).
    auto add = [&] {
        const int order = NewestOrderOf(plate);
        // Refusing inside add stops the surrounding Act or Locked before the insert, and the typed
        // line stays in its fields.
        if (order <= 0)
            Stored::refuse(u"此车没有维修单，不能保存配件！"_s);
        p.insert(u"riid"_s, order);
        dbhouse->qins->ExecWith(u"insert into cl_wbpjb(riid,cphm,wxxm,pjbm,Pjmc,Xhgg,dw,Dj,Sl,Clf,Gsf,Hjje,djrq)"
                                " values(:riid,:cphm,:wxxm,:pjbm,:Pjmc,:Xhgg,:dw,:Dj,:Sl,:Clf,:Gsf,:Hjje,:djrq )"_s,
                                p);
    };
    bool done = false;
    // When the typed plate is not that of the window's order, there is nothing of that order to
    // compare, and Locked alone surrounds the lookup and the insert.
    if (order_ > 0 && Stored::SameValue(plate, seen_.value(u"cphm"_s))) {
        // The line of the vehicle of the window's order: that order is still
        // there under its number, with its plate as shown.
        Stored::Record rec(u"cl_wbjlb"_s, order_, verb());
        rec.by(u"djh"_s, text(20));
        done = Stored::Act(rec, [&](Stored::Record& r) {
            seen_.expectSame(r, {u"cphm"_s});
            add();
        });
    } else {
        done = Stored::Locked(add);
    }
    if (!done)
        return;
    for (int i = 9; i <= 18; ++i)
        Edit[i]->clear();
    db::Query* q = dbhouse->qwbpj;
    // A query already open keeps its own conditions, be it a prefix, a date range or all lines.
    // Only a closed one is opened here, for exactly this plate.
    if (q->Active())
        ReopenLast(q);
    else {
        q->OpenWith(u"select * from cl_wbpjb where cphm= :cphm    order by iid "_s, {{u"cphm"_s, text(1)}});
        q->Last();
    }
}

// Handed qwbpj and not work_, so it is a stored line that goes, not a working one.
void TFormqcgl::spSkinButton2Click() {
    DeleteRepairLine(dbhouse->qwbpj);
}

void TFormqcgl::spSkinButton8Click() {
    ChangeRepairLine(this, dbhouse->qwbpj);
}

void TFormqcgl::spSkinButton5Click() {
    // Every order's lines, read as far as they are used.
    dbhouse->qwbpj->setChunkRows(db::Query::kListChunk);
    dbhouse->qwbpj->OpenWith(u"select * from cl_wbpjb     order by iid "_s);
}

void TFormqcgl::spSkinButton7Click() {
    TFormqcpjrqcx d(this);
    if (Modal::exec(&d) != Prompt::mrYes)
        return;
    // Both limits are included, so a range from the 1st to the 31st takes in lines dated the 31st.
    // d lives on the stack and can still be read after it has closed.
    dbhouse->qwbpj->OpenWith(
        u"select * from cl_wbpjb where cphm like :cphm  and djrq>= :rq0 and djrq<= :rq1    order by iid "_s,
        {{u"cphm"_s, text(1) + u"%"_s},
         {u"rq0"_s, StrToDateTime(d.Edit1->text())},
         {u"rq1"_s, StrToDateTime(d.Edit2->text())}});
}

void TFormqcgl::spSkinButton6Click() {
    if (Has(dbhouse->qwbpj))
        ExportGridToExcel(DBGrid1);
}

// Takes the parameters by value and returns them with this window's runkey added. The statements
// on cl_wbpjbls get their parameters through it, since the key is what separates one window's
// lines from another's.
QVariantMap TFormqcgl::run(QVariantMap params) const {
    params.insert(u"runkey"_s, run_);
    return params;
}

TFormqcgl::~TFormqcgl() {
    // The run's working lines end with it (a crashed run's lines stay unseen
    // by every other run).
    try {
        // An exception leaving a destructor would end the program, so errors stop here, and a
        // closed connection is not asked at all.
        if (db::Connection::main().isOpen())
            dbhouse->qupbd->ExecWith(u"delete from cl_wbpjbls where runkey= :runkey "_s, run());
    } catch (const std::exception&) {
    }
}

// qwbpj is reached through dbhouse and not owned by this window, so it is closed explicitly
// instead of being left open after the window.
void TFormqcgl::closeQueries() {
    work_->Close();
    dbhouse->qwbpj->Close();
}

// QDialog::closeEvent on a visible dialog goes through reject() to done(), so closeQueries can run
// twice in one closing and has to stay repeatable.
void TFormqcgl::closeEvent(QCloseEvent* e) {
    closeQueries();
    QDialog::closeEvent(e);
}

// accept() and reject() both come through here, which covers the whole-sheet save, the return
// buttons and Escape.
void TFormqcgl::done(int r) {
    closeQueries();
    QDialog::done(r);
}
