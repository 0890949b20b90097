/*
 * Edits the pick-up data of one repair order and its part lines. On the first show the order's iid
 * is taken from the list query and kept, FormShow fills the fields from cl_wbjlb, and seen_
 * records what they showed so that later saves can compare with it. Order and lines are saved
 * separately: BitBtn1Click writes the order, spSkinButton4Click adds one line, both inside
 * Stored::Act. The grid shows the shared qwbpj query, which loadLines refills.
 */
#include "xgqc.h"

#include "core/dbware.h"
#include "core/duerows.h"
#include "core/export.h"
#include "core/kit/editor.h"
#include "core/ledger.h"
#include "core/pickdate.h"
#include "core/storedrecord.h"
#include "core/temp.h"
#include "core/vehiclestate.h"
#include "masterdata/dcpub.h"
#include "masterdata/dcycr.h"
#include "platform/db/clock.h"
#include "platform/db/query.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/ui/focuschain.h"
#include "platform/ui/prompt.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/screenfit.h"
#include "platform/ui/widgets.h"
#include "upkeep/repairs.h"
#include "upkeep/xgwxpj.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormxgqc::TFormxgqc(QWidget* owner) : QDialog(owner) {
    setObjectName(u"Formxgqc"_s);
    setWindowTitle(u"修改取车管理"_s);
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint & ~Qt::WindowContextHelpButtonHint);
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout();
    v->addLayout(g);
    const char* labels[] = {nullptr,    "车牌号",   "维保类别",     "取车日期",     "维保总费用",
                            "维保里程", "取车备注", "下次保养里程", "下次保养日期", "维修项目",
                            "配件编码", "配件名称", "型号规格",     "单位",         "单价",
                            "数量",     "材料费",   "工时费",       "合计金额",     "经手人"};
    for (int i = 1; i <= 19; ++i) {
        // Three fields stand in a row, each taking three columns for label, field and pick button.
        // Edit1 to Edit8 take positions 0 to 7, Edit19 is slipped in at 8, and Edit9 to Edit18 use
        // their own number. So Edit19 ends the third row and Edit9 begins the fourth.
        const int pos = i == 19 ? 8 : (i <= 8 ? i - 1 : i);
        const int row = pos / 3, col = pos % 3;
        g->addWidget(new QLabel(QString::fromUtf8(labels[i]), this), row, col * 3);
        Edit[i] = make<QLineEdit>(this, QStringLiteral("Edit%1").arg(i).toLatin1().constData());
        g->addWidget(Edit[i], row, col * 3 + 1);
    }
    Edit[1]->setReadOnly(true);
    auto pick = [this, g](int n, const char* name) {
        auto* b = make<QPushButton>(this, name, u">>>"_s);
        // The same position rule as in the loop above; the two must change together, or a button
        // lands beside the wrong field.
        const int pos = n == 19 ? 8 : (n <= 8 ? n - 1 : n);
        g->addWidget(b, pos / 3, (pos % 3) * 3 + 2);
        AttachPickButton(Edit[n], b);
        return b;
    };
    BitBtn4 = pick(2, "BitBtn4");
    BitBtn5 = pick(3, "BitBtn5");
    BitBtn2 = pick(8, "BitBtn2");
    BitBtn6 = pick(9, "BitBtn6");
    BitBtn7 = pick(10, "BitBtn7");
    BitBtn8 = pick(19, "BitBtn8");
    connect(BitBtn4, &QPushButton::clicked, this, [this] { PickCodeName(this, Edit[2]); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { PickDateInto(Edit[3], Edit[4], BitBtn5); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { PickDateInto(Edit[8], Edit[9], BitBtn2); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { PickRepairItem(this); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { PickRepairPart(this); });
    connect(BitBtn8, &QPushButton::clicked, this, [this] { PickEmployee(this, Edit[19]); });
    v->addWidget(new QLabel(u"提示：录入好取车信息后，点“保存”按钮"_s, this));
    v->addWidget(new QLabel(u"录入好下面的配件信息后，点“配件保存”按钮"_s, this));
    v->addWidget(new QLabel(u"(下次保养数据可不填)"_s, this));

    DBGrid1 = make<DBGrid>(this, "DBGrid1");
    DBGrid1->bind(dbhouse->qwbpj, GridColumns(RepairLineColumns()));
    v->addWidget(DBGrid1, 1);

    auto* row = new QHBoxLayout();
    v->addLayout(row);
    auto button = [this, row](const char* name, const QString& caption) {
        auto* b = make<QPushButton>(this, name, caption);
        row->addWidget(b);
        return b;
    };
    spSkinButton1 = button("spSkinButton1", u"修改保存"_s);
    spSkinButton4 = button("spSkinButton4", u"配件保存"_s);
    spSkinButton8 = button("spSkinButton8", u"修改"_s);
    spSkinButton2 = button("spSkinButton2", u"删除"_s);
    spSkinButton6 = button("spSkinButton6", u"导出Excel"_s);
    spSkinButton3 = button("spSkinButton3", u"返回"_s);
    BitBtn1 = button("BitBtn1", u"BitBtn1"_s);
    BitBtn1->hide();
    connect(spSkinButton1, &QPushButton::clicked, BitBtn1, &QPushButton::click);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Prompt::Guarded([this] { BitBtn1Click(); }); });
    connect(spSkinButton4, &QPushButton::clicked, this, [this] { Prompt::Guarded([this] { spSkinButton4Click(); }); });
    connect(spSkinButton8, &QPushButton::clicked, this, [this] { Prompt::Guarded([this] { spSkinButton8Click(); }); });
    connect(spSkinButton2, &QPushButton::clicked, this, &TFormxgqc::spSkinButton2Click);
    connect(spSkinButton6, &QPushButton::clicked, this, &TFormxgqc::spSkinButton6Click);
    connect(spSkinButton3, &QPushButton::clicked, this, &QDialog::reject);
    for (int i = 14; i <= 18; ++i)
        InstallNumericKeyFilter(Edit[i]);
    // Tab reads the fields as they stand: 经手人 closes the pick-up fields.
    QList<QWidget*> order;
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 19, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18})
        order << Edit[i];
    FocusChain::tabInOrder(order);
    InstallLineArithmetic(this);
    FitFieldsToContent(this); // each field as wide as what it holds
}

