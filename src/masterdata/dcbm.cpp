/*
 * Sets up the department pick list and runs it for one field. A search matches the mnemonic or the
 * name, while opening the list and returning from the add window both use the unfiltered
 * statement.
 */
#include "dcbm.h"

#include "core/dbware.h"

using namespace Qt::StringLiterals;

TFormdcbm::TFormdcbm(QWidget *owner)
    : PickList(owner, dbhouse->qty, u"信息查询"_s, {u"输入部门拼音助记符"_s, u"或名称"_s}) {
    searchSql(u"select * from cl_bmb where pyzjh like :pyzjh or bmmc like :bmmc order by iid "_s);
    columns({{u"pyzjh"_s, u"助记符"_s, 90},
             {u"bmmc"_s, u"部门名称"_s, 160},
             {u"fzr"_s, u"负责人"_s, 90},
             {u"tell"_s, u"电话"_s, 110},
             {u"bz"_s, u"备注"_s, 160}});
    addOpens("TFormxzgsbm", u"select * from cl_bmb  order by iid "_s);
    chooseBy(Enter | DoubleClick);
}

bool PickDepartment(QWidget *owner, QLineEdit *into) {
    return RunPickList(new TFormdcbm(owner), u"select * from cl_bmb order by iid "_s, {}, {{u"bmmc"_s, into}});
}
