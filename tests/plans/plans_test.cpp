// The engine's plans for the statements the statistics and the long lists run,
// on a database with years of rows and the planner's statistics: a date range
// is served by an index together with the statistics' other conditions (never
// a walk over the whole ledger), and a list's chunk seeks to where it resumes.
// The statements are those the windows really run, captured from the engine.
#include "core/dbware.h"
#include "core/forms.h"
#include "core/windowregistry.h"
#include "platform/db/clock.h"
#include "platform/db/connection.h"
#include "platform/db/planstats.h"
#include "platform/db/query.h"
#include "platform/db/remote.h"
#include "reports/fyhzcx.h"
#include "reports/qktj.h"
#include "reports/srlrtj.h"
#include "reports/xhmxcx.h"
#include "support/registry.h"
#include "support/testenv.h"
#include "upkeep/qcgl.h"
#include "vehicleuse/ccdj.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Every statement the engine runs while it lives, as written.
class Capture {
public:
    // Statements of long work run on the worker's connection: they are seen as they are handed over.
    Capture() {
        sqlite3_trace_v2(db::Connection::main().handle(), SQLITE_TRACE_STMT, &Capture::seen, this);
        db::Remote::setStatementHook([this](const QString& s) {
            if (!statements.contains(s))
                statements << s;
            return false;
        });
    }
    ~Capture() {
        sqlite3_trace_v2(db::Connection::main().handle(), 0, nullptr, nullptr);
        db::Remote::setStatementHook({});
    }
    QStringList statements;

private:
    static int seen(unsigned, void* self, void* stmt, void*) {
        if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt))) {
            const QString s = QString::fromUtf8(sql);
            auto* c = static_cast<Capture*>(self);
            if (!s.startsWith(u"explain"_s, Qt::CaseInsensitive) && !c->statements.contains(s))
                c->statements << s;
        }
        return 0;
    }
};

QStringList Plan(const QString& sql) {
    sqlite3_stmt* st = nullptr;
    const QByteArray text = (u"explain query plan "_s + sql).toUtf8();
    if (sqlite3_prepare_v2(db::Connection::main().handle(), text.constData(), -1, &st, nullptr) != SQLITE_OK)
        return {u"cannot prepare: "_s + QString::fromUtf8(sqlite3_errmsg(db::Connection::main().handle()))};
    QStringList lines;
    while (sqlite3_step(st) == SQLITE_ROW)
        lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
    return lines;
}

// Five years of records, many vehicles; the planner's statistics taken or not
// (a database before its first exit or upgrade has none).
void Seed(TestEnv& env, bool analysed) {
    Invariants::skip(u"ledger-owner"_s);
    Invariants::skip(u"vehicle-state"_s);
    const QString rows = u"with recursive s(i) as (select 0 union all select i+1 from s where i<%1) "_s;
    auto day = [](int n) { return u"date('2021-01-01', '+'||(i*1825/%1)||' days')||' 00:00:00'"_s.arg(n); };
    env.exec(rows.arg(29999) +
             u"insert into cl_xhmxb(riid,Cphm,Fsrq,Fylb,Je,srbz,sscd,czy,lyb) select i,'京A'||(i%500),"_s + day(30000) +
             u",'过路费',10,case when i%15=0 then '是' else '否' end,'第一车队','001','cl_ccdjb' from s"_s);
    env.exec(rows.arg(9999) + u"insert into cl_ccdjb(cphm,drq,ccsj,hcsj,sscd,ycbm) select '京A'||(i%500),"_s +
             day(10000) + u","_s + day(10000) + u","_s + day(10000) + u",'第一车队','财务处' from s"_s);
    env.exec(rows.arg(9999) + u"insert into cl_jyjlb(Cphm,Jydrq,Fkfs,Je,Jyl,sscd) select '京A'||(i%500),"_s +
             day(10000) + u",'现金',100,10,'第一车队' from s"_s);
    env.exec(rows.arg(5999) + u"insert into cl_wbpjb(riid,cphm,djrq,djh,hjje) select 0,'京A'||(i%500),"_s + day(6000) +
             u",'WB'||(i/3),10 from s"_s);
    env.exec(rows.arg(3999) +
             u"insert into x_khqkmxb(zddh,khmc,lxdh,qkje,yhkje,whkje,djrq) select 'QK'||i,'客户'||(i%400),"
             u"'1'||(i%400),100,40,60,"_s +
             day(4000) + u" from s"_s);
    env.exec(rows.arg(3999) +
             u"insert into x_hkb(zddh,qkdh,khmc,lxdh,hkje,djrq) select 'HK'||i,'QK'||i,"
             u"'客户'||(i%400),'1'||(i%400),40,"_s +
             day(4000) + u" from s"_s);
    if (!analysed)
        return;
    db::PlanStats::refresh(db::Connection::main());
    QVERIFY(env.scalar(u"select count(*) from sqlite_stat1 where tbl='cl_xhmxb'"_s).toInt() > 0);
}

// Table, its date column: a statement that asks for a range of that column.
const struct {
    const char *table, *date;
} kRanged[] = {{"cl_xhmxb", "fsrq"}, {"x_khqkmxb", "djrq"}, {"x_hkb", "djrq"},
               {"cl_ccdjb", "drq"},  {"cl_jyjlb", "jydrq"}, {"cl_wbpjb", "djrq"}};

} // namespace

