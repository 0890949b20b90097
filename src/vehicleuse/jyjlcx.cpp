/*
 * Lists the refuelling records that match the plate, date, card and payment filters, with their
 * count, litres and amount, and undoes a refuelling when its record is deleted. Showing the
 * window, querying, adding and a confirmed delete all lead to BitBtn4Click, which builds the
 * conditions afresh from the fields and runs them twice, once for the rows and once for the
 * totals. DeleteClick works on the stored row instead of the listed one, and changes odometer,
 * record, cost line and card balance within one Stored::Act. The helper queries belong to dbhouse,
 * so their results are read out and closed before the next step.
 */
#include "jyjlcx.h"

#include "core/dbware.h"
#include "core/kit/rows.h"
#include "core/kit/search.h"
#include "core/ledger.h"
#include "core/money.h"
#include "core/pickdate.h"
#include "core/storedrecord.h"
#include "masterdata/dcclxx.h"
#include "masterdata/dcykxx.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "vehicleuse/xgjyjl.h"
#include "vehicleuse/xzjyjl.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormjyjlcx* Formjyjlcx = nullptr;

// dbhouse is dereferenced before the body runs, so it must exist before this window is built.
TFormjyjlcx::TFormjyjlcx() : ListWindow(u"加油信息查询"_s, dbhouse->qjycx) {
    // Inserts just before the panel's last item, which therefore stays last; widgets placed one
    // after another appear in the order of the calls.
    auto place = [this](QWidget* w) { topPanel()->insertWidget(topPanel()->count() - 1, w); };
    Edit1 = filter("Edit1", u"车牌号"_s);
    BitBtn3 = make<QPushButton>(this, "BitBtn3", u">>>"_s);
    place(BitBtn3);
    Edit2 = filter("Edit2", u"加油日期从"_s);
    BitBtn1 = make<QPushButton>(this, "BitBtn1", u">>>"_s);
    place(BitBtn1);
    Edit3 = filter("Edit3", u"到"_s);
    BitBtn2 = make<QPushButton>(this, "BitBtn2", u">>>"_s);
    place(BitBtn2);
    Edit4 = filter("Edit4", u"油卡编号"_s);
    BitBtn5 = make<QPushButton>(this, "BitBtn5", u">>>"_s);
    place(BitBtn5);
    // These texts are also data: BitBtn4Click compares fkfs with the chosen text as it stands, and
    // 所有 drops the condition. A reworded entry would no longer match the stored payment kinds.
    ComboBox2 = filterCombo("ComboBox2", u"是否油卡"_s, {u"所有"_s, u"现金"_s, u"油卡"_s});
    ComboBox2->setCurrentIndex(0);
    rb1 = make<QRadioButton>(this, "rb1", u"按输入顺序排序"_s);
    rb2 = make<QRadioButton>(this, "rb2", u"按车牌号排序"_s);
    rb1->setChecked(true);
    place(rb1);
    place(rb2);
    // In a dialog an auto-default button can be pressed by Enter, so typing a filter and
    // confirming it could open a picker; this is switched off for the four of them.
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn5}) {
        b->setMaximumWidth(40);
        b->setAutoDefault(false);
    }
    connect(BitBtn1, &QPushButton::clicked, this, [this] { PickDateInto(Edit2, Edit3, nullptr); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { PickDateInto(Edit3, nullptr, nullptr); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { PickVehicle(this, {{u"cphm"_s, Edit1}}, true); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { PickFuelCard(this, {{u"ykbh"_s, Edit4}}); });
    // The plate's ">>>" is there while the focus is in the filter panel.
    BitBtn3->hide();
    // The signal covers the whole application, hence the test that the newly focused widget lies
    // in this window. When the focus leaves the application, now is null and the button keeps its
    // state.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // BitBtn3 has to be in this list itself: clicking it moves the focus to it, and it would
        // otherwise vanish under the click.
        const QList<QWidget*> panel = {Edit1, Edit2,   Edit3,   Edit4,   ComboBox2, rb1,
                                       rb2,   BitBtn1, BitBtn2, BitBtn3, BitBtn5};
        if (now && now->window() == window())
            BitBtn3->setVisible(panel.contains(now));
    });

    buttons(Query | Add | Modify | Delete | Export, u"返回"_s);
    // No second button is made: spSkinButton3 and spSkinButton4 point to the base window's own
    // buttons, so renaming or hiding them acts on AddButton and ModifyButton.
    spSkinButton3 = AddButton;
    spSkinButton3->setObjectName(u"spSkinButton3"_s);
    spSkinButton4 = ModifyButton;
    spSkinButton4->setObjectName(u"spSkinButton4"_s);
    spSkinButton4->hide(); // the change window is built; its button stays hidden
    BitBtn4 = make<QPushButton>(this, "BitBtn4", u"查询"_s);
    BitBtn4->hide();
    connect(BitBtn4, &QPushButton::clicked, this, &TFormjyjlcx::BitBtn4Click);
    auto* tip = new QLabel(u"提示：只有admin操作员具有删除权限！"_s, this);
    tip->setStyleSheet(u"color: red"_s);
    // The cast is unchecked and relies on the base window's layout being a QVBoxLayout. Index 1
    // makes the hint the second item from the top.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, tip);

    columns({{u"sscd"_s, u"单位名称"_s, 110},
             {u"Cphm"_s, u"车牌号码"_s, 90},
             {u"Ykbh"_s, u"油卡编号"_s, 100},
             {u"Yqzmc"_s, u"油卡所在单位"_s, 120},
             {u"Jydrq"_s, u"加油时间"_s, 120},
             {u"Fkfs"_s, u"付款方式"_s, 70},
             {u"Ylbh"_s, u"油料标号"_s, 70},
             {u"Dj"_s, u"单价"_s, 60},
             {u"jyqkye"_s, u"加油前卡余额"_s, 90},
             {u"Je"_s, u"加油金额"_s, 80},
             {u"jyhkye"_s, u"加油后卡余额"_s, 90},
             {u"Jyl"_s, u"加油量"_s, 70},
             {u"Bclc"_s, u"本次里程"_s, 80},
             {u"Sclc"_s, u"上次里程"_s, 80},
             {u"Scyh"_s, u"上次油耗"_s, 70},
             {u"scbglyh"_s, u"上次百公里油耗升"_s, 110},
             {u"jyJsr"_s, u"经手人"_s, 80},
             {u"Bz"_s, u"备注"_s, 140}});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Captions and figures are separate panels; only the two figure labels are kept, because
    // BitBtn4Click rewrites them after each query.
    addPanel(u"总加油量"_s);
    litres_ = addPanel();
    addPanel(u"总加油金额"_s);
    amount_ = addPanel();
    addOpens([this] {
        TFormxzjyjl d(this);
        Modal::exec(&d);
    });
    modifyOpens([this] { return new TFormxgjyjl(this); });
}

