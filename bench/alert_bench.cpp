// The alert pass over 10,000 due rows (seven due tables): its counts through
// the query layer, against the raw engine counting the same rows; and, for
// the record, the former way of reading every due row to count it.
//   build/bench/alert_bench   (uses a copy of build/program/dat/derozir.ivi)
#include "benchutil.h"
#include "platform/db/query.h"
#include "platform/db/textfmt.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace {
struct Due {
    const char *table, *column;
};
const Due kDue[] = {{"cl_bxdqb", "dqrq"},   {"cl_bydqb", "xcbyrq"}, {"cl_gfdqb", "Xcjfrq"}, {"cl_jzdqb", "Nsrq"},
                    {"cl_njdqb", "Xcnjrq"}, {"cl_ebb", "dqrq"},     {"x_qtdqb", "dqrq"}};
constexpr int kDueRows = 10000;
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    bench::openProgramCopy(tmp);
    bench::exec("begin");
    // Per table: a seventh of the due rows, as many handled ones and as many not due yet.
    for (const Due& d : kDue) {
        const QString sql = u"with recursive s(i) as (select 1 union all select i+1 from s where i<%1)"
                            " insert into %2(sfcl,%3) select case when i % 3=1 then '是' else '否' end,"
                            " case when i % 3=2 then '2030-01-01 00:00:00' else '2024-01-01 00:00:00' end from s"_s.arg(
                                QString::number(3 * kDueRows / 7), QLatin1String(d.table), QLatin1String(d.column));
        bench::exec(sql.toUtf8().constData());
    }
    bench::exec("commit");
    const QDateTime limit = WallClock(QDate(2025, 1, 1));

    int counted = 0;
    auto pass = [&](bool readRows) {
        counted = 0;
        db::Query q;
        for (const Due& d : kDue) {
            q.Close();
            q.SQL.Clear();
            q.SQL.Add((readRows ? u"select * from %1 where sfcl= :sfcl and %2<= :dqrq  "_s
                                : u"select count(*) as n from %1 where sfcl= :sfcl and %2<= :dqrq  "_s)
                          .arg(QLatin1String(d.table), QLatin1String(d.column)));
            q.ParamByName(u"sfcl"_s).setValue(u"否"_s);
            q.ParamByName(u"dqrq"_s).setValue(limit);
            q.Open();
            counted += readRows ? q.RecordCount() : q.FieldByName(u"n"_s).AsInteger();
            q.Close();
        }
    };
    QList<bench::Raw*> raw;
    for (const Due& d : kDue)
        raw << new bench::Raw(u"select count(*) as n from %1 where sfcl= :sfcl and %2<= :dqrq  "_s.arg(
            QLatin1String(d.table), QLatin1String(d.column)));
    int rawCount = 0;
    auto rawPass = [&] {
        rawCount = 0;
        for (bench::Raw* r : raw) {
            r->bind(":sfcl", QByteArray("否"));
            r->bind(":dqrq", QByteArray("2025-01-01 00:00:00"));
            if (sqlite3_step(r->stmt()) == SQLITE_ROW)
                rawCount += sqlite3_column_int(r->stmt(), 0);
            sqlite3_reset(r->stmt());
        }
    };
    const bench::Pair p = bench::bestOfPairs(
        9, [&] { pass(false); }, rawPass);
    char what[80];
    std::snprintf(what, sizeof what, "alert pass, %d due rows", counted);
    bench::report(what, p, 1.5);
    const double old = bench::timed([&] { pass(true); });
    std::printf("  (reading every due row to count it, as before: %.1f ms, %d rows)\n", old, counted);
    if (counted != rawCount)
        std::printf("  counts differ: %d against %d\n", counted, rawCount);
    qDeleteAll(raw);
    delete dbhouse;
    db::Connection::main().close();
    return 0;
}
