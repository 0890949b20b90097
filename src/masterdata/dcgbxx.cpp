/*
 * Offers the guests of cl_gbxxb for a field. The constructor sets up the narrowing search and the
 * grid, while PickGuest opens the unfiltered list and names xm as the column the field takes.
 * Adding is switched off, and a row is chosen by double click.
 */
#include "dcgbxx.h"

#include "core/dbware.h"

using namespace Qt::StringLiterals;

TFormdcgbxx::TFormdcgbxx(QWidget *owner)
    : PickList(owner, dbhouse->qty, u"信息查询"_s, {u"输入贵宾拼音助记符"_s, u"或名称"_s}) {
    searchSql(u"select * from cl_gbxxb where pyzjh like :pyzjh or xm like :xm  order by iid "_s);
    columns({{u"pyzjh"_s, u"助记符"_s, 80},
             {u"xm"_s, u"员工姓名"_s, 90},
             {u"zw"_s, u"职务"_s, 80},
             {u"xb"_s, u"性别"_s, 50},
             {u"mz"_s, u"民族"_s, 60},
             {u"jg"_s, u"籍贯"_s, 80},
             {u"tell"_s, u"电话"_s, 100},
             {u"sjhm"_s, u"手机"_s, 100},
             {u"addr"_s, u"住址"_s, 160}});
    noAdd();
    chooseBy(DoubleClick);
}

bool PickGuest(QWidget *owner, QLineEdit *into) {
    return RunPickList(new TFormdcgbxx(owner), u"select * from cl_gbxxb order by iid "_s, {}, {{u"xm"_s, into}});
}