void TFormjyjlcx::FormShow() {
    BitBtn4Click();
}

void TFormjyjlcx::QueryClick() {
    BitBtn4Click();
}

// The records and their totals under the same filters; empty fields add nothing.
void TFormjyjlcx::BitBtn4Click() {
    QString conds;
    // The plate condition is part of both statements, so its value is always bound. Each other
    // filter adds its condition and its value together, which keeps placeholders and values in
    // step.
    QVariantMap values{{u"cphm"_s, Search::likePrefix(Edit1->text())}};
    if (!Edit2->text().isEmpty()) {
        conds += u" and Jydrq>= :rq0 "_s;
        values.insert(u"rq0"_s, StrToDateTime(Edit2->text()));
    }
    if (!Edit3->text().isEmpty()) {
        conds += u" and Jydrq<= :rq1 "_s;
        values.insert(u"rq1"_s, StrToDateTime(Edit3->text()));
    }
    if (!Edit4->text().isEmpty()) {
        conds += u" and ykbh= :ykbh "_s;
        values.insert(u"ykbh"_s, Edit4->text());
    }
    if (!ComboBox2->currentText().isEmpty() && ComboBox2->currentText() != u"所有"_s) {
        conds += u" and fkfs= :fkfs "_s;
        values.insert(u"fkfs"_s, ComboBox2->currentText());
    }
    // Both statements go through here with the same values, so the rows and the totals cannot end
    // up with different filters.
    auto run = [&values](db::Query* q, const QString& sql) { q->OpenWith(Search::escapeLikes(sql), values); };
    // The grid reads the records as it scrolls; their count and totals come
    // from one aggregate under the same filters.
    q_->setChunkRows(db::Query::kListChunk);
    // Within one plate iid settles the order, so its records stay in the order of their numbers.
    // Each condition begins with " and", which lets it follow the plate test directly.
    run(q_, u"select * from cl_jyjlb  where cphm like :cphm  "_s + conds +
                (rb2->isChecked() ? u" order by cphm,iid "_s : u" order by iid "_s));
    db::Query* s = dbhouse->qsum;
    // An aggregate without grouping yields exactly one row even when nothing matches, so the
    // fields below can be read without testing for an empty result; the count is then 0.
    run(s, u"select count(*) as expr1000,sum(jyl) as expr1001,sum(je) as expr1002 from cl_jyjlb  where cphm like "
           u":cphm  "_s +
               conds);
    // The total is handed over before showCount, since the list query loads its rows in chunks and
    // the number loaded so far may be smaller.
    q_->knowTotalRows(s->FieldByName(u"expr1000"_s).AsInteger());
    showCount();
    litres_->setText(FloatToStr(s->FieldByName(u"expr1001"_s).AsFloat()));
    amount_->setText(FloatToStr(s->FieldByName(u"expr1002"_s).AsFloat()));
    s->Close();
}

