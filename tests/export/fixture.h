#pragma once
#include "platform/db/query.h"
#include "platform/ui/querymodel.h"
#include "support/testenv.h"

#include <QString>
#include <QVector>
#include <memory>

GridColumn gridColumn(const char *field, const char *title, const char *format = "");

// A fresh program folder with a small table of Chinese, numeric, date and null
// values shown in a grid, as a list window shows its query.
struct ExportFixture {
    ExportFixture();
    ~ExportFixture();
    // Opens the grid over sql with these columns.
    void show(const QString &sql, const QVector<GridColumn> &cols);
    // The standard table: 车牌号, 数量, 金额, 日期, 备注 (the second column hidden when asked).
    void showStandard(bool hideSecond = false);
    // count rows "名称n" / n / n + 0.5, numbered from 1.
    void showNumbered(int count);
    // A file with the text "old" in the program folder.
    bool plantFile(const QString &name) const;
    QString path(const QString &name) const { return env.dir() + name; }

    TestEnv env;
    db::Query q;
    std::unique_ptr<DBGrid> grid;
};

// The texts the standard table holds.
namespace Standard {
inline const QString Plate1 = QStringLiteral("京A12345");
inline const QString Note1 = QStringLiteral("年检，保险\"已办\"");
QString longText(); // far over 255 bytes and over one BIFF8 record
} // namespace Standard
