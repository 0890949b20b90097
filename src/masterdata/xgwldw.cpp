/*
 * Sets up the partner editor to update an existing company by its iid and then reload the partner
 * list.
 */
#include "xgwldw.h"

#include "core/dbware.h"

using namespace Qt::StringLiterals;

TFormxgwldw::TFormxgwldw(QWidget* owner) : PartnerEditor(owner, Mode::Change, u"往来单位修改"_s) {
    writeSql(u"update cl_wldwb set Gsmc= :gsmc,Pyzjh= :pyzjh,Dwlx= :dwlx,Dwdz= :dwdz,Yzbm= :yzbm,Tell= :tell,"
             "Czhm= :czhm,Lxr= :lxr,Gszh= :gszh,Gskhh= :gskhh,Gswz= :gswz,Email= :email,Bz= :bz,Sfty= :sfty "
             " where iid= :iid "_s);
    changesRecordOf(u"cl_wldwb"_s);
    // Counts only other partners with this name, so saving without a rename is not refused.
    duplicate(u"select count(*) as expr1001 from cl_wldwb where Gsmc= :gsmc and iid<> :iid "_s,
              u"存在相同单位名称，不能保存！"_s);
    reloadAfter(dbhouse->qwlcx);
}
