/*
 * Lists the employees of cl_ygb, searches them and opens the add and modify windows. It works on
 * dbhouse->qygcx, the same query that TFormxzyg reloads after a save, which is how a new employee
 * reaches the open list.
 */
#include "ygcx.h"

#include "core/dbware.h"
#include "masterdata/storedlist.h"
#include "masterdata/xgyg.h"
#include "masterdata/xzyg.h"
#include "platform/ui/seams.h"

using namespace Qt::StringLiterals;

TFormygcx* Formygcx = nullptr;

TFormygcx::TFormygcx() : ListWindow(u"员工查询"_s, dbhouse->qygcx) {
    filter("Edit1", u"输入助记符或姓名"_s);
    filter("Edit2", u"输入电话或手机"_s);
    buttons(Query | Add | Modify | Delete | Export, u"退出"_s);
    columns({{u"Pyzjh"_s, u"拼音助记符"_s, 90},
             {u"Ygxm"_s, u"员工姓名"_s, 90},
             {u"Bmmc"_s, u"部门名称"_s, 120},
             {u"zw"_s, u"职务"_s, 90},
             {u"Xb"_s, u"性别"_s, 50},
             {u"Csrq"_s, u"出生日期"_s, 90},
             {u"Mz"_s, u"民族"_s, 60},
             {u"jg"_s, u"籍贯"_s, 90},
             {u"Sfzh"_s, u"身份证号"_s, 150},
             {u"Xl"_s, u"学历"_s, 70},
             {u"Byxx"_s, u"毕业院校"_s, 140},
             {u"Tell"_s, u"电话"_s, 110},
             {u"Sjhm"_s, u"手机号码"_s, 110},
             {u"Email"_s, u"邮箱"_s, 140},
             {u"Addr"_s, u"地址"_s, 180},
             {u"Rzrq"_s, u"入职日期"_s, 90},
             {u"bz"_s, u"备注"_s, 140},
             {u"Sfty"_s, u"是否停用"_s, 60}});
    startSql(u"select * from cl_ygb  order by iid "_s);
    // "1<>0" holds for every row, so each condition can start with "and": with the one for Edit1
    // the clause reads "where 1<>0 and (pyzjh like :t0 or ygxm like :t1)".
    searchSql(
        u"select * from cl_ygb where 1<>0 "_s,
        {{"Edit1", u" and (pyzjh like :t0 or ygxm like :t1)"_s}, {"Edit2", u" and (tell like :t2 or sjhm like :t3)"_s}},
        u" order by iid "_s);
    addOpens([this] {
        TFormxzyg d(this);
        Modal::exec(&d);
    });
    modifyOpens([this] { return new TFormxgyg(this); });
    countAfterEdits();
}

// The count is refreshed whatever came of the deletion, as no result is looked at.
void TFormygcx::DeleteClick() {
    DeleteListedRecord(q_, u"cl_ygb"_s, u"Ygxm"_s);
    showCount();
}
