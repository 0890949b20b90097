// Actions on stored records of the vehicle-use area: requests, approvals,
// dispatches, returns and refuellings.
#include "stale.h"

#include "core/dbware.h"
#include "core/storedrecord.h"
#include "core/windowregistry.h"
#include "platform/ui/seams.h"
#include "vehicleuse/ccdj.h"
#include "vehicleuse/ccdjxg.h"
#include "vehicleuse/cjcx.h"
#include "vehicleuse/ftgl.h"
#include "vehicleuse/hcdj.h"
#include "vehicleuse/hcdjxg.h"
#include "vehicleuse/jyjlcx.h"
#include "vehicleuse/xgjyjl.h"
#include "vehicleuse/xgycsq.h"
#include "vehicleuse/ycsp.h"
#include "vehicleuse/ycsqcx.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

using Meanwhile = std::function<void()>;

// The state defaults to 可用, the one a vehicle can be dispatched from; AddDispatch passes 出车 for a
// vehicle on the road. The unit 一车队 is the one Register types into the dispatch window, so the two
// must change together.
void AddVehicle(TestEnv& env, const QString& plate, const QString& state = u"可用"_s) {
    env.exec(
        u"insert into cl_cldab(Cphm,Sscd,dwmc,Dqzt,sclcr,sclc,Clpp) values(:p,'一车队','一车队',:s,900,950,'奥迪')"_s,
        {{u"p"_s, plate}, {u"s"_s, state}});
}

// A request with number 7 in this state; returns its iid.
qint64 AddRequest(TestEnv& env, const QString& state, const QString& agreed = QString()) {
    // The request number is fixed at 7, and AddDispatch, DispatchRequest and Register refer to it
    // by that number, so a case has room for one request. An empty agreed is stored as null with
    // no leader's name; 是 is stored with lead0. State and agreement are separate arguments, so a
    // caller that passes 已审批 or 已出车 must also pass 是 to get a consistent row.
    env.exec(u"insert into cl_ycsqb(sqdh,Ycbm,Ycrxm,Ycsj,Gjys,Ycsy,scrs,Todf,Sqcx,Ycbz,czy,Ldbz,Drq,Dqzt,sfgb,ldtyf,"
             "ldxm) values(7,'办公室','张三','2024-06-04 08:30:00','半天','开会',2,'市政府','轿车','','op1','',"
             "'2024-06-01 00:00:00',:st,'否',:ty,:ld)"_s,
             {{u"st"_s, state},
              {u"ty"_s, agreed.isEmpty() ? QVariant() : QVariant(agreed)},
              {u"ld"_s, agreed.isEmpty() ? QString() : u"lead0"_s}});
    // Read straight after the insert, so that it is this row's iid; the meanwhile statements with
    // :iid address the request by it.
    return Stale::LastIid(env, u"cl_ycsqb"_s);
}

// A dispatch of 京A1 (out, or returned with its 过路费 line); returns its iid.
qint64 AddDispatch(TestEnv& env, bool returned, const QVariant& sqdh = QVariant()) {
    // The vehicle's state has to agree with the dispatch: 出车 while it is out, 可用 once it is back.
    // As the vehicle is added here, a case that calls this must not add 京A1 itself.
    AddVehicle(env, u"京A1"_s, returned ? u"可用"_s : u"出车"_s);
    // Returned, the row has the return time, an odometer of 1100 against 1000 at departure, and a
    // 过路费 of 30. Still out, the return time is null and both numbers are 0. Without a sqdh the
    // column is null and the dispatch belongs to no request.
    env.exec(u"insert into cl_ccdjb(sqdh,cphm,Ycbm,Ccsj,Ycrxm,Jsrxm,Cclc,Czy,sscd,drq,rsqdh,yclx,hcsj,hclc,glf)"
             " values(:sqdh,'京A1','办公室','2024-06-01 08:00:00','李四','王五',1000,'op1','一车队',"
             "'2024-06-01 00:00:00','SQ24060100100001','职员',:hcsj,:hclc,:glf)"_s,
             {{u"sqdh"_s, sqdh},
              {u"hcsj"_s, returned ? QVariant(u"2024-06-02 18:00:00"_s) : QVariant()},
              {u"hclc"_s, returned ? 1100 : 0},
              {u"glf"_s, returned ? 30 : 0}});
    // Taken before the cost line is added, because the line points back to the dispatch through
    // its riid.
    const qint64 iid = Stale::LastIid(env, u"cl_ccdjb"_s);
    // Only a returned dispatch has a cost line, and its 30 equals the glf stored above. The line
    // is tied to its owner by lyb and riid together: refuellings keep their lines in the same
    // table under another lyb, and an iid alone could match both.
    if (returned)
        env.exec(u"insert into cl_xhmxb(riid,lyb,Cphm,Fsrq,Fylb,Je,Jsrxm,Czy,sscd)"
                 " values(:i,'cl_ccdjb','京A1','2024-06-01 00:00:00','过路费',30,'王五','op1','一车队')"_s,
                 {{u"i"_s, iid}});
    return iid;
}

