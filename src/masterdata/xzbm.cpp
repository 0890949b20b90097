#include "xzbm.h"

#include "core/dbware.h"

using namespace Qt::StringLiterals;

TFormxzbm::TFormxzbm(QWidget *owner) : Editor(owner, Mode::Add, u"新增编码"_s) {
    text("Edit1", u"编码名称"_s, "bmmc").required().mnemonicTo("Edit2");
    text("Edit2", u"拼音助记符"_s, "pyzjh").enterSaves();
    Edit1 = edit(u"Edit1"_s);
    Edit2 = edit(u"Edit2"_s);
    writeSql(u"insert into cl_xtbmb(pyzjh,bmmc) values(:pyzjh,:bmmc )"_s);
    // A code-name pick list behind this window shows the whole list again.
    reloadAfter(dbhouse->qbmcx, u"select * from cl_xtbmb  order by iid "_s);
    reloadAfter(dbhouse->qty, u"select * from cl_xtbmb  order by iid "_s);
}
