/*
 * Sets up the department list on the shared query dbhouse->qgsbmcx and handles its delete. The
 * search statement ends in a bare "where", so the mnemonic condition has to come first and be
 * present every time: the name condition begins with "and" and cannot follow "where" directly.
 */
#include "gsbmcx.h"

#include "core/dbware.h"
#include "masterdata/storedlist.h"
#include "masterdata/xggsbm.h"
#include "masterdata/xzgsbm.h"
#include "platform/ui/seams.h"

using namespace Qt::StringLiterals;

TFormgsbmcx* Formgsbmcx = nullptr;

TFormgsbmcx::TFormgsbmcx() : ListWindow(u"部门信息管理"_s, dbhouse->qgsbmcx) {
    filter("Edit1", u"输入助记符查询"_s);
    filter("Edit2", u"输入部门名称"_s);
    buttons(Query | Add | Modify | Delete | Export, u"退出"_s);
    countLabel(u"总记录数："_s);
    columns({{u"Pyzjh"_s, u"拼音助记符"_s, 100},
             {u"Bmmc"_s, u"部门名称"_s, 180},
             {u"Fzr"_s, u"负责人"_s, 100},
             {u"Tell"_s, u"电话"_s, 120},
             {u"BZ"_s, u"备注"_s, 220}});
    startSql(u"select * from cl_bmb  order by iid "_s);
    // The mnemonic condition stands even when its field is empty (pattern "%").
    searchSql(u"select * from cl_bmb  where "_s,
              {{"Edit1", u"pyzjh like :pyzjh  "_s, Match::PrefixAlways}, {"Edit2", u" and bmmc like :bmmc "_s}},
              QString());
    addOpens([this] {
        TFormxzgsbm d(this);
        Modal::exec(&d);
    });
    modifyOpens([this] { return new TFormxggsbm(this); });
    countAfterEdits();
}

void TFormgsbmcx::DeleteClick() {
    DeleteListedRecord(q_, u"cl_bmb"_s, u"bmmc"_s);
    // Runs whether or not the record was deleted, so the label is set again after a refusal too.
    showCount();
}
