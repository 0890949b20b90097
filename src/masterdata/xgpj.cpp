#include "xgpj.h"

#include "core/dbware.h"

using namespace Qt::StringLiterals;

TFormxgpj::TFormxgpj(QWidget* owner) : PartEditor(owner, Mode::Change, u"修改配件"_s) {
    writeSql(u"update cl_pjb set  pjbm= :pjbm,Pjmc= :pjmc,Pyzjh= :pyzjh,Xhgg= :xhgg,Jldw= :jldw,Dj= :dj,czy= :czy,"
             "bz= :bz,sfty= :sfty   where iid= :iid "_s);
    changesRecordOf(u"cl_pjb"_s);
    reloadAfter(dbhouse->qpjcx);
}
