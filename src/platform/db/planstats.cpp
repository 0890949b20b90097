#include "planstats.h"

#include "connection.h"
#include "query.h"

#include <QHash>
#include <QStringList>

namespace db::PlanStats {

namespace {
QString quoted(const QString& name) {
    QString n = name;
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}
} // namespace

QStringList due(Connection& c) {
    Query q(&c);
    // Tables that have an index: only they give the planner a choice.
    q.OpenWith(QStringLiteral("select distinct tbl_name from sqlite_master where type='index' "
                              "and tbl_name not like 'sqlite_%' order by tbl_name"));
    QStringList tables;
    for (q.First(); !q.Eof(); q.Next())
        tables << q.Fields(0).AsString();
    // Row counts the statistics were taken at (the first number of any index's line).
    QHash<QString, long long> analysed;
    q.OpenWith(QStringLiteral("select count(*) from sqlite_master where type='table' and name='sqlite_stat1'"));
    if (q.Fields(0).AsInteger() > 0) {
        q.OpenWith(QStringLiteral("select tbl, stat from sqlite_stat1"));
        for (q.First(); !q.Eof(); q.Next()) {
            const long long n = q.Fields(1).AsString().section(QLatin1Char(' '), 0, 0).toLongLong();
            const QString t = q.Fields(0).AsString().toLower();
            analysed[t] = std::max(analysed.value(t), n);
        }
    }
    QStringList needed;
    for (const QString& t : tables) {
        // The rowid span is the size up to deleted rows, found without a scan: the
        // engine looks up a lone max() or min() in the key, not both in one select.
        q.OpenWith(
            QStringLiteral("select (select max(rowid) from %1) - (select min(rowid) from %1) + 1").arg(quoted(t)));
        const long long rows = q.Fields(0).IsNull() ? 0 : q.Fields(0).AsLargeInt();
        q.Close();
        if (rows < kMinRows)
            continue;
        const auto it = analysed.constFind(t.toLower());
        if (it != analysed.constEnd() && rows < 2 * std::max(*it, 1LL))
            continue;
        needed << t;
    }
    q.Close();
    return needed;
}

void refresh(Connection& c, const std::function<void(int, int)>& step) {
    const QStringList tables = due(c);
    for (int i = 0; i < tables.size(); ++i) {
        if (step)
            step(i, int(tables.size()));
        c.exec(QStringLiteral("analyze ") + quoted(tables[i]));
    }
}

} // namespace db::PlanStats