// The other desk's delete of a dispatch, as the dispatch list does it.
const QStringList DeleteDispatch{u"delete from cl_xhmxb where lyb='cl_ccdjb' and riid= :iid"_s,
                                 u"delete from cl_ccdjb where iid= :iid"_s,
                                 u"update cl_cldab set dqzt='可用' where cphm='京A1'"_s};

// A request approved and dispatched at the other desk.
const QStringList DispatchRequest{
    u"insert into cl_cldab(Cphm,Sscd,dwmc,Dqzt) values('京B2','一车队','一车队','出车')"_s,
    u"insert into cl_ccdjb(sqdh,cphm,Ccsj,Jsrxm,drq,rsqdh) values(7,'京B2','2024-06-03 08:00:00','赵六',"
    "'2024-06-03 00:00:00','SQ24060300200001')"_s,
    u"update cl_ycsqb set dqzt='已出车' where iid= :iid"_s};

// The request list on its only row, as the operator clicks it.
TFormycsqcx* RequestList() {
    // Opening comes first, since the global window pointer is used right after it. The row is
    // clicked before the caller runs meanwhile(), so the window holds the request as it stood
    // before the other desk acted.
    WindowRegistry::open(u"TFormycsqcx"_s);
    Formycsqcx->DBGrid1->clickRow(0);
    return Formycsqcx;
}

// The dispatch list on its only row.
TFormcjcx* DispatchList() {
    // Needs a dispatch already stored, as row 0 is clicked at once. Register opens this window
    // without the helper because its cases start with no dispatch.
    WindowRegistry::open(u"TFormcjcx"_s);
    Formcjcx->DBGrid1->clickRow(0);
    return Formcjcx;
}

// ---- requests ----

Stale::Add requestDelete({
    .name = u"delete of a request deleted meanwhile"_s,
    .window = u"TFormycsqcx"_s,
    .arrange = [](TestEnv& env) { return AddRequest(env, u"申请单"_s); },
    .table = u"cl_ycsqb"_s,
    .act =
        [](TestEnv& env, qint64, const Meanwhile& meanwhile) {
            // The list must be opened before meanwhile() runs. The other way round it would be
            // read after the deletion, and there would be no row left to click.
            TFormycsqcx* w = RequestList();
            meanwhile();
            // The answer is set before the click, because the question comes up while click() is
            // still running.
            env.prompts.answer(Prompt::mrYes);
            w->DeleteButton->click();
        },
    .expected = u"该记录已不存在，不能删除！"_s,
});

// Sets up three rows that agree with each other: the request is 已出车, its dispatch carries number
// 7, and 京A1 is out. The iid returned is the request's and not the dispatch's, as the cases using
// this name cl_ycsqb as their table.
qint64 DispatchedRequest(TestEnv& env) {
    const qint64 iid = AddRequest(env, u"已出车"_s, u"是"_s);
    AddDispatch(env, false, 7);
    return iid;
}

// Shares its arrangement and action with the next case. Here the request itself is gone; there it
// still exists in another state, and the operator must be told which of the two happened.
Stale::Add requestCancelGone({
    .name = u"cancel dispatch of a request deleted meanwhile"_s,
    .window = u"TFormycsqcx"_s,
    .arrange = DispatchedRequest,
    .table = u"cl_ycsqb"_s,
    .act =
        [](TestEnv&, qint64, const Meanwhile& meanwhile) {
            TFormycsqcx* w = RequestList();
            meanwhile();
            w->N2->trigger();
        },
    .expected = u"该记录已不存在，不能取消出车！"_s,
});

