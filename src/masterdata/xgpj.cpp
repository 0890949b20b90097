#include "xgpj.h"

#include "core/dbware.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

TFormxgpj::TFormxgpj(QWidget* owner) : PartEditor(owner, Mode::Change, u"修改配件"_s) {
    // The code names the part; this window never changes it.
    edit(u"Edit1"_s)->setReadOnly(true);
    writeSql(u"update cl_pjb set  Pjmc= :pjmc,Pyzjh= :pyzjh,Xhgg= :xhgg,Jldw= :jldw,Dj= :dj,czy= :czy,"
             "bz= :bz,sfty= :sfty   where iid= :iid "_s);
    changesRecordOf(u"cl_pjb"_s);
    reloadAfter(dbhouse->qpjcx);
}
