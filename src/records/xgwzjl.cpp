#include "xgwzjl.h"

#include "core/dbware.h"
#include "core/ledger.h"
#include "platform/db/query.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

TFormxgwzjl::TFormxgwzjl(QWidget* owner) : ViolationEditor(owner, Mode::Change, u"修改违章记录"_s) {
    enterMoves(false);
    reloadAfter(dbhouse->qwzcx, u"select * from cl_wzjlb  order by iid "_s);
}

void TFormxgwzjl::afterWrite() {
    db::Query* q = dbhouse->qins;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(u"update cl_wzjlb set Cphm= :cphm,Wzxm= :wzxm,Wzrq= :wzrq,Fkje= :fkje,Kf= :kf,Jsrxm= :jsrxm,"
               "Wzdd= :wzdd,bz= :bz,sscd= :sscd  where iid= :iid "_s);
    q->ParamByName(u"cphm"_s).setValue(Edit1->text());
    q->ParamByName(u"wzxm"_s).setValue(Edit2->text());
    q->ParamByName(u"wzrq"_s).setValue(v_.date);
    q->ParamByName(u"fkje"_s).setValue(v_.fine);
    q->ParamByName(u"kf"_s).setValue(v_.points);
    q->ParamByName(u"jsrxm"_s).setValue(Edit6->text());
    q->ParamByName(u"wzdd"_s).setValue(Edit7->text());
    q->ParamByName(u"bz"_s).setValue(Edit8->text());
    q->ParamByName(u"sscd"_s).setValue(Edit20->text());
    q->ParamByName(u"iid"_s).setValue(rowIid());
    q->ExecSQL();

    // The modifying operator becomes the line's operator; a missing line stays missing.
    Ledger::Update(fineLine(rowIid()));
}
