/*
 * Lists single dispatches from cl_ccdjb. The window opens with the list by plate; the query button
 * replaces it with the rows matching a driver's name, sorted by driver and departure time, and
 * then renews the count if the query ran.
 */
#include "jsyccmx.h"

#include "core/dbware.h"
#include "dispatchbb.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

TFormjsyccmx* Formjsyccmx = nullptr;

TFormjsyccmx::TFormjsyccmx()
    : DispatchStats({.caption = u"驾驶员出车明细"_s,
                     .list = dbhouse->qccmxcx,
                     .columns = DispatchDetailColumns(),
                     .edit2Label = {},
                     .wheel = false},
                    u"驾驶员姓名"_s, {u"总记录条数："_s, {}}, false) {}

void TFormjsyccmx::listOpening() {
    listAllByPlate();
}

void TFormjsyccmx::spSkinButton2Click() {
    if (query(u"select * from cl_ccdjb where jsrxm like :jsrxm "_s, u"jsrxm"_s, Edit1->text(),
              u" order by jsrxm ,ccsj"_s, u"没有查询到您需要的数据！"_s))
        showCount();
}

report::Layout TFormjsyccmx::layout() const {
    return TFormjsyccmxbb().QuickRep1;
}