// The dispatch list's delete at the other desk put the request back to approved.
Stale::Add requestCancelChanged({
    .name = u"cancel dispatch of a request whose dispatch was deleted meanwhile"_s,
    .window = u"TFormycsqcx"_s,
    .arrange = DispatchedRequest,
    .table = u"cl_ycsqb"_s,
    .meanwhileSql = {u"delete from cl_ccdjb where sqdh=7"_s, u"update cl_cldab set dqzt='可用' where cphm='京A1'"_s,
                     u"update cl_ycsqb set dqzt='已审批' where iid= :iid"_s},
    .act =
        [](TestEnv&, qint64, const Meanwhile& meanwhile) {
            // The list goes on showing 已出车 while the stored state becomes 已审批. The expected
            // message names the stored state, so it can only come from reading the record again.
            TFormycsqcx* w = RequestList();
            meanwhile();
            w->N2->trigger();
        },
    .expected = u"该申请单的状态已变为“已审批”，请刷新后再操作！"_s,
});

// Unlike the delete case, this one sets no answer to a question before it acts.
Stale::Add requestClose({
    .name = u"close of a request deleted meanwhile"_s,
    .window = u"TFormycsqcx"_s,
    .arrange = [](TestEnv& env) { return AddRequest(env, u"申请单"_s); },
    .table = u"cl_ycsqb"_s,
    .act =
        [](TestEnv&, qint64, const Meanwhile& meanwhile) {
            TFormycsqcx* w = RequestList();
            meanwhile();
            w->N3->trigger();
        },
    .expected = u"该记录已不存在，不能关闭！"_s,
});

// The request is arranged as a fresh one and is not closed first; the refusal expected is the one
// for a missing record, not one about its state.
Stale::Add requestReopen({
    .name = u"reopening of a request deleted meanwhile"_s,
    .window = u"TFormycsqcx"_s,
    .arrange = [](TestEnv& env) { return AddRequest(env, u"申请单"_s); },
    .table = u"cl_ycsqb"_s,
    .act =
        [](TestEnv&, qint64, const Meanwhile& meanwhile) {
            TFormycsqcx* w = RequestList();
            meanwhile();
            w->N4->trigger();
        },
    .expected = u"该记录已不存在，不能开启！"_s,
});

// Shared by the cases where the request is deleted and where it is approved meanwhile; only the
// statements behind meanwhile() differ.
void ChangeRequest(const Meanwhile& meanwhile) {
    // The handler has to be in place before the button is clicked, since the click opens the modal
    // window. It captures by reference, so it must run before this function returns.
    Modal::intercept(u"TFormxgycsq"_s, [&](QDialog* d) {
        // The cast is unchecked: the class here must be the one named in the intercept.
        auto* w = static_cast<TFormxgycsq*>(d);
        // Runs once the window has been filled from the stored request, so what it shows is
        // already out of date when the save comes.
        meanwhile();
        // The text differs from every value AddRequest stores, so the save has a real change to
        // write.
        w->edit(u"Edit4"_s)->setText(u"培训"_s);
        w->SaveButton->click();
        // Closes the window whatever the save did; otherwise a window left open by a refused save
        // would keep the opening click from returning.
        d->reject();
    });
    RequestList()->ModifyButton->click();
}

// Also handed to requestChangeGoneMeanwhile further down, where the other desk changes the
// destination and the request stays in place.
Stale::Add requestChangeGone({
    .name = u"change of a request deleted meanwhile"_s,
    .window = u"TFormxgycsq"_s,
    .arrange = [](TestEnv& env) { return AddRequest(env, u"申请单"_s); },
    .table = u"cl_ycsqb"_s,
    .act = [](TestEnv&, qint64, const Meanwhile& meanwhile) { ChangeRequest(meanwhile); },
    .expected = u"该记录已不存在，不能修改！"_s,
});

// Changed, an approved request would go back to "申请单" and lose its approval.
Stale::Add requestChangeApproved({
    .name = u"change of a request approved meanwhile"_s,
    .window = u"TFormxgycsq"_s,
    .arrange = [](TestEnv& env) { return AddRequest(env, u"申请单"_s); },
    .table = u"cl_ycsqb"_s,
    .meanwhileSql = {u"update cl_ycsqb set dqzt='已审批', ldtyf='是', ldxm='lead0' where iid= :iid"_s},
    .act = [](TestEnv&, qint64, const Meanwhile& meanwhile) { ChangeRequest(meanwhile); },
    .expected = u"该申请单的状态已变为“已审批”，请刷新后再操作！"_s,
});

