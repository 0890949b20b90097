/*
 * Saves changes to an existing violation: the constructor names the table and the list to reload,
 * and afterWrite updates the row and then its ledger line, both under the same iid.
 */
#include "xgwzjl.h"

#include "core/dbware.h"
#include "core/ledger.h"
#include "platform/db/query.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

TFormxgwzjl::TFormxgwzjl(QWidget* owner) : ViolationEditor(owner, Mode::Change, u"修改违章记录"_s) {
    changesRecordOf(u"cl_wzjlb"_s);
    enterMoves(false);
    reloadAfter(dbhouse->qwzcx, u"select * from cl_wzjlb  order by iid "_s);
}

// Date, fine and points come from v_, not from the field texts, while the remaining columns take
// the texts as typed.
void TFormxgwzjl::afterWrite() {
    db::Query* q = dbhouse->qins;
    q->ExecWith(u"update cl_wzjlb set Cphm= :cphm,Wzxm= :wzxm,Wzrq= :wzrq,Fkje= :fkje,Kf= :kf,Jsrxm= :jsrxm,"
                "Wzdd= :wzdd,bz= :bz,sscd= :sscd  where iid= :iid "_s,
                {
                    {u"cphm"_s, Edit1->text()},
                    {u"wzxm"_s, Edit2->text()},
                    {u"wzrq"_s, v_.date},
                    {u"fkje"_s, v_.fine},
                    {u"kf"_s, v_.points},
                    {u"jsrxm"_s, Edit6->text()},
                    {u"wzdd"_s, Edit7->text()},
                    {u"bz"_s, Edit8->text()},
                    {u"sscd"_s, Edit20->text()},
                    {u"iid"_s, rowIid()},
                });

    // The modifying operator becomes the line's operator; a missing line stays missing.
    Ledger::Update(fineLine(rowIid()));
}
