/*
 * Offers the employees of cl_ygb for a field. The constructor sets search, grid and editor, and
 * PickEmployee opens the unfiltered table and hands ygxm to the field.
 */
#include "dcycr.h"

#include "core/dbware.h"

using namespace Qt::StringLiterals;

TFormdcycr::TFormdcycr(QWidget *owner)
    : PickList(owner, dbhouse->qty, u"信息查询"_s, {u"输入员工拼音助记符"_s, u"或名称"_s}) {
    searchSql(u"select * from cl_ygb where pyzjh like :pyzjh or ygxm like :ygxm order by iid "_s);
    columns({{u"pyzjh"_s, u"助记符"_s, 120}, {u"ygxm"_s, u"员工姓名"_s, 200}});
    addOpens("TFormxzyg", u"select * from cl_ygb order by iid "_s);
    chooseBy(Enter | DoubleClick);
}

bool PickEmployee(QWidget *owner, QLineEdit *into) {
    return RunPickList(new TFormdcycr(owner), u"select * from cl_ygb order by iid "_s, {}, {{u"ygxm"_s, into}});
}
