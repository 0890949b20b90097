/*
 * Shows repair orders from cl_wbjlb in the upper grid, the cl_wbpjb lines of one order in the
 * lower grid, and the sum of those lines in the status bar. The grids and the dialogs opened here
 * work on shared queries of dbhouse, so a dialog can move or refill what this window shows. Slots
 * that act on the current order check hasOrder first, and those that change an order reload the
 * list afterwards. Deletion and the cost change run inside a Stored::Record callback, where the
 * order's ledger line is written together with the order.
 */
#include "wbcx.h"

#include "core/dbware.h"
#include "core/duerows.h"
#include "core/export.h"
#include "core/global.h"
#include "core/kit/search.h"
#include "core/ledger.h"
#include "core/pickdate.h"
#include "core/storedrecord.h"
#include "core/vehiclestate.h"
#include "platform/db/clock.h"
#include "platform/db/query.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "upkeep/qcgl.h"
#include "upkeep/repairs.h"
#include "upkeep/wbxgts.h"
#include "upkeep/xgqc.h"
#include "upkeep/xgwxpj.h"
#include "vehicleuse/dcclkwt.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormwbcx* Formwbcx = nullptr;

namespace {
// A line matches only when both its plate and its riid fit the order; one saved under another
// plate stays out even if its riid fits.
const QString LinesByIid = u"select * from cl_wbpjb where cphm = :cphm and riid= :riid  order by iid "_s;

// Sums Hjje over the matching lines on the shared qsum query and closes it again. The condition is
// joined into the SQL as it stands, so callers pass fixed text with named parameters and put
// entered or stored values into params.
double SumOfLines(const QString& where, const QVariantMap& params) {
    db::Query* q = dbhouse->qsum;
    q->OpenWith(u"select sum(Hjje) as expr1001 from cl_wbpjb where "_s + where, params);
    const double s = q->FieldByName(u"expr1001"_s).AsFloat();
    q->Close();
    return s;
}
} // namespace

TFormwbcx::TFormwbcx() : ListWindow(u"维保信息管理"_s, dbhouse->qwbcx) {
    setObjectName(u"Formwbcx"_s);
    Edit1 = filter("Edit1", u"车牌号码"_s);
    Edit2 = filter("Edit2", u"送修日期从"_s);
    BitBtn1 = make<QPushButton>(this, "BitBtn1", u">>>"_s);
    topPanel()->insertWidget(topPanel()->indexOf(Edit2) + 1, BitBtn1);
    Edit3 = filter("Edit3", u"到"_s);
    BitBtn2 = make<QPushButton>(this, "BitBtn2", u">>>"_s);
    topPanel()->insertWidget(topPanel()->indexOf(Edit3) + 1, BitBtn2);
    edwmc = filter("edwmc", u"单位名称"_s);
    BitBtn4 = make<QPushButton>(this, "BitBtn4", u">>>"_s);
    topPanel()->insertWidget(topPanel()->indexOf(edwmc) + 1, BitBtn4);
    AttachPickButton(Edit2, BitBtn1);
    AttachPickButton(Edit3, BitBtn2);
    AttachPickButton(edwmc, BitBtn4);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { PickDateInto(Edit2, Edit3, BitBtn1); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { PickDateInto(Edit3, nullptr, BitBtn2); });
    connect(BitBtn4, &QPushButton::clicked, this, &TFormwbcx::BitBtn4Click);

    columns({{"sscd", u"单位名称"_s},
             {"Cphm", u"车牌号码"_s},
             {"Sflxby", u"是否例行保养"_s},
             {"wbfy", u"维保费用"_s},
             {"Xlcmc", u"修理厂名称"_s},
             {"Sxrq", u"送修日期"_s},
             {"Jsr", u"经手人"_s},
             {"Yjqcrq", u"预计取车日期"_s},
             {"Sxyy", u"送修原因"_s},
             {"qcrq", u"取车日期"_s},
             {"wblc", u"本次维保里程"_s},
             {"xcwblc", u"下次维保里程"_s},
             {"xcbyrq", u"下次维保日期"_s},
             {"djh", u"单据号"_s}});
    // Same table and sort as BitBtn3Click uses, so a filtered list keeps the row order of the
    // first one.
    startSql(u"select * from cl_wbjlb  order by iid "_s);
    countLabel(u"维护费用："_s);
    buttons(0, u"返回"_s);
    // One object under two names: spSkinButton2 is the window's CloseButton, not a further button.
    CloseButton->setObjectName(u"spSkinButton2"_s);
    spSkinButton2 = CloseButton;
    spSkinButton1 = addButton("spSkinButton1", u"查询"_s);
    spSkinButton4 = addButton("spSkinButton4", u"修改取车"_s);
    spSkinButton5 = addButton("spSkinButton5", u"删除整张维修单"_s);
    spSkinButton6 = addButton("spSkinButton6", u"导出Excel"_s);
    spSkinButton3 = addButton("spSkinButton3", u"取车管理"_s);
    spSkinButton7 = addButton("spSkinButton7", u"修改维保费用"_s);
    spSkinButton8 = addButton("spSkinButton8", u"修改保养/取车记录"_s);
    BitBtn3 = addButton("BitBtn3", u"BitBtn3"_s);
    // Hiding a button does not disable it: click() still emits clicked. That is how spSkinButton1
    // and the slots below rerun the query through the hidden BitBtn3.
    for (QPushButton* b : {spSkinButton3, spSkinButton7, spSkinButton8, BitBtn3})
        b->hide();
    connect(spSkinButton1, &QPushButton::clicked, BitBtn3, &QPushButton::click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormwbcx::BitBtn3Click);
    connect(spSkinButton4, &QPushButton::clicked, this, &TFormwbcx::spSkinButton4Click);
    connect(spSkinButton5, &QPushButton::clicked, this, &TFormwbcx::spSkinButton5Click);
    connect(spSkinButton6, &QPushButton::clicked, this, &TFormwbcx::spSkinButton6Click);
    connect(spSkinButton3, &QPushButton::clicked, this, &TFormwbcx::spSkinButton3Click);
    connect(spSkinButton7, &QPushButton::clicked, this, &TFormwbcx::spSkinButton7Click);
    connect(spSkinButton8, &QPushButton::clicked, this, &TFormwbcx::spSkinButton8Click);
    connect(DBGrid1, &DBGrid::rowClicked, this, &TFormwbcx::DBGrid1CellClick);

    GroupBox1 = make<QGroupBox>(this, "GroupBox1");
    GroupBox1->setTitle(u"维修配件信息"_s);
    auto* g = new QVBoxLayout(GroupBox1);
    DBGrid2 = make<DBGrid>(GroupBox1, "DBGrid2");
    // The grid follows qwbpj, so whoever opens that query decides which lines appear here.
    DBGrid2->bind(dbhouse->qwbpj, GridColumns(RepairLineColumns()));
    g->addWidget(DBGrid2);
    // The cast relies on the window's own layout being a QVBoxLayout. The group goes in directly
    // above the status bar.
    auto* v = static_cast<QVBoxLayout*>(layout());
    v->insertWidget(v->indexOf(sb1), GroupBox1, 1);
}

