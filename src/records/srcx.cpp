/*
 * Lists the income rows of cl_srgl and shows their total in a panel. FormShow loads a default
 * range of dates; QueryClick builds the optional conditions once and uses them for both the list
 * in q_ and the sum in dbhouse->qsum. DeleteClick removes a confirmed row together with its ledger
 * line and reopens the list. While the add dialog runs, Formxzsr points at it.
 */
#include "srcx.h"

#include "core/dbware.h"
#include "core/kit/rows.h"
#include "core/kit/search.h"
#include "core/ledger.h"
#include "core/pickdate.h"
#include "core/storedrecord.h"
#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "records/qtgl.h"
#include "records/xgsr.h"
#include "records/xzsr.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFormsrcx* Formsrcx = nullptr;

TFormsrcx::TFormsrcx() : ListWindow(u"收入查询"_s, dbhouse->qsrcx) {
    auto place = [this](QWidget* w) { topPanel()->insertWidget(topPanel()->count() - 1, w); };
    Edit1 = filter("Edit1", u"车牌号"_s);
    Edit2 = filter("Edit2", u"日期从"_s);
    BitBtn1 = make<QPushButton>(this, "BitBtn1", u">>>"_s);
    place(BitBtn1);
    Edit3 = filter("Edit3", u"到"_s);
    BitBtn2 = make<QPushButton>(this, "BitBtn2", u">>>"_s);
    place(BitBtn2);
    Edit4 = filter("Edit4", u"付款单位"_s);
    for (QPushButton* b : {BitBtn1, BitBtn2}) {
        b->setMaximumWidth(40);
        b->setAutoDefault(false);
    }
    connect(BitBtn1, &QPushButton::clicked, this, [this] { PickDateInto(Edit2, Edit3, nullptr); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { PickDateInto(Edit3, nullptr, nullptr); });

    buttons(Query | Add | Modify | Delete | Export, u"返回"_s);
    const SkinButtons sb =
        NameSkinButtons(QueryButton, CloseButton, AddButton, ModifyButton, DeleteButton, ExportButton);
    spSkinButton1 = sb.query;
    spSkinButton2 = sb.close;
    spSkinButton3 = sb.add;
    spSkinButton4 = sb.modify;
    spSkinButton5 = sb.del;
    spSkinButton6 = sb.exp;

    columns({{u"Cphm"_s, u"车牌号"_s, 90},
             {u"srxm"_s, u"收入项目"_s, 100},
             {u"Skrq"_s, u"收款日期"_s, 90},
             {u"Skje"_s, u"收款金额"_s, 80},
             {u"Fkr"_s, u"付款人"_s, 120},
             {u"Jsr"_s, u"经手人"_s, 80},
             {u"Bz"_s, u"备注"_s, 140},
             {u"sscd"_s, u"所属车队"_s, 100},
             {u"czy"_s, u"操作员"_s, 70}});
    // The caption gets a panel of its own, so QueryClick can overwrite total_ with the bare
    // number.
    addPanel(u"总金额："_s);
    total_ = addPanel();
    addOpens([this] {
        TFormxzsr d(this);
        // Points at a stack object and is therefore cleared before d goes out of scope.
        Formxzsr = &d;
        Modal::exec(&d);
        Formxzsr = nullptr;
    });
    modifyOpens([this] { return new TFormxgsr(this); });
}

void TFormsrcx::FormShow() {
    Edit2->setText(DateToStr(Clock::today().addDays(-360)));
    Edit3->setText(DateToStr(Clock::today()));
    // The bounds are passed as midnight date-times taken from the clock, not parsed back from the
    // boxes, and neither plate nor payer is filtered.
    q_->OpenWith(u"select * from cl_srgl where skrq>= :rq0 and skrq<= :rq1  order by iid "_s,
                 {{u"rq0"_s, QDateTime(Clock::today().addDays(-360), QTime(0, 0))},
                  {u"rq1"_s, QDateTime(Clock::today(), QTime(0, 0))}});
    showCount();
}

// The list and its total under the same filters.
void TFormsrcx::QueryClick() {
    // Holds just the optional conditions. Both statements below append it to the same cphm
    // condition and take the same values, so a filter added here reaches list and total alike.
    QString conds;
    QVariantMap values{{u"cphm"_s, Search::likePrefix(Edit1->text())}};
    if (!Edit2->text().isEmpty()) {
        conds += u" and skrq>= :rq0 "_s;
        values.insert(u"rq0"_s, StrToDateTime(Edit2->text()));
    }
    if (!Edit3->text().isEmpty()) {
        conds += u" and skrq<= :rq1 "_s;
        values.insert(u"rq1"_s, StrToDateTime(Edit3->text()));
    }
    if (!Edit4->text().isEmpty()) {
        conds += u" and fkr like :fkr "_s;
        // With no % put in front, the payer has to begin with the text typed.
        values.insert(u"fkr"_s, Search::likePrefix(Edit4->text()));
    }
    q_->OpenWith(Search::escapeLikes(u"select * from cl_srgl where cphm like :cphm "_s + conds + u" order by iid "_s),
                 values);
    showCount();
    db::Query* s = dbhouse->qsum;
    s->OpenWith(Search::escapeLikes(u"select sum(skje) as expr1001 from cl_srgl where cphm like :cphm "_s + conds),
                values);
    // A sum() without group by yields one row even when nothing matches, so the field is read
    // without an IsEmpty test. Rows of 100 and 50.5 show 150.5.
    total_->setText(FloatToStr(s->FieldByName(u"expr1001"_s).AsFloat()));
    s->Close();
}

void TFormsrcx::DeleteClick() {
    if (!q_->Active() || q_->IsEmpty())
        return;
    if (!AskToDelete(u"您确定要删除"_s + q_->FieldByName(u"cphm"_s).AsString() + u"记录吗？"_s))
        return;
    const int iid = q_->FieldByName(u"iid"_s).AsInteger();
    // The line goes by the item stored now: another workstation may have
    // changed it (and moved the line) since this list was read.
    Stored::Record rec(u"cl_srgl"_s, iid, u"删除"_s);
    rec.by(u"cphm"_s, q_->FieldByName(u"cphm"_s).Value()); // the plate the operator confirmed
    Stored::Act(rec, [iid](Stored::Record& r) {
        dbhouse->qup->ExecWith(u"delete from cl_srgl where iid= :iid "_s, {{u"iid"_s, iid}});
        // If the list still shows item A and another workstation has made it B, r gives B and the
        // ledger line is sought under B.
        Ledger::Delete(Ledger::Source::Income, iid, r.text(u"srxm"_s));
    });
    Reopen(q_);
    showCount();
}
