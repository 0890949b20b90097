// Both .xls exporters on a full disk: the operator reads why ("导出失败：磁盘空间已满"),
// an existing file of that name keeps its bytes and nothing half-written stays.
#include "core/export.h"
#include "fixture.h"
#include "platform/db/wholefile.h"
#include "platform/ui/seams.h"
#include "support/registry.h"
#include "xlsread.h"

#include <QDir>
#include <QTest>

namespace {
// The limit is set by a static call and not tied to one export, so the destructor lifts it with -1
// before later writes.
struct DiskFull {
    explicit DiskFull(qint64 bytes) { WholeFile::failWritesAfter(bytes); }
    ~DiskFull() { WholeFile::failWritesAfter(-1); }
};
} // namespace

class FullDiskExportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exportFailsLoudlyAndKeepsTheOldFile_data() {
        QTest::addColumn<bool>("workbook"); // BIFF8 workbook, else the program's own BIFF2 file
        QTest::addColumn<int>("rows");
        QTest::addColumn<qint64>("room");
        QTest::newRow("own xls, no room") << false << 0 << qint64(0);
        // 4000 rows of three cells are 12000 cells; even at six bytes each they pass 70000 bytes,
        // so the disk fills while data is being written.
        QTest::newRow("own xls, full past the first block") << false << 4000 << qint64(70000);
        QTest::newRow("workbook, no room") << true << 0 << qint64(0);
        QTest::newRow("workbook, full mid-way") << true << 4000 << qint64(30000);
    }
    void exportFailsLoudlyAndKeepsTheOldFile() {
        QFETCH(bool, workbook);
        QFETCH(int, rows);
        QFETCH(qint64, room);
        ExportFixture f;
        // Zero rows selects the standard table; with no room at all its size does not matter.
        if (rows)
            f.showNumbered(rows);
        else
            f.showStandard();
        QVERIFY(f.plantFile(QStringLiteral("out.xls")));
        f.env.prompts.answer(Prompt::mrYes); // replace it
        FileDialogs::queueAnswer(f.path(QStringLiteral("out.xls")));
        {
            // The limit covers the export alone: the old file is planted before it starts and read
            // after it ends.
            DiskFull full(room);
            if (workbook)
                ExportGridToExcel(f.grid.get());
            else
                ExportDataSetToXlsFile(&f.q, f.grid.get());
        }
        // Exactly the question and the failure, so no message of success may follow.
        QCOMPARE(f.env.prompts.texts().size(), 2);
        QCOMPARE(f.env.prompts.texts().first(), ExportText::Overwrite);
        QVERIFY2(f.env.prompts.last().startsWith(QStringLiteral("导出失败：磁盘空间已满")),
                 qPrintable(f.env.prompts.last()));
        QVERIFY(f.env.prompts.last().contains(QStringLiteral("out.xls")));
        QCOMPARE(fileBytes(f.path(QStringLiteral("out.xls"))), QByteArray("old"));
        // The trailing star also finds leftovers named after the target, such as a temporary file
        // with a further suffix.
        QCOMPARE(QDir(f.env.dir()).entryList({QStringLiteral("out.xls*")}, QDir::Files),
                 QStringList{QStringLiteral("out.xls")});
        QVERIFY(Desktop::opened().isEmpty());
        QCOMPARE(f.env.unexpected(), QString());
    }
};

MARVOLT_TEST(FullDiskExportTest)
#include "fulldisk_test.moc"