// Active is tested first, so a closed query is not asked whether it is empty. The slots rely on
// this before they read fields of the current row.
bool TFormwbcx::hasOrder() const {
    return q_->Active() && !q_->IsEmpty();
}

// Looks Panel1 up by name each time; without such a label the text is dropped quietly.
void TFormwbcx::setFigure(const QString& t) {
    if (auto* p = child<QLabel>(sb1, "Panel1"))
        p->setText(t);
}

// Reads the current row, so callers make sure there is one. Grid and sum get the same condition
// and parameters, which keeps the figure equal to the lines shown: lines of 120 and 80 give 200. A
// change to the condition in LinesByIid has to be made in the sum as well.
void TFormwbcx::showLinesByIid() {
    const QVariantMap p{{u"cphm"_s, q_->FieldByName(u"Cphm"_s).AsString()},
                        {u"riid"_s, q_->FieldByName(u"iid"_s).AsInteger()}};
    dbhouse->qwbpj->OpenWith(LinesByIid, p);
    setFigure(FloatToStr(SumOfLines(u"cphm = :cphm and riid= :riid "_s, p)));
}

// Builds the SQL and its parameters side by side: the plate condition is always there, the others
// join only when their field is filled. With just a unit entered, the query carries the two
// parameters cphm and sscd.
void TFormwbcx::BitBtn3Click() {
    QString sql = u"select * from cl_wbjlb where cphm like :cphm "_s;
    QVariantMap p{{u"cphm"_s, Search::likePrefix(Edit1->text())}};
    q_->Close();
    // Dates convert before the list is opened again.
    if (!Edit2->text().isEmpty()) {
        sql += u" and sxrq>= :rq0 "_s;
        p.insert(u"rq0"_s, StrToDateTime(Edit2->text()));
    }
    if (!Edit3->text().isEmpty()) {
        sql += u" and sxrq<= :rq1 "_s;
        p.insert(u"rq1"_s, StrToDateTime(Edit3->text()));
    }
    if (!edwmc->text().isEmpty()) {
        sql += u" and sscd like :sscd "_s;
        // The percent sign in front lets the entered text start anywhere within sscd; the plate
        // filter gets no such sign here.
        p.insert(u"sscd"_s, u"%"_s + Search::likePrefix(edwmc->text()));
    }
    sql += u" order by iid "_s;
    q_->OpenWith(Search::escapeLikes(sql), p);
    q_->First();
    // The lines follow the first order found. With no order found, the lines of the earlier result
    // would stay below an empty list, so they are closed and the figure becomes 0.
    if (hasOrder())
        showLinesByIid();
    else {
        dbhouse->qwbpj->Close();
        setFigure(FloatToStr(0));
    }
}

