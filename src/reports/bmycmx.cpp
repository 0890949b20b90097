/*
 * Lists dispatch records by using department, with a record count and a printable layout; the
 * shared statistics window does the rest.
 */
#include "bmycmx.h"

#include "core/dbware.h"
#include "dispatchbb.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

TFormbmycmx* Formbmycmx = nullptr;

TFormbmycmx::TFormbmycmx()
    : DispatchStats({.caption = u"部门用车明细信息"_s,
                     .list = dbhouse->qbmycmx,
                     .columns = DispatchDetailColumns(),
                     .edit2Label = {},
                     .wheel = true},
                    {}, {u"总记录条数："_s, {}}, true) {}

void TFormbmycmx::listOpening() {
    listAllByPlate();
}

void TFormbmycmx::spSkinButton2Click() {
    // The count is refreshed only when the query reports success.
    if (query(u"select * from cl_ccdjb where ycbm like :ycbm "_s, u"ycbm"_s, ComboBox2->currentText(),
              u" order by ccsj,ycbm "_s, u"没有查询到您需要的数据！"_s))
        showCount();
}

report::Layout TFormbmycmx::layout() const {
    // The layout is returned by value, so it outlives the temporary report form.
    return TFormyghzbbmycmx().QuickRep1;
}
