// Export speed: 65,535 rows x 20 columns written by the workbook writer behind
// ExportGridToExcel and by the own BIFF2 writer, each against writing the same
// cells as CSV with a plain buffered writer. Prints the two ratios (target <= 2).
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

// The plain way: every cell's text, quoted where needed, through a buffered stdio file.
bool writeCsv(const db::Query &q, const QString &path) {
    std::FILE *f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        return false;
    static char buf[1 << 16];
    std::setvbuf(f, buf, _IOFBF, sizeof buf);
    QByteArray line;
    for (int r = 0; r < q.RecordCount(); ++r) {
        line.clear();
        for (int c = 0; c < q.FieldCount(); ++c) {
            if (c)
                line += ',';
            switch (q.cellType(r, c)) {
            case db::CellType::Integer:
                line += QByteArray::number(q.rawInt(r, c));
                break;
            case db::CellType::Float:
                line += QByteArray::number(q.rawFloat(r, c), 'g', 15);
                break;
            case db::CellType::Text: {
                const QByteArray t = q.cellValue(r, c).toString().toUtf8();
                if (t.contains(',') || t.contains('"') || t.contains('\n'))
                    line += '"' + QByteArray(t).replace("\"", "\"\"") + '"';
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
} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    db::Connection::main().open(dir.filePath(QStringLiteral("bench.db")), QStringLiteral("bench"), true);

    // 8 text columns (Chinese and mixed), 6 integer and 6 real columns.
    QString create = QStringLiteral("create table t (");
    QString select = QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1)"
                                    " insert into t select ")
                         .arg(kRows);
    QVector<GridColumn> cols;
    for (int c = 0; c < 20; ++c) {
        const QString name = QStringLiteral("c%1").arg(c);
        GridColumn gc;
        gc.field = name;
        gc.title = QStringLiteral("列%1").arg(c);
        cols << gc;
        if (c) {
            create += QLatin1Char(',');
            select += QLatin1Char(',');
        }
        if (c < 8) {
            create += name + QStringLiteral(" text");
            select += c % 2 ? QStringLiteral("'京A' || (i * %1 % 99991)").arg(c + 3)
                            : QStringLiteral("'车辆维修记录，驾驶员' || (i % 500) || '号'");
        } else if (c < 14) {
            create += name + QStringLiteral(" integer");
            select += QStringLiteral("i * %1 % 100003").arg(c);
        } else {
            create += name + QStringLiteral(" real");
            select += QStringLiteral("(i * %1 % 100003) / 8.0").arg(c);
        }
    }
    db::Connection::main().exec(create + QLatin1Char(')'));
    db::Connection::main().exec(select + QStringLiteral(" from n"));

    db::Query q;
    q.SQL.Add(QStringLiteral("select * from t"));
    q.Open();
    DBGrid grid;
    grid.bind(&q, cols);
    std::printf("rows %d, columns %d\n", q.RecordCount(), q.FieldCount());

    const QString csv = dir.filePath(QStringLiteral("plain.csv"));
    const QString biff8 = dir.filePath(QStringLiteral("grid.xls"));
    const QString biff2 = dir.filePath(QStringLiteral("own.xls"));
    const double tCsv = bestOf(3, [&] { return writeCsv(q, csv); });
    const double t8 = bestOf(3, [&] { return WriteGridWorkbook(&grid, biff8); });
    const double t2 = bestOf(3, [&] { return WriteDataSetXls(&q, &grid, 0, biff2); });
    std::printf("plain CSV          %8.1f ms  %9lld bytes\n", tCsv, QFile(csv).size());
    std::printf("workbook (BIFF8)   %8.1f ms  %9lld bytes  ratio %.2f\n", t8, QFile(biff8).size(), t8 / tCsv);
    std::printf("own writer (BIFF2) %8.1f ms  %9lld bytes  ratio %.2f\n", t2, QFile(biff2).size(), t2 / tCsv);
    q.Close();
    db::Connection::main().close();
    return 0;
}
