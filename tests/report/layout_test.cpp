// Laying banded layouts out into pages: groups and sums, page breaks, page
// numbers, two-column flow, paper and orientation, value formats.
#include "platform/db/query.h"
#include "platform/db/textfmt.h"
#include "reportfixture.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QBuffer>
#include <QTest>

using namespace report;
using namespace reportfixture;

namespace {

constexpr double kEps = 1e-6;

QList<const PageItem*> named(const Page& p, const QString& name) {
    QList<const PageItem*> l;
    for (const PageItem& it : p.items)
        if (it.name == name)
            l << &it;
    return l;
}

// Every group header has its captions and at least one row under it in the same
// column of the same page: a header never ends a column alone.
void verifyHeadersKeepTheirRows(const Document& doc) {
    for (const Page& p : doc.pages)
        for (const PageItem* h : p.inBand(BandKind::GroupHeader)) {
            bool row = false;
            for (const PageItem* d : p.inBand(BandKind::Detail))
                row |= qAbs(d->rect.x() - h->rect.x()) < 60 && d->rect.y() > h->rect.y();
            QVERIFY2(row,
                     qPrintable(
                         QStringLiteral("page %1: group header %2 without a row under it").arg(p.number).arg(h->text)));
        }
}

// Nothing is printed outside the paper's margins.
void verifyWithinMargins(const Document& doc, const Margins& m) {
    for (const Page& p : doc.pages)
        for (const PageItem& it : p.items) {
            QVERIFY2(it.rect.left() >= m.left - kEps && it.rect.right() <= doc.pageSize.width() - m.right + kEps &&
                         it.rect.top() >= m.top - kEps && it.rect.bottom() <= doc.pageSize.height() - m.bottom + kEps,
                     qPrintable(QStringLiteral("page %1: %2 at %3,%4 %5x%6 outside the margins")
                                    .arg(p.number)
                                    .arg(it.name)
                                    .arg(it.rect.x())
                                    .arg(it.rect.y())
                                    .arg(it.rect.width())
                                    .arg(it.rect.height())));
        }
}

Layout plainList(int columns) {
    Layout L;
    L.margins = Margins{10, 10, 3, 3};
    L.columns = columns;
    L.columnGap = 4;
    L.pageHeader.height = 27;
    L.pageHeader.items << text(QStringLiteral("QRLabel1"), 0, 0, L.contentWidth(), 10, QStringLiteral("{Org}"));
    L.columnHeader.height = 6;
    L.columnHeader.items << text(QStringLiteral("cap"), 0, 0, 60, 6, QStringLiteral("车牌号码"));
    L.columnHeader.items << text(QStringLiteral("cap"), 60, 0, 40, 6, QStringLiteral("出车次数"));
    L.detail.height = 6;
    L.detail.items << field(QStringLiteral("cphm"), 0, 0, 60, 6, QStringLiteral("cphm"));
    L.detail.items << field(QStringLiteral("n"), 60, 0, 40, 6, QStringLiteral("n"));
    L.summary.height = 8;
    L.summary.items << text(QStringLiteral("sumLabel"), 0, 0, 30, 8, QStringLiteral("总次数:"));
    L.summary.items << sum(QStringLiteral("total"), 30, 0, L.contentWidth() - 30, 8, QStringLiteral("n"));
    L.summary.items.last().format.clear();
    return L;
}

RowsData numberedRows(int n) {
    RowsData d(QStringList{QStringLiteral("cphm"), QStringLiteral("n")}, {});
    for (int i = 1; i <= n; ++i)
        d.append({QStringLiteral("京A%1").arg(i, 3, 10, QLatin1Char('0')), i});
    return d;
}

} // namespace

class TstReportLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The grouped cost list over a query: 35, 45 and 5 postings of three plates.
    // Page 1 holds the first plate (35 rows end at 260 mm, its footer at 267) and
    // no header of the second, which with its captions and first row would
    // pass the page footer at 280; page 2 takes 38 of its rows (50 + 38 x 6 =
    // 278), page 3 the other 7, its footer, the third plate and the summary.
    void groupedQueryGivesPagesSumsAndNumbers() {
        TestEnv env;
        env.exec(QStringLiteral("create table rpt_cost (iid integer primary key autoincrement, cphm text collate "
                                "nocase, fsrq datetime, fylb text, je real, jsrxm text)"));
        QList<QVariantList> rows = costRows(QStringLiteral("京A001"), 35, 1);
        rows << costRows(QStringLiteral("京A002"), 45, 2) << costRows(QStringLiteral("京A003"), 5, 3);
        for (const QVariantList& r : rows)
            env.exec(QStringLiteral("insert into rpt_cost (cphm, fsrq, fylb, je, jsrxm) values (:c, :d, :f, :j, :p)"),
                     {{"c", r[0]}, {"d", r[1]}, {"f", r[2]}, {"j", r[3]}, {"p", r[4]}});
        db::Query q;
        q.SQL.Add(QStringLiteral("select * from rpt_cost order by cphm, iid"));
        q.Open();
        q.setRecNo(4);

        Layout L = costLayout();
        QVERIFY(L.setText(QStringLiteral("QRLabel1"), QStringLiteral("某市机关车队")));
        Options o;
        o.printDate = QDateTime(QDate(2024, 5, 6), QTime(14, 30));
        const Document doc = layoutReport(L, QueryData(q), o);
        QCOMPARE(q.RecNo(), 4); // the grid keeps its row

        QCOMPARE(doc.pages.size(), 3);
        QCOMPARE(doc.pages[0].inBand(BandKind::Detail).size(), 35 * 4);
        QCOMPARE(doc.pages[1].inBand(BandKind::Detail).size(), 38 * 4);
        QCOMPARE(doc.pages[2].inBand(BandKind::Detail).size(), 12 * 4);
        QCOMPARE(doc.pages[0].texts(QStringLiteral("plate")), QStringList{QStringLiteral("车牌号：京A001")});
        QCOMPARE(doc.texts(QStringLiteral("plate")),
                 (QStringList{QStringLiteral("车牌号：京A001"), QStringLiteral("车牌号：京A002"),
                              QStringLiteral("车牌号：京A003")}));
        verifyHeadersKeepTheirRows(doc);
        verifyWithinMargins(doc, L.margins);

        // Every row once, in the query's order.
        QStringList amounts;
        for (int r = 0; r < q.RecordCount(); ++r)
            amounts << (q.cellValue(r, q.fieldIndex("je")).isNull()
                            ? QString()
                            : QString::number(q.cellValue(r, q.fieldIndex("je")).toDouble(), 'f', 2));
        QCOMPARE(doc.texts(QStringLiteral("je")), amounts);
        QCOMPARE(doc.texts(QStringLiteral("fsrq")).first(), QStringLiteral("2024-01-01"));

        // Group and report sums against the database's own.
        db::Query s;
        s.SQL.Add(QStringLiteral("select sum(je) as t from rpt_cost group by cphm order by cphm"));
        s.Open();
        QStringList groupSums;
        for (s.First(); !s.Eof(); s.Next())
            groupSums << QString::number(s.FieldByName("t").AsFloat(), 'f', 2);
        QCOMPARE(doc.texts(QStringLiteral("groupSum")), groupSums);
        QCOMPARE(doc.pages[2].texts(QStringLiteral("groupSum")).size(), 2); // the second plate's footer moved on
        const double total = env.scalar(QStringLiteral("select sum(je) from rpt_cost")).toDouble();
        QCOMPARE(doc.texts(QStringLiteral("reportSum")), QStringList{QString::number(total, 'f', 2)});
        QCOMPARE(doc.pages[2].texts(QStringLiteral("reportSum")).size(), 1);

        // Header and footer on every page, the organisation as set, numbers and print date.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(doc.pages[i].number, i + 1);
            QCOMPARE(doc.pages[i].texts(QStringLiteral("QRLabel1")), QStringList{QStringLiteral("某市机关车队")});
            QCOMPARE(doc.pages[i].texts(QStringLiteral("pageNo")), QStringList{QStringLiteral("页码：%1").arg(i + 1)});
            QCOMPARE(doc.pages[i].texts(QStringLiteral("pageFoot")),
                     QStringList{QStringLiteral("第%1页 共3页").arg(i + 1)});
            const auto foot = named(doc.pages[i], QStringLiteral("pageFoot"));
            QCOMPARE(foot.first()->rect.bottom(), 287.0);
        }
        QCOMPARE(doc.texts(QStringLiteral("printDate")), QStringList{QStringLiteral("打印日期：2024-05-06")});
    }

    // Ordered by date, one plate comes back after another: a new group starts at
    // every change, and each group's sum starts again from zero.
    void groupBreaksAtEveryChangeAndSumsRestart() {
        RowsData d(costFields(), {});
        const QList<QPair<QString, double>> rows{{"京A001", 1.5}, {"京A001", 2.25}, {"京B002", 10},
                                                 {"京A001", 100}, {"京A001", 0.25}, {"京B002", 7}};
        for (const auto& [plate, je] : rows)
            d.append({plate, QDateTime(QDate(2024, 2, 1), QTime(0, 0)), QStringLiteral("洗车费"), je, QString()});
        const Document doc = layoutReport(costLayout(), d);
        QCOMPARE(doc.pages.size(), 1);
        QCOMPARE(doc.texts(QStringLiteral("plate")),
                 (QStringList{"车牌号：京A001", "车牌号：京B002", "车牌号：京A001", "车牌号：京B002"}));
        QCOMPARE(doc.texts(QStringLiteral("groupSum")), (QStringList{"3.75", "10.00", "100.25", "7.00"}));
        QCOMPARE(doc.texts(QStringLiteral("reportSum")), QStringList{"121.00"});
        // The captions come under every group header.
        QCOMPARE(doc.texts(QStringLiteral("caption")).size(), 4 * 4);
    }

    // Nested groups: the inner group closes whenever the outer one does.
    void nestedGroupsCloseInnermostFirst() {
        Layout L;
        Group outer, inner;
        outer.field = QStringLiteral("dept");
        outer.footer.height = 5;
        outer.footer.items << sum(QStringLiteral("deptSum"), 0, 0, 40, 5, QStringLiteral("km"));
        inner.field = QStringLiteral("driver");
        inner.header.height = 5;
        inner.header.items << field(QStringLiteral("driver"), 0, 0, 40, 5, QStringLiteral("driver"));
        inner.footer.height = 5;
        inner.footer.items << sum(QStringLiteral("driverSum"), 0, 0, 40, 5, QStringLiteral("km"));
        outer.footer.items.last().format.clear();
        inner.footer.items.last().format.clear();
        L.groups << outer << inner;
        L.detail.height = 5;
        RowsData d(QStringList{"dept", "driver", "km"},
                   {{"办公室", "张三", 10}, {"办公室", "张三", 5}, {"办公室", "李四", 1}, {"后勤", "李四", 2}});
        const Document doc = layoutReport(L, d);
        QCOMPARE(doc.texts(QStringLiteral("driver")), (QStringList{"张三", "李四", "李四"}));
        QCOMPARE(doc.texts(QStringLiteral("driverSum")), (QStringList{"15", "1", "2"}));
        QCOMPARE(doc.texts(QStringLiteral("deptSum")), (QStringList{"16", "2"}));
        QStringList order;
        for (const PageItem& it : doc.pages[0].items)
            order << it.name;
        QCOMPARE(order, (QStringList{"driver", "driverSum", "driver", "driverSum", "deptSum", "driver", "driverSum",
                                     "deptSum"}));
    }

    // An empty result still prints one page with header and summary; sums read 0.
    void emptyReportPrintsOnePageWithZeroSums() {
        const Document doc = layoutReport(costLayout(), RowsData(costFields(), {}));
        QCOMPARE(doc.pages.size(), 1);
        QCOMPARE(doc.texts(QStringLiteral("groupSum")), QStringList());
        QCOMPARE(doc.texts(QStringLiteral("reportSum")), QStringList{"0.00"});
        QCOMPARE(doc.texts(QStringLiteral("pageFoot")), QStringList{"第1页 共1页"});
        QCOMPARE(doc.texts(QStringLiteral("QRLabel1")), QStringList{"单位名称"});
    }

    // Two columns: 40 rows fit a column (43 + 40 x 6 = 283 <= 287); column 1 fills
    // before column 2, 100 rows take two pages, the column captions head every
    // column used, and the page-wide summary comes under the last rows.
    void twoColumnsFlowDownThenAcross() {
        Layout L = plainList(2);
        const double colW = (204 - 4) / 2.0;
        QCOMPARE(L.columnWidth(), colW);
        Options o;
        o.variables.insert(QStringLiteral("Org"), QStringLiteral("某市机关车队"));
        const Document doc = layoutReport(L, numberedRows(100), o);
        QCOMPARE(doc.pages.size(), 2);
        verifyWithinMargins(doc, L.margins);
        for (int p = 0; p < 2; ++p) {
            const auto head = named(doc.pages[p], QStringLiteral("QRLabel1"));
            QCOMPARE(head.size(), 1);
            QCOMPARE(head.first()->text, QStringLiteral("某市机关车队"));
            QCOMPARE(head.first()->rect, QRectF(3, 10, 204, 10));
        }
        auto columnOf = [&](const PageItem* it) { return it->rect.x() < 3 + colW ? 0 : 1; };
        QList<QStringList> cols[2];
        for (int p = 0; p < 2; ++p) {
            QStringList c[2];
            for (const PageItem* it : named(doc.pages[p], QStringLiteral("n")))
                c[columnOf(it)] << it->text;
            cols[p] = {c[0], c[1]};
        }
        auto range = [](int from, int to) {
            QStringList l;
            for (int i = from; i <= to; ++i)
                l << QString::number(i);
            return l;
        };
        QCOMPARE(cols[0][0], range(1, 40));
        QCOMPARE(cols[0][1], range(41, 80));
        QCOMPARE(cols[1][0], range(81, 100));
        QCOMPARE(cols[1][1], QStringList());
        // Column 2 starts at the column's width plus the gap, at the same height as column 1.
        const auto firstOfCol2 = named(doc.pages[0], QStringLiteral("cphm"))[40];
        QCOMPARE(firstOfCol2->rect.topLeft(), QPointF(3 + colW + 4, 43));
        QCOMPARE(named(doc.pages[0], QStringLiteral("cap")).size(), 4); // captions over both columns
        QCOMPARE(named(doc.pages[1], QStringLiteral("cap")).size(), 2); // only column 1 used
        const auto total = named(doc.pages[1], QStringLiteral("total"));
        QCOMPARE(total.size(), 1);
        QCOMPARE(total.first()->text, QStringLiteral("5050"));
        QCOMPARE(total.first()->rect, QRectF(33, 43 + 20 * 6, 174, 8));
    }

    // With groups in two columns the group, caption, row and footer bands are half
    // a page wide. 30 + 30 rows: column 1 takes the first plate (footer ends at 237)
    // and 5 rows of the second (to 280), column 2 the other 25 and the footer; the
    // page-wide summary goes under the longer column, here on a page of its own.
    void twoColumnGroupsAreHalfWidth() {
        Layout L = costLayout();
        L.columns = 2;
        L.columnGap = 4;
        const double colW = L.columnWidth();
        for (Group& g : L.groups)
            for (Band* b : {&g.header, &g.child, &g.footer})
                for (Item& it : b->items)
                    it.x *= colW / 204, it.w *= colW / 204;
        for (Item& it : L.detail.items)
            it.x *= colW / 204, it.w *= colW / 204;
        RowsData d(costFields(), {});
        for (const QVariantList& r :
             costRows(QStringLiteral("京A001"), 30, 1) + costRows(QStringLiteral("京A002"), 30, 2))
            d.append(r);
        const Document doc = layoutReport(L, d);
        QCOMPARE(doc.pages.size(), 2);
        verifyWithinMargins(doc, L.margins);
        verifyHeadersKeepTheirRows(doc);
        int rows[2] = {0, 0};
        for (const PageItem& it : doc.pages[0].items)
            if (it.band == BandKind::GroupHeader || it.band == BandKind::GroupChild || it.band == BandKind::Detail ||
                it.band == BandKind::GroupFooter) {
                const bool second = it.rect.left() >= 3 + colW + 4 - kEps;
                QVERIFY(second || it.rect.right() <= 3 + colW + kEps);
                if (it.name == QStringLiteral("je"))
                    ++rows[second];
            }
        QCOMPARE(rows[0], 35);
        QCOMPARE(rows[1], 25);
        const auto footers = named(doc.pages[0], QStringLiteral("groupSum"));
        QCOMPARE(footers.size(), 2);
        QCOMPARE(footers[1]->rect.topLeft(), QPointF(3 + colW + 4 + 100 * colW / 204, 37 + 25 * 6));
        QCOMPARE(doc.pages[1].inBand(BandKind::Detail).size(), 0);
        const auto total = named(doc.pages[1], QStringLiteral("reportSum"));
        QCOMPARE(total.size(), 1);
        QCOMPARE(total.first()->rect.topLeft(), QPointF(103, 37)); // page wide: not scaled
    }

    // A3 landscape, margins 5, 5, 3, 3: the page is 420 x 297; 44 rows of 6 mm fit
    // between the 20 mm header (ending at 25) and 292, so 100 rows take 3 pages.
    void landscapeA3() {
        Layout L;
        L.paper = Paper::A3;
        L.orientation = Orientation::Landscape;
        L.margins = Margins{5, 5, 3, 3};
        QCOMPARE(L.pageSize(), QSizeF(420, 297));
        QCOMPARE(L.contentWidth(), 414.0);
        L.pageHeader.height = 20;
        L.pageHeader.items << text(QStringLiteral("title"), 0, 0, 414, 10, QStringLiteral("车辆出车明细查询表"));
        L.detail.height = 6;
        for (int c = 0; c < 23; ++c)
            L.detail.items << field(QStringLiteral("col%1").arg(c), c * 18, 0, 18, 6, c % 2 ? "n" : "cphm");
        const Document doc = layoutReport(L, numberedRows(100));
        QCOMPARE(doc.pageSize, QSizeF(420, 297));
        QCOMPARE(doc.orientation, Orientation::Landscape);
        QCOMPARE(doc.paper, Paper::A3);
        QCOMPARE(doc.pages.size(), 3);
        QCOMPARE(doc.pages[0].texts(QStringLiteral("col1")).size(), 44);
        QCOMPARE(doc.pages[2].texts(QStringLiteral("col1")).size(), 12);
        QCOMPARE(doc.pages[0].texts(QStringLiteral("col22")).last(), QStringLiteral("京A044"));
        verifyWithinMargins(doc, L.margins);
    }

    // Pictures come from a variable (a picture or its bytes) or a blob field, as
    // the approval sheet's stamp does; a missing picture prints nothing.
    void imagesFromVariablesAndFields() {
        QImage stamp(59, 26, QImage::Format_RGB888);
        stamp.fill(Qt::yellow);
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        QImage(8, 4, QImage::Format_RGB888).save(&buf, "PNG");
        Layout L;
        L.titleBand.height = 10;
        for (const char* var : {"Stamp", "StampBytes", "Nothing"}) {
            Item it;
            it.kind = ItemKind::Image;
            it.name = QString::fromLatin1(var);
            it.variable = it.name;
            it.w = 15.6;
            it.h = 6.9;
            L.titleBand.items << it;
        }
        L.detail.height = 10;
        Item photo;
        photo.kind = ItemKind::Image;
        photo.name = QStringLiteral("photo");
        photo.field = QStringLiteral("pic");
        L.detail.items << photo;
        Options o;
        o.variables.insert(QStringLiteral("Stamp"), stamp);
        o.variables.insert(QStringLiteral("StampBytes"), png);
        const Document doc = layoutReport(L, RowsData({"pic"}, {{png}, {QVariant()}}), o);
        const Page& p = doc.pages[0];
        QCOMPARE(named(p, "Stamp").first()->image.size(), QSize(59, 26));
        QCOMPARE(named(p, "StampBytes").first()->image.size(), QSize(8, 4));
        QVERIFY(named(p, "Nothing").first()->image.isNull());
        const auto photos = named(p, "photo");
        QCOMPARE(photos.size(), 2);
        QCOMPARE(photos[0]->image.size(), QSize(8, 4));
        QVERIFY(photos[1]->image.isNull());
    }

    // A band taller than a page is placed once per page instead of looping for ever.
    void bandTallerThanAPageStillEnds() {
        Layout L;
        L.detail.height = 400;
        L.detail.items << field(QStringLiteral("n"), 0, 0, 10, 5, QStringLiteral("n"));
        const Document doc = layoutReport(L, numberedRows(3));
        QCOMPARE(doc.pages.size(), 3);
        QCOMPARE(doc.texts(QStringLiteral("n")), (QStringList{"1", "2", "3"}));
    }

    // A field the data does not have is an error, not a blank column.
    void unknownFieldIsAnError() {
        Layout L = costLayout();
        L.detail.items << field(QStringLiteral("bad"), 0, 0, 10, 5, QStringLiteral("nosuch"));
        try {
            layoutReport(L, RowsData(costFields(), {}));
            QFAIL("no error");
        } catch (const ReportError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("nosuch")), qPrintable(e.message()));
        }
    }

    void valueFormats_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two decimals") << QVariant(12.3) << "0.00"
                                      << "12.30";
        QTest::newRow("grouping") << QVariant(1234567.891) << "#,##0.00"
                                  << "1,234,567.89";
        QTest::newRow("negative grouping") << QVariant(-1234.5) << "#,##0.00"
                                           << "-1,234.50";
        QTest::newRow("no minus zero") << QVariant(-0.001) << "0.00"
                                       << "0.00";
        QTest::newRow("optional decimals") << QVariant(1.5) << "0.##"
                                           << "1.5";
        QTest::newRow("optional decimals whole") << QVariant(2.0) << "0.##"
                                                 << "2";
        QTest::newRow("literal suffix") << QVariant(8.0) << "0.00元"
                                        << "8.00元";
        QTest::newRow("integer mask") << QVariant(qint64(42)) << "0.0"
                                      << "42.0";
        QTest::newRow("general float") << QVariant(0.1 + 0.2) << ""
                                       << "0.3";
        QTest::newRow("integer") << QVariant(qint64(7)) << ""
                                 << "7";
        QTest::newRow("null") << QVariant() << "0.00"
                              << "";
        QTest::newRow("date pattern") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7))) << "yyyy-MM-dd"
                                      << "2024-03-05";
        QTest::newRow("date-time default") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7))) << ""
                                           << "2024-03-05 9:05:07";
        QTest::newRow("date only default") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))) << ""
                                           << "2024-03-05";
        QTest::newRow("text untouched") << QVariant(QStringLiteral("京A001")) << "0.00"
                                        << "京A001";
    }
    void valueFormats() {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(formatValue(value, format), expected);
    }

    // Texts fill {page}, {pages}, {date}, {time} and variables once: a value that
    // looks like a placeholder is printed as it stands.
    void placeholdersExpandOnce() {
        Layout L;
        L.detail.height = 5;
        Item f = field(QStringLiteral("f"), 0, 0, 50, 5, QStringLiteral("t"));
        f.text = QStringLiteral("{{x}} {value} {Who} {unknown} {time}");
        L.detail.items << f;
        Options o;
        o.printDate = QDateTime(QDate(2024, 1, 2), QTime(8, 3, 4));
        o.variables.insert(QStringLiteral("who"), QStringLiteral("admin"));
        const Document doc = layoutReport(L, RowsData({"t"}, {{QStringLiteral("{page}")}}), o);
        QCOMPARE(doc.texts(QStringLiteral("f")), QStringList{"{x}} {page} admin {unknown} 8:03:04"});
    }
};

MARVOLT_TEST(TstReportLayout)
#include "layout_test.moc"
