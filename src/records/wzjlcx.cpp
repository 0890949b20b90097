/*
 * Shows the traffic violations in a list with filters, and deletes them together with their ledger
 * lines. FormShow and QueryClick both load the list through RequeryList, which closes the query,
 * lets a callback build the statement and its bound values, and opens the result. FormShow's
 * statement has no conditions, while QueryClick's is put together from the plate, date and unit
 * fields, with DateRange adding the date part. DeleteClick works on the list's current row and
 * rereads the list afterwards.
 */
#include "wzjlcx.h"

#include "core/dbware.h"
#include "core/kit/rows.h"
#include "core/kit/search.h"
#include "core/ledger.h"
#include "core/pickdate.h"
#include "core/storedrecord.h"
#include "platform/db/clock.h"
#include "platform/db/query.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "records/xgwzjl.h"
#include "records/xzwzjl.h"
#include "vehicleuse/dcclkwt.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFormwzjlcx* Formwzjlcx = nullptr;

// Copies the kit's button pointers into the members and renames each button after its place in the
// table, so the third entry, AddButton, becomes spSkinButton3. The buttons are dereferenced here,
// so they must exist before this runs; the constructor calls it after buttons() for that reason.
void IncidentListButtons::nameButtons(ListWindow* w) {
    const std::pair<QPushButton**, QPushButton*> names[] = {
        {&spSkinButton1, w->QueryButton},  {&spSkinButton2, w->CloseButton},  {&spSkinButton3, w->AddButton},
        {&spSkinButton4, w->ModifyButton}, {&spSkinButton5, w->DeleteButton}, {&spSkinButton6, w->ExportButton}};
    int n = 1;
    for (const auto& [member, button] : names) {
        *member = button;
        button->setObjectName(u"spSkinButton%1"_s.arg(n++));
    }
}

// Both bounds are inclusive and an empty field adds no condition, so two empty fields give an
// empty string. With column wzrq and only the second field filled, the result is " and wzrq<= :rq1
// ". The leading " and " means the caller's statement must already have a where condition. The
// column name becomes part of the SQL text and is not bound, so pass a fixed name, not user input.
QString DateRange(const QString& column, const QLineEdit* from, const QLineEdit* to, QVariantMap& values) {
    QString sql;
    if (!from->text().isEmpty()) {
        sql += u" and "_s + column + u">= :rq0 "_s;
        values.insert(u"rq0"_s, StrToDateTime(from->text()));
    }
    if (!to->text().isEmpty()) {
        sql += u" and "_s + column + u"<= :rq1 "_s;
        values.insert(u"rq1"_s, StrToDateTime(to->text()));
    }
    return sql;
}

// The false result tells the caller that no rows were loaded, so it should not refresh the count.
// Only std::invalid_argument is handled here; another exception leaves the function with the query
// already closed.
bool RequeryList(db::Query* q, const std::function<QString(QVariantMap&)>& build) {
    q->Close();
    QVariantMap values;
    QString sql;
    try {
        sql = build(values);
    } catch (const std::invalid_argument& e) {
        Prompt::ErrorBox(QString::fromUtf8(e.what()));
        return false;
    }
    // Runs on the finished text, so like conditions that build added are covered as well.
    q->OpenWith(Search::escapeLikes(sql), values);
    return true;
}

