/*
 * Manages customer debts in an upper grid and the repayments of one debt in a lower grid, linked
 * by x_hkb.qkdh holding the debt's zddh. A query reloads both grids; a click on a debt reloads the
 * lower one. Debts and repayments are entered in modal dialogs that are filled here from the
 * current row, while deletions work on the record as stored. Each debt row carries its repaid and
 * open amounts (yhkje, whkje), so removing a repayment has to correct the debt as well.
 */
#include "khqkcx.h"

#include "core/dbware.h"
#include "core/export.h"
#include "core/kit/editor.h"
#include "core/kit/gridwheel.h"
#include "core/kit/rows.h"
#include "core/kit/search.h"
#include "core/money.h"
#include "core/pickdate.h"
#include "core/storedrecord.h"
#include "core/temp.h"
#include "debts.h"
#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "qkdj.h"
#include "records/qtgl.h"
#include "statwindow.h"
#include "xzhk.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormkhqkcx* Formkhqkcx = nullptr;

namespace {
const QString RepaymentsSql = u"select * from x_hkb where qkdh= :qkdh order by djrq "_s;

// A null date becomes an empty text, so a debt without a due date leaves the edit blank instead of
// showing a converted null.
QString DateText(const db::Query* q, const QString& field) {
    const db::Field f = q->FieldByName(field);
    return f.IsNull() ? QString() : DateTimeToStr(f.AsDateTime());
}
} // namespace

