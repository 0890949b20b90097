/*
 * Lists the vehicle requests and carries out the actions on the selected one: change, approval,
 * cancelling a dispatch, closing, reopening and deletion. Handlers first check the row on screen,
 * which may be out of date, and those that write here then go through a Stored::Record that must
 * still match the database. Afterwards the list is read again whether or not the write went
 * through, so a refusal also shows the current data. A request moves from 申请单 to 已审批 to 已出车;
 * cancelling a dispatch goes back one step, and withdrawing the approval goes back another.
 */
#include "ycsqcx.h"

#include "core/dbware.h"
#include "core/kit/rows.h"
#include "core/kit/search.h"
#include "core/ledger.h"
#include "core/storedrecord.h"
#include "core/vehiclestate.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "vehicleuse/xgycsq.h"
#include "vehicleuse/ycsp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFormycsqcx* Formycsqcx = nullptr;

TFormycsqcx::TFormycsqcx() : ListWindow(u"用户申请管理"_s, dbhouse->qsqcx) {
    filter("Edit1", u"申请人"_s);
    filter("Edit2", u"申请日期从"_s);
    filter("Edit3", u"到"_s);
    filterCombo("cb1", u"当前状态"_s, {u"所有"_s, u"申请单"_s, u"已审批"_s, u"已出车"_s});
    cbb1 = make<QCheckBox>(this, "cbb1", u"显示关闭记录"_s);
    // Goes in before the last item of the top panel.
    topPanel()->insertWidget(topPanel()->count() - 1, cbb1);
    buttons(Query | Add | Modify | Delete | Export, u"返回"_s);

    MenuButton = addButton("MenuButton", u"申请单管理"_s);
    MenuButton->setToolTip(u"查看"_s);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    // One row per menu entry: the member that receives the action, its object name, its caption
    // and its handler. A new entry needs only a row here besides its member and slot.
    const struct {
        QAction** action;
        const char* name;
        QString caption;
        void (TFormycsqcx::*slot)();
    } items[] = {
        {&N1, "N1", u"领导审批"_s, &TFormycsqcx::N1Click},
        {&N2, "N2", u"取消出车"_s, &TFormycsqcx::N2Click},
        {&N3, "N3", u"关闭申请"_s, &TFormycsqcx::N3Click},
        {&N4, "N4", u"开启申请"_s, &TFormycsqcx::N4Click},
    };
    for (const auto& i : items) {
        *i.action = PopupMenu1->addAction(i.caption);
        (*i.action)->setObjectName(QLatin1String(i.name));
        connect(*i.action, &QAction::triggered, this, i.slot);
    }
    connect(MenuButton, &QPushButton::clicked, this, [this] { PopupMenu1->popup(QCursor::pos()); });

    columns({{u"sqdh"_s, u"申请单号"_s, 70},
             {u"Ycbm"_s, u"用车部门"_s, 100},
             {u"Ycrxm"_s, u"申请人"_s, 80},
             {u"Ycsj"_s, u"用车时间"_s, 140},
             {u"Gjys"_s, u"估计用时"_s, 70},
             {u"Ycsy"_s, u"用车事由"_s, 120},
             {u"scrs"_s, u"随从人数"_s, 70},
             {u"Todf"_s, u"目的地"_s, 100},
             {u"Sqcx"_s, u"申请车型"_s, 80},
             {u"czy"_s, u"制单人"_s, 70},
             {u"Ldxm"_s, u"领导姓名"_s, 70},
             {u"Ldbz"_s, u"领导备注"_s, 120},
             {u"Sendxx"_s, u"是否发信息"_s, 70, false},
             {u"Drq"_s, u"申请日期"_s, 90},
             {u"Ldtyf"_s, u"领导同意否"_s, 80},
             {u"dqzt"_s, u"当前状态"_s, 70},
             {u"sfgb"_s, u"是否关闭"_s, 70},
             {u"Ycbz"_s, u"用车备注"_s, 140}});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    wheelToKeys();
    // Without a condition, so the opening list mixes open and closed requests; after the first
    // query only one of the two kinds is shown.
    startSql(u"select * from cl_ycsqb  order by iid "_s);
    // The window can live on the stack because Modal::exec returns only when it is closed.
    addOpens([this] {
        TFormycsq d(this);
        Modal::exec(&d);
    });
    modifyOpens([this] { return new TFormxgycsq(this); });
    countAfterEdits();
}

// Guards the handlers below: on a closed or empty query there is no current row to read a state or
// key from.
bool TFormycsqcx::hasRequest() const {
    return q_->Active() && !q_->IsEmpty();
}

