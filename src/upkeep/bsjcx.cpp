/*
 * Lists the leave records of cl_bsjb by plate and registration date, and supplies two parts that
 * other list windows can build on: the date buttons and the RecordList base. RecordList creates
 * the buttons first; the derived constructor then adds filters, columns, search clauses and
 * dialogs. Deleting works on the stored record and settles the vehicle's state in the same act.
 */
#include "bsjcx.h"

#include "core/dbware.h"
#include "core/kit/rows.h"
#include "core/pickdate.h"
#include "core/storedrecord.h"
#include "core/vehiclestate.h"
#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "upkeep/xgbsj.h"
#include "upkeep/xzbsj.h"
#include "vehicleuse/xzjyjl.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFormbsjcx* Formbsjcx = nullptr;

QPushButton* ListDateButton(ListWindow* w, QLineEdit* edit, const char* name, QLineEdit* next) {
    auto* b = make<QPushButton>(w, name, u">>>"_s);
    b->setMaximumWidth(40);
    b->setAutoDefault(false);
    // The edit's row is expected as the first item of its parent's layout. If that item is not a
    // horizontal layout, the cast gives null and the button is not placed in a row.
    if (auto* row = qobject_cast<QHBoxLayout*>(edit->parentWidget()->layout()->itemAt(0)->layout()))
        row->insertWidget(row->indexOf(edit) + 1, b);
    b->hide();
    QObject::connect(b, &QPushButton::clicked, w, [edit, next, b] { PickDateInto(edit, next, b); });
    // The focus being null or in another window changes nothing, so the button stays as it was
    // while the user is elsewhere. The button is the context object, which ends the connection
    // when it is destroyed.
    QObject::connect(qApp, &QApplication::focusChanged, b, [edit, b](QWidget*, QWidget* now) {
        if (now && now->window() == b->window())
            b->setVisible(now == edit || now == b);
    });
    return b;
}

RecordList::RecordList(const QString& caption, db::Query* list) : ListWindow(caption, list) {
    buttons(Query | Add | Modify | Delete | Export, u"返回"_s);
    QPushButton** named[] = {&spSkinButton1, &spSkinButton2, &spSkinButton3,
                             &spSkinButton4, &spSkinButton5, &spSkinButton6};
    QPushButton* kit[] = {QueryButton, CloseButton, AddButton, ModifyButton, DeleteButton, ExportButton};
    // The two arrays are paired by position: index 2 makes AddButton spSkinButton3. Reordering one
    // alone would attach the names to the wrong buttons.
    for (int i = 0; i < 6; ++i) {
        *named[i] = kit[i];
        kit[i]->setObjectName(u"spSkinButton"_s + QString::number(i + 1));
    }
}

TFormbsjcx::TFormbsjcx() : RecordList(u"病事假查询"_s, dbhouse->qbsjcx) {
    Edit1 = filter("Edit1", u"车牌号"_s);
    Edit2 = filter("Edit2", u"登记日期从"_s);
    Edit3 = filter("Edit3", u"到"_s);
    BitBtn1 = ListDateButton(this, Edit2, "BitBtn1", Edit3);
    BitBtn2 = ListDateButton(this, Edit3, "BitBtn2", nullptr);
    columns({{u"Jsrxm"_s, u"驾驶员"_s, 80},
             {u"Cphm"_s, u"车牌号码"_s, 90},
             {u"Sjmc"_s, u"事假说明"_s, 120},
             {u"Kssj"_s, u"事假开始时间"_s, 140},
             {u"Jssj"_s, u"事假结束时间"_s, 140},
             {u"bz"_s, u"备注"_s, 160},
             {u"sscd"_s, u"所属车队"_s, 100},
             {u"czy"_s, u"操作员"_s, 70}});
    // The plate clause has no "and" and must follow the bare "where"; the date clauses rely on it
    // standing before them.
    searchSql(u"select * from cl_bsjb where"_s,
              {{"Edit1", u" cphm like :cphm "_s, Match::PrefixAlways},
               {"Edit2", u" and drq>= :rq0 "_s, Match::Date},
               {"Edit3", u" and drq<= :rq1 "_s, Match::Date}},
              u" order by iid "_s);
    editors<TFormxzbsj, TFormxgbsj>();
}

void TFormbsjcx::FormShow() {
    Edit2->setText(DateToStr(Clock::today().addDays(-360)));
    Edit3->setText(DateToStr(Clock::today()));
    // The bounds are read back from the edits, so the first list agrees with the dates on show.
    q_->OpenWith(u"select * from cl_bsjb where drq>= :rq0 and drq<= :rq1  order by iid "_s,
                 {{u"rq0"_s, StrToDateTime(Edit2->text())}, {u"rq1"_s, StrToDateTime(Edit3->text())}});
    showCount();
}

// A leave still open gives its vehicle back when no other open record holds
// it; the leave and the vehicle change together.
void TFormbsjcx::DeleteClick() {
    if (!q_->Active() || q_->IsEmpty())
        return;
    const QString plate = q_->FieldByName(u"Cphm"_s).AsString();
    if (!AskToDelete(u"您确定要删除"_s + plate + u"记录吗？"_s))
        return;
    // The leave as stored now decides which vehicle it may give back.
    Stored::Record rec(u"cl_bsjb"_s, q_->FieldByName(u"iid"_s).AsInteger(), u"删除"_s);
    rec.by(u"Cphm"_s, q_->FieldByName(u"Cphm"_s).Value()); // the plate the operator confirmed
    Stored::Act(rec, [](Stored::Record& r) {
        dbhouse->qup->ExecWith(u"delete from cl_bsjb where iid= :iid "_s, {{u"iid"_s, r.iid()}});
        // Only a leave marked 否 is still open. Its row is already deleted when settle runs, so it
        // no longer counts as a holder of the vehicle. The flag and plate come from the record,
        // not from the table.
        if (r.text(u"wjbz"_s) == u"否"_s)
            VehicleState::settle(r.text(u"Cphm"_s), VehicleState::OnLeave);
    });
    q_->Close();
    q_->Open();
    showCount();
}