// Finds the lines by order number, whereas showLinesByIid goes by plate and riid. The clicked
// order's iid is left in CurrentRowIid.
void TFormwbcx::DBGrid1CellClick() {
    if (!hasOrder())
        return;
    CurrentRowIid = q_->FieldByName(u"iid"_s).AsInteger();
    const QVariantMap p{{u"djh"_s, q_->FieldByName(u"djh"_s).AsString()}};
    dbhouse->qwbpj->OpenWith(u"select * from cl_wbpjb where djh= :djh   order by djh "_s, p);
    setFigure(FloatToStr(SumOfLines(u"djh= :djh "_s, p)));
}

void TFormwbcx::spSkinButton4Click() {
    if (!hasOrder())
        return;
    CurrentRowIid = q_->FieldByName(u"iid"_s).AsInteger();
    // The destructor reruns the query and returns to the order on every way out of the slot, an
    // exception included. It is declared before the dialog, so the dialog is destroyed first.
    // Locate is needed because the query ends on the first row.
    struct Requery {
        TFormwbcx* w;
        ~Requery() {
            w->BitBtn3->click();
            w->q_->Locate(u"iid"_s, CurrentRowIid);
        }
    } requery{this};
    TFormqcgl d(this);
    // The order is loaded after ini has run, so its values are the last ones written before the
    // dialog opens.
    d.ini->click();
    d.loadOrder(*q_);
    Modal::exec(&d);
}

void TFormwbcx::spSkinButton5Click() {
    if (!hasOrder())
        return;
    if (Prompt::Box(u"您确定要删除"_s + q_->FieldByName(u"Cphm"_s).AsString() + u"维修单记录吗？"_s, u"询问"_s,
                    Prompt::Buttons::YesNo, Prompt::Icon::Question) != Prompt::mrYes)
        return;
    // The order as stored now: its number, plate and state decide what goes.
    Stored::Record rec(u"cl_wbjlb"_s, q_->FieldByName(u"iid"_s).AsInteger(), u"删除"_s);
    rec.by(u"djh"_s, q_->FieldByName(u"djh"_s).AsString());
    rec.by(u"Cphm"_s, q_->FieldByName(u"Cphm"_s).Value()); // the plate the operator confirmed
    Stored::Act(rec, [](Stored::Record& r) {
        const QString djh = r.text(u"djh"_s);
        const QVariantMap p{{u"djh"_s, djh}};
        // An order not yet picked up is what holds its vehicle in repair.
        const QString plate = r.text(u"cphm"_s);
        // No pick-up date means the order is still open; this decides which state settle is given
        // at the end.
        const bool open = r.value(u"qcrq"_s).isNull();
        // The order goes with everything that belongs to it, whether a
        // whole-order save (by number) or a save by vehicle (by iid) wrote it.
        QList<int> orders;
        // Several rows can share one number, so their iids are collected before any row is
        // deleted.
        db::Query o;
        o.OpenWith(u"select iid from cl_wbjlb where djh= :djh "_s, {{u"djh"_s, djh}});
        for (o.First(); !o.Eof(); o.Next())
            orders << o.Fields(0).AsInteger();
        // With no row under the number, the record's own iid is used, so the loop still runs once.
        if (orders.isEmpty())
            orders << int(r.iid());
        dbhouse->qup->ExecWith(u"delete from cl_wbpjb where djh= :djh "_s, p);
        for (int iid : orders) {
            // Lines were deleted by number above; this takes those tied by riid. For rows 7 and 8
            // under one number that is one delete by number, then one each for riid 7 and 8. The
            // test against 0 spares lines that are tied to no order by riid.
            dbhouse->qup->ExecWith(u"delete from cl_wbpjb where riid= :iid and riid<>0 "_s, {{u"iid"_s, iid}});
            dbhouse->qup->ExecWith(u"delete from cl_wbjlb where iid= :iid "_s, {{u"iid"_s, iid}});
            Ledger::DeleteRepairCost(iid, djh);
            DueRows::deleteMaintenanceOfOrder(iid, djh);
        }
        // Runs after the deletes, when the order is no longer among the stored rows.
        VehicleState::settle(plate, open ? VehicleState::InRepair : QString());
    });
    // The list is reloaded whatever Act reports. Lines and figure are emptied because they may
    // belong to the deleted order.
    q_->Close();
    q_->Open();
    dbhouse->qwbpj->Close();
    setFigure(QString());
}