// The time of use is a date and a time picker filled by hand from the stored
// request, the persons a number field: a change of only the remark must not
// write back what another desk moved meanwhile.
Stale::Add requestTimeMoved({
    .name = u"change of a request's remark after another desk moved its time of use and persons"_s,
    .window = u"TFormxgycsq"_s,
    .arrange = [](TestEnv& env) { return AddRequest(env, u"申请单"_s); },
    .table = u"cl_ycsqb"_s,
    .meanwhileSql = {u"update cl_ycsqb set Ycsj='2024-06-05 14:00:00', scrs=4 where iid= :iid"_s},
    .act =
        [](TestEnv&, qint64, const Meanwhile& meanwhile) {
            // Does not use ChangeRequest, because here only the remark may be edited and the edit
            // comes before the other desk's change.
            Modal::intercept(u"TFormxgycsq"_s, [&](QDialog* d) {
                auto* w = static_cast<TFormxgycsq*>(d);
                w->edit(u"Edit8"_s)->setText(u"带资料"_s);
                // In the store the time goes from 2024-06-04 08:30 to 2024-06-05 14:00 and the
                // persons from 2 to 4, while the pickers and the number field still hold the old
                // values. A save that wrote every field would put 08:30 and 2 back.
                meanwhile();
                w->SaveButton->click();
                d->reject();
            });
            RequestList()->ModifyButton->click();
        },
    .expected = Stored::modifiedMessage(),
});

// Approval (agree true) or withdrawal (false) of the list's request.
void Decide(bool agree, const Meanwhile& meanwhile) {
    Modal::intercept(u"TFormycsp"_s, [&](QDialog* d) {
        auto* w = static_cast<TFormycsp*>(d);
        meanwhile();
        // Set explicitly both ways, so the outcome does not depend on how the window filled the
        // box: approveGone starts from a request with no agreement, withdrawDispatched from one
        // with 是.
        w->cbb2->setChecked(agree);
        w->SaveButton->click();
        d->reject();
    });
    RequestList()->N1->trigger();
}

// Reused by two Changed cases at the end, which expect 审批成功！ because there the request still
// exists in its old state.
Stale::Add approveGone({
    .name = u"approval of a request deleted meanwhile"_s,
    .window = u"TFormycsp"_s,
    .arrange = [](TestEnv& env) { return AddRequest(env, u"申请单"_s); },
    .table = u"cl_ycsqb"_s,
    .act = [](TestEnv&, qint64, const Meanwhile& meanwhile) { Decide(true, meanwhile); },
    .expected = u"该记录已不存在，不能审批！"_s,
});

// Saved again, a dispatched request went back to "已审批" and could be dispatched twice.
Stale::Add approveDispatched({
    .name = u"approval of a request dispatched meanwhile"_s,
    .window = u"TFormycsp"_s,
    .arrange = [](TestEnv& env) { return AddRequest(env, u"已审批"_s, u"是"_s); },
    .table = u"cl_ycsqb"_s,
    .meanwhileSql = DispatchRequest,
    .act = [](TestEnv&, qint64, const Meanwhile& meanwhile) { Decide(true, meanwhile); },
    .expected = u"该申请单的状态已变为“已出车”，请刷新后再操作！"_s,
});

// The counterpart of approveDispatched with the box cleared. Withdrawing would leave the dispatch
// of 京B2 standing on a request no longer approved, so the same refusal is expected either way.
Stale::Add withdrawDispatched({
    .name = u"withdrawal of a request dispatched meanwhile"_s,
    .window = u"TFormycsp"_s,
    .arrange = [](TestEnv& env) { return AddRequest(env, u"已审批"_s, u"是"_s); },
    .table = u"cl_ycsqb"_s,
    .meanwhileSql = DispatchRequest,
    .act = [](TestEnv&, qint64, const Meanwhile& meanwhile) { Decide(false, meanwhile); },
    .expected = u"该申请单的状态已变为“已出车”，请刷新后再操作！"_s,
});

// ---- dispatches ----

// 出车登记 from the dispatch list with the request typed in: the request and
// the vehicle are tested under the save's write lock.
void Register(const Meanwhile& meanwhile) {
    // The fields are filled before meanwhile(), so the request and the vehicle were both still
    // good when they were typed, and only the save can find out otherwise.
    Modal::intercept(u"TFormccdj"_s, [&](QDialog* d) {
        auto* w = static_cast<TFormccdj*>(d);
        w->edit(u"Edit20"_s)->setText(u"一车队"_s);
        w->edit(u"Edit1"_s)->setText(u"京A1"_s);
        w->edit(u"Edit7"_s)->setText(u"王五"_s);
        // The number AddRequest always stores; typed by hand, it does not go through the pick
        // list.
        w->edit(u"Edit2"_s)->setText(u"7"_s);
        meanwhile();
        w->SaveButton->click();
        d->reject();
    });
    // Only opens the list. DispatchList() would click row 0, and no dispatch is stored yet.
    WindowRegistry::open(u"TFormcjcx"_s);
    Formcjcx->AddButton->click();
}

