/*
 * Offers the parts of cl_pjb for a parts line. The constructor sets the search by code or name and
 * the editor for new parts; PickPart opens the whole table and passes on the caller's own list of
 * columns to copy.
 */
#include "dcpjxx.h"

#include "core/dbware.h"

using namespace Qt::StringLiterals;

TFormdcpjxx::TFormdcpjxx(QWidget *owner) : PickList(owner, dbhouse->qty, u"配件信息"_s, {u"输入配件名称或配件编码"_s}) {
    searchSql(u"select * from cl_pjb where pjbm like :pjbm or pjmc like :pjmc  order by iid "_s);
    columns({{u"pjbm"_s, u"配件编码"_s, 100},
             {u"Pyzjh"_s, u"拼音助记符"_s, 90},
             {u"Pjmc"_s, u"配件名称"_s, 140},
             {u"Xhgg"_s, u"型号规格"_s, 110},
             {u"Jldw"_s, u"单位"_s, 60},
             {u"Dj"_s, u"单价"_s, 80}});
    addOpens("TFormxzpj", u"select * from cl_pjb  order by iid "_s, true);
    chooseBy(DoubleClick);
}

bool PickPart(QWidget *owner, const QList<PickTake> &takes) {
    return RunPickList(new TFormdcpjxx(owner), u"select * from cl_pjb order by iid "_s, {}, takes);
}