void TFormjyjlcx::AddClick() {
    ListWindow::AddClick();
    // Queries again whether or not a record was added, so that rows and totals follow the table.
    BitBtn4Click();
}

void TFormjyjlcx::DeleteClick() {
    // Upper-casing makes the test independent of how the operator code was typed: admin and Admin
    // both pass.
    if (CurrentOperatorCode.toUpper() != u"ADMIN"_s) {
        Prompt::ShowMessage(u"您不是admin操作员，没有此功能！"_s);
        return;
    }
    if (!q_->Active() || q_->IsEmpty())
        return;
    if (!AskToDelete(u"您确定要删除"_s + q_->FieldByName(u"Cphm"_s).AsString() + u"记录吗？"_s))
        return;
    // The refuelling as stored now: what is refunded and put back is what the
    // stored row debited and read (a change since the list was read has moved
    // the card and the odometer already); gone meanwhile, nothing is written.
    Stored::Record rec(u"cl_jyjlb"_s, q_->FieldByName(u"iid"_s).AsInteger(), u"删除"_s);
    rec.by(u"Cphm"_s, q_->FieldByName(u"Cphm"_s).Value()); // the plate the operator confirmed
    Stored::Act(rec, [](Stored::Record& r) {
        const QString plate = r.text(u"Cphm"_s);
        // With Bclc 12000 and Sclc 11500, a vehicle whose sclc is 12000 goes back to 11500; one
        // already at 12600 by a later refuelling is left alone.
        const double reading = r.number(u"Bclc"_s);
        // The odometer goes back only while it still stands at this refuelling's
        // reading: deleting an older refuelling leaves the later reading.
        db::Query* cx = dbhouse->qcx;
        cx->OpenWith(u"select sclc from cl_cldab where cphm= :cphm "_s, {{u"cphm"_s, plate}});
        // A plate without a vehicle row gives false here, so no odometer is written for it.
        const bool standsHere = !cx->IsEmpty() && cx->FieldByName(u"sclc"_s).AsFloat() == reading;
        cx->Close();
        if (standsHere)
            SetRefuelOdometer(plate, r.number(u"Sclc"_s));
        db::Query* up = dbhouse->qup;
        up->ExecWith(u"delete from cl_jyjlb where iid= :iid "_s, {{u"iid"_s, r.iid()}});
        // The cost line is found by its source and the record's iid, so it goes together with the
        // record it was posted for.
        Ledger::Delete(Ledger::Source::Refuelling, int(r.iid()), RefuelCategory);
        // Only a card payment was debited, so only a card payment is refunded.
        const QString card = r.text(u"Ykbh"_s);
        // Card, payment kind and amount come from r, as the table row is already deleted at this
        // point. A cash record that carries a card number fails the second test and leaves the
        // balance alone.
        if (!card.isEmpty() && r.text(u"Fkfs"_s) == u"油卡"_s) {
            // The amount is added to the balance inside the statement instead of writing back a
            // figure read earlier, so other bookings on the card are kept: 300 on the card and a
            // deleted refuelling of 200 give 500.
            Money::ExecRelative(up, u"update cl_ykxxb set dqye=dqye+ :t0 where ykbh= :ykbh "_s,
                                {{u"t0"_s, r.number(u"Je"_s)}, {u"ykbh"_s, card}});
        }
    });
    // Runs whatever Stored::Act came to, so a record that was already gone disappears from the
    // list too.
    BitBtn4Click();
}
