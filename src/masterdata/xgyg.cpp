#include "xgyg.h"

#include "core/dbware.h"

using namespace Qt::StringLiterals;

TFormxgyg::TFormxgyg(QWidget* owner) : EmployeeEditor(owner, Mode::Change, u"修改员工信息"_s) {
    writeSql(u"update   cl_ygb set pyzjh= :pyzjh,Ygxm= :ygxm,Bmmc= :bmmc,zw= :zw,Xb= :xb,Csrq= :csrq,Mz= :mz,jg= :jg,"
             "Sfzh= :sfzh,Xl= :xl,Byxx= :byxx,Tell= :tell,Sjhm= :sjhm,Email= :email,Addr= :addr,Rzrq= :rzrq,bz= :bz,"
             "Sfty=:sfty  where iid= :iid "_s);
    reloadAfter(dbhouse->qygcx);
}
