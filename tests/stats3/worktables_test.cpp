// Working tables shared by every user of the file (the cross table of costs,
// the profit statistics, the comprehensive status query): each build writes
// and shows only its own rows, replaces its previous ones, leaves those of
// builds still in use elsewhere alone and clears rows left behind long ago.
#include "core/windowregistry.h"
#include "reports/srlrtj.h"
#include "reports/workrun.h"
#include "reports/xhmxcx.h"
#include "reports/zhqkcx.h"
#include "stats/stats_fixtures.h"

#include "platform/db/textfmt.h"

using namespace Qt::StringLiterals;
using namespace StatsFixture;

namespace {
int CountWhere(TestEnv& env, const QString& table, const QString& where, const QVariantMap& values = {}) {
    db::Query q;
    q.SQL.Add(u"select count(*) as n from "_s + table + u" where "_s + where);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.ParamByName(it.key()).setValue(it.value());
    q.Open();
    (void)env;
    return q.FieldByName(u"n"_s).AsInteger();
}

// Rows of another window's build in progress, and rows nobody owns any more.
qint64 SeedForeign(TestEnv& env, const QString& table, const QString& plateColumn) {
    const qint64 live = WorkRun::newKey() + 1; // another build running now
    env.exec(u"insert into "_s + table + u"(runid,"_s + plateColumn + u") values(:k,'别人的')"_s, {{u"k"_s, live}});
    env.exec(u"insert into "_s + table + u"(runid,"_s + plateColumn + u") values(0,'旧的')"_s);
    env.exec(u"insert into "_s + table + u"(runid,"_s + plateColumn + u") values(:k,'过期的')"_s,
             {{u"k"_s, (QDateTime::currentMSecsSinceEpoch() - 2 * 24 * 3600 * 1000LL) << 12}});
    return live;
}
} // namespace

class WorkTablesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        CloseOtherForms();
        Settle();
        Clock::unpin();
    }

    void crossTableKeepsItsRowsApart() {
        TestEnv env;
        Start(env);
        const qint64 live = SeedForeign(env, u"x_clfyhb"_s, u"cphm"_s);
        WindowRegistry::open(u"TFormxhmxcx"_s);
        TFormxhmxcx* w = Formxhmxcx;
        w->spSkinButton6->click();
        QCOMPARE(Rows(dbhouse->qhcx, {u"cphm"_s}), u"京A1,京B2,沪C3"_s);
        QCOMPARE(env.count(u"x_clfyhb"_s), 4); // the live foreign row stays; the stale ones are gone
        QCOMPARE(CountWhere(env, u"x_clfyhb"_s, u"runid= :k"_s, {{u"k"_s, live}}), 1);
        // A second build replaces this window's rows only.
        w->Edit1->setText(u"京"_s);
        w->spSkinButton6->click();
        QCOMPARE(Rows(dbhouse->qhcx, {u"cphm"_s}), u"京A1,京B2"_s);
        QCOMPARE(env.count(u"x_clfyhb"_s), 3);
        QCOMPARE(CountWhere(env, u"x_clfyhb"_s, u"runid= :k"_s, {{u"k"_s, live}}), 1);
        QCOMPARE(env.unexpected(), QString());
    }

    void profitKeepsItsRowsApart() {
        TestEnv env;
        Start(env);
        const qint64 live = SeedForeign(env, u"cl_tmpxhmxb"_s, u"Cphm"_s);
        env.exec(u"update cl_tmpxhmxb set Fylb='加油费', Je=1000 where runid= :k"_s, {{u"k"_s, live}});
        WindowRegistry::open(u"TFormsrlrtj"_s);
        TFormsrlrtj* w = Formsrlrtj;
        w->spSkinButton2->click();
        // The foreign 1000 counts neither in the list nor in the total.
        QCOMPARE(Panels(w), u"总记录数：8 合计金额：150"_s);
        QCOMPARE(env.count(u"cl_tmpxhmxb"_s), 9);
        w->spSkinButton2->click();
        QCOMPARE(env.count(u"cl_tmpxhmxb"_s), 9);
        QCOMPARE(CountWhere(env, u"cl_tmpxhmxb"_s, u"runid= :k and Je=1000"_s, {{u"k"_s, live}}), 1);
    }

    // Two status windows at once: each lists its own vehicles; a found vehicle's
    // empty purchase date reads as no date.
    void statusWindowsKeepTheirRowsApart() {
        TestEnv env;
        Clock::pin(WallClock(Today, QTime(9, 0)));
        const qint64 live = SeedForeign(env, u"cl_zhqkb"_s, u"Cphm"_s);
        env.exec(u"insert into cl_cldab(Cphm,Cllx,Gmrq) values('京A1','轿车','')"_s);
        env.exec(u"insert into cl_cldab(Cphm,Cllx,Gmrq) values('沪B2','越野车','2020-05-06')"_s);
        TFormzhqkcx a, b;
        const QDateTime d0 = WallClock(Today.addDays(-365)), d1 = WallClock(Today);
        a.rebuild(u" where cphm like :cphm "_s, {{u"cphm"_s, u"%京%"_s}}, d0, d1, true);
        b.rebuild(u" where cphm like :cphm "_s, {{u"cphm"_s, u"%"_s}}, d0, d1, true);
        QVERIFY(a.runKey() != b.runKey());
        db::Query q;
        q.SQL.Add(u"select cphm, Gmrq, cllx2 from cl_zhqkb where runid= :k order by cphm"_s);
        q.ParamByName(u"k"_s).setValue(a.runKey());
        q.Open();
        QCOMPARE(Rows(&q, {u"cphm"_s}), u"京A1"_s);
        QVERIFY(q.FieldByName(u"Gmrq"_s).IsNull());
        q.ParamByName(u"k"_s).setValue(b.runKey());
        q.Open();
        QCOMPARE(Rows(&q, {u"cphm"_s, u"Gmrq"_s, u"cllx2"_s}), u"京A1::,沪B2:2020-05-06:√"_s);
        QCOMPARE(env.count(u"cl_zhqkb"_s), 4);
        // Rebuilding one replaces its own rows and leaves the other's.
        a.rebuild(u" where cphm like :cphm "_s, {{u"cphm"_s, u"%沪%"_s}}, d0, d1, true);
        QCOMPARE(env.count(u"cl_zhqkb"_s), 4);
        QCOMPARE(CountWhere(env, u"cl_zhqkb"_s, u"runid= :k"_s, {{u"k"_s, b.runKey()}}), 2);
        QCOMPARE(CountWhere(env, u"cl_zhqkb"_s, u"runid= :k"_s, {{u"k"_s, live}}), 1);
    }
};

MARVOLT_TEST(WorkTablesTest)
#include "worktables_test.moc"
