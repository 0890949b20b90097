// A grid's paint of a screenful of date cells, to be run under strace to see
// that painting consults no time zone (no system call between the markers):
//   strace -f -o /tmp/paint.trace build/bench/datepaint_bench
//   sed -n '/PAINT-BEGIN/,/PAINT-END/p' /tmp/paint.trace
// It runs with TZ=Asia/Shanghai so any local-time conversion would show as
// reads of the zone file. Also prints the time of 1,000 such paints.
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/querymodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "Asia/Shanghai");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    db::Connection::main().open(dir.filePath(QStringLiteral("paint.db")), QStringLiteral("bench"), true);
    QString create = QStringLiteral("create table d (iid integer primary key");
    QString select = QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 200)"
                                    " insert into d select i");
    QVector<GridColumn> cols;
    for (int c = 0; c < 8; ++c) {
        create += QStringLiteral(", d%1 datetime").arg(c);
        select +=
            c % 2
                ? QStringLiteral(", strftime('%Y-%m-%d %H:%M:%S', 1500000000 + i * 7919 * %1, 'unixepoch')").arg(c + 1)
                : QStringLiteral(", date('2020-01-01', '+' || (i + %1) || ' days') || ' 00:00:00'").arg(c);
        GridColumn g;
        g.field = QStringLiteral("d%1").arg(c);
        g.title = QStringLiteral("日期%1").arg(c);
        g.width = 140;
        cols << g;
    }
    db::Connection::main().exec(create + QLatin1Char(')'));
    db::Connection::main().exec(select + QStringLiteral(" from n"));
    db::Query q;
    q.SQL.Add(QStringLiteral("select * from d order by iid"));
    q.Open();
    DBGrid grid;
    grid.bind(&q, cols);
    grid.resize(1200, 800);
    grid.show();
    QPixmap warm = grid.viewport()->grab(); // fonts and caches ready before the markers
    (void)warm;
    const char begin[] = "PAINT-BEGIN\n", end[] = "PAINT-END\n";
    (void)!write(2, begin, sizeof begin - 1);
    QPixmap p = grid.viewport()->grab();
    (void)!write(2, end, sizeof end - 1);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 1000; ++i)
        grid.viewport()->grab();
    std::printf("cells per screen: %d rows visible x 8 date columns; 1,000 paints %.1f ms\n",
                grid.rowAt(grid.viewport()->height() - 1) + 1, t.nsecsElapsed() / 1e6);
    (void)p;
    q.Close();
    db::Connection::main().close();
    return 0;
}
