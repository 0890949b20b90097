#include "xggsbm.h"

#include "core/dbware.h"

using namespace Qt::StringLiterals;

TFormxggsbm::TFormxggsbm(QWidget* owner) : DepartmentEditor(owner, Mode::Change, u"修改部门信息"_s) {
    writeSql(u"update cl_bmb set pyzjh= :pyzjh,bmmc= :bmmc ,fzr= :fzr,tell= :tell,bz= :bz where iid= :iid "_s);
    reloadAfter(dbhouse->qgsbmcx);
}
