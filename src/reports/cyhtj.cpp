/*
 * Adds up refuelling money, litres and distance per plate and derives the litres per 100 km. The
 * search button closes the list, reads the filters and runs the grouped query; export and report
 * then work on that result.
 */
#include "cyhtj.h"

#include "core/dbware.h"
#include "core/export.h"
#include "core/kit/search.h"
#include "cyhtjbb.h"
#include "platform/ui/prompt.h"
#include "platform/ui/querymodel.h"

#include <QLabel>
#include <QLineEdit>
#include <stdexcept>

using namespace Qt::StringLiterals;

TFormcyhtj* Formcyhtj = nullptr;

TFormcyhtj::TFormcyhtj()
    : StatsWindow({.caption = u"油耗统计"_s,
                   .list = dbhouse->qyhtj,
                   .columns = {{u"cphm"_s, u"车牌号"_s, 110},
                               {u"je2"_s, u"总金额"_s, 100, true, u"0.00"_s},
                               {u"jyl2"_s, u"总油量"_s, 100, true, u"0.00"_s},
                               {u"bclc2"_s, u"总行程"_s, 100, true, u"0.00"_s},
                               {u"bglyh2"_s, u"百公里油耗(升)"_s, 120, true, u"0.00"_s}},
                   .edit2Label = {},
                   .wheel = true,
                   .allFleets = u"所有"_s,
                   .countCaption = u"总记录条数："_s,
                   .total = false}) {
    addFilterLabel(u"提示：请先点击“查询”按钮！"_s)->setObjectName(u"Label3"_s);
}

void TFormcyhtj::listDefault() {
    // The grid stays empty until "查询".
}

void TFormcyhtj::spSkinButton2Click() {
    db::Query* q = dbhouse->qyhtj;
    // Closed before the filters are read, so a date that does not convert leaves a closed list,
    // not the previous result.
    q->Close();
    Filter f;
    try {
        f = filters(u"jydrq"_s);
    } catch (const std::invalid_argument& e) {
        conversionError(e);
        return;
    }
    // The rate divides the sums, so long distances weigh more: 30 litres over 200 km and 20 over
    // 300 give 100*50/500 = 10, while the mean of 15 and 6.67 would be 10.83.
    f.values.insert(u"cphm"_s, Search::likePrefix(Edit1->text()));
    // A distance of zero leaves the consumption empty (null) rather than infinite.
    run(q,
        u"select cphm,sum(je) as je2,sum(jyl) as jyl2,sum(scxc) as bclc2,100*sum(jyl)/sum(scxc) as bglyh2  "
        u"from cl_jyjlb where cphm like :cphm "_s +
            f.sql + u" group by cphm order by cphm"_s,
        f.values);
    if (q->IsEmpty())
        Prompt::ShowMessage(u"没有您需要查询的数据！"_s);
    showTotals(0);
}

void TFormcyhtj::spSkinButton3Click() {
    // Before the first search the list is closed, so Active is tested ahead of IsEmpty.
    if (kind_.list->Active() && !kind_.list->IsEmpty())
        ExportDataSetToXlsFile(kind_.list, DBGrid1);
}

report::Layout TFormcyhtj::layout() const {
    return TFormcyhtjbb().QuickRep1;
}
