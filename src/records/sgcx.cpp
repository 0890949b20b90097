/*
 * Shows the accidents of cl_sgb in a date range and leaves adding and changing them to dialogs.
 * FormShow and QueryClick both go through RequeryList with a lambda that returns the statement and
 * fills in its values; QueryClick adds the plate condition. DeleteClick asks first, then removes
 * the accident and its photo rows in one Stored::Act and rereads the list through the same q_.
 */
#include "sgcx.h"

#include "core/dbware.h"
#include "core/kit/rows.h"
#include "core/kit/search.h"
#include "core/pickdate.h"
#include "core/storedrecord.h"
#include "platform/db/clock.h"
#include "platform/db/query.h"
#include "platform/db/textfmt.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "records/wzjlcx.h"
#include "records/xgsg.h"
#include "records/xzsg.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFormsgcx* Formsgcx = nullptr;

TFormsgcx::TFormsgcx() : ListWindow(u"事故查询"_s, dbhouse->qsgcx) {
    auto place = [this](QWidget* w) { topPanel()->insertWidget(topPanel()->count() - 1, w); };
    Edit1 = filter("Edit1", u"车牌号"_s);
    Edit2 = filter("Edit2", u"事故日期从"_s);
    BitBtn1 = make<QPushButton>(this, "BitBtn1", u">>>"_s);
    place(BitBtn1);
    Edit3 = filter("Edit3", u"到"_s);
    BitBtn2 = make<QPushButton>(this, "BitBtn2", u">>>"_s);
    place(BitBtn2);
    for (QPushButton* b : {BitBtn1, BitBtn2}) {
        b->setMaximumWidth(40);
        b->setAutoDefault(false);
    }
    connect(BitBtn1, &QPushButton::clicked, this, [this] { PickDateInto(Edit2, Edit3, nullptr); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { PickDateInto(Edit3, nullptr, nullptr); });

    buttons(Query | Add | Modify | Delete | Export, u"返回"_s);
    nameButtons(this);

    columns({{u"wjclh"_s, u"文件处理编号"_s, 110},
             {u"sscd"_s, u"单位名称"_s, 110},
             {u"cphm"_s, u"车牌号码"_s, 90},
             {u"jsrxm"_s, u"驾驶员"_s, 80},
             {u"drq"_s, u"事故日期"_s, 100},
             {u"sfdd"_s, u"事发地点"_s, 120},
             {u"sgsm"_s, u"事故说明"_s, 160},
             {u"clqk"_s, u"处理情况"_s, 160},
             {u"cljg"_s, u"处理结果"_s, 160},
             {u"dsr"_s, u"定损人"_s, 80},
             {u"xld"_s, u"修理点"_s, 110},
             {u"zrrd"_s, u"责任认定"_s, 100},
             {u"bxpje"_s, u"保险赔金额"_s, 90},
             {u"bz"_s, u"备注"_s, 140},
             {u"czy"_s, u"操作员"_s, 70}});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    wheelToKeys();
    countAfterEdits();
    // The accident and its photo rows go together; the cost ledger is not touched.
    deleteBy("cphm", {u"delete from cl_sgb where iid= :iid "_s, u"delete from cl_sgzpb where riid= :iid "_s});
    // This dialog lives on the stack and ends with the lambda, while the modify lambda only
    // creates one on the heap and returns it for its caller to run.
    addOpens([this] {
        TFormxzsg d(this);
        Modal::exec(&d);
    });
    modifyOpens([this] { return new TFormxgsg(this); });
}

// The accidents of the last 360 days.
void TFormsgcx::FormShow() {
    Edit2->setText(DateToStr(Clock::today().addDays(-360)));
    Edit3->setText(DateToStr(Clock::today()));
    // DateRange works from the two boxes set above and its text continues a where clause, so 1=1
    // gives it one to continue. With no plate condition, accidents with a null plate can show
    // here; the like in QueryClick drops them.
    RequeryList(q_, [this](QVariantMap& values) {
        return u"select * from cl_sgb where 1=1 "_s + DateRange(u"drq"_s, Edit2, Edit3, values) + u" order by iid "_s;
    });
    showCount();
}

void TFormsgcx::QueryClick() {
    const bool opened = RequeryList(q_, [this](QVariantMap& values) {
        values.insert(u"cphm"_s, Search::likePrefix(Edit1->text()));
        return u"select * from cl_sgb where cphm like :cphm "_s + DateRange(u"drq"_s, Edit2, Edit3, values) +
               u" order by iid "_s;
    });
    // When RequeryList returns false the count is left as it was.
    if (opened)
        showCount();
}

// The accident as stored now goes with its photo rows, or nothing does.
void TFormsgcx::DeleteClick() {
    if (!q_->Active() || q_->IsEmpty())
        return;
    if (!AskToDelete(u"您确定要删除"_s + q_->FieldByName(u"cphm"_s).AsString() + u"记录吗？"_s))
        return;
    Stored::Record rec(u"cl_sgb"_s, q_->FieldByName(u"iid"_s).AsInteger(), u"删除"_s);
    rec.by(u"cphm"_s, q_->FieldByName(u"cphm"_s).Value()); // the plate the operator confirmed
    Stored::Act(rec, [](Stored::Record& r) {
        dbhouse->qup->ExecWith(u"delete from cl_sgb where iid= :iid "_s, {{u"iid"_s, r.iid()}});
        // riid in cl_sgzpb holds the iid of the accident, so both deletes take the same number.
        // For an accident without photos this one matches no row.
        dbhouse->qup->ExecWith(u"delete from cl_sgzpb where riid= :iid "_s, {{u"iid"_s, r.iid()}});
    });
    // Reruns the statement q_ already holds; filter boxes edited since the last query are not read
    // again.
    q_->Close();
    q_->Open();
    showCount();
}
