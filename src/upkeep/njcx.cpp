/*
 * Sets up the annual inspection list. The constructor hands DatedRecordList the query, table, date
 * column and category choices, then adds the grid columns and the callbacks that open the add and
 * change windows; listing and filtering are left to the base class.
 */
#include "njcx.h"

#include "core/dbware.h"
#include "core/duerows.h"
#include "core/temp.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "upkeep/xgnj.h"
#include "upkeep/xznj.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

TFormnjcx* Formnjcx = nullptr;

TFormnjcx::TFormnjcx()
    : DatedRecordList({u"年检查询"_s,
                       dbhouse->qnjcx,
                       "cl_yjjlb",
                       "njrq",
                       "xmmc",
                       u"年检日期从"_s,
                       u"项目名称"_s,
                       {u"所有"_s, u"车辆行驶证"_s, u"道路运输证"_s},
                       InspectionCategory,
                       [](int riid) { return DueRows::deleteInspection(riid); }}) {
    columns({{u"zgbm"_s, u"车辆所属单位"_s, 120},
             {u"sscd"_s, u"车辆使用单位"_s, 120},
             {u"Cphm"_s, u"车牌号"_s, 90},
             {u"xmmc"_s, u"项目名称"_s, 100},
             {u"Njh"_s, u"年检号"_s, 130},
             {u"Njrq"_s, u"年检日期"_s, 90},
             {u"Njfy"_s, u"年检费用"_s, 80},
             {u"Cgsmc"_s, u"车管所名称"_s, 120},
             {u"Jsr"_s, u"经手人"_s, 80},
             {u"Dqrq"_s, u"到期日期"_s, 90},
             {u"Bz"_s, u"备注"_s, 140},
             {u"czy"_s, u"操作员"_s, 70}});
    addOpens([this] {
        // This window lives on the stack, so it is gone once the modal loop returns.
        TFormxznj d(this);
        ShowNumberPreview(d.Edit2, NextInspectionNo());
        Modal::exec(&d);
    });
    // Here a heap window with this list as its Qt parent is handed back.
    modifyOpens([this] { return new TFormxgnj(this); });
}
