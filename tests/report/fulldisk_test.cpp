// The PDF export and the template save on a full disk: the message gives the
// cause, an existing file keeps its bytes and nothing half-written stays.
#include "platform/db/wholefile.h"
#include "platform/report/reportdesigner.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportrender.h"
#include "platform/report/reporttemplate.h"
#include "platform/ui/seams.h"
#include "reportfixture.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace report;
using namespace reportfixture;

namespace {
// Runs the PDF export and the template save with a cap on how much may be written, then checks the
// error text, the old file's bytes and the directory listing. DiskFull sets the cap in WholeFile,
// which is shared state, and its destructor lifts it with -1, even when a failing QVERIFY returns
// early. Each test therefore keeps the guard in a narrow scope, and the later saves in the same
// test run without a cap.
struct DiskFull {
    explicit DiskFull(qint64 bytes) { WholeFile::failWritesAfter(bytes); }
    ~DiskFull() { WholeFile::failWritesAfter(-1); }
};

// The marker keeps a file that can't be opened distinct from an empty one, so a lost file fails
// the byte comparison.
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool plant(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Forty rows of one plate need two pages: rows start at 50 mm and take 6 mm each, so 38 end at 278
// and the next would pass the page footer at 280.
Document pages() {
    const RowsData d(costFields(), costRows(QStringLiteral("京A001"), 40, 1));
    return layoutReport(costLayout(), d, Options{});
}
} // namespace

class TstFullDiskReports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pdfExport_data() {
        QTest::addColumn<qint64>("room");
        QTest::newRow("no room") << qint64(0);
        // The finished PDF must be longer than 5000 bytes, or this row would succeed instead of
        // failing part-way.
        QTest::newRow("full mid-way") << qint64(5000);
    }
    void pdfExport() {
        QFETCH(qint64, room);
        TestEnv env;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("费用明细.pdf"));
        QVERIFY(plant(pdf, "old"));
        QString error;
        {
            DiskFull full(room);
            QVERIFY(!writePdf(pages(), pdf, &error));
        }
        QVERIFY2(error.startsWith(QStringLiteral("磁盘空间已满")), qPrintable(error));
        QCOMPARE(read(pdf), QByteArray("old"));
        // A leftover temporary or partial file would show up as a second entry.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("费用明细.pdf")});
        // Through the preview's button: the message names the file and the cause.
        Modal::intercept(QStringLiteral("TReportPreview"), [&](QDialog* d) {
            // Queued before the click, because the save asks for its file name while click() is
            // still running.
            FileDialogs::queueAnswer(pdf);
            DiskFull full(room);
            d->findChild<QPushButton*>(QStringLiteral("btnSavePdf"))->click();
        });
        preview(pages());
        // The count also covers the direct writePdf call above, which reports only through its
        // error string.
        QCOMPARE(env.prompts.texts().size(), 1);
        QVERIFY2(env.prompts.last().startsWith(QStringLiteral("PDF文件“%1”保存失败：磁盘空间已满").arg(pdf)),
                 qPrintable(env.prompts.last()));
        QCOMPARE(read(pdf), QByteArray("old"));
        // With room the same export is a whole PDF.
        QVERIFY(writePdf(pages(), pdf, &error));
        QVERIFY(read(pdf).startsWith("%PDF"));
    }

    void templateSave() {
        TestEnv env;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cost.rmf"));
        QVERIFY(saveTemplate(costLayout(), path));
        const QByteArray before = read(path);
        TReportDesigner d(path, RowsData(costFields(), {}));
        QString error;
        QVERIFY(d.load(&error));
        {
            // Half the template's own size makes the save break off midway however long the
            // template is.
            DiskFull full(before.size() / 2);
            QVERIFY(!d.save());
        }
        QCOMPARE(env.prompts.texts().size(), 1);
        QVERIFY2(env.prompts.last().startsWith(QStringLiteral("报表模板“%1”保存失败：磁盘空间已满").arg(path)),
                 qPrintable(env.prompts.last()));
        QCOMPARE(read(path), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("cost.rmf")});
        // The same designer saves again after the failure, and an unedited layout gives back
        // identical bytes.
        QVERIFY(d.save());
        QCOMPARE(read(path), before);
    }
};

MARVOLT_TEST(TstFullDiskReports)
#include "fulldisk_test.moc"
