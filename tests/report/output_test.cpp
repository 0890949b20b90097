// The report's outputs: the modal preview with its page navigation, zoom, print
// and PDF buttons, and the PDF file read back with poppler's tools.
#include "platform/report/reportpreview.h"
#include "platform/report/reportprint.h"
#include "platform/report/reportrender.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "reportfixture.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

using namespace report;
using namespace reportfixture;

namespace {

// Three pages (see the grouped layout test for why).
Document threePages() {
    // By the heights in costLayout, an A4 page has 297 - 20 - 27 - 7 = 243 mm for the groups. They
    // take 35 * 6 + 20 = 230, 45 * 6 + 20 = 290 and 5 * 6 + 20 = 50 mm, and the summary 14: 584
    // mm, more than two pages hold (486) and less than three (729). A changed row count or band
    // height can break the page counts expected below.
    RowsData d(costFields(), costRows(QStringLiteral("京A001"), 35, 1) + costRows(QStringLiteral("京A002"), 45, 2) +
                                 costRows(QStringLiteral("京A003"), 5, 3));
    Layout L = costLayout();
    L.setText(QStringLiteral("QRLabel1"), QStringLiteral("某市机关车队"));
    Options o;
    // A fixed date keeps the summary's {date} text the same on whatever day the test runs.
    o.printDate = QDateTime(QDate(2024, 5, 6), QTime(14, 30));
    return layoutReport(L, d, o);
}

// Output of a poppler tool; fails the test when the tool is missing.
QString popplerTool(const QString& tool, const QStringList& args) {
    QProcess p;
    // The arguments go to the program as a list, not through a shell, so spaces and Chinese
    // characters in a path need no quoting.
    p.start(tool, args);
    if (!p.waitForStarted() || !p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning("%s failed: %s (poppler-utils, installed by scripts/deps.sh)", qPrintable(tool),
                 qPrintable(QString::fromUtf8(p.readAllStandardError())));
        // The empty result makes the caller's contains() check fail; the warning above tells why.
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfText(const QString& pdf) {
    // The "-" sends the text to standard output, where popplerTool reads it; pdftotext ends a page
    // with a form feed.
    return popplerTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
}

QString pdfInfo(const QString& pdf) {
    return popplerTool(QStringLiteral("pdfinfo"), {pdf});
}

void click(QDialog* d, const char* name) {
    auto* b = child<QPushButton>(d, name);
    // A failed check returns from this helper only, so the calling test goes on to its next line.
    QVERIFY2(b, name);
    // Qt ignores click() on a disabled button, so without this check a wrongly disabled button
    // would show up only as a puzzling later failure.
    QVERIFY2(b->isEnabled(), name);
    b->click();
}

} // namespace

// The previews run without a user: a test registers a lambda for the dialog class, then calls
// preview(), and the lambda presses the buttons while the dialog is up. Checks on files, prompts
// and printing follow once preview() has returned.
class TstReportOutput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { ReportPrinter::clearIntercepts(); }
    // The print stub captures a test's local variables by reference, so it must be gone before the
    // next test; cleanup() also runs after a failed one.
    void cleanup() { ReportPrinter::clearIntercepts(); }

    // Pages are turned with the buttons, zoom changes the page's size on screen,
    // "打印" goes to the printer with every page, "保存PDF" writes the file asked for.
    void previewNavigatesZoomsPrintsAndSaves() {
        TestEnv env;
        QTemporaryDir dir;
        const Document doc = threePages();
        QCOMPARE(doc.pages.size(), 3);
        // -1 tells "print was not reached" apart from a document with no pages.
        int printed = -1;
        ReportPrinter::intercept([&](const Document& d) {
            printed = int(d.pages.size());
            return true;
        });
        bool ran = false;
        Modal::intercept(QStringLiteral("TReportPreview"), [&](QDialog* d) {
            // A check that fails in the lambda leaves only the lambda, and a dialog that never
            // opens runs no checks at all, hence the flag tested after preview().
            ran = true;
            auto* lbl = child<QLabel>(d, "lblPage");
            auto* prior = child<QPushButton>(d, "btnPrior");
            auto* next = child<QPushButton>(d, "btnNext");
            QVERIFY(lbl && prior && next);
            QCOMPARE(d->windowTitle(), QStringLiteral("打印预览 - 明细费有按车牌号分类报表"));
            QCOMPARE(lbl->text(), QStringLiteral("第 1 页 / 共 3 页"));
            QVERIFY(!prior->isEnabled());
            click(d, "btnNext");
            click(d, "btnNext");
            QCOMPARE(lbl->text(), QStringLiteral("第 3 页 / 共 3 页"));
            QVERIFY(!next->isEnabled());
            click(d, "btnPrior");
            QCOMPARE(lbl->text(), QStringLiteral("第 2 页 / 共 3 页"));
            click(d, "btnFirst");
            QCOMPARE(lbl->text(), QStringLiteral("第 1 页 / 共 3 页"));
            click(d, "btnLast");
            // currentPage() counts from 0, so the third page is 2, while the label counts from 1.
            QCOMPARE(static_cast<TReportPreview*>(d)->currentPage(), 2);
            QTest::keyClick(d, Qt::Key_PageUp);
            QCOMPARE(lbl->text(), QStringLiteral("第 2 页 / 共 3 页"));

            auto* zoom = child<QComboBox>(d, "cbZoom");
            auto* view = child<QWidget>(d, "pageView");
            QVERIFY(zoom && view);
            // Measured at the zoom the dialog opens with, which has to be 100% for the doubling
            // below to hold.
            const int w100 = view->width();
            zoom->setCurrentText(QStringLiteral("200%"));
            // Two pixels of slack cover rounding: a width of 793.7 shown as 794 doubles to 1588,
            // while 1587.4 is shown as 1587.
            QVERIFY2(qAbs(view->width() - 2 * w100) <= 2, qPrintable(QString::number(view->width())));
            zoom->setCurrentText(QStringLiteral("整页"));
            auto* scroll = child<QScrollArea>(d, "scrollArea");
            QVERIFY(view->height() <= scroll->viewport()->height());
            QVERIFY(view->width() <= scroll->viewport()->width());

            click(d, "btnPrint");
            // The answer has to be queued before the click that asks for a file name. It has no
            // extension; the file is looked for below with ".pdf" added.
            FileDialogs::queueAnswer(dir.filePath(QStringLiteral("费用明细")));
            click(d, "btnSavePdf");
            click(d, "btnClose");
        });
        report::preview(doc);
        QVERIFY(ran);
        QCOMPARE(printed, 3);
        const QString pdf = dir.filePath(QStringLiteral("费用明细.pdf"));
        QVERIFY2(QFileInfo::exists(pdf), qPrintable(pdf));
        // The newline in the pattern stops a count such as 30 from matching.
        QVERIFY(pdfInfo(pdf).contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))));
        QCOMPARE(env.prompts.texts(), QStringList());
        QCOMPARE(env.unexpected(), QString());
    }

    // A cancelled save writes nothing; a file that cannot be written says so and
    // leaves nothing behind; printing without a stub in a test is reported.
    void cancelledAndFailedSaves() {
        TestEnv env;
        QTemporaryDir dir;
        Modal::intercept(QStringLiteral("TReportPreview"), [&](QDialog* d) {
            // An empty file name stands for a cancelled dialog.
            FileDialogs::queueAnswer(QString());
            click(d, "btnSavePdf");
            // The folder does not exist, so the file cannot be created there.
            FileDialogs::queueAnswer(dir.filePath(QStringLiteral("nosuchdir/x.pdf")));
            click(d, "btnSavePdf");
            click(d, "btnPrint");
        });
        report::preview(threePages());
        // Directories are listed too, so creating "nosuchdir" on the way would fail the check as
        // well.
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
        // One prompt for two saves: the cancelled one has to stay silent.
        QCOMPARE(env.prompts.texts().size(), 1);
        QVERIFY2(env.prompts.last().startsWith(
                     QStringLiteral("PDF文件“%1”保存失败：").arg(dir.filePath(QStringLiteral("nosuchdir/x.pdf")))),
                 qPrintable(env.prompts.last()));
        // No print stub is set in this test, so the click on btnPrint is recorded here instead of
        // reaching a printer.
        QCOMPARE(Modal::unexpected(), QStringList{QStringLiteral("print")});
        // The entry was expected, so it is taken off the shared list again.
        Modal::unexpected().clear();
    }

    // The PDF holds every page with its Chinese text as text, not as pictures.
    void pdfReadsBackWithChineseText() {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        const Document doc = threePages();
        QString error;
        QVERIFY2(writePdf(doc, pdf, &error), qPrintable(error));
        const QString info = pdfInfo(pdf);
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))), qPrintable(info));
        QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+明细费有按车牌号分类报表\\n"))),
                 qPrintable(info));
        const QString text = pdfText(pdf);
        // Splitting at the form feeds gives one string per page plus what follows the last one, so
        // the check below asks for at least 3.
        const QStringList pages = text.split(QLatin1Char('\f'));
        QVERIFY2(pages.size() >= 3, qPrintable(text.left(400)));
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(pages[i].contains(QStringLiteral("某市机关车队")), qPrintable(pages[i].left(200)));
            QVERIFY(pages[i].contains(QStringLiteral("明细费有按车牌号分类报表")));
            QVERIFY(pages[i].contains(QStringLiteral("第%1页 共3页").arg(i + 1)));
        }
        QVERIFY(pages[0].contains(QStringLiteral("车牌号：京A001")));
        QVERIFY(pages[1].contains(QStringLiteral("车牌号：京A002")));
        // The expected sums come from the laid-out document, so this compares the PDF with the
        // layout and not with fixed amounts.
        for (const QString& s : doc.texts(QStringLiteral("groupSum")) + doc.texts(QStringLiteral("reportSum")))
            QVERIFY2(text.contains(s), qPrintable(s));
        QVERIFY(pages[2].contains(QStringLiteral("总计金额：")));
        QVERIFY(pages[2].contains(QStringLiteral("打印日期：2024-05-06")));
    }

    // A3 landscape reaches the PDF as a landscape A3 page.
    void landscapeA3Pdf() {
        Layout L;
        L.paper = Paper::A3;
        L.orientation = Orientation::Landscape;
        L.title = QStringLiteral("车辆出车明细查询表");
        L.titleBand.height = 10;
        // 400 mm wide: it fits across A3 landscape (420 mm) but not portrait (297 mm).
        L.titleBand.items << text(QStringLiteral("t"), 0, 0, 400, 10, QStringLiteral("车辆出车明细查询表"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("a3.pdf"));
        // With no rows at all the title band still has to be printed.
        QVERIFY(writePdf(layoutReport(L, RowsData()), pdf));
        const QString info = pdfInfo(pdf);
        // 420 mm is 420 / 25.4 * 72 = 1190.55 points and 297 mm is 841.89; the pattern accepts
        // either whole number around them. Width comes first, so a portrait page does not match.
        QVERIFY2(
            info.contains(QRegularExpression(QStringLiteral("Page size:\\s+119[01](\\.\\d+)? x 84[12](\\.\\d+)? pts"))),
            qPrintable(info));
        QVERIFY(pdfText(pdf).contains(QStringLiteral("车辆出车明细查询表")));
    }
};

// The class with Q_OBJECT lives in a .cpp file, so its moc output is included below, after the
// class is complete.
MARVOLT_TEST(TstReportOutput)
#include "output_test.moc"