Stale::Add registerDispatchedRequest({
    .name = u"dispatch on a request dispatched meanwhile"_s,
    .window = u"TFormccdj"_s,
    .arrange =
        [](TestEnv& env) {
            // 京A1 stays free throughout, as the other desk sends out 京B2. The refusal can
            // therefore only be about the request.
            AddVehicle(env, u"京A1"_s);
            // The request's iid is returned because the last statement of DispatchRequest sets the
            // state by it.
            return AddRequest(env, u"已审批"_s, u"是"_s);
        },
    .table = u"cl_ycsqb"_s,
    .meanwhileSql = DispatchRequest,
    .act = [](TestEnv&, qint64, const Meanwhile& meanwhile) { Register(meanwhile); },
    .expected = u"出车申请单号有问题，不能出车！"_s,
});

// The reverse of the case above: request 7 stays 已审批 and the vehicle is what changes. The other
// desk's dispatch carries no request number, and both statements go by the plate 京A1, so the iid
// returned is not used in them.
Stale::Add registerVehicleOut({
    .name = u"dispatch of a vehicle sent out meanwhile"_s,
    .window = u"TFormccdj"_s,
    .arrange =
        [](TestEnv& env) {
            AddVehicle(env, u"京A1"_s);
            return AddRequest(env, u"已审批"_s, u"是"_s);
        },
    .table = u"cl_cldab"_s,
    .meanwhileSql = {u"insert into cl_ccdjb(cphm,Ccsj,Jsrxm,drq,rsqdh) values('京A1','2024-06-03 08:00:00','赵六',"
                     "'2024-06-03 00:00:00','SQ24060300200001')"_s,
                     u"update cl_cldab set dqzt='出车' where cphm='京A1'"_s},
    .act = [](TestEnv&, qint64, const Meanwhile& meanwhile) { Register(meanwhile); },
    .expected = u"此车目前状态,不能出车！"_s,
});

// The dispatch is still out, so it has no cost line and the first statement of DeleteDispatch
// finds nothing to remove.
Stale::Add dispatchChange({
    .name = u"change of a dispatch deleted meanwhile"_s,
    .window = u"TFormccdjxg"_s,
    .arrange = [](TestEnv& env) { return AddDispatch(env, false); },
    .table = u"cl_ccdjb"_s,
    .meanwhileSql = DeleteDispatch,
    .act =
        [](TestEnv&, qint64, const Meanwhile& meanwhile) {
            Modal::intercept(u"TFormccdjxg"_s, [&](QDialog* d) {
                auto* w = static_cast<TFormccdjxg*>(d);
                meanwhile();
                w->edit(u"Edit9"_s)->setText(u"接人"_s);
                w->SaveButton->click();
                d->reject();
            });
            DispatchList()->ModifyButton->click();
        },
    .expected = u"该记录已不存在，不能修改！"_s,
});

// A returned dispatch is used here, so the other desk's delete removes a cost line as well as the
// dispatch. The vehicle is 可用 already, and the last statement leaves it so.
Stale::Add dispatchDelete({
    .name = u"delete of a dispatch deleted meanwhile"_s,
    .window = u"TFormcjcx"_s,
    .arrange = [](TestEnv& env) { return AddDispatch(env, true); },
    .table = u"cl_ccdjb"_s,
    .meanwhileSql = DeleteDispatch,
    .act =
        [](TestEnv& env, qint64, const Meanwhile& meanwhile) {
            TFormcjcx* w = DispatchList();
            meanwhile();
            env.prompts.answer(Prompt::mrYes);
            w->DeleteButton->click();
        },
    .expected = u"该记录已不存在，不能删除！"_s,
});

// ---- returns ----

// 修改回车登记 of the dispatch list: the change of 过路费, or the delete.
void ChangeReturn(TestEnv& env, bool remove, const Meanwhile& meanwhile) {
    // One handler serves both buttons, so the change and the delete meet the same stale window.
    Modal::intercept(u"TFormhcdjxg"_s, [&](QDialog* d) {
        auto* w = static_cast<TFormhcdjxg*>(d);
        meanwhile();
        if (remove) {
            // Only the delete branch sets an answer, and does so before the click that asks.
            env.prompts.answer(Prompt::mrYes);
            w->DeleteButton->click();
        } else {
            // The same day AddDispatch stored as the return, so the date is no change in itself.
            w->edit(u"Edit2"_s)->setText(u"2024-06-02"_s);
            // 45 against the stored 30 is the change to be saved.
            w->edit(u"Edit11"_s)->setText(u"45"_s);
            w->SaveButton->click();
        }
        d->reject();
    });
    DispatchList()->ReturnButton->click();
}

