/*
 * Offers the names in cl_xtbmb to code-name fields. The base class holds the search, grid and
 * editor; a derived class passes only its ways of choosing, and PickFromCodeList runs whichever of
 * them the caller created.
 */
#include "dcpub.h"

#include "core/dbware.h"

using namespace Qt::StringLiterals;

CodeNamePickList::CodeNamePickList(QWidget *owner, int ways)
    : PickList(owner, dbhouse->qty, u"信息查询"_s, {u"输入助记符"_s, u"或名称"_s}) {
    searchSql(u"select * from cl_xtbmb where pyzjh like :pyzjh or bmmc like :bmmc order by iid "_s);
    columns({{u"pyzjh"_s, u"助记符"_s, 120}, {u"bmmc"_s, u"编码名称"_s, 260}});
    addOpens("TFormxzbm", {}, true);
    chooseBy(ways);
}

bool PickFromCodeList(CodeNamePickList *dlg, QLineEdit *into) {
    return RunPickList(dlg, u"select * from cl_xtbmb order by iid "_s, {}, {{u"bmmc"_s, into}});
}

bool PickCodeName(QWidget *owner, QLineEdit *into) {
    return PickFromCodeList(new TFormdcpub(owner), into);
}
