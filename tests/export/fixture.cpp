/*
 * Builds the data the export tests run on: a temporary table with a plain row, a row of nulls and
 * a row of extreme values. Both ready-made views go through show(), which reruns the one shared
 * query and binds the grid to it again, so a test can change the table and show it anew.
 */
#include "fixture.h"

#include "platform/ui/seams.h"

#include <QFile>

ExportFixture::ExportFixture() : grid(std::make_unique<DBGrid>()) {
    env.exec(QStringLiteral("create temp table ex (iid integer primary key autoincrement, cphm text collate nocase,"
                            " sl integer, je real, rq datetime, bz text collate nocase)"));
    const QString ins = QStringLiteral("insert into ex (cphm, sl, je, rq, bz) values (:c, :s, :j, :r, :b)");
    env.exec(ins, {{"c", Standard::Plate1}, {"s", 3}, {"j", 12.5}, {"r", QDate(2024, 1, 5)}, {"b", Standard::Note1}});
    env.exec(ins, {{"c", QVariant()}, {"s", QVariant()}, {"j", QVariant()}, {"r", QVariant()}, {"b", QVariant()}});
    // Awkward values: 70000 does not fit 16 bits, the amount is negative, and the date carries a
    // time with one-digit parts.
    env.exec(ins, {{"c", QStringLiteral("沪B-9")},
                   {"s", 70000},
                   {"j", -0.25},
                   {"r", QDateTime(QDate(2023, 12, 31), QTime(8, 5, 9))},
                   {"b", Standard::longText()}});
}

ExportFixture::~ExportFixture() {
    // The grid is bound to q, so it goes before the query is closed.
    grid.reset();
    q.Close();
}

void ExportFixture::show(const QString &sql, const QVector<GridColumn> &cols) {
    q.Close();
    q.SQL.Clear();
    q.SQL.Add(sql);
    q.Open();
    grid->bind(&q, cols);
}

void ExportFixture::showStandard(bool hideSecond) {
    QVector<GridColumn> cols = {gridColumn("cphm", "车牌号"), gridColumn("sl", "数量"),
                                gridColumn("je", "金额", "0.00"), gridColumn("rq", "日期"), gridColumn("bz", "备注")};
    cols[1].visible = !hideSecond;
    show(QStringLiteral("select * from ex order by iid"), cols);
}

void ExportFixture::showNumbered(int count) {
    // The first row comes before the i < count test, so a count of 0 still yields one row.
    show(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1)"
                        " select '名称' || i as mc, i as xh, i + 0.5 as je from n")
             .arg(count),
         {gridColumn("mc", "名称"), gridColumn("xh", "序号"), gridColumn("je", "金额")});
}

QString Standard::longText() {
    QString s;
    // 600 pieces of 7 characters plus 1690 digits make 5890 characters, or 11780 bytes as UTF-16.
    for (int i = 0; i < 600; ++i)
        s += QStringLiteral("车辆%1维修记录；").arg(i);
    return s;
}

GridColumn gridColumn(const char *field, const char *title, const char *format) {
    GridColumn c;
    c.field = QString::fromUtf8(field);
    c.title = QString::fromUtf8(title);
    c.format = QString::fromUtf8(format);
    return c;
}

bool ExportFixture::plantFile(const QString &name) const {
    QFile f(path(name));
    return f.open(QIODevice::WriteOnly) && f.write("old") == 3;
}
