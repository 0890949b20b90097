// A report laid out page by page as it is shown, printed or saved: every page
// is the page the whole layout gives, the preview shows and prints those pages,
// and stopping the page count shows no preview.
#include "platform/report/reportpreview.h"
#include "platform/report/reportprint.h"
#include "platform/report/reportrender.h"
#include "platform/ui/longwork.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "reportfixture.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace report;
using namespace reportfixture;

namespace {

RowsData manyRows(int plates, int perPlate) {
    QList<QVariantList> rows;
    for (int p = 0; p < plates; ++p)
        rows += costRows(QStringLiteral("京A%1").arg(p, 3, 10, QLatin1Char('0')), perPlate + p % 7, p);
    return RowsData(costFields(), rows);
}

Options fixedDate() {
    Options o;
    o.printDate = QDateTime(QDate(2024, 5, 6), QTime(14, 30));
    return o;
}

// The pages of `pages` read one by one, out of order, as a preview reads them.
QString dumpOutOfOrder(const Pages& pages) {
    Document d = pages.info();
    const int n = pages.pageCount();
    QList<Page> got(n);
    for (int i = n - 1; i >= 0; i -= 2)
        got[i] = pages.page(i);
    for (int i = 0; i < n; ++i)
        if (got[i].items.isEmpty())
            got[i] = pages.page(i);
    d.pages = got;
    return d.dump();
}

} // namespace

class TstPagedReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { ReportPrinter::clearIntercepts(); }
    void cleanup() {
        ReportPrinter::clearIntercepts();
        LongWork::resetForTests();
    }

    // Grouped, in two columns, with a title band and a page footer that counts
    // the pages, over no rows and over many: each page laid out alone equals
    // the same page of the whole layout, whatever the order they are read in.
    void eachPageEqualsTheWholeLayout_data() {
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("title");
        QTest::addColumn<int>("plates");
        QTest::newRow("grouped, one column") << 1 << false << 40;
        QTest::newRow("grouped, two columns") << 2 << false << 40;
        QTest::newRow("title band on page one") << 1 << true << 12;
        QTest::newRow("no rows") << 1 << true << 0;
    }
    void eachPageEqualsTheWholeLayout() {
        QFETCH(int, columns);
        QFETCH(bool, title);
        QFETCH(int, plates);
        Layout L = costLayout();
        L.columns = columns;
        L.columnGap = columns > 1 ? 4 : 0;
        if (title) {
            L.titleBand.height = 12;
            L.titleBand.add(textItem(0, 0, 100, 10, QStringLiteral("标题 {pages}"), QStringLiteral("titleText")));
        }
        const RowsData data = manyRows(plates, 9);
        const Document whole = layoutReport(L, data, fixedDate());
        QVERIFY(plates == 0 || whole.pages.size() > 3);
        PagedReport paged(L, data, fixedDate());
        int steps = 0;
        paged.paginate([&](qint64 done, qint64 total) {
            QVERIFY(done <= total);
            ++steps;
        });
        QVERIFY(steps > 0);
        QCOMPARE(paged.pageCount(), int(whole.pages.size()));
        QCOMPARE(dumpOutOfOrder(paged), whole.dump());
        QVERIFY(paged.page(paged.pageCount()).items.isEmpty());
    }

    // The preview of a long report shows its pages as laid out one by one;
    // 打印 prints the same pages, 保存PDF writes as many.
    void previewPrintsThePagesItShows() {
        TestEnv env;
        QTemporaryDir dir;
        const RowsData data = manyRows(30, 9);
        const Layout L = costLayout();
        const Document whole = layoutReport(L, data, fixedDate());
        Document printed;
        ReportPrinter::intercept([&](const Document& d) {
            printed = d;
            return true;
        });
        QString shown;
        Modal::intercept(QStringLiteral("TReportPreview"), [&](QDialog* d) {
            auto* p = static_cast<TReportPreview*>(d);
            QCOMPARE(child<QLabel>(d, "lblPage")->text(), QStringLiteral("第 1 页 / 共 %1 页").arg(whole.pages.size()));
            p->LastClick();
            shown = dumpOutOfOrder(p->pages());
            child<QPushButton>(d, "btnPrint")->click();
            FileDialogs::queueAnswer(dir.filePath(QStringLiteral("明细")));
            child<QPushButton>(d, "btnSavePdf")->click();
        });
        report::preview(L, data, fixedDate());
        QCOMPARE(shown, whole.dump());
        QCOMPARE(dumpOutOfOrder(DocumentPages(printed)), whole.dump());
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("明细.pdf"))));
        QCOMPARE(env.unexpected(), QString());
    }

    // 取消 while the pages are counted: no preview, nothing printed.
    void cancelWhileCountingShowsNoPreview() {
        TestEnv env;
        LongWork::setDelayForTests(0);
        bool offered = false;
        LongWork::onShown([&](TLongWorkDialog* d) {
            offered = d->btnCancel->isVisible() && d->btnCancel->text() == QStringLiteral("取消");
            d->btnCancel->click();
        });
        report::preview(costLayout(), manyRows(30, 9), fixedDate());
        QVERIFY(offered);
        QVERIFY(!Modal::shownClasses().contains(QStringLiteral("TReportPreview")));
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(TstPagedReport)
#include "paged_test.moc"