void TFormxgqc::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A window can get further show events, for instance after being hidden. Without this flag
    // FormShow would run again and overwrite what was typed.
    if (shown_)
        return;
    shown_ = true;
    // The line grid takes the room the fields leave, down to the screen's foot.
    ResizeWithinScreen(this, QSize(width(), QWIDGETSIZE_MAX));
    move(ChildFormLeft, ChildFormTop);
    FormShow();
}

// A negative order_ means not asked yet, 0 means the list had no current order. Both outcomes of
// the first call are kept, which is why the member is mutable.
int TFormxgqc::orderIid() const {
    // Taken once: the list may be reloaded while the window is open (after a
    // refusal), and the window's actions stay on the order it was opened on.
    if (order_ < 0) {
        db::Query* q = dbhouse->qwbcx;
        order_ = q->Active() && !q->IsEmpty() ? q->FieldByName(u"iid"_s).AsInteger() : 0;
    }
    return order_;
}

// Takes the plate from Edit1, so that field has to be filled first. The plate matches as a prefix,
// but riid must be equal, which keeps the lines to this order. Last makes the line with the
// highest iid current, so a line just added is the one selected.
void TFormxgqc::loadLines() {
    dbhouse->qwbpj->OpenWith(u"select * from cl_wbpjb where cphm like :cphm  and riid= :riid   order by iid "_s,
                             {{u"cphm"_s, Edit[1]->text() + u"%"_s}, {u"riid"_s, orderIid()}});
    dbhouse->qwbpj->Last();
}

void TFormxgqc::FormShow() {
    // Fixes the order before any query runs, while the list still stands on it.
    orderIid();
    for (int i = 2; i <= 18; ++i)
        Edit[i]->clear();
    // Today is only the starting value; when the order is found, its own qcrq replaces it.
    Edit[3]->setText(DateToStr(Clock::today()));
    db::Query* q = dbhouse->qcx;
    q->OpenWith(u"select * from cl_wbjlb where iid= :iid "_s, {{u"iid"_s, orderIid()}});
    if (!q->IsEmpty()) {
        Edit[1]->setText(q->FieldByName(u"cphm"_s).AsString());
        Edit[2]->setText(q->FieldByName(u"wxlb"_s).AsString());
        Edit[3]->setText(DateText(*q, "qcrq"));
        Edit[4]->setText(NumberText(*q, "wbfy"));
        Edit[5]->setText(NumberText(*q, "wblc"));
        Edit[6]->setText(q->FieldByName(u"qcbz"_s).AsString());
        Edit[7]->setText(NumberText(*q, "xcwblc"));
        Edit[8]->setText(DateText(*q, "xcbyrq"));
        Edit[19]->setText(q->FieldByName(u"jsr"_s).AsString());
    }
    // The order as the fields show it: another workstation's change of what a
    // save writes is not undone.
    seen_.clear();
    // The row has to be taken before q is closed. For an order no longer stored, seen_ stays
    // cleared.
    if (!q->IsEmpty())
        seen_.take(*q);
    q->Close();
    loadLines();
}