void TFormycsqcx::QueryClick() {
    // Every value is converted before the list is touched: a text that is no
    // date ends the query with the conversion error and the list stays.
    const QString from = child<QLineEdit>(this, "Edit2")->text();
    const QString to = child<QLineEdit>(this, "Edit3")->text();
    const QVariant rq0 = from.isEmpty() ? QVariant() : QVariant(StrToDateTime(from));
    const QVariant rq1 = to.isEmpty() ? QVariant() : QVariant(StrToDateTime(to));
    auto* state = child<QComboBox>(this, "cb1");
    // Entry 0 is 所有, which adds no condition on the state.
    const bool byState = state->currentIndex() > 0;

    // Conditions and values are built under the same tests, so each placeholder in the text has
    // its value and no value is left over. With a state chosen, a start date and no end date, the
    // conditions are ycrxm, dqzt, drq>= :rq0 and sfgb, with four values.
    QString sql = u"select * from cl_ycsqb where ycrxm like :ycrxm "_s;
    if (byState)
        sql += u" and dqzt= :dqzt "_s;
    if (!from.isEmpty())
        sql += u" and drq>= :rq0 "_s;
    // A date typed without a time includes that whole day, since new requests store drq as a bare
    // date.
    if (!to.isEmpty())
        sql += u" and drq<= :rq1 "_s;
    // Applied to every query: with the box ticked the list holds closed requests only, not closed
    // ones added to the open ones.
    sql += u" and sfgb= :sfgb "_s;
    sql += u" order by iid "_s;
    QVariantMap values{{u"ycrxm"_s, Search::likePrefix(child<QLineEdit>(this, "Edit1")->text())},
                       {u"sfgb"_s, cbb1->isChecked() ? u"是"_s : u"否"_s}};
    if (byState)
        values.insert(u"dqzt"_s, state->currentText());
    if (!from.isEmpty())
        values.insert(u"rq0"_s, rq0);
    if (!to.isEmpty())
        values.insert(u"rq1"_s, rq1);
    q_->OpenWith(Search::escapeLikes(sql), values);
    showCount(); // the count always matches the rows shown
}

// An approved request becomes changeable again once its approval is withdrawn under N1, which sets
// it back to 申请单; a dispatched one must first go through N2. The test uses the row on screen.
void TFormycsqcx::ModifyClick() {
    if (!hasRequest())
        return;
    const QString state = q_->FieldByName(u"dqzt"_s).AsString();
    if (state == u"已审批"_s || state == u"已出车"_s) {
        Prompt::ShowMessage(u"当前记录状态为"_s + state + u"不能修改！"_s);
        return;
    }
    ListWindow::ModifyClick();
}

// The approval window is filled from the current row before it opens and keeps that state to
// compare against when saving.
void TFormycsqcx::N1Click() {
    if (!hasRequest())
        return;
    {
        TFormycsp d(this);
        d.fillFrom(*q_);
        Modal::exec(&d);
    }
    // Saving in the window reopens this same query and so loses the position. The query may be
    // closed if that reload failed, hence the test.
    if (q_->Active())
        q_->Locate(u"iid"_s, CurrentRowIid);
}

// The request the list's current row shows, as it must still be stored: by
// its key and its number.
static Stored::Record CurrentRequest(const db::Query& q, const QString& verb) {
    // Needs a current row, and must run before the list is reopened, since key and number are read
    // from the row the operator selected.
    Stored::Record rec(u"cl_ycsqb"_s, q.FieldByName(u"iid"_s).AsInteger(), verb);
    rec.by(u"sqdh"_s, q.FieldByName(u"sqdh"_s).Value());
    return rec;
}

void TFormycsqcx::DeleteClick() {
    if (!hasRequest())
        return;
    if (!AskToDelete(u"您确定要删除"_s + q_->FieldByName(u"Ycrxm"_s).AsString() + u"记录吗？"_s))
        return;
    // Number and name must both still match, so a request altered elsewhere to another person is
    // not deleted on the strength of the old question.
    Stored::Record rec = CurrentRequest(*q_, u"删除"_s);
    rec.by(u"Ycrxm"_s, q_->FieldByName(u"Ycrxm"_s).Value()); // the name the operator confirmed
    Stored::Act(rec, [](Stored::Record& r) {
        dbhouse->qup->ExecWith(u"delete from cl_ycsqb where iid= :iid "_s, {{u"iid"_s, r.iid()}});
    });
    // Runs after a refusal too, so that a row already deleted elsewhere leaves the list.
    Reopen(q_);
    showCount();
}

