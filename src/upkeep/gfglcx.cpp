/*
 * Lists the fee payments of cl_gfglb and filters them by plate, payment date and unit name.
 * Opening shows the last 360 days, a search builds its statement from the filters that are filled
 * in, and a change brings back the full list. Deleting removes the payment, its ledger line and
 * its due row in one stored act.
 */
#include "gfglcx.h"

#include "core/dbware.h"
#include "core/duerows.h"
#include "core/kit/editor.h"
#include "core/kit/rows.h"
#include "core/kit/search.h"
#include "core/ledger.h"
#include "core/storedrecord.h"
#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "upkeep/bsjcx.h"
#include "upkeep/xggf.h"
#include "upkeep/xzgf.h"
#include "vehicleuse/dcclkwt.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFormgfglcx* Formgfglcx = nullptr;

TFormgfglcx::TFormgfglcx() : RecordList(u"规费管理"_s, dbhouse->qgfcx) {
    Edit1 = filter("Edit1", u"车牌号"_s);
    Edit2 = filter("Edit2", u"交费日期从"_s);
    Edit3 = filter("Edit3", u"到"_s);
    edwmc = filter("edwmc", u"单位名称"_s);
    BitBtn1 = ListDateButton(this, Edit2, "BitBtn1", Edit3);
    BitBtn2 = ListDateButton(this, Edit3, "BitBtn2", nullptr);
    BitBtn4 = make<QPushButton>(this, "BitBtn4", u">>>"_s);
    BitBtn4->setMaximumWidth(40);
    BitBtn4->setAutoDefault(false);
    // The row position is looked up from the edit, so the button stays beside it if filters are
    // added before it.
    topPanel()->insertWidget(topPanel()->indexOf(edwmc) + 1, BitBtn4);
    BitBtn4->hide();
    connect(BitBtn4, &QPushButton::clicked, this, &TFormgfglcx::BitBtn4Click);
    // The button counts as part of its edit: were it hidden as soon as the edit lost the focus, it
    // would vanish before a click on it could take effect.
    connect(qApp, &QApplication::focusChanged, BitBtn4, [this](QWidget*, QWidget* now) {
        if (now && now->window() == window())
            BitBtn4->setVisible(now == edwmc || now == BitBtn4);
    });
    columns({{u"sscd"_s, u"单位名称"_s, 110},
             {u"Cphm"_s, u"车牌号码"_s, 90},
             {u"Fymc"_s, u"费用名称"_s, 110},
             {u"Jfrq"_s, u"交费日期"_s, 90},
             {u"Jfje"_s, u"交费金额"_s, 80},
             {u"Sfdw"_s, u"收费单位"_s, 120},
             {u"Jffs"_s, u"交费方式"_s, 70},
             {u"Zqsl"_s, u"交费周期"_s, 70},
             {u"Jsr"_s, u"经手人"_s, 70},
             {u"Bz"_s, u"备注"_s, 150}});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    wheelToKeys();
    editors<TFormxzgf, TFormxggf>();
}

void TFormgfglcx::FormShow() {
    // The date edits are left blank here, so a later search without dates is not held to these 360
    // days.
    q_->OpenWith(u"select * from cl_gfglb where jfrq>= :rq0 and jfrq<= :rq1   order by iid "_s,
                 {{u"rq0"_s, Clock::today().addDays(-360)}, {u"rq1"_s, Clock::today()}});
    showCount();
}

void TFormgfglcx::QueryClick() {
    q_->Close();
    QString sql = u"select * from cl_gfglb where cphm like :cphm "_s;
    QVariantMap values{{u"cphm"_s, Search::likePrefix(Edit1->text())}};
    // Each condition is added together with its value, so the statement has no placeholder without
    // one. An empty edit sets no limit; with only the first date filled in, the range is open at
    // its end.
    if (!Edit2->text().isEmpty()) {
        sql += u" and jfrq>= :rq0 "_s;
        values.insert(u"rq0"_s, StrToDateTime(Edit2->text()));
    }
    if (!Edit3->text().isEmpty()) {
        sql += u" and jfrq<= :rq1 "_s;
        values.insert(u"rq1"_s, StrToDateTime(Edit3->text()));
    }
    if (!edwmc->text().isEmpty()) {
        sql += u" and sscd like :sscd "_s;
        // The unit name may match anywhere, whereas the plate above is matched from its start.
        values.insert(u"sscd"_s, u"%"_s + Search::likePrefix(edwmc->text()));
    }
    sql += u" order by iid "_s;
    q_->OpenWith(Search::escapeLikes(sql), values);
    showCount();
}

// Afterwards the list holds every payment, on the row last clicked.
void TFormgfglcx::ModifyClick() {
    if (!q_->Active() || q_->IsEmpty())
        return;
    ListWindow::ModifyClick();
    Reopen(q_, AllFees);
    // Reopening loses the old position, so the row is found again by its iid, and this can only
    // follow the reopening.
    q_->Locate(u"iid"_s, CurrentRowIid);
    showCount();
}

void TFormgfglcx::DeleteClick() {
    if (!q_->Active() || q_->IsEmpty())
        return;
    if (!AskToDelete(u"您确定要删除"_s + q_->FieldByName(u"Cphm"_s).AsString() + u"记录吗？"_s))
        return;
    // The iid is copied out while the row is current. The lambda captures it by value, and all
    // three deletes find their rows by it.
    const int iid = q_->FieldByName(u"iid"_s).AsInteger();
    // The payment goes with its ledger line and its due row.
    Stored::Record rec(u"cl_gfglb"_s, iid, u"删除"_s);
    rec.by(u"Cphm"_s, q_->FieldByName(u"Cphm"_s).Value()); // the plate the operator confirmed
    Stored::Act(rec, [iid](Stored::Record&) {
        dbhouse->qup->ExecWith(u"delete from cl_gfglb where iid= :iid "_s, {{u"iid"_s, iid}});
        Ledger::Delete(Ledger::Source::Fee, iid, FeeCategory);
        DueRows::deleteFee(iid);
    });
    // Reopening runs the list's current statement again, so the deleted row disappears and the
    // filters stay in force.
    q_->Close();
    q_->Open();
    showCount();
}

// Only the unit is taken; the plate filter stays.
void TFormgfglcx::BitBtn4Click() {
    ChooseUnitAndVehicle(this, {edwmc});
}
