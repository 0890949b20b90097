/*
 * Sets up the list window for code names over the shared query dbhouse->qbmcx. The constructor
 * supplies columns, filters and SQL to ListWindow; adding reopens the query once the dialog
 * closes, and deleting refreshes the count.
 */
#include "bmmc.h"

#include "core/dbware.h"
#include "masterdata/storedlist.h"
#include "masterdata/xzbm.h"
#include "platform/ui/seams.h"

using namespace Qt::StringLiterals;

TFormbmmc* Formbmmc = nullptr;

TFormbmmc::TFormbmmc() : ListWindow(u"编码名称信息"_s, dbhouse->qbmcx) {
    filter("Edit1", u"输入助记符查询"_s);
    filter("Edit2", u"输入名称查询"_s);
    buttons(Query | Add | Delete | Export, u"退出"_s);
    columns({{u"pyzjh"_s, u"拼音助记符"_s, 140}, {u"bmmc"_s, u"编码名称"_s, 280}});
    startSql(u"select * from cl_xtbmb  order by iid "_s);
    // 1<>0 holds for every row, so either filter can start with "and".
    searchSql(u"select * from cl_xtbmb where 1<>0 "_s,
              {{"Edit1", u" and pyzjh like :pyzjh "_s}, {"Edit2", u" and bmmc like :bmmc "_s}}, u" order by iid "_s);
    noMatchMessage(u"没有您需要查询的记录！"_s);
    addOpens([this] {
        TFormxzbm d(this);
        Modal::exec(&d);
        Reopen(q_);
    });
    wheelToKeys();
}

void TFormbmmc::DeleteClick() {
    DeleteListedRecord(q_, u"cl_xtbmb"_s, u"bmmc"_s);
    showCount();
}
