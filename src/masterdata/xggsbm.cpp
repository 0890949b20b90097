/*
 * Sets up the department editor to update one row of cl_bmb, addressed by its iid.
 */
#include "xggsbm.h"

#include "core/dbware.h"

using namespace Qt::StringLiterals;

TFormxggsbm::TFormxggsbm(QWidget* owner) : DepartmentEditor(owner, Mode::Change, u"修改部门信息"_s) {
    writeSql(u"update cl_bmb set pyzjh= :pyzjh,bmmc= :bmmc ,fzr= :fzr,tell= :tell,bz= :bz where iid= :iid "_s);
    changesRecordOf(u"cl_bmb"_s);
    // The row itself is left out, so an unchanged name passes.
    duplicate(u"select count(*) as expr1001 from cl_bmb where bmmc= :bmmc and iid<> :iid "_s,
              u"存在相同部门名称的记录，不能保存！"_s);
    reloadAfter(dbhouse->qgsbmcx);
}
