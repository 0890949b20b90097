#include "srlrtj.h"

#include "core/dbware.h"
#include "core/kit/search.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"
#include "statlayouts.h"
#include "workrun.h"

#include <QLineEdit>
#include <stdexcept>

using namespace Qt::StringLiterals;

TFormsrlrtj* Formsrlrtj = nullptr;

TFormsrlrtj::TFormsrlrtj()
    : StatsWindow(
          {.caption = u"收入类别统计"_s,
           .list = dbhouse->qlrtj,
           .columns = {{u"cphm"_s, u"车牌号码"_s, 110}, {u"fylb"_s, u"费用类别"_s, 120}, {u"je"_s, u"金额"_s, 100}},
           .edit2Label = {}}) {}

void TFormsrlrtj::spSkinButton2Click() {
    Filter f;
    try {
        f = filters(u"fsrq"_s);
    } catch (const std::invalid_argument& e) {
        dbhouse->qlrtj->Close();
        conversionError(e);
        return;
    }
    f.values.insert(u"cphm"_s, Search::likePrefix(Edit1->text()));
    db::Query* ins = dbhouse->qin;
    const qint64 key = WorkRun::newKey();
    f.values.insert(u"runid"_s, key);

    // Emptied and refilled in one go: a failure leaves the last complete table.
    // Costs then income, each group one row (costs negative), in one statement each.
    db::Transaction t;
    WorkRun::clear(ins, u"cl_tmpxhmxb"_s, runKey_);
    for (const bool income : {false, true}) {
        f.values.insert(u"srbz"_s, income ? u"是"_s : u"否"_s);
        ins->ExecWith(
            Search::escapeLikes(
                u"insert into cl_tmpxhmxb(runid,Cphm,Fylb,Je ) select :runid,ifnull(cphm,''),ifnull(fylb,''),"_s +
                (income ? u"ifnull(sum(je),0)"_s : u"-ifnull(sum(je),0)"_s) +
                u" from cl_xhmxb where cphm like :cphm "_s + f.sql +
                (income ? u" and  srbz= :srbz "_s : u" and srbz= :srbz "_s) +
                u"   group by cphm,fylb order by cphm "_s),
            f.values);
    }
    ins->Close();
    // Read back before the commit: work stopped anywhere leaves the table and
    // the grid with the last complete result.
    const double total =
        sum(u"select sum(je) as expr1001 from cl_tmpxhmxb where runid= :runid "_s, {{u"runid"_s, key}});
    db::Query* q = dbhouse->qlrtj;
    run(q, u"select * from cl_tmpxhmxb where runid= :runid order by Cphm "_s, {{u"runid"_s, key}});
    t.commit();
    runKey_ = key;
    if (q->IsEmpty())
        Prompt::ShowMessage(u"没有您需要查询的数据！"_s);
    showTotals(total);
}

report::Layout TFormsrlrtj::layout() const {
    return TFormlrtjbb().QuickRep1;
}
