/*
 * Lists the credits made to fuel cards and lets the admin operator take one back. The constructor
 * gives the base window its columns, start statement and filter conditions. Showing the window and
 * querying both run the base step first, then total the amounts through a second query built from
 * the same conditions. Deleting changes the card's balance and the credit row in one stored
 * action, then queries again so that list and total agree.
 */
#include "ykczcx.h"

#include "core/dbware.h"
#include "core/kit/rows.h"
#include "core/money.h"
#include "core/pickdate.h"
#include "core/storedrecord.h"
#include "masterdata/ykcz.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFormykczcx* Formykczcx = nullptr;

TFormykczcx::TFormykczcx() : ListWindow(u"油卡充值查询"_s, dbhouse->qykczcx) {
    Edit1 = filter("Edit1", u"输入油卡编号"_s);
    // Inserting at count() - 1 keeps the panel's last item last.
    topPanel()->insertWidget(topPanel()->count() - 1, new QLabel(u"或油卡单位"_s, this));
    Edit2 = filter("Edit2", u"充值日期从"_s);
    BitBtn1 = make<QPushButton>(this, "BitBtn1", u">>>"_s);
    topPanel()->insertWidget(topPanel()->count() - 1, BitBtn1);
    Edit3 = filter("Edit3", u"到"_s);
    BitBtn2 = make<QPushButton>(this, "BitBtn2", u">>>"_s);
    topPanel()->insertWidget(topPanel()->count() - 1, BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { PickDateInto(Edit2, Edit3, nullptr); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { PickDateInto(Edit3, nullptr, nullptr); });

    buttons(Query | Add | Delete | Export, u"退出"_s);
    AddButton->setText(u"充值"_s);
    DeleteButton->setText(u"充值删除"_s);
    columns({{u"Ykbh"_s, u"油卡编号"_s, 120},
             {u"ykdw"_s, u"油卡所在单位名称"_s, 180},
             {u"Czqje"_s, u"充值前余额"_s, 90},
             {u"czje"_s, u"本次充值金额"_s, 90},
             {u"czhje"_s, u"充值后金额"_s, 90},
             {u"drq"_s, u"日期"_s, 90},
             {u"fkfs"_s, u"充值类型"_s, 80},
             {u"Bz"_s, u"备注"_s, 160}});
    addPanel(u"充值金额合计"_s);
    sumPanel_ = addPanel();
    // In the search below, the brackets round the two likes are needed: "and" binds tighter than
    // "or", so without them a row matching on ykbh would pass whatever its date.
    startSql(u"select * from cl_ykczb order by iid "_s);
    // drq holds the date alone, so both bounds take their whole day.
    searchSql(u"select * from cl_ykczb where "_s,
              {{"Edit1", u"(ykbh like :ykbh or ykdw like :ykdw) "_s, Match::PrefixAlways},
               {"Edit2", u" and drq>= :rq0 "_s, Match::Date},
               {"Edit3", u" and drq<= :rq1 "_s, Match::Date}},
              u"  order by iid "_s);
    addOpens([this] {
        TFormykcz d(this);
        Modal::exec(&d);
    });
    wheelToKeys();
}

void TFormykczcx::FormShow() {
    ListWindow::FormShow();
    showSum();
}

void TFormykczcx::QueryClick() {
    ListWindow::QueryClick();
    showSum();
}

// The sum of the amounts credited under the current filters (0 over no rows).
void TFormykczcx::showSum() {
    // The call fills values with the parameters its returned text names, so both must go to the
    // same OpenWith.
    QVariantMap values;
    const QString conds = searchConditions(values);
    db::Query* q = dbhouse->qsum;
    q->OpenWith(u"select sum(czje) as expr1001 from cl_ykczb where "_s + conds, values);
    // An SQL sum over no rows still returns one row, holding NULL, so IsEmpty alone does not
    // detect an empty selection.
    const double sum = q->IsEmpty() ? 0 : q->FieldByName(u"expr1001"_s).AsFloat();
    q->Close();
    sumPanel_->setText(FloatToStr(sum));
}

void TFormykczcx::DeleteClick() {
    // Upper-casing first lets "admin" and "Admin" pass as well.
    if (CurrentOperatorCode.toUpper() != u"ADMIN"_s) {
        Prompt::ShowMessage(u"您不是admin操作员，没有此功能！"_s);
        return;
    }
    if (!q_->Active() || q_->IsEmpty())
        return;
    if (!AskToDelete(u"您确定要删除你选择的这条记录吗？"_s))
        return;
    // The top-up as stored now: one deleted meanwhile is not taken off the card
    // again; amount and card are the stored ones. The balance is adjusted from
    // its stored value, never recomputed.
    Stored::Record topUp(u"cl_ykczb"_s, q_->FieldByName(u"iid"_s).AsLargeInt(), u"删除"_s);
    // A credit of 200 on a card whose stored balance is now 450 leaves 250, whatever czhje the row
    // recorded. Other credits of the card keep their recorded balances.
    Stored::Act(topUp, [](Stored::Record& r) {
        Money::ExecRelative(dbhouse->qup, u"update cl_ykxxb set dqye=dqye- :t0 where ykbh= :ykbh "_s,
                               {{u"t0"_s, r.number(u"czje"_s)}, {u"ykbh"_s, r.text(u"ykbh"_s)}});
        dbhouse->qup->ExecWith(u"delete from cl_ykczb   where iid= :iid "_s, {{u"iid"_s, r.iid()}});
    });
    QueryClick();
}
