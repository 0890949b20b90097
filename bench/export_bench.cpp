// Export speed: 65,535 rows x 20 columns written by the workbook writer behind
// ExportGridToExcel (BIFF8) and by the own BIFF2 writer, each against a CSV
// writer that copies the stored bytes of every cell (numbers printed). Two
// tables: without date columns, and with 4 of the 20 columns date-times.
// Goal: both writers within 2.5x of the CSV writer with the date columns.
// Run by hand: build/bench/export_bench
#include "core/export.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/querymodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {
constexpr int kRows = 65535;

// Best of a few runs, in milliseconds.
double bestOf(int runs, const std::function<bool()> &f) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (!f()) {
            std::fprintf(stderr, "write failed\n");
            std::exit(1);
        }
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

// The baseline: every cell's stored bytes copied (quoted where needed), numbers
// printed, through a buffered stdio file; dates go out as stored.
bool writeCsv(const db::Query &q, const QString &path) {
    std::FILE *f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        return false;
    static char buf[1 << 16];
    std::setvbuf(f, buf, _IOFBF, sizeof buf);
    QByteArray line;
    char num[32];
    for (int r = 0; r < q.RecordCount(); ++r) {
        line.clear();
        for (int c = 0; c < q.FieldCount(); ++c) {
            if (c)
                line += ',';
            switch (q.cellType(r, c)) {
            case db::CellType::Integer:
                line.append(num, std::snprintf(num, sizeof num, "%lld", q.rawInt(r, c)));
                break;
            case db::CellType::Float:
                line.append(num, std::snprintf(num, sizeof num, "%.15g", q.rawFloat(r, c)));
                break;
            case db::CellType::Text: {
                const QByteArrayView t = q.rawView(r, c);
                if (t.contains(',') || t.contains('"') || t.contains('\n'))
                    line += '"' + t.toByteArray().replace("\"", "\"\"") + '"';
                else
                    line += t;
                break;
            }
            default:
                break;
            }
        }
        line += "\r\n";
        std::fwrite(line.constData(), 1, size_t(line.size()), f);
    }
    return std::fclose(f) == 0;
}

// A 20-column table of kRows rows: 8 text (or 4 text and 4 date-time), 6 integer, 6 real.
void makeTable(const QString& name, bool dates, QVector<GridColumn>* cols) {
    QString create = QStringLiteral("create table %1 (").arg(name);
    QString select = QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1)"
                                    " insert into %2 select ")
                         .arg(kRows)
                         .arg(name);
    cols->clear();
    for (int c = 0; c < 20; ++c) {
        const QString col = QStringLiteral("c%1").arg(c);
        GridColumn gc;
        gc.field = col;
        gc.title = QStringLiteral("列%1").arg(c);
        *cols << gc;
        if (c) {
            create += QLatin1Char(',');
            select += QLatin1Char(',');
        }
        if (dates && c < 4) {
            create += col + QStringLiteral(" datetime");
            // Whole days and times of day, as the program stores them.
            select +=
                c % 2 ? QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', 1500000000 + i * %1, 'unixepoch')").arg(97 + c)
                      : QStringLiteral("date('2020-01-01', '+' || (i % 3000 + %1) || ' days') || ' 00:00:00'").arg(c);
        } else if (c < 8) {
            create += col + QStringLiteral(" text");
            select += c % 2 ? QStringLiteral("'京A' || (i * %1 % 99991)").arg(c + 3)
                            : QStringLiteral("'车辆维修记录，驾驶员' || (i % 500) || '号'");
        } else if (c < 14) {
            create += col + QStringLiteral(" integer");
            select += QStringLiteral("i * %1 % 100003").arg(c);
        } else {
            create += col + QStringLiteral(" real");
            select += QStringLiteral("(i * %1 % 100003) / 8.0").arg(c);
        }
    }
    db::Connection::main().exec(create + QLatin1Char(')'));
    db::Connection::main().exec(select + QStringLiteral(" from n"));
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    db::Connection::main().open(dir.filePath(QStringLiteral("bench.db")), QStringLiteral("bench"), true);

    for (const bool dates : {false, true}) {
        const QString table = dates ? QStringLiteral("td") : QStringLiteral("t");
        QVector<GridColumn> cols;
        makeTable(table, dates, &cols);
        db::Query q;
        q.SQL.Add(QStringLiteral("select * from ") + table);
        q.Open();
        DBGrid grid;
        grid.bind(&q, cols);
        std::printf("%s: rows %d, columns %d\n", dates ? "with 4 date columns" : "without date columns",
                    q.RecordCount(), q.FieldCount());
        const QString csv = dir.filePath(QStringLiteral("plain.csv"));
        const QString biff8 = dir.filePath(QStringLiteral("grid.xls"));
        const QString biff2 = dir.filePath(QStringLiteral("own.xls"));
        const double tCsv = bestOf(3, [&] { return writeCsv(q, csv); });
        const double t8 = bestOf(3, [&] { return WriteGridWorkbook(&grid, biff8); });
        const double t2 = bestOf(3, [&] { return WriteDataSetXls(&q, &grid, 0, biff2); });
        std::printf("  CSV of stored bytes %8.1f ms  %9lld bytes\n", tCsv, QFile(csv).size());
        std::printf("  workbook (BIFF8)    %8.1f ms  %9lld bytes  ratio %.2f (goal <= 2.5)\n", t8, QFile(biff8).size(),
                    t8 / tCsv);
        std::printf("  own writer (BIFF2)  %8.1f ms  %9lld bytes  ratio %.2f (goal <= 2.5)\n", t2, QFile(biff2).size(),
                    t2 / tCsv);
        if (dates) {
            // The share of the date cells: each read as the exporters read it.
            qsizetype chars = 0;
            const double tDates = bestOf(3, [&] {
                for (int r = 0; r < q.RecordCount(); ++r)
                    for (int c = 0; c < 4; ++c)
                        chars += q.textAt(r, c).size();
                return true;
            });
            std::printf("  the %d date cells' texts alone %8.1f ms (%lld characters)\n", 4 * q.RecordCount(), tDates,
                        (long long)chars);
        }
        q.Close();
    }
    db::Connection::main().close();
    return 0;
}