// Takes a dispatched request back to 已审批. The tests on the list row give a quick, specific answer;
// the same conditions are tested again on the stored record, because another workstation may have
// changed it since the list was read.
void TFormycsqcx::N2Click() {
    if (!hasRequest())
        return;
    const QString state = q_->FieldByName(u"dqzt"_s).AsString();
    if (state == u"申请单"_s) {
        Prompt::ShowMessage(u"此条记录为申请单状态，不能取消！"_s);
        return;
    }
    if (state == u"已审批"_s) {
        Prompt::ShowMessage(u"此条记录为已审批状态，不能取消！"_s);
        return;
    }
    if (q_->FieldByName(u"sfgb"_s).AsString() == u"是"_s) {
        Prompt::ShowMessage(u"此条记录为关闭状态，不能取消！"_s);
        return;
    }
    // The request, the vehicle and the dispatch rows change together or not at
    // all, on the request as stored now: still dispatched and open.
    Stored::Record rec = CurrentRequest(*q_, u"取消出车"_s);
    const bool done = Stored::Act(rec, [](Stored::Record& r) {
        if (r.text(u"sfgb"_s).trimmed() == u"是"_s)
            Stored::refuse(Stored::changedMessage(u"该申请单已关闭"_s));
        const QString stored = r.text(u"dqzt"_s).trimmed();
        if (stored != u"已出车"_s)
            Stored::refuse(RequestChangedMessage(stored));
        // From here on the number comes from the stored record; it is the link to the dispatch
        // rows in cl_ccdjb.
        const QVariant number = r.value(u"sqdh"_s);
        // Only the state changes: the approver and the remark stay, so the request needs no second
        // approval.
        dbhouse->qup->ExecWith(u"update cl_ycsqb set dqzt= :dqzt where iid= :iid "_s,
                               {{u"dqzt"_s, u"已审批"_s}, {u"iid"_s, r.iid()}});
        // Every vehicle that one of the request's dispatches still holds out
        // follows its remaining open records once the rows are gone.
        db::Query* cx = dbhouse->qcx;
        cx->OpenWith(u"select iid, cphm, hcsj  from cl_ccdjb where  sqdh= :sqdh  order by iid "_s,
                     {{u"sqdh"_s, number}});
        // Plates and keys are collected before anything is deleted, as they cannot be read
        // afterwards. The flag is true when hcsj is NULL, meaning that the dispatch has no return
        // time yet.
        QList<QPair<QString, bool>> held;
        QList<int> dispatches;
        for (cx->First(); !cx->Eof(); cx->Next()) {
            held.append({cx->FieldByName(u"cphm"_s).AsString(), cx->FieldByName(u"hcsj"_s).IsNull()});
            dispatches << cx->FieldByName(u"iid"_s).AsInteger();
        }
        // Frees the shared query before the ledger and vehicle calls below.
        cx->Close();
        // The dispatches' return lines go with them, as the dispatch list's delete does.
        for (int iid : dispatches)
            Ledger::Delete(Ledger::Source::Dispatch, iid, Ledger::ReturnCategories());
        dbhouse->qup->ExecWith(u"delete from cl_ccdjb where sqdh= :sqdh"_s, {{u"sqdh"_s, number}});
        // Must follow the delete, or the rows just cancelled would still count as open records.
        // For a request with plate A still out and plate B returned, A is settled with Out and B
        // with an empty state.
        for (const auto& [plate, out] : held)
            VehicleState::settle(plate, out ? VehicleState::Out : QString());
    });
    // The reload has its own guard: if it fails, the write above stands, and the operator is still
    // told that the cancellation went through.
    Prompt::Guarded([this] {
        Reopen(q_);
        q_->Locate(u"iid"_s, CurrentRowIid);
    });
    if (done)
        Prompt::ShowMessage(u"已取消出车，当前状态为“已审批”"_s);
}

// Writes the flag whatever its present value and whatever the request's state, so closing a closed
// request succeeds again without effect. While the flag is 是, approval and N2Click refuse the
// request.
void TFormycsqcx::setClosed(const QString& flag) {
    if (!hasRequest())
        return;
    Stored::Record rec = CurrentRequest(*q_, flag == u"是"_s ? u"关闭"_s : u"开启"_s);
    const bool done = Stored::Act(rec, [&flag](Stored::Record& r) {
        dbhouse->qup->ExecWith(u"update cl_ycsqb set sfgb= :sfgb where iid= :iid "_s,
                               {{u"sfgb"_s, flag}, {u"iid"_s, r.iid()}});
    });
    Prompt::Guarded([this] {
        Reopen(q_);
        q_->Locate(u"iid"_s, CurrentRowIid);
        // A request just closed drops out of a list filtered on open ones, and the row count
        // changes with it.
        showCount();
    });
    if (done)
        Prompt::ShowMessage(u"修改成功！"_s);
}

void TFormycsqcx::N3Click() {
    setClosed(u"是"_s);
}

// Lifts the block set by closing; the state in dqzt was never touched, so the request continues
// where it stood.
void TFormycsqcx::N4Click() {
    setClosed(u"否"_s);
}