TFormkhqkcx::TFormkhqkcx() : ListWindow(u"欠款还款管理"_s, dbhouse->qqkmxcx) {
    // Inserts before the last item of the top panel, so widgets line up in the order of the calls
    // and that last item stays at the end.
    auto place = [this](QWidget* w) { topPanel()->insertWidget(topPanel()->count() - 1, w); };
    Edit1 = filter("Edit1", u"客户名称"_s);
    Edit2 = filter("Edit2", u"登记日期从"_s);
    BitBtn1 = make<QPushButton>(this, "BitBtn1", u">>>"_s);
    place(BitBtn1);
    Edit3 = filter("Edit3", u"到"_s);
    BitBtn2 = make<QPushButton>(this, "BitBtn2", u">>>"_s);
    place(BitBtn2);
    for (QPushButton* b : {BitBtn1, BitBtn2}) {
        b->setMaximumWidth(40);
        b->setAutoDefault(false);
    }
    ButtonFollowsFocus(this, Edit2, BitBtn1);
    ButtonFollowsFocus(this, Edit3, BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { PickDateInto(Edit2, Edit3, BitBtn1); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { PickDateInto(Edit3, nullptr, BitBtn2); });
    rrball = make<QRadioButton>(this, "rrball", u"所有"_s);
    rrbyf = make<QRadioButton>(this, "rrbyf", u"已付清"_s);
    rrbwf = make<QRadioButton>(this, "rrbwf", u"未付清"_s);
    rrball->setChecked(true);
    for (QRadioButton* b : {rrball, rrbyf, rrbwf})
        place(b);

    buttons(Query | Add | Modify | Delete | Export, u"返回"_s);
    const SkinButtons sb =
        NameSkinButtons(QueryButton, CloseButton, AddButton, ModifyButton, DeleteButton, ExportButton);
    spSkinButton1 = sb.query;
    spSkinButton2 = sb.close;
    spSkinButton3 = sb.add;
    spSkinButton4 = sb.modify;
    spSkinButton5 = sb.del;
    spSkinButton6 = sb.exp;
    // FormShow and QueryClick run the query by clicking this button, which takes them through
    // Debts::Guarded. A direct call of BitBtn3Click would bypass it.
    BitBtn3 = make<QPushButton>(this, "BitBtn3", u"查询"_s);
    BitBtn3->hide();
    connect(BitBtn3, &QPushButton::clicked, this, [this] { Debts::Guarded([this] { BitBtn3Click(); }); });

    // The cast is unchecked and relies on the base window using a QVBoxLayout; another layout type
    // there would make the insertions below undefined behaviour.
    auto* body = static_cast<QVBoxLayout*>(layout());
    Label5 = make<QLabel>(this, "Label5", u"提示:先选中一条要还款的记录，再点下面的“新增还款”按钮"_s);
    Label5->setStyleSheet(u"color: red"_s);
    body->insertWidget(1, Label5);

    columns({{u"zddh"_s, u"自动单号"_s, 130},
             {u"sddh"_s, u"手工单号"_s, 90},
             {u"khmc"_s, u"姓名"_s, 100},
             {u"zy"_s, u"摘要"_s, 160},
             {u"qkje"_s, u"欠款金额"_s, 80},
             {u"yhkje"_s, u"已还款金额"_s, 80},
             {u"whkje"_s, u"未还款金额"_s, 80},
             {u"yghrq"_s, u"应归还日期"_s, 90, true, u"yyyy-MM-dd"_s},
             {u"lxdh"_s, u"客户联系电话"_s, 100},
             {u"djrq"_s, u"登记日期"_s, 90, true, u"yyyy-MM-dd"_s},
             {u"czy"_s, u"操作员"_s, 70},
             {u"sfzh"_s, u"身份证号"_s, 140}});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    wheelToKeys();
    // Only a click on a debt moves the lower grid; keys and the wheel do not.
    connect(DBGrid1, &DBGrid::rowClicked, this, [this](int) {
        if (!debtsListed())
            return;
        // The row number of the signal is ignored: the debt is read from the query's current
        // record, so the click must already have moved it.
        CurrentDebtNo = q_->FieldByName(u"zddh"_s).AsString();
        Debts::Guarded([this] { openRepayments(CurrentDebtNo); });
    });

    GroupBox2 = make<QGroupBox>(this, "GroupBox2");
    GroupBox2->setTitle(u"还款明细记录"_s);
    auto* gv = new QVBoxLayout(GroupBox2);
    DBGrid2 = make<DBGrid>(GroupBox2, "DBGrid2");
    DBGrid2->bind(dbhouse->qhkmxcx, GridColumns(Cols{{u"qkdh"_s, u"欠款单号"_s, 130},
                                                     {u"zddh"_s, u"自动单号"_s, 130},
                                                     {u"sddh"_s, u"手动单号"_s, 90},
                                                     {u"khmc"_s, u"姓名"_s, 100},
                                                     {u"zy"_s, u"摘要"_s, 160},
                                                     {u"hkje"_s, u"还款金额"_s, 80},
                                                     {u"lxdh"_s, u"客户联系电话"_s, 100},
                                                     {u"sfzh"_s, u"身份证号"_s, 140},
                                                     {u"djrq"_s, u"登记日期"_s, 90, true, u"yyyy-MM-dd"_s},
                                                     {u"czy"_s, u"操作员"_s, 70}}));
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridWheelToKeys(DBGrid2);
    gv->addWidget(DBGrid2, 1);
    auto* row = new QHBoxLayout();
    spSkinButton7 = make<QPushButton>(GroupBox2, "spSkinButton7", u"新增还款"_s);
    spSkinButton8 = make<QPushButton>(GroupBox2, "spSkinButton8", u"删除还款"_s);
    spSkinButton9 = make<QPushButton>(GroupBox2, "spSkinButton9", u"导出还款"_s);
    for (QPushButton* b : {spSkinButton7, spSkinButton8, spSkinButton9}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    row->addStretch();
    gv->addLayout(row);
    // Placed by the position of sb1, which therefore has to be in the layout still; hiding it
    // afterwards leaves the group box at the bottom.
    body->insertWidget(body->indexOf(sb1), GroupBox2, 1);
    sb1->hide(); // this window shows no count
    connect(spSkinButton7, &QPushButton::clicked, this, [this] { Debts::Guarded([this] { spSkinButton7Click(); }); });
    connect(spSkinButton8, &QPushButton::clicked, this, [this] { Debts::Guarded([this] { spSkinButton8Click(); }); });
    connect(spSkinButton9, &QPushButton::clicked, this, &TFormkhqkcx::spSkinButton9Click);
}

// Guards the handlers that read a field of the current debt. The list can be closed, after a date
// that did not convert, as well as open without rows.
bool TFormkhqkcx::debtsListed() const {
    return q_->Active() && !q_->IsEmpty();
}

void TFormkhqkcx::openRepayments(const QString& debtNo) {
    dbhouse->qhkmxcx->OpenWith(RepaymentsSql, {{u"qkdh"_s, debtNo}});
}

void TFormkhqkcx::FormShow() {
    Edit1->clear();
    // The range covers the last 180 days up to today. It has to be set before the click, because
    // the query reads its limits from the edits.
    Edit2->setText(DateToStr(Clock::today().addDays(-180)));
    Edit3->setText(DateToStr(Clock::today()));
    BitBtn3->click();
}

void TFormkhqkcx::QueryClick() {
    BitBtn3->click();
}

// Builds the statement piece by piece, adding a condition together with its value, so no
// placeholder is left without one. Conversion errors are not caught here but pass to the
// Debts::Guarded call around the click.
void TFormkhqkcx::BitBtn3Click() {
    q_->Close();
    QString sql = u"select * from x_khqkmxb where khmc like :khmc "_s;
    QVariantMap values{{u"khmc"_s, Search::likePrefix(Edit1->text())}};
    // A date that does not convert leaves the list closed until the next query.
    if (!Edit2->text().isEmpty()) {
        sql += u" and djrq>= :rq0 "_s;
        values.insert(u"rq0"_s, StrToDateTime(Edit2->text()));
    }
    if (!Edit3->text().isEmpty()) {
        sql += u" and djrq<= :rq1 "_s;
        values.insert(u"rq1"_s, StrToDateTime(Edit3->text()));
    }
    // The open amount splits the debts at zero: 0 or an overpaid -20 counts as paid, 0.01 as
    // unpaid. With 所有 checked no condition is added.
    if (rrbyf->isChecked()) {
        sql += u" and whkje<= :whkje "_s;
        values.insert(u"whkje"_s, 0);
    } else if (rrbwf->isChecked()) {
        sql += u" and whkje> :whkje "_s;
        values.insert(u"whkje"_s, 0);
    }
    q_->OpenWith(Search::escapeLikes(sql + u" order by  khmc,djrq "_s), values);
    q_->First();
    // The lower grid follows the first debt found. With no debt listed the query is still
    // reopened, so repayments from the search before do not stay on display.
    dbhouse->qhkmxcx->OpenWith(u"select * from x_hkb where qkdh= :qkdh "_s
                               u" order by djrq "_s,
                               {{u"qkdh"_s, q_->IsEmpty() ? QString() : q_->FieldByName(u"zddh"_s).AsString()}});
}

void TFormkhqkcx::AddClick() {
    Debts::Guarded([this] {
        TFormqkdj d(this);
        // Points to a dialog on the stack, hence the reset after the modal run: left set, it would
        // dangle once d is destroyed.
        Formqkdj = &d;
        ShowNumberPreview(d.Edit1, NextDebtNo());
        d.Edit7->setText(DateToStr(Clock::today()));
        Modal::exec(&d);
        Formqkdj = nullptr;
    });
}

void TFormkhqkcx::ModifyClick() {
    if (!debtsListed())
        return;
    Debts::Guarded([this] {
        const QString no = q_->FieldByName(u"zddh"_s).AsString();
        // Counted in the table at this moment rather than read from the grid, so a repayment
        // booked elsewhere since the list was loaded blocks the change too.
        if (Debts::Scalar(u"select count(*) as expr1001 from x_hkb where qkdh= :qkdh  "_s, {{u"qkdh"_s, no}}) > 0) {
            Prompt::ShowMessage(u"存在还款记录了，不能修改了！"_s);
            return;
        }
        TFormqkdj d(this);
        Formqkdj = &d;
        d.setModification(true);
        d.setModifiedDebt(q_->FieldByName(u"iid"_s).AsLargeInt());
        d.Edit1->setText(no);
        d.Edit2->setText(q_->FieldByName(u"sddh"_s).AsString());
        d.Edit3->setText(q_->FieldByName(u"khmc"_s).AsString());
        d.Edit4->setText(q_->FieldByName(u"zy"_s).AsString());
        d.Edit5->setText(FloatToStr(q_->FieldByName(u"qkje"_s).AsFloat()));
        d.Edit6->setText(DateText(q_, u"yghrq"_s));
        d.Edit7->setText(DateText(q_, u"djrq"_s));
        d.Edit8->setText(q_->FieldByName(u"lxdh"_s).AsString());
        d.Edit9->setText(q_->FieldByName(u"sfzh"_s).AsString());
        // Hands over the record while the query still stands on the chosen debt, so it has to come
        // before the dialog runs.
        d.rememberDebt(*q_);
        Modal::exec(&d);
        Formqkdj = nullptr;
        Debts::LocateCurrentDebt();
    });
}

void TFormkhqkcx::DeleteClick() {
    if (!debtsListed())
        return;
    // Taken before the question is asked, so the number the user confirms is the one the stored
    // record is matched with.
    const QString no = q_->FieldByName(u"zddh"_s).AsString();
    if (!AskToDelete(u"您确定要删除自动单号为："_s + no + u"记录吗？"_s))
        return;
    // The debt as stored now, by its iid and the number the list showed.
    Stored::Record debt(u"x_khqkmxb"_s, q_->FieldByName(u"iid"_s).AsLargeInt(), u"删除"_s);
    debt.by(u"zddh"_s, no);
    Stored::Act(debt, [](Stored::Record& d) {
        // The debt goes with all its repayments, or nothing goes.
        dbhouse->qup->ExecWith(u"delete from x_hkb where qkdh= :qkdh "_s, {{u"qkdh"_s, d.text(u"zddh"_s)}});
        dbhouse->qup->ExecWith(u"delete from x_khqkmxb where iid= :iid "_s, {{u"iid"_s, d.iid()}});
    });
    Debts::Guarded([&] {
        // The deletion touches both tables, so both lists are reloaded.
        Reopen(q_);
        Reopen(dbhouse->qhkmxcx);
    });
}

// Opens the repayment dialog filled from the current debt. It also opens with no debt listed;
// listed is read once, and the text helper then yields empty strings instead of reading a missing
// record.
void TFormkhqkcx::spSkinButton7Click() {
    const bool listed = debtsListed();
    auto text = [this, listed](const char* f) {
        return listed ? q_->FieldByName(QLatin1String(f)).AsString() : QString();
    };
    const QString no = text("zddh");
    db::Query* qsum = dbhouse->qsum;
    qsum->OpenWith(u"select sum(hkje) as expr1001 from x_hkb where qkdh= :qkdh "_s, {{u"qkdh"_s, no}});
    const db::Field repaid = qsum->Fields(0);
    // A sum over no rows is one row holding null, not an empty result, so the null test is what
    // catches a debt without repayments. The edit then stays empty; repayments of 100 and 50 show
    // 150.
    const QString repaidText = qsum->IsEmpty() || repaid.IsNull() ? QString() : FloatToStr(repaid.AsFloat());
    // qsum is shared through dbhouse, so it is read out and released before the dialog starts.
    qsum->Close();
    {
        TFormxzhk d(this);
        Formxzhk = &d;
        d.Edit1->setText(no);
        d.Edit2->setText(text("khmc"));
        d.Edit11->setText(text("lxdh"));
        d.Edit12->setText(text("sfzh"));
        d.Edit3->setText(text("zy"));
        d.Edit4->setText(listed ? FloatToStr(q_->FieldByName(u"qkje"_s).AsFloat()) : QString());
        d.Edit5->setText(repaidText);
        ShowNumberPreview(d.Edit6, NextRepaymentNo());
        d.Edit10->setText(DateToStr(Clock::today()));
        if (listed)
            d.rememberDebt(*q_);
        Modal::exec(&d);
        Formxzhk = nullptr;
    }
    // Shows the repayments of the debt the dialog was opened for, also when the lower grid
    // displayed another debt before or the dialog was cancelled.
    openRepayments(no);
}

// Works from the row in the lower grid alone; which debt is selected above does not matter,
// because the debt to correct comes from the stored repayment's qkdh.
void TFormkhqkcx::spSkinButton8Click() {
    db::Query* hk = dbhouse->qhkmxcx;
    if (!hk->Active() || hk->IsEmpty())
        return;
    const QString no = hk->FieldByName(u"zddh"_s).AsString();
    if (!AskToDelete(u"您确定要删除自动单号为："_s + no + u"记录吗？"_s))
        return;
    // The repayment as stored now, by its iid and number: one deleted meanwhile
    // is not reversed again, and a number issued since to another repayment
    // does not make that one this. Amount and debt are the stored ones.
    Stored::Record repayment(u"x_hkb"_s, hk->FieldByName(u"iid"_s).AsLargeInt(), u"删除"_s);
    repayment.by(u"zddh"_s, no);
    Stored::Act(repayment, [](Stored::Record& r) {
        const double amount = r.number(u"hkje"_s);
        // Moves the amount back from repaid to open, leaving their sum unchanged: with 300 repaid
        // and 700 open, deleting a repayment of 300 adds -300 and 300, giving 0 and 1000. The
        // change is relative to the stored columns, so it does not write back figures from the
        // grid. It belongs with the delete below: one without the other would leave the debt's
        // amounts at odds with its repayments.
        Money::ExecRelative(dbhouse->qup,
                            u"update x_khqkmxb set yhkje=yhkje+ :t0,whkje=whkje+ :t1 where zddh= :zddh   "_s,
                            {{u"t0"_s, -amount}, {u"t1"_s, amount}, {u"zddh"_s, r.text(u"qkdh"_s)}});
        dbhouse->qup->ExecWith(u"delete from x_hkb where iid= :iid "_s, {{u"iid"_s, r.iid()}});
    });
    Debts::Guarded([&] {
        // The debts are reloaded too, since their repaid and open amounts have changed.
        Reopen(q_);
        Reopen(hk);
        Debts::LocateCurrentDebt();
    });
}

void TFormkhqkcx::ExportClick() {
    if (debtsListed())
        ExportGridToExcel(DBGrid1);
}

void TFormkhqkcx::spSkinButton9Click() {
    db::Query* hk = dbhouse->qhkmxcx;
    if (hk->Active() && !hk->IsEmpty())
        ExportGridToExcel(DBGrid2);
}

void TFormkhqkcx::closeEvent(QCloseEvent* e) {
    ListWindow::closeEvent(e);
    // The query belongs to dbhouse and outlives the window, so it would stay open if it were not
    // closed here.
    dbhouse->qhkmxcx->Close();
}