// Saved, the lines (过路费, 运费收入) belonged to a dispatch no window shows.
Stale::Add returnChangeGone({
    .name = u"return change of a dispatch deleted meanwhile"_s,
    .window = u"TFormhcdjxg"_s,
    .arrange = [](TestEnv& env) { return AddDispatch(env, true); },
    .table = u"cl_ccdjb"_s,
    .meanwhileSql = DeleteDispatch,
    .act = [](TestEnv& env, qint64, const Meanwhile& meanwhile) { ChangeReturn(env, false, meanwhile); },
    .expected = u"该记录已不存在，不能修改！"_s,
});

// Same arrangement and deletion as returnChangeGone, but through the delete button, so the message
// must say 删除 and not 修改.
Stale::Add returnDeleteGone({
    .name = u"return delete of a dispatch deleted meanwhile"_s,
    .window = u"TFormhcdjxg"_s,
    .arrange = [](TestEnv& env) { return AddDispatch(env, true); },
    .table = u"cl_ccdjb"_s,
    .meanwhileSql = DeleteDispatch,
    .act = [](TestEnv& env, qint64, const Meanwhile& meanwhile) { ChangeReturn(env, true, meanwhile); },
    .expected = u"该记录已不存在，不能删除！"_s,
});

// The other desk deleted the return: saved, the change would register it again.
Stale::Add returnChangeDeleted({
    .name = u"return change after the return was deleted meanwhile"_s,
    .window = u"TFormhcdjxg"_s,
    .arrange = [](TestEnv& env) { return AddDispatch(env, true); },
    .table = u"cl_ccdjb"_s,
    .meanwhileSql = {u"delete from cl_xhmxb where lyb='cl_ccdjb' and riid= :iid"_s,
                     u"update cl_ccdjb set hcsj=null, hclc=0, glf=0 where iid= :iid"_s,
                     u"update cl_cldab set dqzt='出车' where cphm='京A1'"_s},
    .act = [](TestEnv& env, qint64, const Meanwhile& meanwhile) { ChangeReturn(env, false, meanwhile); },
    .expected = u"该出车单的回车登记已删除，请刷新后再操作！"_s,
});

// 回车登记 from the status board for the vehicle out.
void ReturnFromBoard(const Meanwhile& meanwhile) {
    // The window is intercepted before the board is opened. By the time meanwhile() runs, it
    // already holds the dispatch the board showed.
    Modal::intercept(u"TFormhcdj"_s, [&](QDialog* d) {
        auto* w = static_cast<TFormhcdj*>(d);
        meanwhile();
        // Must lie above the departure reading of 1000. In returnMeanwhile the other desk corrects
        // that reading to 980 after the window was filled; reckoned from the 1000 shown, the trip
        // is 100 and not 120.
        w->edit(u"Edit3"_s)->setText(u"1100"_s);
        w->edit(u"Edit11"_s)->setText(u"30"_s);
        w->edit(u"Edit6"_s)->setText(u"500"_s);
        w->SaveButton->click();
        d->reject();
    });
    WindowRegistry::open(u"TFormftgl"_s);
    // The row is looked up by plate, which relies on plates() having the order of the rows. A
    // plate missing from the board gives -1, which selects no row.
    Formftgl->ImageEnMView1->setCurrentRow(int(Formftgl->plates().indexOf(u"京A1"_s)));
    Formftgl->N2->trigger();
}

// Named for the board, where the action starts, while returnTwice takes the same path and is named
// for the return window.
Stale::Add boardReturnGone({
    .name = u"return of a dispatch deleted meanwhile"_s,
    .window = u"TFormftgl"_s,
    .arrange = [](TestEnv& env) { return AddDispatch(env, false); },
    .table = u"cl_ccdjb"_s,
    .meanwhileSql = DeleteDispatch,
    .act = [](TestEnv&, qint64, const Meanwhile& meanwhile) { ReturnFromBoard(meanwhile); },
    .expected = u"该记录已不存在，不能回车登记！"_s,
});

