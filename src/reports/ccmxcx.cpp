/*
 * Lists dispatches by plate prefix and date range in one of three orders and prints them grouped
 * by plate. Opening uses the shared listing of DispatchStats; the search button picks an ORDER BY
 * and hands it to query(), which adds the filters and reports an empty result.
 */
#include "ccmxcx.h"

#include "core/dbware.h"
#include "dispatchbb.h"
#include "platform/ui/widgets.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

using namespace Qt::StringLiterals;

TFormccmxcx* Formccmxcx = nullptr;

TFormccmxcx::TFormccmxcx()
    : DispatchStats({.caption = u"出车明细查询"_s,
                     .list = dbhouse->qccmxcx,
                     .columns = DispatchDetailColumns(),
                     .edit2Label = {},
                     .wheel = true},
                    u"车牌号码"_s, {u"总记录条数："_s, {}}, false) {
    auto* box = make<QGroupBox>(GroupBox1, "GroupBox2");
    box->setTitle(u"排序条件"_s);
    auto* row = new QHBoxLayout(box);
    rb1 = make<QRadioButton>(box, "rb1", u"按车牌号"_s);
    rb3 = make<QRadioButton>(box, "rb3", u"按日期"_s);
    rb2 = make<QRadioButton>(box, "rb2", u"按驾驶员"_s);
    row->addWidget(rb1);
    row->addWidget(rb3);
    row->addWidget(rb2);
    rb1->setChecked(true);
    // Index count() - 1 puts the box before the row's last item, which stays at the end.
    filterRow->insertWidget(filterRow->count() - 1, box);
}

void TFormccmxcx::listOpening() {
    listAllByPlate();
}

void TFormccmxcx::spSkinButton2Click() {
    const QString order = rb2->isChecked()   ? u" order by Jsrxm "_s
                          : rb3->isChecked() ? u" order by ccsj "_s
                                             : u" order by cphm "_s;
    // query() gives no value when a date does not convert, and the count is then left alone; an
    // empty result is still counted.
    if (query(u"select * from cl_ccdjb where cphm like :cphm "_s, u"cphm"_s, Edit1->text(), order,
              u"没有查询到您需要的数据！"_s))
        showCount();
}

report::Layout TFormccmxcx::layout() const {
    return TFormyghzbccmx().QuickRep1;
}
