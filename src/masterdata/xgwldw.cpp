#include "xgwldw.h"

#include "core/dbware.h"

using namespace Qt::StringLiterals;

TFormxgwldw::TFormxgwldw(QWidget *owner) : PartnerEditor(owner, Mode::Change, u"往来单位修改"_s) {
    writeSql(u"update cl_wldwb set Gsmc= :gsmc,Pyzjh= :pyzjh,Dwlx= :dwlx,Dwdz= :dwdz,Yzbm= :yzbm,Tell= :tell,"
             "Czhm= :czhm,Lxr= :lxr,Gszh= :gszh,Gskhh= :gskhh,Gswz= :gswz,Email= :email,Bz= :bz,Sfty= :sfty "
             " where iid= :iid "_s);
    reloadAfter(dbhouse->qwlcx);
}