void TFormxgqc::BitBtn1Click() {
    const char* required[][2] = {{"1", "车牌号不能为空！"}, {"2", "维保类别不能为空！"}, {"3", "取车日期不能为空！"}};
    // Each entry pairs a field number, written as text, with its message. The first empty field
    // ends the save.
    for (const auto& r : required)
        if (Edit[QByteArray(r[0]).toInt()]->text().isEmpty()) {
            Prompt::ShowMessage(QString::fromUtf8(r[1]));
            return;
        }
    // Empty cost and mileages become 0, so the conversions below get a number. An empty cost
    // therefore also leads to the question about a cost of 0.
    for (int i : {4, 5, 7})
        if (Edit[i]->text().isEmpty())
            Edit[i]->setText(u"0"_s);
    if (StrToFloat(Edit[4]->text()) == 0 &&
        Prompt::Box(u"维修总费用为0,您确定要保存吗？"_s, u"询问"_s, Prompt::Buttons::YesNo, Prompt::Icon::Question) !=
            Prompt::mrYes)
        return;
    const int iid = orderIid();
    const QString plate = Edit[1]->text();
    const QString unit = VehicleUnitOf(plate);
    CurrentFleet = unit;
    PickUpValues p;
    p.qcrq = StrToDateTime(Edit[3]->text());
    // The next service date may stay empty, unlike the pick-up date, which was required above.
    p.xcbyrq = DateOrNull(Edit[8]->text());
    p.wbfy = StrToFloat(Edit[4]->text());
    p.wblc = StrToFloat(Edit[5]->text());
    p.xcwblc = StrToFloat(Edit[7]->text());
    Stored::Record rec(u"cl_wbjlb"_s, iid, u"修改"_s);
    // Filled inside the callback but copied to seen_ only after success, so a save that did not go
    // through does not pass for what the window showed.
    SeenOrder next;
    const bool done = Stored::Act(rec, [&](Stored::Record& r) {
        seen_.begin();
        // Its ledger line and due row carry the plate shown.
        seen_.expectSame(r, {u"cphm"_s});
        // An order picked up here for the first time no longer holds its vehicle.
        const bool wasOpen = r.value(u"qcrq"_s).isNull();
        SavePickUp(iid, Edit, p, unit, seen_.writer(r));
        if (wasOpen)
            VehicleState::settle(r.text(u"cphm"_s), VehicleState::InRepair);
        next = seen_.settled(r);
    });
    if (done)
        seen_ = next; // the window stays open: its next save starts from this one
    if (!done) {
        // Only the list is reloaded; the fields keep what was typed, and orderIid stays on the
        // same order.
        Reopen(dbhouse->qwbcx);
        return;
    }
    db::Query* list = dbhouse->qwbcx;
    list->Close();
    list->Open();
    // Puts the list back on the saved order, since reopening it loses the position.
    list->Locate(u"iid"_s, iid);
    Prompt::ShowMessage(u"修改取车信息保存成功，如有配件信息也请输入后，点“配件保存”按钮"_s);
}

void TFormxgqc::spSkinButton4Click() {
    if (!CheckLineFields(this))
        return;
    QVariantMap p = LineParams(this);
    // The line is tied to its order by riid and plate, the two values loadLines searches by; the
    // insert below writes no order number.
    p.insert(u"riid"_s, orderIid());
    p.insert(u"cphm"_s, Edit[1]->text());
    p.insert(u"djrq"_s, Clock::today());
    // A line belongs to the order as stored: none is added to an order gone
    // meanwhile, nor under a plate the order no longer has.
    Stored::Record rec(u"cl_wbjlb"_s, orderIid(), u"修改"_s);
    if (!Stored::Act(rec, [&](Stored::Record& r) {
            seen_.expectSame(r, {u"cphm"_s});
            dbhouse->qins->ExecWith(u"insert into cl_wbpjb(riid,cphm,wxxm,pjbm,Pjmc,Xhgg,dw,Dj,Sl,Clf,Gsf,Hjje,djrq)"
                                    " values(:riid,:cphm,:wxxm,:pjbm,:Pjmc,:Xhgg,:dw,:Dj,:Sl,:Clf,:Gsf,:Hjje,:djrq )"_s,
                                    p);
        }))
        return;
    // Only the line fields are emptied, ready for the next part; the pick-up fields keep their
    // text, saved or not.
    for (int i = 9; i <= 18; ++i)
        Edit[i]->clear();
    loadLines();
}

void TFormxgqc::spSkinButton8Click() {
    ChangeRepairLine(this, dbhouse->qwbpj);
}

void TFormxgqc::spSkinButton2Click() {
    DeleteRepairLine(dbhouse->qwbpj);
}

void TFormxgqc::spSkinButton6Click() {
    db::Query* q = dbhouse->qwbpj;
    // Without an open query holding at least one line, the button does nothing.
    if (q->Active() && !q->IsEmpty())
        ExportGridToExcel(DBGrid1);
}
