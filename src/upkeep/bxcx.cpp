/*
 * Sets up the insurance policy list on top of the shared dated list. One descriptor gives the base
 * its query, table, date and category columns, choices and delete routine; the constructor body
 * then adds the grid columns and the two dialogs. The column widths are measured against the
 * grid's header, so the base must have created the grid before the body runs.
 */
#include "bxcx.h"

#include "core/dbware.h"
#include "core/duerows.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "upkeep/xgbx.h"
#include "upkeep/xzbx.h"

#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>

using namespace Qt::StringLiterals;

TFormbxcx* Formbxcx = nullptr;

namespace {
// Each column at least as wide as its title needs in the grid's header (drawn
// bold), so that the long titles of the insurance kinds are read whole.
Cols WideEnoughForTitles(const QHeaderView* header, Cols cols) {
    // Only this copy of the font is made bold, for measuring; the header's own font is not
    // changed.
    QFont bold = header->font();
    bold.setBold(true);
    for (Col& c : cols) {
        QStyleOptionHeader opt;
        opt.initFrom(header);
        // This must come after initFrom, which fills in the widget's own font metrics and would
        // overwrite the bold ones.
        opt.fontMetrics = QFontMetrics(bold);
        opt.text = c.title;
        const int need = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header).width();
        // The given width is a minimum. A title that needs 168 widens a column of 100 to 168,
        // while one that needs 60 leaves a column of 90 alone.
        c.width = std::max(c.width, need);
    }
    return cols;
}
} // namespace

// The descriptor is filled by position, so its entries must keep this order. The lambda makes
// deletion go through DueRows and not just through the table named here.
TFormbxcx::TFormbxcx()
    : DatedRecordList({u"保险信息"_s,
                       dbhouse->qbxcx,
                       "cl_bxjlb",
                       "Tbrq",
                       "bszl",
                       u"日期从"_s,
                       u"保险种类"_s,
                       {u"所有"_s, u"交强险"_s, u"承运险"_s, u"商业险"_s},
                       InsuranceCategory,
                       [](int riid) { return DueRows::deleteInsurance(riid); }}) {
    columns(WideEnoughForTitles(DBGrid1->horizontalHeader(), {{u"zgbm"_s, u"车辆所属单位"_s, 120},
                                                              {u"sscd"_s, u"车辆使用单位"_s, 120},
                                                              {u"Cphm"_s, u"车牌号"_s, 90},
                                                              {u"Bsdh"_s, u"保单号"_s, 120},
                                                              {u"Tbrq"_s, u"投保日期"_s, 90},
                                                              {u"Dqrq"_s, u"到期日期"_s, 90},
                                                              {u"Bsgsmc"_s, u"保险公司名称"_s, 120},
                                                              {u"qzje"_s, u"交强险"_s, 70},
                                                              {u"cxje"_s, u"车损险"_s, 70},
                                                              {u"jsyje"_s, u"车上人员责任险(驾驶员)"_s, 100},
                                                              {u"ckje"_s, u"车上人员责任险(乘客)"_s, 100},
                                                              {u"dsje"_s, u"第三责任险"_s, 80},
                                                              {u"zrje"_s, u"自燃损失险"_s, 80},
                                                              {u"qtje"_s, u"其他险种"_s, 70},
                                                              {u"ccje"_s, u"车船使用税"_s, 80},
                                                              {u"Tbje"_s, u"保险合计金额"_s, 90},
                                                              {u"Jsr"_s, u"经手人"_s, 80},
                                                              {u"czy"_s, u"操作员"_s, 70},
                                                              {u"bz"_s, u"备注"_s, 140}}));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The add dialog lives on the stack and is gone once its run ends. The change dialog below is
    // created on the heap for each call and returned to the caller, with this window as its
    // parent.
    addOpens([this] {
        TFormxzbx d(this);
        Modal::exec(&d);
    });
    modifyOpens([this] { return new TFormxgbx(this); });
}
