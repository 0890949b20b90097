// The comprehensive status query: the working table rebuilt per vehicle, the
// insurance window of "查询" and of the advanced query, the criteria, export.
#include "core/windowregistry.h"
#include "export/xlsread.h"
#include "reports/dcts.h"
#include "reports/gjcx.h"
#include "reports/zhqkcx.h"
#include "stats/stats_fixtures.h"

#include "platform/db/connection.h"
#include "platform/db/textfmt.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace StatsFixture;

namespace {
void Seed(TestEnv& env) {
    env.exec(u"insert into jf_dwmcb(dwmc,pyzjh,rs,cls,lxdh,lb,zgbm,cjrs,kjrs,gzrs,sycls,dwdjh,id,fid) "
             u"values('单位甲','DWJ',10,3,'123','行政','局A',1,2,7,2,'D1',5,6)"_s);
    struct V {
        const char16_t *cphm, *cllx, *dwdjh, *dwmc, *zgbm;
    };
    const V vs[] = {{u"京A123", u"轿车", u"D1", u"单位甲", u"局A"},
                    {u"京B9", u"面包车", u"D1", u"单位甲", u"局A"},
                    {u"沪C1", nullptr, u"X", u"单位乙", u"局B"}};
    for (const V& v : vs)
        env.exec(u"insert into cl_cldab(Cphm,Clpp,Clys,Cllx,Gmjg,dwdjh,dwmc,zgbm,Dqzt) "
                 u"values(:c,'大众','白',:t,100000,:d,:m,:z,'可用')"_s,
                 {{u"c"_s, QString::fromUtf16(v.cphm)},
                  {u"t"_s, v.cllx ? QVariant(QString::fromUtf16(v.cllx)) : QVariant()},
                  {u"d"_s, QString::fromUtf16(v.dwdjh)},
                  {u"m"_s, QString::fromUtf16(v.dwmc)},
                  {u"z"_s, QString::fromUtf16(v.zgbm)}});
    struct P {
        const char16_t *cphm, *gs;
        int daysAgo;
        double tbje;
    };
    const P ps[] = {{u"京A123", u"平安", 300, 1000},
                    {u"京A123", u"人保", 20, 2000},
                    {u"京B9", u"太保", 400, 3000},
                    {u"沪C1", u"国寿", 420, 4000}};
    for (const P& p : ps)
        env.exec(u"insert into cl_bxjlb(Cphm,Bsdh,Tbrq,Bszl,Bsgsmc,Tbje,Dqrq,qzje) "
                 u"values(:c,'BD',:d,'商业险',:g,:j,:q,500)"_s,
                 {{u"c"_s, QString::fromUtf16(p.cphm)},
                  {u"d"_s, Today.addDays(-p.daysAgo)},
                  {u"g"_s, QString::fromUtf16(p.gs)},
                  {u"j"_s, p.tbje},
                  {u"q"_s, Today.addDays(365 - p.daysAgo)}});
    env.exec(u"insert into cl_yjjlb(Cphm,Njrq,Njfy,Dqrq) values('京A123','2023-03-01',150,'2024-03-01')"_s);
    env.exec(u"insert into cl_yjjlb(Cphm,Njrq,Njfy,Dqrq) values('京A123','2024-03-01',200,'2025-03-01')"_s);
}

QString Table(TestEnv& env, const QString& cols) {
    QStringList out;
    db::Query q;
    q.SQL.Add(u"select "_s + cols + u" from cl_zhqkb order by cphm"_s);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList cells;
        for (int i = 0; i < q.FieldCount(); ++i)
            cells << (q.Fields(i).IsNull() ? u"-"_s : q.Fields(i).AsString());
        out << cells.join(u":"_s);
    }
    (void)env;
    return out.join(u","_s);
}

