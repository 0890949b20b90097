// Actions on stored records of the records area (income, ETC cards, accidents,
// violations, other items).
#include "stale.h"

#include "core/windowregistry.h"
#include "platform/ui/seams.h"
#include "records/srcx.h"
#include "records/xgsr.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

void AddVehicle(TestEnv& env, const QString& plate) {
    env.exec(u"insert into cl_cldab(Cphm,Sscd,dwmc,Dqzt,sclcr,sclc) values(:p,'一车队','一车队','可用',900,950)"_s,
             {{u"p"_s, plate}});
}

// An income of 500 with its ledger line, as the income window stores it.
qint64 AddIncome(TestEnv& env) {
    AddVehicle(env, u"京A1"_s);
    env.exec(u"insert into cl_srgl(Cphm,Srxm,Skrq,Skje,Fkr,Jsr,sscd,czy)"
             " values('京A1','运费收入','2024-06-01 00:00:00',500,'甲公司','王五','一车队','op1')"_s);
    const qint64 iid = env.scalar(u"select max(iid) from cl_srgl"_s).toLongLong();
    env.exec(u"insert into cl_xhmxb(riid,lyb,Cphm,Fsrq,Fylb,Je,Jsrxm,Czy,sscd,srbz)"
             " values(:i,'cl_srgl','京A1','2024-06-01 00:00:00','运费收入',500,'王五','op1','一车队','是')"_s,
             {{u"i"_s, iid}});
    return iid;
}

const QStringList DeleteIncome{u"delete from cl_srgl where iid= :iid"_s,
                               u"delete from cl_xhmxb where lyb='cl_srgl' and riid= :iid"_s};

Stale::Add incomeChange({
    .name = u"change of an income deleted meanwhile"_s,
    .window = u"TFormxgsr"_s,
    .arrange = AddIncome,
    .table = u"cl_srgl"_s,
    .meanwhileSql = DeleteIncome,
    .act =
        [](TestEnv&, qint64, const std::function<void()>& meanwhile) {
            Modal::intercept(u"TFormxgsr"_s, [&](QDialog* d) {
                auto* w = static_cast<TFormxgsr*>(d);
                meanwhile();
                w->Edit4->setText(u"999"_s);
                w->spSkinButton2->click();
                d->reject();
            });
            WindowRegistry::open(u"TFormsrcx"_s);
            Formsrcx->DBGrid1->clickRow(0);
            Formsrcx->spSkinButton4->click();
        },
    .expected = u"该记录已不存在，不能修改！"_s,
});

} // namespace
