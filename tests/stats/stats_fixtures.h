#pragma once
// A seeded cost ledger and income register for the statistics windows, with
// the helpers that read their grids, status bars and previews.
#include "core/dbware.h"
#include "core/forms.h"
#include "platform/db/clock.h"
#include "platform/db/query.h"
#include "platform/report/reportpreview.h"
#include "platform/spreadsheet/workbookreader.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "reports/statwindow.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace StatsFixture {
using namespace Qt::StringLiterals;

// Opened on 2024-06-30: the default range is 2023-07-06 .. 2024-06-30.
inline const QDate Today(2024, 6, 30);
inline const QString Org = u"测试运输公司"_s;

struct Posting {
    QString cphm, fsrq, fylb;
    double je;
    QString jsrxm, czy, sscd;
    bool income;
};

inline void Post(TestEnv& env, const Posting& p) {
    Invariants::skip(QStringLiteral("ledger-owner")); // seeded without its owner or history
    env.exec(u"insert into cl_xhmxb(riid,Cphm,Fsrq,Fylb,Je,Jsrxm,Czy,sscd,srbz) "
             u"values(0,:c,:d,:f,:j,:r,:o,:s,:b)"_s,
             {{u"c"_s, p.cphm},
              {u"d"_s, QDate::fromString(p.fsrq, Qt::ISODate)},
              {u"f"_s, p.fylb},
              {u"j"_s, p.je},
              {u"r"_s, p.jsrxm},
              {u"o"_s, p.czy},
              {u"s"_s, p.sscd},
              {u"b"_s, p.income ? u"是"_s : u"否"_s}});
}

// Costs inside the default range: 京A1 170 (第一车队), 京B2 330 (第二车队),
// 沪C3 50 (第一车队) = 550; one cost of 999 before the range; income 京A1 500,
// 京B2 200.
inline void SeedLedger(TestEnv& env) {
    const Posting rows[] = {
        {u"京A1"_s, u"2024-06-01"_s, u"加油费"_s, 100, u"张三"_s, u"01"_s, u"第一车队"_s, false},
        {u"京A1"_s, u"2024-06-05"_s, u"过路费"_s, 20, u"张三"_s, u"01"_s, u"第一车队"_s, false},
        {u"京A1"_s, u"2024-06-10"_s, u"加油费"_s, 50, u"李四"_s, u"02"_s, u"第一车队"_s, false},
        {u"京A1"_s, u"2024-06-12"_s, u"运费收入"_s, 500, u"张三"_s, u"01"_s, u"第一车队"_s, true},
        {u"京B2"_s, u"2024-05-01"_s, u"维保费"_s, 300, u"王五"_s, u"01"_s, u"第二车队"_s, false},
        {u"京B2"_s, u"2024-06-20"_s, u"公里补贴"_s, 30, u"王五"_s, u"02"_s, u"第二车队"_s, false},
        {u"京B2"_s, u"2023-07-01"_s, u"加油费"_s, 999, u"王五"_s, u"01"_s, u"第二车队"_s, false},
        {u"沪C3"_s, u"2024-06-15"_s, u"自定义"_s, 40, u"赵六"_s, u"01"_s, u"第一车队"_s, false},
        {u"京B2"_s, u"2024-06-30"_s, u"运费收入"_s, 200, u"王五"_s, u"01"_s, u"第二车队"_s, true},
        {u"沪C3"_s, u"2024-06-30"_s, u"停车费"_s, 10, u"赵六"_s, u"01"_s, u"第一车队"_s, false},
    };
    for (const Posting& p : rows)
        Post(env, p);
}

// The income register, as the income window keeps it.
inline void SeedIncome(TestEnv& env) {
    struct R {
        const char16_t *cphm, *srxm, *skrq;
        double skje;
        const char16_t *fkr, *sscd;
    };
    const R rows[] = {
        {u"京A1", u"运费收入", u"2024-06-12", 500, u"甲公司", u"第一车队"},
        {u"京A1", u"运费收入", u"2024-06-13", 100, u"乙公司", u"第一车队"},
        {u"京A1", u"租车收入", u"2024-06-14", 60, u"甲公司", u"第一车队"},
        {u"京B2", u"运费收入", u"2024-06-30", 200, u"甲公司", u"第二车队"},
        {u"京B2", u"运费收入", u"2023-01-01", 1000, u"甲公司", u"第二车队"},
    };
    for (const R& r : rows)
        env.exec(u"insert into cl_srgl(Cphm,Srxm,Skrq,Skje,Fkr,Jsr,sscd,czy) values(:c,:x,:d,:j,:f,'经手',:s,'01')"_s,
                 {{u"c"_s, QString::fromUtf16(r.cphm)},
                  {u"x"_s, QString::fromUtf16(r.srxm)},
                  {u"d"_s, QDate::fromString(QString::fromUtf16(r.skrq), Qt::ISODate)},
                  {u"j"_s, r.skje},
                  {u"f"_s, QString::fromUtf16(r.fkr)},
                  {u"s"_s, QString::fromUtf16(r.sscd)}});
}

inline void Start(TestEnv& env) {
    Clock::pin(QDateTime(Today, QTime(9, 0)));
    OrganisationName = Org;
    SeedLedger(env);
}

// The rows of a query as "field:field:..." joined by ",".
inline QString Rows(db::Query* q, const QStringList& fields) {
    QStringList out;
    for (int r = 0; r < q->RecordCount(); ++r) {
        q->setRecNo(r + 1);
        QStringList cells;
        for (const QString& f : fields)
            cells << q->FieldByName(f).AsString();
        out << cells.join(u":"_s);
    }
    if (q->RecordCount())
        q->First();
    return out.join(u","_s);
}

inline QString Panels(StatsWindow* w) {
    return w->panelText(0) + w->panelText(1) + u" "_s + w->panelText(2) + w->panelText(3);
}

// Clicks a button that previews and returns the laid-out document.
inline report::Document Preview(QPushButton* button, bool* shown = nullptr) {
    report::Document doc;
    bool seen = false;
    const int ticket = Modal::intercept(u"TReportPreview"_s, [&](QDialog* d) {
        doc = static_cast<TReportPreview*>(d)->document();
        seen = true;
    });
    button->click();
    // No preview came: the intercept must not outlive this frame.
    Modal::withdraw(ticket);
    if (shown)
        *shown = seen;
    return doc;
}

// Reads an exported workbook: row r as cells joined by "|" (1-based rows).
inline QString SheetRow(const Worksheet& s, int row) {
    QStringList cells;
    for (int c = 1; c <= s.lastColumn(); ++c)
        cells << s.text(row, c);
    return cells.join(u"|"_s);
}

inline void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace StatsFixture
