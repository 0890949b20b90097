/*
 * Sets up the parts list on dbhouse->qpjcx by handing columns, SQL and dialogs to ListWindow, and
 * adds its own delete.
 */
#include "pjcx.h"

#include "core/dbware.h"
#include "masterdata/storedlist.h"
#include "masterdata/xgpj.h"
#include "masterdata/xzpj.h"
#include "platform/ui/seams.h"

using namespace Qt::StringLiterals;

TFormpjcx* Formpjcx = nullptr;

TFormpjcx::TFormpjcx() : ListWindow(u"配件信息查询"_s, dbhouse->qpjcx) {
    filter("Edit1", u"输入助记符或配件名称"_s);
    filter("Edit2", u"输入配件编码"_s);
    buttons(Query | Add | Modify | Delete | Export, u"退出"_s);
    columns({{u"pjbm"_s, u"配件编码"_s, 110},
             {u"Pyzjh"_s, u"拼音助记符"_s, 90},
             {u"Pjmc"_s, u"配件名称"_s, 160},
             {u"Xhgg"_s, u"型号规格"_s, 120},
             {u"Jldw"_s, u"单位"_s, 60},
             {u"Dj"_s, u"单价"_s, 80}});
    // PrefixAlways keeps the first search condition even when Edit1 is empty, so the code's "and"
    // always follows something. The brackets around the "or" make the code apply to both name and
    // mnemonic matches.
    startSql(u"select * from cl_pjb  order by iid "_s);
    // Name or mnemonic by prefix (also when empty); the code must match whole.
    searchSql(u"select * from cl_pjb where "_s,
              {{"Edit1", u"(pyzjh like :t0 or pjmc like :t1) "_s, Match::PrefixAlways},
               {"Edit2", u" and pjbm= :pjbm "_s, Match::Exact}},
              u" order by iid "_s);
    addOpens([this] {
        TFormxzpj d(this);
        Modal::exec(&d);
    });
    modifyOpens([this] { return new TFormxgpj(this); });
    countAfterEdits();
}

// The count is shown again whether or not a row was deleted.
void TFormpjcx::DeleteClick() {
    DeleteListedRecord(q_, u"cl_pjb"_s, u"pjmc"_s);
    showCount();
}
