// The program's own BIFF2 writer and its three exporters.
#include "core/export.h"
#include "fixture.h"
#include "platform/spreadsheet/biff2.h"
#include "platform/ui/seams.h"
#include "support/registry.h"
#include "xlsread.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTest>
#include <cstring>

namespace {
// The writer's text limit counts encoded bytes, not characters, so lengths are compared after
// encoding; a Chinese character takes two bytes.
QByteArray gbk(const QString &s) {
    return QStringEncoder("GBK").encode(s);
}
QString fromGbk(const QByteArray &b) {
    return QStringDecoder("GBK").decode(b);
}

// Copies the eight bytes instead of casting a pointer, because a record's value starts at offset
// 7, which is not aligned for a double. The caller must make sure that eight bytes follow the
// offset.
double readDouble(const QByteArray &b, int at) {
    double d;
    std::memcpy(&d, b.constData() + at, 8);
    return d;
}
// Low byte first. The uint8_t casts stop bytes above 127 from being sign-extended, so FF FF gives
// 65535 and not a negative number.
int word(const QByteArray &b, int at) {
    return uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8);
}
} // namespace

// Results are checked at three depths: whole file bytes against a golden file, cells read back
// through freexl, and single BIFF records. Exporters ask for a file name and confirmations while
// they run, so a test queues those answers before the call, then inspects the prompts and opened
// folders afterwards.
class OwnXlsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One record, one visible string column titled A holding B: the file is exactly the golden one.
    void oneRecordMatchesGoldenFile() {
        const QString golden = QStringLiteral(MARVOLT_TEST_DATA "/export_one_record.xls");
        QVERIFY2(QFileInfo::exists(golden), "golden file tests/data/export_one_record.xls is missing");
        ExportFixture f;
        f.show(QStringLiteral("select 'B' as a"), {gridColumn("a", "A")});
        FileDialogs::queueAnswer(f.path(QStringLiteral("one.xls")));
        ExportDataSetToXlsFile(&f.q, f.grid.get());
        QCOMPARE(fileBytes(f.path(QStringLiteral("one.xls"))), fileBytes(golden));
        QCOMPARE(f.env.prompts.texts(), QStringList{ExportText::Done});
        QCOMPARE(Desktop::opened(), QStringList{QFileInfo(f.path(QStringLiteral("one.xls"))).absolutePath()});
        QCOMPARE(f.env.unexpected(), QString());
    }

    // Titles in row 0 at their grid column's index, a hidden column leaves its sheet
    // column empty, cell kinds follow the field types, GBK text survives a reader.
    void cellsReadBackWithFreexl() {
        ExportFixture f;
        f.showStandard(true);
        // Moves off the first record beforehand; otherwise the RecNo check after the export would
        // pass even if the cursor had never been put back.
        f.q.setRecNo(3);
        const QString file = f.path(QStringLiteral("own.xls"));
        FileDialogs::queueAnswer(file);
        ExportDataSetToXlsFile(&f.q, f.grid.get());
        QCOMPARE(f.q.RecNo(), 1); // the grid shows its first record again
        const ReadSheet s = readBiff2(file);
        QCOMPARE(s.error, 0);
        QCOMPARE(s.biffVersion, 2u);
        // The title row plus three records.
        QCOMPARE(s.rows, 4u);
        QCOMPARE(s.at(0, 0).toString(), QStringLiteral("车牌号"));
        // An invalid QVariant means that the sheet has no cell here at all, which is stricter than
        // an empty text. The columns after the hidden one keep their indexes and do not move left.
        QVERIFY(!s.at(0, 1).isValid());
        QCOMPARE(s.at(0, 2).toString(), QStringLiteral("金额"));
        QCOMPARE(s.at(0, 3).toString(), QStringLiteral("日期"));
        QCOMPARE(s.at(0, 4).toString(), QStringLiteral("备注"));
        QCOMPARE(s.at(1, 0).toString(), Standard::Plate1);
        QVERIFY(!s.at(1, 1).isValid());
        QCOMPARE(s.at(1, 2).toDouble(), 12.5);
        QCOMPARE(s.at(1, 3).toString(), QStringLiteral("2024-01-05"));
        QCOMPARE(s.at(1, 4).toString(), Standard::Note1);
        // Nulls: a text field gives an empty label, a number 0.
        QCOMPARE(s.at(2, 2).toDouble(), 0.0);
        // This would also hold for a missing cell; nullsAndLargeIntegersInRecords checks that an
        // empty LABEL is really written.
        QVERIFY(s.at(2, 0).toString().isEmpty());
        QCOMPARE(s.at(3, 3).toString(), QStringLiteral("2023-12-31 8:05:09"));
        // The long note is cut within 255 bytes at a character boundary.
        const QString cut = s.at(3, 4).toString();
        QVERIFY(!cut.isEmpty());
        QVERIFY(Standard::longText().startsWith(cut));
        // 254 is allowed because a two-byte character that would straddle byte 255 has to be
        // dropped whole.
        QVERIFY(gbk(cut).size() <= 255 && gbk(cut).size() >= 254);
    }

    // The records themselves: an empty label for a null text, INTEGER 0 for a null count,
    // a NUMBER for a count past 65535.
    void nullsAndLargeIntegersInRecords() {
        ExportFixture f;
        f.showStandard(false);
        const QString file = f.path(QStringLiteral("rec.xls"));
        QString error;
        // Calls the writer beneath the exporters directly, so no save dialog answer is queued.
        QVERIFY(WriteDataSetXls(&f.q, f.grid.get(), 0, file, &error));
        // Indexes the cell records by position. INTEGER (2), NUMBER (3) and LABEL (4) all begin
        // with a row word and a column word; other records are left out because their first words
        // are not a cell position.
        QMap<QPair<int, int>, BiffRecord> cells;
        for (const BiffRecord &r : biffRecords(fileBytes(file)))
            if (r.id == 2 || r.id == 3 || r.id == 4)
                cells.insert({word(r.data, 0), word(r.data, 2)}, r);
        // An absent cell yields a default record with id 0 and no data. Each id is therefore
        // compared before its data is read: a failed QCOMPARE leaves the test before word() or
        // readDouble() can index into empty bytes.
        auto at = [&](int row, int col) { return cells.value({row, col}); };
        QCOMPARE(at(2, 0).id, 4);
        // Two bytes of row, two of column, three of attributes and one length byte make 8, so no
        // text follows.
        QCOMPARE(at(2, 0).data.size(), 8); // LABEL of length 0
        QCOMPARE(at(2, 1).id, 2);
        // The value starts at offset 7, after four position bytes and three attribute bytes.
        QCOMPARE(word(at(2, 1).data, 7), 0);
        QCOMPARE(at(1, 1).id, 2);
        QCOMPARE(word(at(1, 1).data, 7), 3);
        QCOMPARE(at(3, 1).id, 3);
        QCOMPARE(readDouble(at(3, 1).data, 7), 70000.0);
        // A null in this column stays a NUMBER holding 0, unlike the null count beside it, which
        // is an INTEGER.
        QCOMPARE(at(2, 2).id, 3);
        QCOMPARE(readDouble(at(2, 2).data, 7), 0.0);
    }

    // Leaving out the first grid column must not shift the others: the count column is still
    // expected in sheet column 1, under its own title.
    void skipFirstColumnLeavesSheetColumnZeroEmpty() {
        ExportFixture f;
        f.showStandard(false);
        const QString file = f.path(QStringLiteral("skip.xls"));
        FileDialogs::queueAnswer(file);
        ExportDataSetToXlsFileSkipFirstColumn(&f.q, f.grid.get());
        const ReadSheet s = readBiff2(file);
        QCOMPARE(s.error, 0);
        // Covers the title row as well as the three records.
        for (int r = 0; r < 4; ++r)
            QVERIFY(!s.at(r, 0).isValid());
        QCOMPARE(s.at(0, 1).toString(), QStringLiteral("数量"));
        QCOMPARE(s.at(1, 1).toLongLong(), 3);
        QCOMPARE(s.at(3, 1).toDouble(), 70000.0);
    }

    // Texts are cut at a character boundary within 255 bytes; integers outside the
    // INTEGER record's range become NUMBER cells.
    void labelAndIntegerLimits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes");
        QTest::newRow("short Chinese") << QStringLiteral("车辆管理") << 8;
        QTest::newRow("255 ASCII") << QString(255, QLatin1Char('a')) << 255;
        QTest::newRow("256 ASCII") << QString(256, QLatin1Char('a')) << 255;
        // 200 characters need 400 bytes. 127 of them take 254, and one more would make 256, so
        // byte 255 stays unused.
        QTest::newRow("Chinese over the limit") << QString(200, QChar(0x4E2D)) << 254;
        // The single ASCII byte shifts the pairs: 1 + 127 * 2 = 255 fills the limit exactly.
        QTest::newRow("odd ASCII start") << (QStringLiteral("a") + QString(200, QChar(0x4E2D))) << 255;
        // 2 + 126 * 2 = 254; another character would reach 256.
        QTest::newRow("two ASCII start") << (QStringLiteral("ab") + QString(200, QChar(0x4E2D))) << 254;
    }
    void labelAndIntegerLimits() {
        QFETCH(QString, text);
        QFETCH(int, bytes);
        TestEnv env(false);
        const QString file = env.dir() + QStringLiteral("low.xls");
        XlsHandle h = XlsBeginFile(file);
        QVERIFY(h);
        XlsWriteLabel(*h, 0, 0, text);
        // 0 and 65535 are the ends of the unsigned 16-bit range, 65536 and -1 lie just outside it,
        // and 3000000000 does not fit a signed 32-bit integer either.
        const qint64 ints[] = {0, 65535, 65536, -1, 3000000000LL};
        for (int i = 0; i < 5; ++i)
            XlsWriteInteger(*h, 1, i, ints[i]);
        QVERIFY(XlsEndFile(h));
        const QVector<BiffRecord> recs = biffRecords(fileBytes(file));
        // The first two terms are the 23 records written ahead of the cells. That puts the label
        // at index 23, the five integers at 24 to 28 and the end record last, which the indexes
        // below rely on.
        QCOMPARE(recs.size(), 2 + 21 + 1 + 5 + 1);
        const BiffRecord &label = recs[23];
        QCOMPARE(label.id, 4);
        // The length is a single byte, hence the limit of 255; without the cast, 255 would read as
        // -1 where char is signed.
        QCOMPARE(int(uint8_t(label.data[7])), bytes);
        QCOMPARE(label.data.size(), 8 + bytes);
        const QString back = fromGbk(label.data.mid(8));
        // Half a character at the end would not decode to the original text, so the prefix check
        // catches a cut in the wrong place. Encoding the result again must give the same byte
        // count.
        QVERIFY(text.startsWith(back));
        QCOMPARE(gbk(back).size(), bytes);
        for (int i = 0; i < 5; ++i) {
            const BiffRecord &r = recs[24 + i];
            const bool small = ints[i] >= 0 && ints[i] <= 65535;
            QCOMPARE(r.id, small ? 2 : 3);
            if (small)
                QCOMPARE(qint64(word(r.data, 7)), ints[i]);
            else
                QCOMPARE(readDouble(r.data, 7), double(ints[i]));
        }
        QCOMPARE(recs.last().id, 0x0A);
    }

    // A file that cannot be created is named in an error; nothing claims success,
    // nothing is written and no folder is opened.
    void unwritableFileIsReported() {
        ExportFixture f;
        f.showStandard();
        QVERIFY(f.plantFile(QStringLiteral("notafolder"))); // a file where the folder should be
        const QString file = f.path(QStringLiteral("notafolder/out.xls"));
        FileDialogs::queueAnswer(file);
        ExportDataSetToXlsFile(&f.q, f.grid.get());
        QCOMPARE(f.env.prompts.shown().size(), 1);
        QVERIFY(f.env.prompts.last().contains(QStringLiteral("out.xls")));
        QVERIFY(!f.env.prompts.texts().contains(ExportText::Done));
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(Desktop::opened().isEmpty());
    }

    // Names from the save dialog: a bare name gets ".xls", an existing file is only
    // replaced after Yes, and a No leaves it as it was.
    void fileNames_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("existing");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("written");
        // An answer of 0 means that no question is expected, and an empty written name means that
        // the export must leave the existing file alone.
        QTest::newRow("bare name") << "a"
                                   << "" << 0 << "a.xls";
        QTest::newRow("upper-case extension kept") << "b.XLS"
                                                   << "" << 0 << "b.XLS";
        QTest::newRow("exists, Yes") << "c.xls"
                                     << "c.xls" << int(Prompt::mrYes) << "c.xls";
        // The typed name "d" matches no file; the question arises only if the existence check uses
        // the completed name "d.xls".
        QTest::newRow("exists after extension, Yes") << "d"
                                                     << "d.xls" << int(Prompt::mrYes) << "d.xls";
        QTest::newRow("exists, No") << "e.xls"
                                    << "e.xls" << int(Prompt::mrNo) << "";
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
        ExportDataSetToXlsFile(&f.q, f.grid.get());
        QCOMPARE(f.env.unexpected(), QString());
        // A queued answer left over would mean that the overwrite question was never asked.
        QCOMPARE(f.env.prompts.pendingAnswers(), 0);
        if (written.isEmpty()) {
            QCOMPARE(fileBytes(f.path(existing)), QByteArray("old"));
            QCOMPARE(f.env.prompts.texts(), QStringList{ExportText::Overwrite});
            return;
        }
        QCOMPARE(readBiff2(f.path(written)).at(1, 0).toString(), Standard::Plate1);
        QCOMPARE(f.env.prompts.last(), ExportText::Done);
    }

    // Rows past 65535 cannot be numbered in the file: the operator is asked first and
    // the file holds the first 65535 records, never rows that wrap onto the titles.
    void tooManyRecordsAskFirst_data() {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("answer");
        // 65535 records and the title row fill rows 0 to 65535, all that a 16-bit row number can
        // hold.
        QTest::newRow("65535, no question") << 65535 << 0;
        QTest::newRow("65536, Yes") << 65536 << int(Prompt::mrYes);
        QTest::newRow("65536, No") << 65536 << int(Prompt::mrNo);
    }
    void tooManyRecordsAskFirst() {
        QFETCH(int, records);
        QFETCH(int, answer);
        ExportFixture f;
        f.showNumbered(records);
        const QString file = f.path(QStringLiteral("big.xls"));
        if (answer)
            f.env.prompts.answer(answer);
        // After No the export is expected to stop before the save dialog, so no file name is
        // queued for it.
        if (answer != Prompt::mrNo)
            FileDialogs::queueAnswer(file);
        ExportDataSetToXlsFile(&f.q, f.grid.get());
        QCOMPARE(f.env.unexpected(), QString());
        // With an answer queued, the row question must be the first prompt; without one, the first
        // prompt is already the success message. value(0) gives a default entry if nothing was
        // shown, so the comparison fails cleanly.
        QCOMPARE(f.env.prompts.shown().value(0).text, answer ? ExportText::TooManyRows : ExportText::Done);
        QCOMPARE(QFileInfo::exists(file), answer != Prompt::mrNo);
        if (answer == Prompt::mrNo)
            return;
        const ReadSheet s = readBiff2(file);
        QCOMPARE(s.error, 0);
        QCOMPARE(s.rows, 65536u);
        QCOMPARE(s.at(0, 0).toString(), QStringLiteral("名称"));
        // Titles occupy row 0, so record n sits in row n and the last row must hold record 65535.
        QCOMPARE(s.at(65535, 0).toString(), QStringLiteral("名称65535"));
        QCOMPARE(s.at(65535, 1).toLongLong(), 65535);
        QCOMPARE(s.at(65535, 2).toDouble(), 65535.5);
    }

    // The null file name plays the operator cancelling. This test also exercises the third
    // exporter, which the others do not call.
    void cancelledDialogWritesNothing() {
        ExportFixture f;
        f.showStandard();
        FileDialogs::queueAnswer(QString());
        ExportDataSetToXlsFileEh(&f.q, f.grid.get());
        QVERIFY(f.env.prompts.shown().isEmpty());
        QVERIFY(Desktop::opened().isEmpty());
        QCOMPARE(f.env.unexpected(), QString());
    }
};

MARVOLT_TEST(OwnXlsTest)
#include "ownxls_test.moc"
