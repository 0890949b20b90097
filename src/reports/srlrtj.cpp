#include "srlrtj.h"

#include "core/dbware.h"
#include "core/kit/search.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"
#include "statlayouts.h"

#include <QLineEdit>
#include <stdexcept>

using namespace Qt::StringLiterals;

TFormsrlrtj* Formsrlrtj = nullptr;

TFormsrlrtj::TFormsrlrtj()
    : StatsWindow({u"收入类别统计"_s,
                   dbhouse->qlrtj,
                   {{u"cphm"_s, u"车牌号码"_s, 110}, {u"fylb"_s, u"费用类别"_s, 120}, {u"je"_s, u"金额"_s, 100}},
                   {}}) {}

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
    const QString head = u"select cphm,fylb,sum(je) as expr1001 from cl_xhmxb where cphm like :cphm "_s + f.sql;
    db::Query* g = dbhouse->qcx;
    db::Query* ins = dbhouse->qin;

    // Emptied and refilled in one go: a failure leaves the last complete table.
    db::Transaction t;
    ins->Close();
    ins->SQL.Clear();
    ins->SQL.Add(u"delete from cl_tmpxhmxb "_s);
    ins->ExecSQL();
    for (const bool income : {false, true}) {
        f.values.insert(u"srbz"_s, income ? u"是"_s : u"否"_s);
        run(g,
            head + (income ? u" and  srbz= :srbz "_s : u" and srbz= :srbz "_s) +
                u"   group by cphm,fylb order by cphm "_s,
            f.values);
        ins->Close();
        ins->SQL.Clear();
        ins->SQL.Add(u"insert into cl_tmpxhmxb(Cphm,Fylb,Je )"_s
                     u" values(:Cphm,:Fylb,:Je )"_s);
        for (g->First(); !g->Eof(); g->Next()) {
            const double je = g->FieldByName(u"expr1001"_s).AsFloat();
            ins->ParamByName(u"Cphm"_s).setValue(g->FieldByName(u"cphm"_s).AsString());
            ins->ParamByName(u"Fylb"_s).setValue(g->FieldByName(u"fylb"_s).AsString());
            ins->ParamByName(u"Je"_s).setValue(income ? je : -je);
            ins->ExecSQL();
        }
        g->Close();
    }
    t.commit();

    const double total = sum(u"select sum(je) as expr1001 from cl_tmpxhmxb  "_s, {});
    db::Query* q = dbhouse->qlrtj;
    run(q, u"select * from cl_tmpxhmxb order by Cphm "_s, {});
    if (q->IsEmpty())
        Prompt::ShowMessage(u"没有您需要查询的数据！"_s);
    showTotals(total);
}

report::Layout TFormsrlrtj::layout() const {
    return TFormlrtjbb().QuickRep1;
}
