#pragma once
// Seeded dispatch registrations for the dispatch and driver statistics.
#include "stats/stats_fixtures.h"

namespace DispatchFixture {
using namespace Qt::StringLiterals;
using namespace StatsFixture;

struct Dispatch {
    QString cphm, ycbm, jsrxm, sscd, drq; // drq "yyyy-MM-dd HH:mm"; ccsj is the same moment
    double bcxc, glbt, clbt, jbbt, yfsr, glf;
};

inline void Add(TestEnv& env, const Dispatch& d) {
    const QDateTime at = QDateTime::fromString(d.drq, u"yyyy-MM-dd HH:mm"_s);
    env.exec(u"insert into cl_ccdjb(cphm,Ycbm,Jsrxm,sscd,drq,Ccsj,Hcsj,Bcxc,Glbt,Clbt,Jbbt,Yfsr,Glf) "
             u"values(:c,:b,:j,:s,:d,:d,:h,:x,:g,:l,:o,:y,:f)"_s,
             {{u"c"_s, d.cphm},
              {u"b"_s, d.ycbm.isEmpty() ? QVariant() : QVariant(d.ycbm)},
              {u"j"_s, d.jsrxm.isEmpty() ? QVariant() : QVariant(d.jsrxm)},
              {u"s"_s, d.sscd},
              {u"d"_s, at},
              {u"h"_s, at.addSecs(3600 * 5)},
              {u"x"_s, d.bcxc},
              {u"g"_s, d.glbt},
              {u"l"_s, d.clbt},
              {u"o"_s, d.jbbt},
              {u"y"_s, d.yfsr},
              {u"f"_s, d.glf}});
}

// Opened on 2024-06-30 09:00: the default range is 2023-07-06 00:00 ..
// 2024-06-30 00:00. Inside it: five dispatches with department and driver and
// one with neither (京A1, 9 km); outside: one before the range and one today
// after midnight.
inline void Seed(TestEnv& env) {
    Clock::pin(QDateTime(Today, QTime(9, 0)));
    OrganisationName = Org;
    const Dispatch rows[] = {
        {u"京A1"_s, u"办公室"_s, u"张三"_s, u"第一车队"_s, u"2024-06-01 08:00"_s, 100, 10, 5, 0, 200, 15},
        {u"京A1"_s, u"销售部"_s, u"李四"_s, u"第一车队"_s, u"2024-06-10 09:00"_s, 50, 5, 0, 20, 0, 5},
        {u"京B2"_s, u"办公室"_s, u"张三"_s, u"第二车队"_s, u"2024-05-20 10:00"_s, 30, 3, 2.5, 0, 100, 0},
        {u"京B2"_s, u"销售二部"_s, u"王五"_s, u"第二车队"_s, u"2024-06-15 07:30"_s, 70, 7, 0, 10, 50, 10},
        {u"沪C3"_s, u"办公室"_s, u"李四"_s, u"第一车队"_s, u"2024-06-20 14:00"_s, 40, 4, 1, 0, 0, 0},
        {u"京A1"_s, {}, {}, u"第一车队"_s, u"2024-06-05 11:00"_s, 9, 0, 0, 0, 0, 0},
        {u"京A1"_s, u"办公室"_s, u"张三"_s, u"第一车队"_s, u"2023-07-01 08:00"_s, 999, 99, 0, 0, 0, 0},
        {u"沪C3"_s, u"销售部"_s, u"王五"_s, u"第二车队"_s, u"2024-06-30 08:00"_s, 11, 1, 0, 0, 0, 0},
    };
    for (const Dispatch& d : rows)
        Add(env, d);
}

// Every status bar panel, caption and value in turn.
inline QString Bar(StatsWindow* w, int panels) {
    QString s;
    for (int i = 0; i < panels; i += 2)
        s += (i ? u" "_s : QString()) + w->panelText(i) + w->panelText(i + 1);
    return s;
}

struct Filters {
    QString first, fleet, from, to;
};

// Sets the filters and clicks 查询; `first` is the window's first filter, an
// edit or a combo.
inline void Fill(StatsWindow* w, QWidget* first, const Filters& f) {
    if (auto* e = qobject_cast<QLineEdit*>(first))
        e->setText(f.first);
    else
        static_cast<QComboBox*>(first)->setEditText(f.first);
    w->ComboBox1->setEditText(f.fleet);
    w->Edit4->setText(f.from);
    w->Edit5->setText(f.to);
    w->spSkinButton2->click();
}
} // namespace DispatchFixture
