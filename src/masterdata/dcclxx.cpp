/*
 * Sets up the vehicle pick list and runs it for a caller that names the columns to copy. Its rows
 * live in dbhouse->qty, which the department and partner lists use as well, so opening one of
 * those replaces them.
 */
#include "dcclxx.h"

#include "core/dbware.h"
#include "core/kit/search.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

TFormdcclxx::TFormdcclxx(QWidget *owner) : PickList(owner, dbhouse->qty, u"信息查询"_s, {u"输入车牌号或拼音助记符"_s}) {
    columns({{u"Cphm"_s, u"车牌号码"_s, 90},        {u"Clpp"_s, u"车辆品牌"_s, 90},
             {u"Clxh"_s, u"车辆型号"_s, 90},        {u"Dqzt"_s, u"当前状态"_s, 70},
             {u"Clys"_s, u"车辆颜色"_s, 70},        {u"Cllx"_s, u"车辆类型"_s, 80},
             {u"Zzd"_s, u"载重(吨)"_s, 60},         {u"Zws"_s, u"座位数"_s, 60},
             {u"Clyh"_s, u"车辆油耗"_s, 60},        {u"Cslc"_s, u"车辆里程"_s, 70},
             {u"Fdjh"_s, u"发动机号"_s, 110},       {u"Cjh"_s, u"车架号"_s, 130},
             {u"Gysmc"_s, u"供应商名称"_s, 120},    {u"Gmjg"_s, u"购买价格"_s, 80},
             {u"Gmrq"_s, u"购买日期"_s, 90},        {u"Jsyxm"_s, u"驾驶员"_s, 80},
             {u"Ssbm"_s, u"所属部门"_s, 100},       {u"Sscz"_s, u"所属车主"_s, 80},
             {u"Czsjhm"_s, u"车主手机号码"_s, 110}, {u"Sscd"_s, u"所属车队"_s, 110},
             {u"Ykbh"_s, u"油卡编号"_s, 110},       {u"Bz"_s, u"备注"_s, 120},
             {u"Sfty"_s, u"是否停用"_s, 60}});
    addOpens("TFormxzcl", u"select * from cl_cldab   order by iid "_s, true);
    chooseBy(Enter | DoubleClick);
}

// Searching lists only the available vehicles, whatever list the caller opened.
void TFormdcclxx::SearchClick() {
    // The state is bound as a fixed value beside the typed plate text; the equality also leaves
    // out vehicles whose dqzt is null.
    Search::openPrefix(q_, u"select * from cl_cldab where cphm like :cphm and dqzt= :dqzt  order by iid "_s,
                       Edit1->text(), {{u"dqzt"_s, u"可用"_s}});
}

bool PickVehicle(QWidget *owner, const QList<PickTake> &takes, bool availableOnly) {
    // The flag decides only the list shown at opening. With false, a vehicle in state "维修" can be
    // chosen from that first list, but it disappears as soon as the operator searches.
    if (availableOnly)
        return RunPickList(new TFormdcclxx(owner), u"select * from cl_cldab where Dqzt= :dqzt order by iid "_s,
                           {{u"dqzt"_s, u"可用"_s}}, takes);
    return RunPickList(new TFormdcclxx(owner), u"select * from cl_cldab order by iid "_s, {}, takes);
}
