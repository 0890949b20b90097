// ExportGridToExcel: an .xls workbook (BIFF8) opened with the desktop's program.
#include "core/export.h"
#include "fixture.h"
#include "platform/spreadsheet/biff8.h"
#include "platform/ui/seams.h"
#include "support/registry.h"
#include "xlsread.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

class GridToExcelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Titles in the first row, values from the second, visible columns packed from
    // the left; Chinese text of any length read back intact; nulls leave cells empty.
    void cellsReadBackWithFreexl() {
        ExportFixture f;
        // 数量 is hidden, so 金额 must move from column 2 to column 1 instead of leaving a gap.
        f.showStandard(true);
        const QString file = f.path(QStringLiteral("grid.xls"));
        // The export runs its dialog inside the call, so the answer has to be queued beforehand.
        FileDialogs::queueAnswer(file);
        ExportGridToExcel(f.grid.get());
        QCOMPARE(f.env.unexpected(), QString());
        QVERIFY(f.env.prompts.shown().isEmpty());
        QCOMPARE(Desktop::opened(), QStringList{file});
        const ReadSheet s = readXls(file);
        QCOMPARE(s.error, 0);
        QCOMPARE(s.biffVersion, 8u);
        // One title row and three records; five columns less the hidden one.
        QCOMPARE(s.rows, 4u);
        QCOMPARE(s.cols, 4u);
        const QStringList titles = {QStringLiteral("车牌号"), QStringLiteral("金额"), QStringLiteral("日期"),
                                    QStringLiteral("备注")};
        for (int c = 0; c < 4; ++c)
            QCOMPARE(s.at(0, c).toString(), titles[c]);
        QCOMPARE(s.at(1, 0).toString(), Standard::Plate1);
        // The grid's format "0.00" shapes only the display; the cell gives back the value 12.5.
        QCOMPARE(s.at(1, 1).toDouble(), 12.5);
        QCOMPARE(s.at(1, 2).toString(), QStringLiteral("2024-01-05"));
        QCOMPARE(s.at(1, 3).toString(), Standard::Note1);
        // An invalid variant means that no cell was stored, which is stricter than an empty text
        // or a zero.
        for (int c = 0; c < 4; ++c)
            QVERIFY2(!s.at(2, c).isValid(), qPrintable(QString::number(c)));
        QCOMPARE(s.at(3, 1).toDouble(), -0.25);
        QCOMPARE(s.at(3, 3).toString(), Standard::longText());
    }

    // Enough distinct texts that the shared string table runs over many continuation
    // records, some with strings split across them.
    void manyTextsSurviveContinuations() {
        TestEnv env(false);
        Biff8Workbook book;
        QStringList texts;
        for (int r = 0; r < 3000; ++r) {
            // Appends 0 to 12 extra characters (r = 12 adds twelve, r = 13 none), so text lengths
            // vary and the record borders fall at different places inside the strings. The row
            // number keeps the texts distinct, so the shared table cannot merge them.
            texts << QStringLiteral("第%1号车辆，驾驶员张%2").arg(r).arg(r * 7) + QString(r % 13, QChar(0x8F66));
            QVERIFY(book.addText(r, 0, texts.last()));
            // Pure ASCII beside Chinese puts both kinds of text into the same string table.
            QVERIFY(book.addText(r, 1, QStringLiteral("plain ascii %1").arg(r)));
            // The largest value is 2999 * 1000003 = 2999008997, beyond a signed 32-bit integer;
            // the double factor keeps the product from overflowing and still holds it exactly.
            QVERIFY(book.addNumber(r, 2, r * 1000003.0));
        }
        const QString file = env.dir() + QStringLiteral("many.xls");
        QVERIFY(book.save(file));
        const ReadSheet s = readXls(file);
        QCOMPARE(s.error, 0);
        QCOMPARE(s.rows, 3000u);
        for (int r = 0; r < 3000; ++r) {
            QCOMPARE(s.at(r, 0).toString(), texts[r]);
            QCOMPARE(s.at(r, 1).toString(), QStringLiteral("plain ascii %1").arg(r));
            QCOMPARE(s.at(r, 2).toDouble(), r * 1000003.0);
        }
    }

    // An empty text (a column holding '') leaves its cell empty; an empty string
    // in the string table makes readers refuse the whole workbook.
    void emptyTextIsAnEmptyCell() {
        TestEnv env(false);
        Biff8Workbook book;
        QVERIFY(book.addText(0, 0, QStringLiteral("车牌号")));
        QVERIFY(book.addText(0, 1, QStringLiteral("备注")));
        QVERIFY(book.addText(1, 0, QStringLiteral("京A1")));
        // The call must still report success: an empty text is accepted, not an error that would
        // stop an export.
        QVERIFY(book.addText(1, 1, QString()));
        const QString file = env.dir() + QStringLiteral("empty.xls");
        QVERIFY(book.save(file));
        const ReadSheet s = readXls(file);
        QCOMPARE(s.error, 0);
        QCOMPARE(s.rows, 2u);
        QCOMPARE(s.at(1, 0).toString(), QStringLiteral("京A1"));
        // Accepts either a missing cell or a blank one, as both look empty to the operator.
        QVERIFY(s.at(1, 1).isNull() || s.at(1, 1).toString().isEmpty());
    }

    // A workbook over 7 MB needs more FAT sectors than the document header lists
    // (the DIFAT chain); the reader must still find every sector.
    void largeWorkbookReadsBack() {
        TestEnv env(false);
        Biff8Workbook book;
        // Fills the sheet to its last row: 65536 * 8 = 524288 numbers. At 14 bytes for a full
        // BIFF8 number record that is 7340032 bytes, just past the size checked below.
        for (int r = 0; r < Biff8Workbook::MaxRows; ++r)
            for (int c = 0; c < 8; ++c)
                book.addNumber(r, c, r + c / 8.0 + 0.25);
        const QString file = env.dir() + QStringLiteral("large.xls");
        QVERIFY(book.save(file));
        // The header lists 109 FAT sectors, each with 128 entries for sectors of 512 bytes,
        // together 7143424 bytes. A smaller file would read back without the chain, and the test
        // would prove nothing.
        QVERIFY(QFileInfo(file).size() > 109 * 128 * 512);
        const ReadSheet s = readXls(file);
        QCOMPARE(s.error, 0);
        QCOMPARE(s.rows, 65536u);
        // Samples 16 rows, 0 to 61485, to keep the run short. The odd step moves the samples to
        // different offsets within the sectors.
        for (int r = 0; r < 65536; r += 4099)
            for (int c = 0; c < 8; ++c)
                QCOMPARE(s.at(r, c).toDouble(), r + c / 8.0 + 0.25);
        // The sampling stops short of the last row, so its final cell is checked here.
        QCOMPARE(s.at(65535, 7).toDouble(), 65535 + 7 / 8.0 + 0.25);
    }

    // The save dialog's name: ".xls" appended unless the name ends in exactly ".xls";
    // the overwrite question asks about the name the file will get.
    void fileNames_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("existing");
        // 0 means that no question may come up; otherwise it is the operator's reply.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("written");
        QTest::newRow("bare name") << "a"
                                   << "" << 0 << "a.xls";
        // The check is case-sensitive, so ".XLS" does not count and a second extension follows.
        QTest::newRow("upper-case extension") << "b.XLS"
                                              << "" << 0 << "b.XLS.xls";
        QTest::newRow("exists, Yes") << "c.xls"
                                     << "c.xls" << int(Prompt::mrYes) << "c.xls";
        // The typed name does not exist, but the name after appending does, and that one is asked
        // about.
        QTest::newRow("bare name of an existing workbook, Yes") << "d"
                                                                << "d.xls" << int(Prompt::mrYes) << "d.xls";
        QTest::newRow("bare name of an existing workbook, No") << "e"
                                                               << "e.xls" << int(Prompt::mrNo) << "";
        QTest::newRow("a file of the bare name is not touched") << "g"
                                                                << "g" << 0 << "g.xls";
    }
    void fileNames() {
        QFETCH(QString, typed);
        QFETCH(QString, existing);
        QFETCH(int, answer);
        QFETCH(QString, written);
        ExportFixture f;
        f.showStandard();
        if (!existing.isEmpty()) {
            QVERIFY(f.plantFile(existing));
        }
        if (answer)
            f.env.prompts.answer(answer);
        FileDialogs::queueAnswer(f.path(typed));
        ExportGridToExcel(f.grid.get());
        QCOMPARE(f.env.unexpected(), QString());
        // A queued reply that is still pending would mean the question was never asked.
        QCOMPARE(f.env.prompts.pendingAnswers(), 0);
        QCOMPARE(f.env.prompts.texts(), answer ? QStringList{ExportText::Overwrite} : QStringList{});
        // An empty name stands for a refused export: the old bytes stay and no program is started.
        if (written.isEmpty()) {
            QCOMPARE(fileBytes(f.path(existing)), QByteArray("old"));
            QVERIFY(Desktop::opened().isEmpty());
            return;
        }
        QCOMPARE(readXls(f.path(written)).at(1, 0).toString(), Standard::Plate1);
        QCOMPARE(Desktop::opened(), QStringList{f.path(written)});
        // True only for the "g" row, where the existing file has the typed name but the export
        // goes to g.xls. In the "c.xls" row the typed name is the written one, so the old bytes
        // are rightly gone.
        if (existing == typed && typed != written)
            QCOMPARE(fileBytes(f.path(existing)), QByteArray("old"));
    }

    // 65536 records go without a question and 65535 are written; one more asks first.
    void rowLimit_data() {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("written");
        // The title takes one of the sheet's 65536 rows, which leaves room for 65535 records. With
        // 65536 records the last is therefore dropped without a question.
        QTest::newRow("65536, no question") << 65536 << 0 << true;
        QTest::newRow("65537, Yes") << 65537 << int(Prompt::mrYes) << true;
        QTest::newRow("65537, No") << 65537 << int(Prompt::mrNo) << false;
    }
    void rowLimit() {
        QFETCH(int, records);
        QFETCH(int, answer);
        QFETCH(bool, written);
        ExportFixture f;
        f.showNumbered(records);
        QCOMPARE(f.q.RecordCount(), records);
        const QString file = f.path(QStringLiteral("big.xls"));
        if (answer)
            f.env.prompts.answer(answer);
        // After No the export ends before the save dialog, so no file name is queued for it.
        if (written)
            FileDialogs::queueAnswer(file);
        ExportGridToExcel(f.grid.get());
        QCOMPARE(f.env.unexpected(), QString());
        QCOMPARE(f.env.prompts.texts(), answer ? QStringList{ExportText::TooManyRows} : QStringList{});
        QCOMPARE(QFileInfo::exists(file), written);
        if (!written)
            return;
        const ReadSheet s = readXls(file);
        QCOMPARE(s.error, 0);
        QCOMPARE(s.rows, 65536u);
        // Row indexes start at 0 and the title has row 0, so index 65535 holds record 65535, the
        // last that fits. Its amount is 65535 + 0.5.
        QCOMPARE(s.at(65535, 0).toString(), QStringLiteral("名称65535"));
        QCOMPARE(s.at(65535, 1).toLongLong(), 65535);
        QCOMPARE(s.at(65535, 2).toDouble(), 65535.5);
    }

    // A folder that cannot be written: a clear message naming the file, nothing opened.
    void unwritableFileIsReported() {
        ExportFixture f;
        f.showStandard();
        QVERIFY(f.plantFile(QStringLiteral("notafolder"))); // a file where the folder should be
        // A path that leads through a plain file fails whatever rights the test runs with, unlike
        // a write-protected folder.
        FileDialogs::queueAnswer(f.path(QStringLiteral("notafolder/out")));
        ExportGridToExcel(f.grid.get());
        QCOMPARE(f.env.prompts.shown().size(), 1);
        QCOMPARE(f.env.prompts.shown().first().kind, Prompt::Kind::Box);
        // The message must name the file with its appended extension, not the name as typed.
        QVERIFY(f.env.prompts.last().contains(QStringLiteral("notafolder/out.xls")));
        QVERIFY(Desktop::opened().isEmpty());
    }
};

MARVOLT_TEST(GridToExcelTest)
#include "gridexcel_test.moc"
