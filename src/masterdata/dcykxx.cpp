/*
 * Offers the fuel cards of cl_ykxxb, without adding new ones. The caller of PickFuelCard decides
 * which columns are copied and may limit the opening list by a prefix.
 */
#include "dcykxx.h"

#include "core/dbware.h"
#include "core/kit/search.h"

using namespace Qt::StringLiterals;

TFormdcykxx::TFormdcykxx(QWidget *owner) : PickList(owner, dbhouse->qty, u"Formdcykxx"_s, {u"输入油卡编号"_s}) {
    searchSql(u"select * from cl_ykxxb where Ykbh like :Ykbh or ykdw like :ykdw order by iid "_s);
    columns({{u"ykbh"_s, u"油卡编号"_s, 120},
             {u"fkrq"_s, u"办卡日期"_s, 90},
             {u"jsr"_s, u"经手人"_s, 80},
             {u"ykdw"_s, u"油卡单位"_s, 160},
             {u"dqye"_s, u"当前余额"_s, 90},
             {u"bz"_s, u"备注"_s, 140}});
    noAdd();
    chooseBy(DoubleClick);
}

bool PickFuelCard(QWidget *owner, const QList<PickTake> &takes, const QString &prefix) {
    // An empty prefix opens the plain list. Otherwise the pattern is anchored at the start: 12
    // finds card 1203 but not 312.
    if (prefix.isEmpty())
        return RunPickList(new TFormdcykxx(owner), u"select * from cl_ykxxb order by iid "_s, {}, takes);
    return RunPickList(new TFormdcykxx(owner),
                       Search::escapeLikes(u"select * from cl_ykxxb where ykbh like :ykbh order by iid "_s),
                       {{u"ykbh"_s, Search::likePrefix(prefix)}}, takes);
}
