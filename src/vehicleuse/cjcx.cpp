#include "cjcx.h"

#include "core/dbware.h"
#include "core/kit/editor.h"
#include "core/kit/rows.h"
#include "core/ledger.h"
#include "core/pickdate.h"
#include "core/storedrecord.h"
#include "core/vehiclestate.h"
#include "platform/db/transaction.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "vehicleuse/ccdj.h"
#include "vehicleuse/ccdjxg.h"
#include "vehicleuse/hcdjxg.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFormcjcx* Formcjcx = nullptr;

TFormcjcx::TFormcjcx() : ListWindow(u"出车信息管理"_s, dbhouse->qcjcx) {
    Edit1 = filter("Edit1", u"车牌号码"_s);
    Edit2 = filter("Edit2", u"出车日期从"_s);
    BitBtn1 = make<QPushButton>(this, "BitBtn1", u">>>"_s);
    topPanel()->insertWidget(topPanel()->count() - 1, BitBtn1);
    Edit3 = filter("Edit3", u"到"_s);
    BitBtn2 = make<QPushButton>(this, "BitBtn2", u">>>"_s);
    topPanel()->insertWidget(topPanel()->count() - 1, BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { PickDateInto(Edit2, Edit3, nullptr); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { PickDateInto(Edit3, nullptr, nullptr); });

    buttons(Query | Add | Modify | Delete | Export, u"返回"_s);
    // 修改回车登记 stands between 修改 and 删除.
    ReturnButton = addButton("ReturnButton", u"修改回车登记"_s, ModifyButton);
    connect(ReturnButton, &QPushButton::clicked, this, &TFormcjcx::ReturnClick);
    columns(
        {{u"sqdh"_s, u"申请单号"_s, 70},    {u"cphm"_s, u"车牌号码"_s, 90},    {u"ycbm"_s, u"用车部门"_s, 100},
         {u"ccsj"_s, u"出车时间"_s, 130},   {u"ycrxm"_s, u"用车人姓名"_s, 80}, {u"sxry"_s, u"随行人数"_s, 80},
         {u"jsrxm"_s, u"驾驶员姓名"_s, 80}, {u"toaddr"_s, u"目的地"_s, 100},   {u"wldw"_s, u"往来单位"_s, 120},
         {u"ccyy"_s, u"出车原因"_s, 120},   {u"cclc"_s, u"出车里程"_s, 70},    {u"Yjhcsj"_s, u"预计回车时间"_s, 130},
         {u"Ccbz"_s, u"出车备注"_s, 120},   {u"czy"_s, u"制单员"_s, 70},       {u"sscd"_s, u"所属车队"_s, 100},
         {u"drq"_s, u"drq"_s, 90, false},   {u"hcsj"_s, u"回车时间"_s, 130},   {u"hclc"_s, u"回车里程"_s, 70},
         {u"bcxc"_s, u"本次行程"_s, 70},    {u"ccts"_s, u"出车天数"_s, 70},    {u"yfsr"_s, u"运费"_s, 70},
         {u"btbz"_s, u"补贴标准"_s, 70},    {u"glbt"_s, u"公理补贴"_s, 70},    {u"jbbt"_s, u"加班补贴"_s, 70},
         {u"glf"_s, u"过路费"_s, 70},       {u"xcf"_s, u"洗车费"_s, 70},       {u"tcf"_s, u"停车费"_s, 70},
         {u"jsf"_s, u"加水费"_s, 70},       {u"qtfy"_s, u"其它费用"_s, 70},    {u"tcwz"_s, u"停车位置"_s, 100},
         {u"hcbz"_s, u"回车备注"_s, 120}});
    // The whole history stays in the list; the grid reads it as it scrolls.
    q_->setChunkRows(db::Query::kListChunk);
    startSql(u"select * from cl_ccdjb  order by iid "_s);
    // drq holds the registration date alone, so both bounds take their whole day.
    searchSql(u"select * from cl_ccdjb where "_s,
              {{"Edit1", u"cphm like :cphm "_s, Match::PrefixAlways},
               {"Edit2", u" and drq>= :rq0 "_s, Match::Date},
               {"Edit3", u" and drq<= :rq1 "_s, Match::Date}},
              u" order by iid "_s);
    addOpens([this] {
        TFormccdj d(this);
        Modal::exec(&d);
    });
    modifyOpens([this] { return new TFormccdjxg(this); });
    countAfterEdits();
    wheelToKeys();
}

void TFormcjcx::ReturnClick() {
    if (!q_->Active() || q_->IsEmpty())
        return;
    {
        TFormhcdjxg d(this);
        d.fillFrom(*q_);
        Modal::exec(&d);
    }
    Reopen(q_);
    q_->Locate(u"iid"_s, CurrentRowIid);
    showCount();
}

void TFormcjcx::DeleteClick() {
    if (!q_->Active() || q_->IsEmpty())
        return;
    if (!AskToDelete(u"您确定要删除"_s + q_->FieldByName(u"cphm"_s).AsString() + u"记录吗？"_s))
        return;
    // The dispatch as stored now, by its key and number: the request, the
    // vehicle, the return's lines and the row go together, each taken from
    // the stored row (a plate or request changed meanwhile is the one freed).
    Stored::Record rec(u"cl_ccdjb"_s, q_->FieldByName(u"iid"_s).AsInteger(), u"删除"_s);
    rec.by(u"rsqdh"_s, q_->FieldByName(u"rsqdh"_s).Value());
    rec.by(u"cphm"_s, q_->FieldByName(u"cphm"_s).Value()); // the plate the operator confirmed
    Stored::Act(rec, [](Stored::Record& r) {
        const QString sqdh = r.text(u"sqdh"_s);
        const QString plate = r.text(u"cphm"_s);
        const bool out = r.value(u"hcsj"_s).isNull();
        db::Query* up = dbhouse->qup;
        if (!sqdh.isEmpty() && sqdh != u"0"_s) {
            up->ExecWith(u"update cl_ycsqb set dqzt= :dqzt where sqdh= :sqdh "_s,
                         {{u"dqzt"_s, u"已审批"_s}, {u"sqdh"_s, r.value(u"sqdh"_s)}});
        }
        Ledger::Delete(Ledger::Source::Dispatch, r.iid(), Ledger::ReturnCategories());
        up->ExecWith(u"delete from cl_ccdjb where iid= :iid "_s, {{u"iid"_s, r.iid()}});
        // The vehicle goes back only when this dispatch was what held it out.
        VehicleState::settle(plate, out ? VehicleState::Out : QString());
    });
    Reopen(q_);
    showCount();
}