void TFormwbcx::spSkinButton6Click() {
    if (hasOrder())
        ExportGridToExcel(DBGrid1);
}

void TFormwbcx::BitBtn4Click() {
    ChooseUnitAndVehicle(this, {edwmc});
}

// Opens the pick-up only for a vehicle whose dqzt in cl_cldab is 维修. A plate not found there gives
// an empty state and is refused with the same message.
void TFormwbcx::spSkinButton3Click() {
    if (!hasOrder())
        return;
    const QString plate = q_->FieldByName(u"Cphm"_s).AsString();
    db::Query* v = dbhouse->qcx;
    v->OpenWith(u"select * from cl_cldab where cphm= :cphm "_s, {{u"cphm"_s, plate}});
    const QString state = v->IsEmpty() ? QString() : v->FieldByName(u"dqzt"_s).AsString();
    v->Close();
    if (state != u"维修"_s) {
        Prompt::ShowMessage(u"此车不是维修状态，不能取车！"_s);
        return;
    }
    const QString djh = q_->FieldByName(u"djh"_s).AsString();
    {
        // The enclosing block destroys the dialog before the query runs again.
        TFormqcgl d(this);
        d.ini->click();
        d.Edit[1]->setText(plate);
        d.Edit[20]->setText(djh);
        Modal::exec(&d);
    }
    BitBtn3->click();
}

void TFormwbcx::spSkinButton7Click() {
    if (!hasOrder())
        return;
    const int iid = q_->FieldByName(u"iid"_s).AsInteger();
    CurrentRowIid = iid;
    TFormwbxgts d(this);
    d.Edit1->setText(q_->FieldByName(u"Cphm"_s).AsString());
    d.Edit2->setText(NumberText(*q_, "wbfy"));
    // The order as the list shows it: another workstation's change of the plate
    // or of any column the save writes is not undone.
    Stored::Seen seen;
    seen.take(*q_, {u"Cphm"_s});
    seen.keepRow(*q_);
    // Any result but mrYes, or an empty cost, leaves the order as it was.
    if (Modal::exec(&d) != Prompt::mrYes || d.Edit2->text().isEmpty())
        return;
    // Converted outside the callback, so no update has run yet when the text is turned into a
    // number.
    const double wbfy = StrToFloat(d.Edit2->text());
    Stored::Record rec(u"cl_wbjlb"_s, iid, u"修改"_s);
    rec.by(u"djh"_s, q_->FieldByName(u"djh"_s).AsString());
    // Order row and cost line are written in the same callback, so wbfy and the ledger's je carry
    // the same amount.
    Stored::Change(rec, seen, [&](Stored::Record& r) {
        dbhouse->qup->ExecWith(u"update cl_wbjlb set wbfy= :wbfy where iid= :iid "_s,
                               {{u"wbfy"_s, wbfy}, {u"iid"_s, iid}});
        // The order's one cost line takes the new cost in the form it has (a
        // line by number stays one); an order without a line gets one by its
        // iid, and a cost of 0 leaves none.
        const QString djh = r.text(u"djh"_s);
        Ledger::Line l;
        if (!Ledger::RepairCostLine(iid, djh, &l)) {
            l.source = Ledger::Source::Repair;
            l.riid = iid;
            l.cphm = r.text(u"Cphm"_s);
            // An order still in the workshop has no pick-up date yet: its cost
            // is dated by the send-in, so the cost windows count it.
            const QVariant dated = r.value(r.value(u"qcrq"_s).isNull() ? u"Sxrq"_s : u"qcrq"_s);
            // Sent in on day 3 and picked up on day 6, the line is dated day 6; while still open,
            // day 3. Without a valid date it gets today.
            l.fsrq = dated.toDateTime().date();
            if (!l.fsrq.isValid())
                l.fsrq = Clock::today();
            l.fylb = u"维保费"_s;
            l.jsrxm = r.text(u"Jsr"_s);
            l.czy = CurrentOperatorCode;
            l.sscd = r.text(u"sscd"_s);
        }
        // Set for a line already found too: that line keeps its other fields as read and only the
        // amount changes.
        l.je = wbfy;
        Ledger::SetRepairCost(iid, djh, l);
    });
    q_->Close();
    q_->Open();
    // Reopening loses the position, so the order is found again by its iid.
    q_->Locate(u"iid"_s, CurrentRowIid);
}

// The dialog takes its order from the current row of the list by itself. It refills the shared
// line query and can reload the list, so the row is checked again and lines and figure are read
// anew.
void TFormwbcx::spSkinButton8Click() {
    if (!hasOrder())
        return;
    {
        TFormxgqc d(this);
        Modal::exec(&d);
    }
    if (hasOrder())
        showLinesByIid();
}
