#include "xgycsq.h"

#include "core/dbware.h"
#include "platform/db/clock.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TFormxgycsq::TFormxgycsq(QWidget* owner) : RequestEditor(owner, Mode::Change, u"修改用车申请"_s, false) {
    check("cb1", u"给领导发送用车申请短信"_s, "Sendxx").hidden();
    param(u"sqdh"_s, [this] { return QVariant(requestNumber()); });
    param(u"ycsj"_s, [this] { return QVariant(useTime()); });
    param(u"scrs"_s, [this] { return QVariant(persons()); });
    // A changed request goes back to the leader: filed again today, without a remark.
    param(u"ldbz"_s, [] { return QVariant(QString()); });
    param(u"drq"_s, [] { return QVariant(Clock::today()); });
    param(u"dqzt"_s, [] { return QVariant(u"申请单"_s); });
    // The request the list showed, by its key and number, still filed: one
    // approved or dispatched meanwhile is not sent back to the leader.
    changesRecordOf(u"cl_ycsqb"_s, {u"sqdh"_s});
    reloadAfter(dbhouse->qsqcx); // a refused change shows what is stored now
    writeSql(u"update cl_ycsqb set Ycbm= :ycbm,Ycrxm= :ycrxm,Ycsj= :ycsj,Gjys= :gjys,Ycsy= :ycsy,scrs= :scrs,"
             "Todf= :todf,Sqcx= :sqcx,Ycbz= :ycbz,czy= :czy,Ldbz= :ldbz,Sendxx= :sendxx,Drq= :drq,Dqzt= :dqzt "
             " where iid= :iid "_s);
}

QString TFormxgycsq::refusalUnderLock() {
    const QString state = storedText(u"dqzt"_s).trimmed();
    if (state == u"已审批"_s || state == u"已出车"_s)
        return RequestChangedMessage(state);
    return {};
}

void TFormxgycsq::fillFrom(const db::Query& row) {
    fillRequest(row);
    // The operator who changes the request becomes its preparer.
    edit(u"Edit9"_s)->setText(CurrentOperatorCode);
}