// "查询" with the insurance dates as typed (Yes) or 返回.
void Query(TFormzhqkcx* w, bool yes, const QString& from = {}) {
    Modal::intercept(u"TFormdcts"_s, [yes, from](QDialog* d) {
        auto* f = static_cast<TFormdcts*>(d);
        if (!from.isNull())
            f->Edit1->setText(from);
        (yes ? f->BitBtn1 : f->BitBtn2)->click();
    });
    w->spSkinButton1->click();
}

void Advanced(TFormzhqkcx* w, bool yes, const QList<QPair<const char*, QString>>& criteria = {}) {
    Modal::intercept(u"TFormgjcx"_s, [yes, criteria](QDialog* d) {
        for (const auto& [name, text] : criteria)
            d->findChild<QLineEdit*>(QString::fromLatin1(name))->setText(text);
        (yes ? static_cast<TFormgjcx*>(d)->BitBtn7 : static_cast<TFormgjcx*>(d)->BitBtn8)->click();
    });
    w->spSkinButton3->click();
}
} // namespace

class StatusQueryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        CloseOtherForms();
        Settle();
        Clock::unpin();
    }

    // "查询" takes the latest policy of the last 365 days, the last inspection,
    // the institution's figures and one type tick per vehicle.
    void queryRebuild() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        Seed(env);
        QVERIFY(WindowRegistry::open(u"TFormzhqkcx"_s));
        TFormzhqkcx* w = Formzhqkcx;
        QVERIFY(w);
        QCOMPARE(w->Label3->text(), u"提示：请先点击“查询”按钮！"_s);
        QVERIFY(!dbhouse->qzhcx->Active());

        // The bar steps forward while the table is rebuilt.
        QList<int> steps;
        connect(w->pg1, &QProgressBar::valueChanged, this, [&steps](int v) { steps << v; });
        Query(w, true);
        QCOMPARE(Table(env, u"cphm,Cllx,cllx2,cllx3,cllx4,cllx5,cllxc"_s),
                 u"京A123:√:::::轿车,京B9:::::√:面包车,沪C1:::::√:"_s);
        QCOMPARE(Table(env, u"cphm,bsgs,tbje,qzje,tbrq,njrq,njje,njdqrq"_s),
                 u"京A123:人保:2000:500:2024-06-10:2024-03-01:200:2025-03-01,"
                 u"京B9::-:-:-:-:0:-,沪C1::-:-:-:-:0:-"_s);
        QCOMPARE(Table(env, u"cphm,dwmc,zgbm,Sscd,zrs,cjrs,gzrs,sycls,dwlxdh,lb,caption2,id,fid,fid2,pid,Sfty"_s),
                 u"京A123:单位甲:局A:局A:10:1:7:2:123:行政:行政:5:6:0:-:否,"
                 u"京B9:单位甲:局A:局A:10:1:7:2:123:行政:行政:5:6:0:-:否,"
                 u"沪C1::::0:0:0:0::::0:0:0:-:否"_s);
        // No institution: an empty unit, listed first.
        QCOMPARE(Rows(dbhouse->qzhcx, {u"cphm"_s}), u"沪C1,京A123,京B9"_s);
        // The work is done: the bar went to its end and returned to 0, and the
        // hint to click 查询 is gone.
        QVERIFY2(steps.size() >= 2 && steps.contains(w->pg1->maximum()), qPrintable(QString::number(steps.size())));
        QCOMPARE(steps.last(), 0);
        QVERIFY(std::is_sorted(steps.begin(), steps.end() - 1));
        QCOMPARE(w->pg1->value(), 0);
        QVERIFY(w->Label3->isHidden());

        // The plate is contained anywhere; the institution name too.
        w->Edit1->setText(u"A1"_s);
        Query(w, true);
        QCOMPARE(Rows(dbhouse->qzhcx, {u"cphm"_s}), u"京A123"_s);
        QCOMPARE(env.count(u"cl_zhqkb"_s), 1);
        w->Edit1->clear();
        w->Edit2->setText(u"位乙"_s);
        Query(w, true);
        QCOMPARE(Rows(dbhouse->qzhcx, {u"cphm"_s}), u"沪C1"_s);

        // 返回 and a bad date change neither the table nor the grid.
        w->Edit2->clear();
        Query(w, false);
        QCOMPARE(Rows(dbhouse->qzhcx, {u"cphm"_s}), u"沪C1"_s);
        Query(w, true, u"2024-02-31"_s);
        QCOMPARE(env.prompts.shown().last().kind, Prompt::Kind::Error);
        QCOMPARE(env.count(u"cl_zhqkb"_s), 1);
        QCOMPARE(Rows(dbhouse->qzhcx, {u"cphm"_s}), u"沪C1"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    // The advanced query takes the earliest policy of the last 410 days and
    // filters the rebuilt table by prefix criteria.
    void advanced() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        Seed(env);
        WindowRegistry::open(u"TFormzhqkcx"_s);
        TFormzhqkcx* w = Formzhqkcx;
        w->Edit1->setText(u"沪"_s); // plays no part here

        Advanced(w, true);
        QCOMPARE(Rows(dbhouse->qzhcx, {u"cphm"_s, u"bsgs"_s}), u"沪C1:,京A123:平安,京B9:太保"_s);
        QCOMPARE(Table(env, u"cphm,bsgs"_s), u"京A123:平安,京B9:太保,沪C1:"_s);

        struct Case {
            QList<QPair<const char*, QString>> criteria;
            QString rows;
        };
        const Case cases[] = {
            {{{"Edit8", u"A1"_s}}, {}},
            {{{"Edit8", u"京A"_s}}, u"京A123"_s},
            {{{"Edit11", u"面"_s}}, u"京B9"_s},
            {{{"Edit1", u"太"_s}}, u"京B9"_s},
            {{{"Edit4", u"局A"_s}, {"Edit2", u"大"_s}}, u"京A123,京B9"_s},
            {{{"Edit3", DateToStr(Today.addDays(-350))}}, u"京A123"_s},
            {{{"Edit9", u"2024-01-01"_s}, {"Edit10", u"2024-12-31"_s}}, u"京A123"_s},
            // The unit comes from the institution file: 沪C1 has none.
            {{{"Edit7", u"单位"_s}}, u"京A123,京B9"_s},
        };
        for (const Case& c : cases) {
            Advanced(w, true, c.criteria);
            QCOMPARE(Rows(dbhouse->qzhcx, {u"cphm"_s}), c.rows);
        }
        // 返回 changes nothing; a criteria date that does not convert closes the grid.
        Advanced(w, false, {{"Edit8", u"沪"_s}});
        QCOMPARE(Rows(dbhouse->qzhcx, {u"cphm"_s}), u"京A123,京B9"_s);
        Advanced(w, true, {{"Edit9", u"not a date"_s}});
        QCOMPARE(env.prompts.shown().last().kind, Prompt::Kind::Error);
        QVERIFY(!dbhouse->qzhcx->Active());
        w->spSkinButton6->click(); // nothing to export
        QCOMPARE(env.unexpected(), QString());
    }

    // The export leaves out the first column (车辆所属单位); every other value
    // stands in its grid column.
    void exportSkipsFirstColumn() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        Seed(env);
        WindowRegistry::open(u"TFormzhqkcx"_s);
        TFormzhqkcx* w = Formzhqkcx;
        Query(w, true);
        const QString file = env.dir() + u"status.xls"_s;
        FileDialogs::queueAnswer(file);
        w->spSkinButton6->click();
        const ReadSheet sheet = readBiff2(file);
        QCOMPARE(sheet.error, 0);
        QVERIFY(sheet.at(0, 0).isNull());
        QCOMPARE(sheet.at(0, 1).toString(), u"车辆使用单位"_s);
        QCOMPARE(sheet.at(0, 8).toString(), u"车牌号码"_s);
        QVERIFY(sheet.at(1, 0).isNull());
        QCOMPARE(sheet.at(1, 8).toString(), u"沪C1"_s);
        QCOMPARE(sheet.at(2, 11).toString(), u"√"_s);
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(StatusQueryTest)
#include "status_query_test.moc"