// The other desk's return stands at 1050 when this window tries to save 1100. The dispatch still
// exists, so the check has to look at whether it was returned and not only at whether it is there.
Stale::Add returnTwice({
    .name = u"return of a dispatch returned meanwhile"_s,
    .window = u"TFormhcdj"_s,
    .arrange = [](TestEnv& env) { return AddDispatch(env, false); },
    .table = u"cl_ccdjb"_s,
    .meanwhileSql = {u"update cl_ccdjb set hcsj='2024-06-03 08:00:00', hclc=1050 where iid= :iid"_s,
                     u"update cl_cldab set dqzt='可用' where cphm='京A1'"_s},
    .act = [](TestEnv&, qint64, const Meanwhile& meanwhile) { ReturnFromBoard(meanwhile); },
    .expected = u"该出车单已回车登记，请刷新后再操作！"_s,
});

// ---- refuellings ----

// A cash refuelling of 京A1 with its cost line.
qint64 AddRefuelling(TestEnv& env) {
    // The vehicle stays 可用: a refuelling does not change its state, which is why DeleteRefuelling
    // has no statement for the vehicle.
    AddVehicle(env, u"京A1"_s);
    // The numbers agree with each other: 50 at a price of 8 make 400, and the odometer readings
    // 900 and 950 are those AddVehicle stores. Paid in cash, the row has an empty card number, so
    // no card has to be arranged.
    env.exec(u"insert into cl_jyjlb(Cphm,Jydrq,Fkfs,Ykbh,Dj,Je,Jyl,Bclc,Sclc,jyJsr,sscd)"
             " values('京A1','2024-06-01 00:00:00','现金','',8,400,50,950,900,'王五','一车队')"_s);
    const qint64 iid = Stale::LastIid(env, u"cl_jyjlb"_s);
    // The amount repeats the 400 of the refuelling, and lyb names cl_jyjlb so that the line is not
    // taken for one of a dispatch with the same iid.
    env.exec(u"insert into cl_xhmxb(riid,lyb,Cphm,Fsrq,Fylb,Je,Jsrxm,Czy,sscd)"
             " values(:i,'cl_jyjlb','京A1','2024-06-01 00:00:00','加油费',400,'王五','op1','一车队')"_s,
             {{u"i"_s, iid}});
    return iid;
}

// The cost line goes before the record it points to, as in DeleteDispatch. The list must be
// defined above the cases that use it, because objects at namespace scope in one file are built in
// the order they are written.
const QStringList DeleteRefuelling{u"delete from cl_xhmxb where lyb='cl_jyjlb' and riid= :iid"_s,
                                   u"delete from cl_jyjlb where iid= :iid"_s};

// Must be called after any change of login, since it opens the window at once.
TFormjyjlcx* RefuelList() {
    WindowRegistry::open(u"TFormjyjlcx"_s);
    Formjyjlcx->DBGrid1->clickRow(0);
    return Formjyjlcx;
}

Stale::Add refuelDelete({
    .name = u"delete of a refuelling deleted meanwhile"_s,
    .window = u"TFormjyjlcx"_s,
    .arrange = AddRefuelling,
    .table = u"cl_jyjlb"_s,
    .meanwhileSql = DeleteRefuelling,
    .act =
        [](TestEnv& env, qint64, const Meanwhile& meanwhile) {
            // Comes before the list is opened, so the window is opened under this login.
            env.loginAs(u"admin"_s); // only admin deletes refuellings
            TFormjyjlcx* w = RefuelList();
            meanwhile();
            env.prompts.answer(Prompt::mrYes);
            w->DeleteButton->click();
        },
    .expected = u"该记录已不存在，不能删除！"_s,
});

Stale::Add refuelChange({
    .name = u"change of a refuelling deleted meanwhile"_s,
    .window = u"TFormxgjyjl"_s,
    .arrange = AddRefuelling,
    .table = u"cl_jyjlb"_s,
    .meanwhileSql = DeleteRefuelling,
    .act =
        [](TestEnv&, qint64, const Meanwhile& meanwhile) {
            // Set before RefuelList() opens the list, and so well before the click that brings the
            // window up.
            Modal::intercept(u"TFormxgjyjl"_s, [&](QDialog* d) {
                auto* w = static_cast<TFormxgjyjl*>(d);
                meanwhile();
                // Differs from every number AddRefuelling stores, so there is a change to save.
                w->Edit6->setText(u"480"_s);
                w->SaveButton->click();
                d->reject();
            });
            // In Qt, click() does nothing on a disabled button but works on a hidden one, so the
            // window can be reached without showing its button.
            RefuelList()->spSkinButton4->click(); // the change window's button is built hidden
        },
    .expected = u"该记录已不存在，不能修改！"_s,
});