class TstPlans : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        CloseOtherForms();
        Clock::unpin();
    }

    void statisticsAndListsUseTheirIndexes_data() {
        QTest::addColumn<bool>("analysed");
        QTest::newRow("as shipped") << false;
        QTest::newRow("with the planner's statistics") << true;
    }
    void statisticsAndListsUseTheirIndexes() {
        QFETCH(bool, analysed);
        TestEnv env;
        Seed(env, analysed);
        Clock::pin(QDateTime(QDate(2025, 12, 31), QTime(9, 0)));
        env.loginAs(u"admin"_s);
        Capture capture;

        // The cost detail, cost summary and income/profit statistics, each over its
        // opening range and through its query button; the debt statistics.
        QVERIFY(WindowRegistry::open(u"TFormxhmxcx"_s));
        Formxhmxcx->spSkinButton2Click();
        Formxhmxcx->spSkinButton6Click();
        QVERIFY(WindowRegistry::open(u"TFormfyhzcx"_s));
        Formfyhzcx->spSkinButton2Click();
        QVERIFY(WindowRegistry::open(u"TFormsrlrtj"_s));
        Formsrlrtj->spSkinButton2Click();
        QVERIFY(WindowRegistry::open(u"TFormqktj"_s));
        QVERIFY(Formqktj->panelText(1).toInt() > 0);
        // The long lists, a save's reload and the pick-up's new order.
        QVERIFY(WindowRegistry::open(u"TFormcjcx"_s));
        QVERIFY(WindowRegistry::open(u"TFormjyjlcx"_s));
        ReloadRecentDispatches();
        {
            TFormqcgl pickUp(nullptr);
            pickUp.spSkinButton15Click();
        }
        QCOMPARE(env.unexpected(), QString());

        QMap<QString, int> checked;
        for (const QString& sql : capture.statements) {
            const QString lower = sql.toLower();
            const QStringList plan = Plan(sql);
            const QString shown = sql.simplified() + u"\n  "_s + plan.join(u"\n  "_s);
            // No statement walks the whole ledger.
            for (const QString& line : plan)
                QVERIFY2(!line.startsWith(u"SCAN TABLE cl_xhmxb"_s, Qt::CaseInsensitive), qPrintable(shown));
            if (lower.contains(u"mvchunk"_s)) {
                // A chunk seeks to where it resumes, in the table's own order.
                QVERIFY2(plan.join(u" "_s).contains(u"INTEGER PRIMARY KEY (rowid"_s), qPrintable(shown));
                ++checked[u"chunk"_s];
                continue;
            }
            for (const auto& r : kRanged) {
                const QString table = QString::fromLatin1(r.table), date = QString::fromLatin1(r.date);
                const QRegularExpression asks(u"\\b"_s + table + u"\\b.*\\b"_s + date + u"\\s*>="_s,
                                              QRegularExpression::DotMatchesEverythingOption);
                if (!asks.match(lower).hasMatch())
                    continue;
                bool served = false;
                for (const QString& line : plan) {
                    const QString l = line.toLower();
                    QVERIFY2(!l.startsWith(u"scan table "_s + table), qPrintable(shown));
                    if (l.startsWith(u"search table "_s + table + u" "_s) && l.contains(date + u">?"_s))
                        served = true;
                }
                QVERIFY2(served, qPrintable(shown));
                ++checked[table];
            }
        }
        // Each kind of statement was there to be checked.
        for (const char* kind : {"chunk", "cl_xhmxb", "x_khqkmxb", "x_hkb", "cl_ccdjb"})
            QVERIFY2(checked.value(QString::fromLatin1(kind)) > 0, kind);
        QVERIFY(checked.value(u"cl_xhmxb"_s) >= 6);
    }

    // The planner's statistics follow the data: a table worth them gets them, an
    // unchanged one is left alone, one that has doubled is analysed again.
    void statisticsFollowTheData() {
        TestEnv env;
        auto rowsAnalysed = [&env](const QString& table) {
            if (env.scalar(u"select count(*) from sqlite_master where name='sqlite_stat1'"_s).toInt() == 0)
                return 0;
            const QString stat =
                env.scalar(u"select stat from sqlite_stat1 where tbl= :t and idx is not null limit 1"_s,
                           {{u"t"_s, table}})
                    .toString();
            return stat.section(u' ', 0, 0).toInt();
        };
        const QString rows = u"with recursive s(i) as (select 1 union all select i+1 from s where i<%1) "
                             u"insert into cl_jyjlb(Cphm,Jydrq) select 'A'||i,'2024-01-01 00:00:00' from s"_s;
        env.exec(rows.arg(db::PlanStats::kMinRows - 1));
        db::PlanStats::refresh(db::Connection::main());
        QCOMPARE(rowsAnalysed(u"cl_jyjlb"_s), 0); // too small to matter
        env.exec(rows.arg(1));
        db::PlanStats::refresh(db::Connection::main());
        QCOMPARE(rowsAnalysed(u"cl_jyjlb"_s), int(db::PlanStats::kMinRows));
        env.exec(rows.arg(db::PlanStats::kMinRows / 2));
        db::PlanStats::refresh(db::Connection::main());
        QCOMPARE(rowsAnalysed(u"cl_jyjlb"_s), int(db::PlanStats::kMinRows)); // grown by half: left alone
        env.exec(rows.arg(db::PlanStats::kMinRows));
        db::PlanStats::refresh(db::Connection::main());
        QCOMPARE(rowsAnalysed(u"cl_jyjlb"_s), int(db::PlanStats::kMinRows * 5 / 2));
        QCOMPARE(env.unexpected(), QString());
    }
};
MARVOLT_TEST(TstPlans)
#include "plans_test.moc"
