// ExportGridEhToFile: XLS, HTML, text, CSV and RTF files of a grid.
#include "core/export.h"
#include "fixture.h"
#include "platform/ui/seams.h"
#include "support/registry.h"
#include "xlsread.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

namespace {
// The UTF-8 byte order mark, which the CSV and text files must start with.
const QByteArray kBom("\xEF\xBB\xBF");

// RTF text back to plain text: \uN? escapes decoded, control words dropped.
QString rtfPlainText(const QByteArray &rtf) {
    // At a backslash, j is moved past the letters of the control word and k past its number, so
    // the word and its argument can be cut out between i, j and k. Text outside control words is
    // copied as it stands, including any text inside header groups.
    QString out;
    for (int i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '\\') {
            // An escaped backslash or brace is text, so it is handled before the search for a
            // control word.
            if (i + 1 < rtf.size() && (rtf[i + 1] == '\\' || rtf[i + 1] == '{' || rtf[i + 1] == '}')) {
                out += QLatin1Char(rtf[++i]);
                continue;
            }
            int j = i + 1;
            while (j < rtf.size() && QChar::isLetter(uchar(rtf[j])))
                ++j;
            const QByteArray word = rtf.mid(i + 1, j - i - 1);
            int k = j;
            while (k < rtf.size() && (rtf[k] == '-' || QChar::isDigit(uchar(rtf[k]))))
                ++k;
            const QByteArray num = rtf.mid(j, k - j);
            if (word == "u") {
                out += QChar(ushort(int16_t(num.toInt())));
                // The question mark is the substitute for readers without Unicode; kept, it would
                // follow each decoded character.
                if (k < rtf.size() && rtf[k] == '?')
                    ++k;
            } else if (word == "cell") {
                // The mark comes after every cell, the last one included, so a row of four cells
                // ends in "|".
                out += QLatin1Char('|');
            } else if (word == "row") {
                out += QLatin1Char('\n');
            }
            // One space after a control word only ends the word and is not text; a second one
            // would be kept.
            if (k < rtf.size() && rtf[k] == ' ')
                ++k;
            // The loop's own ++i then lands on k, the first character not yet used.
            i = k - 1;
        } else if (c != '{' && c != '}' && c != '\r' && c != '\n') {
            // Raw line breaks mean nothing in RTF and were skipped above, so the line ends in the
            // result come from \row alone.
            out += QLatin1Char(c);
        }
    }
    return out;
}
} // namespace

class GridToFileTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The chosen filter decides the extension, appended when the name lacks it.
    void extensions_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("xls bare") << "EXCEL电子表格"
                                  << "文件1"
                                  << "文件1.xls";
        // The extension is compared without regard to case here, so "a.XLS" stays as typed;
        // ExportGridToExcel would append to it.
        QTest::newRow("xls upper") << "EXCEL电子表格"
                                   << "a.XLS"
                                   << "a.XLS";
        QTest::newRow("htm") << "HTML网页"
                             << "b"
                             << "b.htm";
        QTest::newRow("txt") << "文本文件"
                             << "c.txt"
                             << "c.txt";
        QTest::newRow("csv") << "CSV"
                             << "d.Csv"
                             << "d.Csv";
        QTest::newRow("rtf") << "RTF富文本"
                             << "e"
                             << "e.rtf";
        // The dot counts: "reportcsv" ends in the right letters but has no extension yet.
        QTest::newRow("name ending like the extension") << "CSV"
                                                        << "reportcsv"
                                                        << "reportcsv.csv";
    }
    void extensions() {
        QFETCH(QString, filter);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        ExportFixture f;
        f.showStandard();
        FileDialogs::queueAnswer(f.path(typed), filter);
        ExportGridEhToFile(f.grid.get(), false);
        QCOMPARE(f.env.unexpected(), QString());
        QVERIFY(QFileInfo::exists(f.path(written)));
        // The pattern has no dot, as in "*csv", so it would also find a stray "reportcsv" beside
        // "reportcsv.csv". One match shows that only the expected file was written.
        QCOMPARE(QDir(f.env.dir()).entryList({QStringLiteral("*") + QFileInfo(written).suffix()}, QDir::Files).size(),
                 1);
        QVERIFY(Desktop::opened().isEmpty());
    }

    void csvContent() {
        ExportFixture f;
        f.showStandard(true);
        FileDialogs::queueAnswer(f.path(QStringLiteral("g.csv")), QStringLiteral("CSV"));
        ExportGridEhToFile(f.grid.get(), false);
        const QByteArray b = fileBytes(f.path(QStringLiteral("g.csv")));
        QVERIFY(b.startsWith(kBom));
        // Skips the three bytes of the mark, which would otherwise stick to the first title.
        const QStringList lines = QString::fromUtf8(b.mid(3)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 5); // titles, three rows, the final line end
        QCOMPARE(lines[0], QStringLiteral("车牌号,金额,日期,备注"));
        // The quotation marks force the quoting: the field is wrapped and each inner mark doubled.
        // The comma in the text is the full-width one and separates nothing. The amount follows
        // the column's format, so 12.5 is written as 12.50.
        QCOMPARE(lines[1], QStringLiteral("京A12345,12.50,2024-01-05,\"年检，保险\"\"已办\"\"\""));
        // Four null fields leave just the three separators between them.
        QCOMPARE(lines[2], QStringLiteral(",,,"));
        // A time of day is written after the date, with the hour unpadded but minutes and seconds
        // in two digits; the first record has no time and shows the date alone.
        QCOMPARE(lines[3], QStringLiteral("沪B-9,-0.25,2023-12-31 8:05:09,") + Standard::longText());
        QCOMPARE(lines[4], QString());
    }

    void textContent() {
        ExportFixture f;
        f.showStandard(false);
        FileDialogs::queueAnswer(f.path(QStringLiteral("t")), QStringLiteral("文本文件"));
        ExportGridEhToFile(f.grid.get(), false);
        const QByteArray b = fileBytes(f.path(QStringLiteral("t.txt")));
        QVERIFY(b.startsWith(kBom));
        const QStringList lines = QString::fromUtf8(b.mid(3)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines[0].split(QLatin1Char('\t')),
                 (QStringList{QStringLiteral("车牌号"), QStringLiteral("数量"), QStringLiteral("金额"),
                              QStringLiteral("日期"), QStringLiteral("备注")}));
        // Unlike CSV, the text format leaves the quotation marks in the note as they are.
        QCOMPARE(lines[1].split(QLatin1Char('\t')),
                 (QStringList{Standard::Plate1, QStringLiteral("3"), QStringLiteral("12.50"),
                              QStringLiteral("2024-01-05"), Standard::Note1}));
        // value(1) gives an empty string when the line has too few fields, so the comparison fails
        // instead of the program stopping on a bad index.
        QCOMPARE(lines[3].split(QLatin1Char('\t')).value(1), QStringLiteral("70000"));
    }

    void htmlContent() {
        ExportFixture f;
        f.showStandard(true);
        // Record 2 is the row of nulls; its note now holds markup that must reach the page as
        // text.
        f.env.exec(QStringLiteral("update ex set bz = '<b>&</b>' where iid = 2"));
        // Runs the query again after the update, so the grid does not depend on what the first run
        // had fetched.
        f.showStandard(true);
        FileDialogs::queueAnswer(f.path(QStringLiteral("h")), QStringLiteral("HTML网页"));
        ExportGridEhToFile(f.grid.get(), false);
        const QString html = QString::fromUtf8(fileBytes(f.path(QStringLiteral("h.htm"))));
        QVERIFY(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        QVERIFY(html.contains(QStringLiteral("<tr><th>车牌号</th><th>金额</th><th>日期</th><th>备注</th></tr>")));
        QVERIFY(html.contains(QStringLiteral(
            "<tr><td>京A12345</td><td>12.50</td><td>2024-01-05</td><td>年检，保险&quot;已办&quot;</td></tr>")));
        // The ampersand must be escaped once only: escaping it after the angle brackets would turn
        // &lt; into &amp;lt;.
        QVERIFY(html.contains(QStringLiteral("<td>&lt;b&gt;&amp;&lt;/b&gt;</td>")));
        QVERIFY(!html.contains(QStringLiteral("数量")));
        // One title row and three records.
        QCOMPARE(html.count(QStringLiteral("<tr>")), 4);
    }

    void rtfContent() {
        ExportFixture f;
        f.showStandard(true);
        FileDialogs::queueAnswer(f.path(QStringLiteral("r")), QStringLiteral("RTF富文本"));
        ExportGridEhToFile(f.grid.get(), false);
        const QByteArray rtf = fileBytes(f.path(QStringLiteral("r.rtf")));
        QVERIFY(rtf.startsWith("{\\rtf1"));
        for (char c : rtf)
            QVERIFY(uchar(c) < 0x80); // RTF is 7-bit; Chinese goes as \u escapes
        // The sample texts contain no braces, so the counts compare group marks only, and a group
        // left open would show.
        QCOMPARE(rtf.count('{'), rtf.count('}'));
        const QStringList rows = rtfPlainText(rtf).split(QLatin1Char('\n'));
        // Only the end is compared, because header text that rtfPlainText keeps, such as a font
        // name, would run into the first row.
        QVERIFY(rows[0].endsWith(QStringLiteral("车牌号|金额|日期|备注|")));
        QCOMPARE(rows[1], QStringLiteral("京A12345|12.50|2024-01-05|") + Standard::Note1 + QLatin1Char('|'));
        // Each null still gets its cell mark; without it later columns would shift to the left.
        QCOMPARE(rows[2], QStringLiteral("||||"));
        QCOMPARE(rows[3], QStringLiteral("沪B-9|-0.25|2023-12-31 8:05:09|") + Standard::longText() + QLatin1Char('|'));
    }

    // XLS with the flag: the workbook is opened, printed with grid lines and a page
    // number footer; without the flag, or for other formats, nothing is opened.
    void xlsOpenedWithFlag_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<bool>("opened");
        QTest::newRow("xls with flag") << "EXCEL电子表格" << true << true;
        QTest::newRow("xls without flag") << "EXCEL电子表格" << false << false;
        // The flag acts on workbooks alone; a CSV file is written but not opened.
        QTest::newRow("csv with flag") << "CSV" << true << false;
    }
    void xlsOpenedWithFlag() {
        QFETCH(QString, filter);
        QFETCH(bool, flag);
        QFETCH(bool, opened);
        ExportFixture f;
        f.showStandard();
        FileDialogs::queueAnswer(f.path(QStringLiteral("x")), filter);
        ExportGridEhToFile(f.grid.get(), flag);
        const QString file = f.path(filter == QLatin1String("CSV") ? QStringLiteral("x.csv") : QStringLiteral("x.xls"));
        QCOMPARE(Desktop::opened(), opened ? QStringList{file} : QStringList{});
        if (filter == QLatin1String("CSV"))
            return;
        const ReadSheet s = readXls(file);
        QCOMPARE(s.error, 0);
        QCOMPARE(s.at(0, 1).toString(), QStringLiteral("数量"));
        // The second column is visible here, so the note is in column 4, and the third record is
        // in row 3 below the title.
        QCOMPARE(s.at(3, 4).toString(), Standard::longText());
        // In Excel's footer codes &C centres what follows and &P stands for the page number.
        const QString footer = QStringLiteral("&C第&P页");
        // Six UTF-16 units give twelve bytes, in the host's byte order; BIFF8 stores such text
        // little-endian, so the search relies on a little-endian machine.
        const QByteArray footer16(reinterpret_cast<const char *>(footer.utf16()), footer.size() * 2);
        // Checks both ways: the footer must be there with the flag and absent without it.
        QCOMPARE(fileBytes(file).contains(footer16), flag);
    }

    void existingFileAsksFirst() {
        ExportFixture f;
        f.showStandard();
        QVERIFY(f.plantFile(QStringLiteral("o.csv")));
        // The typed name is "o", but the question concerns "o.csv", the name after the extension
        // is appended.
        f.env.prompts.answer(Prompt::mrNo);
        FileDialogs::queueAnswer(f.path(QStringLiteral("o")), QStringLiteral("CSV"));
        ExportGridEhToFile(f.grid.get(), false);
        QCOMPARE(f.env.prompts.texts(), QStringList{ExportText::Overwrite});
        QCOMPARE(fileBytes(f.path(QStringLiteral("o.csv"))), QByteArray("old"));
        // The same export again with the other reply; it starts from the old file that No has just
        // preserved.
        f.env.prompts.answer(Prompt::mrYes);
        FileDialogs::queueAnswer(f.path(QStringLiteral("o")), QStringLiteral("CSV"));
        ExportGridEhToFile(f.grid.get(), false);
        QVERIFY(fileBytes(f.path(QStringLiteral("o.csv"))).contains(Standard::Plate1.toUtf8()));
        QCOMPARE(f.env.unexpected(), QString());
    }

    // No dialog for a grid without rows; a folder that cannot be written is reported.
    void emptyGridAndUnwritableFolder() {
        ExportFixture f;
        // "where 0" matches nothing, so the query is open and has its columns but no rows.
        f.show(QStringLiteral("select * from ex where 0"), {gridColumn("cphm", "车牌号")});
        // No dialog answer is queued, as the export must end before it asks for a name.
        ExportGridEhToFile(f.grid.get(), true);
        QCOMPARE(f.env.unexpected(), QString());
        f.showStandard();
        QVERIFY(f.plantFile(QStringLiteral("nf"))); // a file where the folder should be
        FileDialogs::queueAnswer(f.path(QStringLiteral("nf/y")), QStringLiteral("HTML网页"));
        ExportGridEhToFile(f.grid.get(), true);
        // Counts the messages of both exports, so the empty grid must have ended without one.
        QCOMPARE(f.env.prompts.shown().size(), 1);
        QVERIFY(f.env.prompts.last().contains(QStringLiteral("nf/y.htm")));
        // The flag was set, yet a failed export must not start a program.
        QVERIFY(Desktop::opened().isEmpty());
    }
};

MARVOLT_TEST(GridToFileTest)
#include "gridfile_test.moc"
