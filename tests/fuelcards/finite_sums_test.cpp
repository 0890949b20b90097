// Balances stay finite: a top-up beyond any sum of money is refused at entry,
// and a relative update whose result would not be a number writes nothing.
#include "masterdata/fixtures.h"

#include "core/dbware.h"
#include "core/forms.h"
#include "core/money.h"
#include "core/windowregistry.h"
#include "masterdata/ykcz.h"
#include "masterdata/ykczcx.h"
#include "platform/db/clock.h"
#include "platform/db/query.h"
#include "platform/ui/seams.h"

#include <QPushButton>
#include <QtTest>
#include <limits>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Card A001 holding 500, its opening credit with it.
void AddCard(TestEnv& env) {
    env.exec(u"insert into cl_ykxxb(ykbh,Fkrq,Jsr,Ykdw,Dqye,Bz,sfty) values('A001','2024-01-02 00:00:00','张三',"
             "'中石化',500,'','否')"_s);
    env.exec(u"insert into cl_ykczb(Ykbh,ykdw,Czqje,czje,czhje,drq,fkfs) values('A001','中石化',0,500,500,"
             "'2024-01-02 00:00:00','新卡金额')"_s);
}

double Balance(TestEnv& env) {
    return env.scalar(u"select Dqye from cl_ykxxb where ykbh='A001'"_s).toDouble();
}

const QString TooLarge = u"本次充值金额超出允许范围（不能大于1000000000000）！"_s;

} // namespace

class FuelCardFiniteSumsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() {
        CloseOtherForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Clock::unpin();
    }

    // Two top-ups of 1e308 (which summed would be infinite) and one just above
    // the bound are refused at entry; the bound itself is money.
    void topUpsBeyondTheBoundAreRefused() {
        TestEnv env;
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        env.loginAs(u"op1"_s);
        AddCard(env);
        WindowRegistry::open(u"TFormykczcx"_s);
        Modal::intercept(u"TFormykcz"_s, [&](QDialog* d) {
            auto* w = static_cast<TFormykcz*>(d);
            for (const QString& amount : {u"1e308"_s, u"1e308"_s, u"1000000000000.01"_s, u"-1e13"_s}) {
                env.prompts.clear();
                w->Edit1->setText(u"A001"_s);
                w->Edit4->setText(amount);
                w->SaveButton->click();
                QCOMPARE(env.prompts.texts(), QStringList{TooLarge});
                QCOMPARE(Balance(env), 500.0);
                QCOMPARE(env.count(u"cl_ykczb"_s), 1);
            }
            w->Edit1->setText(u"A001"_s);
            w->Edit4->setText(u"1000000000000"_s);
            w->SaveButton->click();
            QCOMPARE(env.prompts.last(), u"充值成功\r\n当前余额为：1000000000500"_s);
            w->CloseButton->click();
        });
        Formykczcx->AddButton->click();
        QCOMPARE(Balance(env), 1000000000500.0);
        QCOMPARE(env.count(u"cl_ykczb"_s), 2);
        QCOMPARE(env.unexpected(), QString());
    }

    // A stored balance already at the edge: the relative update that would
    // overflow is refused with a conversion error and nothing is written; an
    // update that stays finite goes through.
    void relativeUpdateRefusesAnInfiniteResult() {
        TestEnv env;
        AddCard(env);
        env.exec(u"insert into cl_ykxxb(ykbh,Dqye,sfty) values('B002',:b,'否')"_s,
                 {{u"b"_s, std::numeric_limits<double>::max()}});
        env.exec(u"insert into cl_ykczb(Ykbh,Czqje,czje,czhje,fkfs) values('B002',0,:b,:b,'新卡金额')"_s,
                 {{u"b"_s, std::numeric_limits<double>::max()}});
        const QString sql = u"update cl_ykxxb set dqye=dqye+ :t0 where ykbh= :ykbh "_s;
        QVERIFY_THROWS_EXCEPTION(
            std::invalid_argument,
            Money::ExecRelative(dbhouse->qup, sql,
                                {{u"t0"_s, std::numeric_limits<double>::max()}, {u"ykbh"_s, u"B002"_s}}));
        QCOMPARE(env.scalar(u"select Dqye from cl_ykxxb where ykbh='B002'"_s).toDouble(),
                 std::numeric_limits<double>::max());
        // Every row the update reaches is checked, not only the first.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 Money::ExecRelative(dbhouse->qup,
                                                     u"update cl_ykxxb set dqye=dqye+ :t0 where ykbh like :ykbh "_s,
                                                     {{u"t0"_s, 1e308}, {u"ykbh"_s, u"%"_s}}));
        QCOMPARE(Balance(env), 500.0);
        QCOMPARE(Money::ExecRelative(dbhouse->qup, sql, {{u"t0"_s, 25.0}, {u"ykbh"_s, u"A001"_s}}), 1);
        QCOMPARE(Balance(env), 525.0);
        env.exec(u"update cl_ykxxb set Dqye=500 where ykbh='A001'"_s);
        // The card at the edge was seeded only for this check.
        env.exec(u"delete from cl_ykczb where Ykbh='B002'"_s);
        env.exec(u"delete from cl_ykxxb where ykbh='B002'"_s);
    }
};

MARVOLT_TEST(FuelCardFiniteSumsTest)
#include "finite_sums_test.moc"