// ---- windows that act on no stored record ----

Stale::Declare newRequest("TFormycsq", "files new requests only");
// The test under the lock is what registerDispatchedRequest exercises, with the number typed in
// instead of picked.
Stale::Declare requestPick("TFormdcsqh",
                           "pick list of approved requests; the dispatch tests the request under its lock");
Stale::Declare unitChooser("TFormdcclkwt", "chooser of a unit and vehicle; reads only");
Stale::Declare fuelStats("TFormcljytj", "refuelling statistics; reads only");
Stale::Declare cardStats("TFormkjytj", "fuel-card refuelling statistics; reads only");
Stale::Declare newRefuelling("TFormxzjyjl",
                             "adds refuellings; the card it pays from is read again under the save's write lock");

// ---- changes saved after another desk changed the record
Stale::Changed returnChangeMeanwhile(returnChangeGone, "return change after another desk changed the parking place",
                                     {u"update cl_ccdjb set Tcwz='东院' where iid= :iid"_s});
// The case passed in must stay defined above this line, or it would not be built yet when it is
// used here. The destination goes from 市政府 to 上海 and the state stays 申请单, so a refusal for a
// changed state does not apply.
Stale::Changed requestChangeGoneMeanwhile(requestChangeGone, "change after another desk changed the destination",
                                          {u"update cl_ycsqb set Todf='上海' where iid= :iid"_s});
// Uses the same statement as requestTimeMoved itself; a change to the new time or persons belongs
// in both places, and in the approval case below.
Stale::Changed requestTimeMovedMeanwhile(requestTimeMoved, "remark changed after another desk moved the time of use",
                                         {u"update cl_ycsqb set Ycsj='2024-06-05 14:00:00', scrs=4 where iid= :iid"_s});
// 同意 writes the request's fields as shown: the time of use and the persons
// another desk changed meanwhile are not written back.
Stale::Changed approveTimeMovedMeanwhile(approveGone, "approval after another desk moved the time of use and persons",
                                         {u"update cl_ycsqb set Ycsj='2024-06-05 14:00:00', scrs=4 where iid= :iid"_s},
                                         u"审批成功！"_s);
// A changed destination does not stand in the way of an approval, because the state is still 申请单;
// success is expected, and 上海 must survive it.
Stale::Changed approveGoneMeanwhile(approveGone, "approval after another desk changed the destination",
                                    {u"update cl_ycsqb set Todf='上海' where iid= :iid"_s}, u"审批成功！"_s);
// AddDispatch leaves the destination unset, so 上海 is a value the open window has never seen.
Stale::Changed dispatchChangeMeanwhile(dispatchChange, "change after another desk changed the destination",
                                       {u"update cl_ccdjb set Toaddr='上海' where iid= :iid"_s});
// AddRefuelling stores no remark, so the other desk fills a field that was empty when the window
// was opened.
Stale::Changed refuelChangeMeanwhile(refuelChange, "change after another desk changed the remark",
                                     {u"update cl_jyjlb set Bz='改' where iid= :iid"_s});

// The return writes into the dispatch the board showed; its trip length and
// days out are reckoned from the departure odometer and time shown.
Stale::Changed returnMeanwhile(returnTwice, "return after another desk corrected the departure odometer",
                               {u"update cl_ccdjb set Cclc=980 where iid= :iid"_s}, u"保存成功！"_s);

// The windows from here on appear in the cases above, yet are declared as saving no change to a
// stored record; each gives the reason or names the window that does the saving. If one of them
// starts to save changes, its line has to give way to a Changed case.
Stale::SavesNoChange ccdjNo("TFormccdj", "registers a new dispatch");
Stale::SavesNoChange cjcxNo("TFormcjcx",
                            "lists dispatches and deletes them; its changes are TFormccdjxg's and TFormhcdjxg's");
Stale::SavesNoChange ftglNo("TFormftgl", "opens the record windows of the board");
Stale::SavesNoChange jyjlcxNo("TFormjyjlcx", "lists refuelling and deletes it; its change is TFormxgjyjl's");
// Deleting, closing and cancelling are covered by the request cases at the top, which act from
// this list directly.
Stale::SavesNoChange
    ycsqcxNo("TFormycsqcx",
             "lists requests, deletes, closes and cancels them; its changes are TFormxgycsq's and TFormycsp's");

} // namespace
