/*
 * Sets up the list window for VIP guests on the shared query dbhouse->qgbcx. The constructor only
 * declares filters, buttons, columns, statements and editors, which ListWindow then works with;
 * deleting is the one action written out here.
 */
#include "gbcx.h"

#include "core/dbware.h"
#include "masterdata/storedlist.h"
#include "masterdata/xggb.h"
#include "masterdata/xzgb.h"
#include "platform/ui/seams.h"

using namespace Qt::StringLiterals;

TFormgbcx* Formgbcx = nullptr;

TFormgbcx::TFormgbcx() : ListWindow(u"贵宾信息管理"_s, dbhouse->qgbcx) {
    filter("Edit1", u"输入助记符或姓名"_s);
    filter("Edit2", u"输入电话或手机"_s);
    buttons(Query | Add | Modify | Delete | Export, u"返回"_s);
    // School and postcode are kept but not listed.
    columns({{u"pyzjh"_s, u"拼音助记符"_s, 90},
             {u"xm"_s, u"姓名"_s, 90},
             {u"Zw"_s, u"职务"_s, 90},
             {u"Xb"_s, u"性别"_s, 50},
             {u"Csrq"_s, u"出生日期"_s, 90},
             {u"Mz"_s, u"民族"_s, 60},
             {u"Jg"_s, u"籍贯"_s, 90},
             {u"sfzh"_s, u"身份证号"_s, 150},
             {u"Xl"_s, u"学历"_s, 70},
             {u"Tell"_s, u"电话"_s, 110},
             {u"Sjhm"_s, u"手机号码"_s, 110},
             {u"email"_s, u"邮箱"_s, 140},
             {u"Addr"_s, u"地址"_s, 180},
             {u"rzrq"_s, u"入职日期"_s, 90},
             {u"Bz"_s, u"备注"_s, 140},
             {u"Sfty"_s, u"是否停用"_s, 60}});
    startSql(u"select * from cl_gbxxb  order by iid "_s);
    // The condition 1<>0 is true for every row, so each filter's fragment can begin with "and"
    // whichever of them is used. The brackets keep the "or" inside its own filter: with both
    // filters given, a row must match one column of each pair.
    searchSql(
        u"select * from cl_gbxxb where 1<>0 "_s,
        {{"Edit1", u" and (pyzjh like :t0 or xm like :t1)"_s}, {"Edit2", u" and (tell like :t2 or sjhm like :t3)"_s}},
        u" order by iid "_s);
    addOpens([this] {
        TFormxzgb d(this);
        Modal::exec(&d);
    });
    modifyOpens([this] { return new TFormxggb(this); });
    countAfterEdits();
}

void TFormgbcx::DeleteClick() {
    DeleteListedRecord(q_, u"cl_gbxxb"_s, u"xm"_s);
    showCount();
}
