#include "xgyg.h"

#include "core/dbware.h"

using namespace Qt::StringLiterals;

TFormxgyg::TFormxgyg(QWidget* owner) : EmployeeEditor(owner, Mode::Change, u"修改员工信息"_s) {
    writeSql(u"update   cl_ygb set pyzjh= :pyzjh,Ygxm= :ygxm,Bmmc= :bmmc,zw= :zw,Xb= :xb,Csrq= :csrq,Mz= :mz,jg= :jg,"
             "Sfzh= :sfzh,Xl= :xl,Byxx= :byxx,Tell= :tell,Sjhm= :sjhm,Email= :email,Addr= :addr,Rzrq= :rzrq,bz= :bz,"
             "Sfty=:sfty  where iid= :iid "_s);
    changesRecordOf(u"cl_ygb"_s);
    // Deletes and look-ups name an employee by name: another's name is refused, as on adding.
    duplicate(u"select count(*) as expr1001 from cl_ygb where ygxm= :ygxm and iid<> :iid "_s,
              u"存在相同的员工姓名！"_s);
    reloadAfter(dbhouse->qygcx);
}