TFormwzjlcx::TFormwzjlcx() : ListWindow(u"违章信息管理"_s, dbhouse->qwzcx) {
    // Inserts in front of the panel's last item: with five items the button lands at index 4 and
    // the last one stays last.
    auto place = [this](QWidget* w) { topPanel()->insertWidget(topPanel()->count() - 1, w); };
    Edit1 = filter("Edit1", u"车牌号"_s);
    Edit2 = filter("Edit2", u"违章日期从"_s);
    BitBtn1 = make<QPushButton>(this, "BitBtn1", u">>>"_s);
    place(BitBtn1);
    Edit3 = filter("Edit3", u"到"_s);
    BitBtn2 = make<QPushButton>(this, "BitBtn2", u">>>"_s);
    place(BitBtn2);
    edwmc = filter("edwmc", u"单位名称"_s);
    BitBtn4 = make<QPushButton>(this, "BitBtn4", u">>>"_s);
    place(BitBtn4);
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn4}) {
        b->setMaximumWidth(40);
        b->setAutoDefault(false);
    }
    connect(BitBtn1, &QPushButton::clicked, this, [this] { PickDateInto(Edit2, Edit3, nullptr); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { PickDateInto(Edit3, nullptr, nullptr); });
    connect(BitBtn4, &QPushButton::clicked, this, &TFormwzjlcx::BitBtn4Click);

    buttons(Query | Add | Modify | Delete | Export, u"返回"_s);
    nameButtons(this);

    columns({{u"sscd"_s, u"单位名称"_s, 120},
             {u"Cphm"_s, u"车牌号码"_s, 90},
             {u"Wzxm"_s, u"违章项目"_s, 140},
             {u"Wzrq"_s, u"违章日期"_s, 120},
             {u"Fkje"_s, u"罚款金额"_s, 80},
             {u"Kf"_s, u"扣分"_s, 60},
             {u"Jsrxm"_s, u"经手人"_s, 80},
             {u"Wzdd"_s, u"违章地点"_s, 140},
             {u"bz"_s, u"备注"_s, 160}});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    wheelToKeys();
    countAfterEdits();
    // The add editor lives on the stack and is gone when the modal call returns; the change editor
    // is handed to the kit as a heap object.
    addOpens([this] {
        TFormxzwzjl d(this);
        Modal::exec(&d);
    });
    modifyOpens([this] { return new TFormxgwzjl(this); });
}

// Every violation at first, although the date fields show today.
void TFormwzjlcx::FormShow() {
    Edit2->setText(DateToStr(Clock::today()));
    Edit3->setText(DateToStr(Clock::today()));
    RequeryList(q_, [](QVariantMap&) { return u"select * from cl_wzjlb  order by iid "_s; });
    showCount();
}

void TFormwzjlcx::QueryClick() {
    // The plate condition is present in every query, which gives the optional date and unit
    // conditions something to attach to. The extra "%" in front of the unit pattern turns a prefix
    // match into a contains match.
    const bool opened = RequeryList(q_, [this](QVariantMap& values) {
        values.insert(u"cphm"_s, Search::likePrefix(Edit1->text()));
        QString sql = u"select * from cl_wzjlb where cphm like :cphm "_s + DateRange(u"wzrq"_s, Edit2, Edit3, values);
        if (!edwmc->text().isEmpty()) {
            sql += u" and sscd like :sscd "_s;
            values.insert(u"sscd"_s, u"%"_s + Search::likePrefix(edwmc->text()));
        }
        return sql + u" order by iid "_s;
    });
    if (opened)
        showCount();
}

// The violation and its fine line go together.
void TFormwzjlcx::DeleteClick() {
    if (!q_->Active() || q_->IsEmpty())
        return;
    if (!AskToDelete(u"您确定要删除"_s + q_->FieldByName(u"cphm"_s).AsString() + u"记录吗？"_s))
        return;
    // Taken before the delete because the callback needs the key and the list is reread
    // afterwards.
    const int iid = q_->FieldByName(u"iid"_s).AsInteger();
    Stored::Record rec(u"cl_wzjlb"_s, iid, u"删除"_s);
    rec.by(u"cphm"_s, q_->FieldByName(u"cphm"_s).Value()); // the plate the operator confirmed
    Stored::Act(rec, [iid](Stored::Record&) {
        dbhouse->qup->ExecWith(u"delete from cl_wzjlb where iid= :iid "_s, {{u"iid"_s, iid}});
        Ledger::Delete(Ledger::Source::Violation, iid, FineCategory);
    });
    // The result of Act is not examined: the list is reread after a refusal too, so it shows what
    // is stored now.
    Reopen(q_);
    showCount();
}

// Only the unit is taken; no match puts the focus on the plate filter.
void TFormwzjlcx::BitBtn4Click() {
    ChooseUnitAndVehicle(this, {edwmc});
}
