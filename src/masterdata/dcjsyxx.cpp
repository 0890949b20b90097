/*
 * Offers the drivers of cl_jsyb for a field. The constructor describes the search, the grid
 * columns and the editor used for adding; PickDriver then runs the dialog on the whole table and
 * hands ygxm to the caller's field.
 */
#include "dcjsyxx.h"

#include "core/dbware.h"

using namespace Qt::StringLiterals;

TFormdcjsyxx::TFormdcjsyxx(QWidget *owner)
    : PickList(owner, dbhouse->qty, u"信息查询"_s, {u"输入驾驶员拼音助记符"_s, u"或姓名"_s}) {
    searchSql(u"select * from cl_jsyb where pyzjh like :pyzjh or ygxm like :ygxm order by iid "_s);
    columns({{u"Pyzjh"_s, u"拼音助记符"_s, 90, false},
             {u"Ygxm"_s, u"员工姓名"_s, 90},
             {u"Bmmc"_s, u"部门名称"_s, 110},
             {u"jsyzh"_s, u"驾驶证号"_s, 150},
             {u"Fzrq"_s, u"发证日期"_s, 90},
             {u"Yxqx"_s, u"有效期限"_s, 70},
             {u"Zjcx"_s, u"准驾车型"_s, 70},
             {u"Fzjg"_s, u"发证机关"_s, 120},
             {u"Jl"_s, u"驾龄"_s, 50},
             {u"Nsdq"_s, u"年审到期"_s, 90},
             {u"bz"_s, u"备注"_s, 120},
             {u"zw"_s, u"职务"_s, 80},
             {u"Xb"_s, u"性别"_s, 50},
             {u"Csrq"_s, u"出生日期"_s, 90},
             {u"Mz"_s, u"民族"_s, 60},
             {u"jg"_s, u"籍贯"_s, 80},
             {u"Sfzh"_s, u"身份证号"_s, 150},
             {u"Xl"_s, u"学历"_s, 60},
             {u"Byxx"_s, u"毕业院校"_s, 120},
             {u"Tell"_s, u"电话"_s, 100},
             {u"Sjhm"_s, u"手机号码"_s, 100},
             {u"Email"_s, u"邮箱"_s, 120},
             {u"Addr"_s, u"地址"_s, 150},
             {u"Rzrq"_s, u"入职日期"_s, 90}});
    // The editor is given by its name as text, so its header is not needed here. The statement is
    // the unfiltered list that PickDriver also opens; change the two together, or the list differs
    // between opening and adding.
    addOpens("TFormxzjsy", u"select * from cl_jsyb  order by iid "_s, true);
    chooseBy(Enter | DoubleClick);
}

bool PickDriver(QWidget *owner, QLineEdit *into) {
    return RunPickList(new TFormdcjsyxx(owner), u"select * from cl_jsyb order by iid "_s, {}, {{u"ygxm"_s, into}});
}
