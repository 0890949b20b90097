// The workbook reader: first worksheet of .xls (freexl) and .xlsx (zip + XML)
// files, cell values and their text, dates, and workbooks it must refuse.
#include "platform/spreadsheet/biff8.h"
#include "platform/spreadsheet/cfb.h"
#include "platform/spreadsheet/workbookreader.h"
#include "support/registry.h"
#include "workbooks.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Goes into the root element of hand-written parts, so their elements sit in the same namespace as
// those WriteXlsx produces.
const QString kNs = u"xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""_s;

// The body goes in as raw XML, so a caller escapes its own text (the inline string test writes
// &amp; itself). Passed to WriteXlsx as an extra part, the result takes the place of the generated
// sheet.
QByteArray sheetXml(const QString& body) {
    return (u"<worksheet "_s + kNs + u"><sheetData>"_s + body + u"</sheetData></worksheet>"_s).toUtf8();
}
} // namespace

// Qt Test runs a slot once for each row its "_data" twin adds. Tests that need a file write it
// into a temporary directory of their own, so they share no state; the serial number and format
// tests call the conversion functions directly, without a workbook.
class WorkbookReaderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Texts (Chinese and blanks kept), integers and decimals in general form,
    // empty cells, the last used row and column, from a workbook of our writer.
    void readsXlsCellsAndTheirText() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"a.xls"_s);
        // The lists count from 0 and the worksheet from 1: rows[1][3], the eleven-digit number, is
        // read back as text(2, 4).
        QVERIFY(WriteXls(path, {{u"车牌号码"_s, u"载重"_s},
                                {u" 京A12345 "_s, 1.5, QVariant(), 13812345678.0},
                                {u"粤B1"_s, 100},
                                {QVariant(), u""_s}}));
        Worksheet ws;
        QString err;
        QVERIFY2(ReadFirstWorksheet(path, &ws, &err), qPrintable(err));
        QCOMPARE(ws.text(2, 1), u" 京A12345 "_s);
        QCOMPARE(ws.text(2, 2), u"1.5"_s);
        QCOMPARE(ws.text(2, 3), QString());
        // The value does not fit a 32-bit integer and must come out with all its digits, neither
        // in exponent form nor with a decimal point.
        QCOMPARE(ws.text(2, 4), u"13812345678"_s);
        QCOMPARE(ws.text(3, 2), u"100"_s);
        QCOMPARE(ws.cell(3, 2).type, WorkbookCell::Type::Number);
        QCOMPARE(ws.cell(1, 1).type, WorkbookCell::Type::Text);
        // A cell far outside the used range is simply empty; asking for it is no error.
        QCOMPARE(ws.text(99, 99), QString());
        QCOMPARE(ws.lastColumn(), 4);
        // The fourth row holds an invalid value and an empty text, both of which WriteXls skips,
        // so no cell is stored for it. Only the first three rows are certain to count.
        QVERIFY(ws.lastRow() >= 3);
    }

    // Shared strings (rich runs joined, phonetic runs left out, escaped characters
    // restored), inline strings, booleans, errors and formula texts.
    void readsXlsxStringsOfEveryKind() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"s.xlsx"_s);
        // Cells refer to these items by position, counted from 0. Item 1 has two runs, and the
        // blank at the end of the second must survive; its phonetic "zhang" must not show up in
        // the text.
        const QByteArray sst = (u"<sst "_s + kNs +
                                u"><si><t>京A1</t></si>"
                                "<si><r><t>张</t></r><r><rPr/><t xml:space=\"preserve\">三 </t></r><rPh sb=\"0\" "
                                "eb=\"1\"><t>zhang</t></rPh></si>"
                                "<si><t>a_x000D_b</t></si></sst>"_s)
                                   .toUtf8();
        const QByteArray sheet =
            sheetXml(u"<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" "
                     u"t=\"s\"><v>2</v></c>"
                     "<c r=\"D1\" t=\"inlineStr\"><is><t>内联&amp;</t></is></c><c r=\"E1\" t=\"b\"><v>1</v></c>"
                     "<c r=\"F1\" t=\"e\"><v>#N/A</v></c><c r=\"G1\" t=\"str\"><f>A1</f><v>公式</v></c>"
                     "<c r=\"H1\" s=\"0\"/></row>"_s);
        // No rows are needed, as the generated sheet and string table are both replaced. The
        // default options still write the relationship that points to xl/sharedStrings.xml.
        QVERIFY(WriteXlsx(path, {}, {}, {{u"xl/sharedStrings.xml"_s, sst}, {u"xl/worksheets/sheet1.xml"_s, sheet}}));
        Worksheet ws;
        QString err;
        QVERIFY2(ReadFirstWorksheet(path, &ws, &err), qPrintable(err));
        QCOMPARE(ws.text(1, 1), u"京A1"_s);
        QCOMPARE(ws.text(1, 2), u"张三 "_s);
        // _x000D_ is the format's escape for the character with hex code 0D, a carriage return,
        // which XML parsing would otherwise turn into a line feed.
        QCOMPARE(ws.text(1, 3), u"a\rb"_s);
        QCOMPARE(ws.text(1, 4), u"内联&"_s);
        QCOMPARE(ws.text(1, 5), u"TRUE"_s);
        QCOMPARE(ws.text(1, 6), u"#N/A"_s);
        // The text is the result stored in the v element, not the formula "A1" beside it.
        QCOMPARE(ws.text(1, 7), u"公式"_s);
        QCOMPARE(ws.lastColumn(), 7); // a formatted cell without a value is not used
    }

    // Numbers with a date format are dates, converted as the spreadsheet program
    // does (its 1900 leap-year slot, the 1904 system, times rounded to the second);
    // the same numbers without a date format stay numbers.
    void xlsxDatesAreConvertedFromSerialNumbers_data() {
        QTest::addColumn<bool>("date1904");
        QTest::addColumn<QString>("format");
        QTest::newRow("1900 system") << false << u"yyyy-mm-dd"_s;
        QTest::newRow("1904 system") << true << u"yyyy-mm-dd"_s;
        // The quoted characters are literal text between the date letters, and the part after the
        // semicolon is the section for texts. The next row puts a locale tag in brackets first;
        // neither may hide that the format is a date.
        QTest::newRow("Chinese format") << false << u"yyyy\"年\"m\"月\"d\"日\";@"_s;
        QTest::newRow("with time") << false << u"[$-804]yyyy/m/d h:mm"_s;
    }
    void xlsxDatesAreConvertedFromSerialNumbers() {
        QFETCH(bool, date1904);
        QFETCH(QString, format);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"d.xlsx"_s);
        XlsxOptions opt;
        opt.date1904 = date1904;
        opt.dateFormat = format;
        // Without this option the package has neither a string table nor a relationship to one, so
        // the reader also has to manage without that part.
        opt.sharedStrings = false;
        // 45356.0 is the serial number of 2024-03-05 in the 1900 system. It is written without a
        // style, so only the missing date format keeps cell (1, 3) a number.
        QVERIFY(WriteXlsx(path,
                          {{QDate(2024, 3, 5), QDateTime(QDate(2023, 12, 31), QTime(14, 5, 9)), 45356.0},
                           {QDate(1900, 2, 28), QDate(1900, 3, 1)}},
                          opt));
        Worksheet ws;
        QString err;
        QVERIFY2(ReadFirstWorksheet(path, &ws, &err), qPrintable(err));
        QCOMPARE(ws.cell(1, 1).type, WorkbookCell::Type::Date);
        QCOMPARE(ws.text(1, 1), u"2024-03-05"_s);
        // 14:05:09 is 50709 of 86400 seconds, a fraction with no exact binary form; without
        // rounding to the second the text could end in :08.
        QCOMPARE(ws.text(1, 2), u"2023-12-31 14:05:09"_s);
        QCOMPARE(ws.cell(1, 3).type, WorkbookCell::Type::Number);
        QCOMPARE(ws.text(1, 3), u"45356"_s);
        // Both dates lie before 1904-01-01 and get negative serial numbers in the 1904 system,
        // which stand for no date.
        if (!date1904) {
            QCOMPARE(ws.text(2, 1), u"1900-02-28"_s);
            QCOMPARE(ws.text(2, 2), u"1900-03-01"_s);
        }
    }

    void serialNumbersAsDates_data() {
        QTest::addColumn<double>("serial");
        QTest::addColumn<bool>("date1904");
        QTest::addColumn<QDateTime>("expected");
        // An invalid QDateTime is the expected answer for a serial number that has no date.
        const QDateTime none;
        QTest::newRow("day 1") << 1.0 << false << QDateTime(QDate(1900, 1, 1), QTime(0, 0));
        QTest::newRow("day 59") << 59.0 << false << QDateTime(QDate(1900, 2, 28), QTime(0, 0));
        // The 1900 system counts a 29 February 1900 that did not exist. Serial 59 is 28 February
        // and 61 is 1 March, so 60 has no day to map to.
        QTest::newRow("1900-02-29 never was") << 60.0 << false << none;
        QTest::newRow("day 61") << 61.0 << false << QDateTime(QDate(1900, 3, 1), QTime(0, 0));
        QTest::newRow("noon") << 45356.5 << false << QDateTime(QDate(2024, 3, 5), QTime(12, 0));
        // The fraction is about 0.00009 seconds short of midnight, so rounding to the second has
        // to carry into the date as well.
        QTest::newRow("rounds up to next day") << 45356.999999999 << false << QDateTime(QDate(2024, 3, 6), QTime(0, 0));
        // A serial number below 1 is a time without a day and is put on 1899-12-30. The shift by
        // one day that applies to serials 1 to 59 is not applied here, or the date would be
        // 1899-12-31.
        QTest::newRow("time alone") << 0.25 << false << QDateTime(QDate(1899, 12, 30), QTime(6, 0));
        QTest::newRow("1904 day 0") << 0.0 << true << QDateTime(QDate(1904, 1, 1), QTime(0, 0));
        QTest::newRow("negative") << -1.0 << false << none;
        // Three million days are more than 8200 years, which leads from 1900 past the year 9999.
        QTest::newRow("past 9999") << 3e6 << false << none;
    }
    void serialNumbersAsDates() {
        QFETCH(double, serial);
        QFETCH(bool, date1904);
        QFETCH(QDateTime, expected);
        QCOMPARE(ExcelSerialToDateTime(serial, date1904), expected);
    }

    void dateNumberFormats_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("isDate");
        // The built-in rows have an empty code, so the id alone decides. The rows with id -1 leave
        // the decision to the code.
        QTest::newRow("built-in 14") << 14 << QString() << true;
        QTest::newRow("built-in CJK 31") << 31 << QString() << true;
        QTest::newRow("built-in 0") << 0 << QString() << false;
        QTest::newRow("built-in 49 text") << 49 << QString() << false;
        QTest::newRow("General") << -1 << u"General"_s << false;
        // The d in [Red] belongs to a colour name and is no day letter, while the h of [h] further
        // down is elapsed time and does count. Brackets therefore cannot just be skipped as a
        // whole.
        QTest::newRow("money red") << -1 << u"#,##0.00_);[Red](#,##0.00)"_s << false;
        QTest::newRow("quoted letters") << -1 << u"0.0\"days\""_s << false;
        QTest::newRow("scientific") << -1 << u"0.00E+00"_s << false;
        QTest::newRow("elapsed hours") << -1 << u"[h]:mm:ss"_s << true;
        QTest::newRow("escaped d") << -1 << u"0\\d"_s << false;
        QTest::newRow("yyyy-mm-dd") << -1 << u"yyyy-mm-dd"_s << true;
    }
    void dateNumberFormats() {
        QFETCH(int, id);
        QFETCH(QString, code);
        QFETCH(bool, isDate);
        QCOMPARE(IsDateNumberFormat(id, code), isDate);
    }

    // The first sheet in the workbook's order is read, wherever its part lies;
    // cells without references follow one another.
    void readsTheFirstSheetAndCellsWithoutReferences() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"two.xlsx"_s);
        XlsxOptions opt;
        // The extra sheet is stored as sheet0.xml, ahead of sheet1.xml in the package, and has a
        // cell in row 9. A reader going by part name or position would return "not me" and a last
        // row of 9.
        opt.secondSheet = true;
        opt.omitReferences = true;
        // Without references, WriteXlsx writes the invalid value as an empty cell element; that is
        // what keeps "c" in column 3.
        QVERIFY(WriteXlsx(path, {{u"a"_s, QVariant(), u"c"_s}, {1, 2}}, opt));
        Worksheet ws;
        QString err;
        QVERIFY2(ReadFirstWorksheet(path, &ws, &err), qPrintable(err));
        QCOMPARE(ws.text(1, 1), u"a"_s);
        QCOMPARE(ws.text(1, 3), u"c"_s);
        QCOMPARE(ws.text(2, 2), u"2"_s);
        QCOMPARE(ws.lastRow(), 2);
    }

    // Files that are no readable workbook are refused with a reason and an empty sheet.
    void refusesWhatItCannotRead_data() {
        QTest::addColumn<QByteArray>("kind");
        // A part of the expected message, not the whole of it; the message must also name the
        // path, which differs from run to run.
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing file") << QByteArray("missing") << u"无法打开文件"_s;
        QTest::newRow("text file") << QByteArray("text") << u"不是Excel工作簿"_s;
        QTest::newRow("cut-off xls") << QByteArray("cutxls") << u"已损坏"_s;
        QTest::newRow("xls stream that is no workbook") << QByteArray("garbagebiff") << u"没有工作表"_s;
        QTest::newRow("cut-off xlsx") << QByteArray("cutxlsx") << u"已损坏"_s;
        QTest::newRow("zip without workbook") << QByteArray("emptyzip") << u"已损坏"_s;
        QTest::newRow("workbook without sheets") << QByteArray("nosheets") << u"没有工作表"_s;
        QTest::newRow("string index out of range") << QByteArray("badindex") << u"已损坏"_s;
        QTest::newRow("broken XML") << QByteArray("badxml") << u"已损坏"_s;
        QTest::newRow("row past the limit") << QByteArray("hugerow") << u"已损坏"_s;
    }
    void refusesWhatItCannotRead() {
        QFETCH(QByteArray, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // Zip packages are written under this .xls name too, so the suffix says nothing about the
        // content.
        QString path = dir.filePath(u"bad.xls"_s);
        // Opening with WriteOnly empties the file first, so a shortened copy leaves no old tail
        // behind. The file is closed when the lambda returns, before the reader opens it.
        auto writeBytes = [&](const QByteArray& b) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(b);
        };
        const QString ws1 = u"xl/worksheets/sheet1.xml"_s;
        if (kind == "missing") {
            path = dir.filePath(u"none.xls"_s);
        } else if (kind == "text") {
            writeBytes("plate,brand\nA1,B\n");
        } else if (kind == "cutxls") {
            QVERIFY(WriteXls(path, {{u"a"_s}, {u"b"_s}}));
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The header of a compound file takes 512 bytes, so 700 keep it whole and leave only
            // 188 bytes of what follows.
            const QByteArray b = f.readAll().left(700);
            f.close();
            writeBytes(b);
        } else if (kind == "garbagebiff") {
            // A sound document container whose workbook stream is no BIFF at all.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray junk(6000, '\0');
            // The bytes start 11, 48, 85, which is not the record that opens a BIFF8 stream. The
            // container itself can be read, so the reason is a missing worksheet and not a damaged
            // file.
            for (int i = 0; i < junk.size(); ++i)
                junk[i] = char((i * 37 + 11) & 0xff);
            QVERIFY(WriteCompoundFile(f, u"Workbook"_s, junk));
        } else if (kind == "cutxlsx") {
            QVERIFY(WriteXlsx(path, {{u"a"_s}}));
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray b = f.readAll();
            f.close();
            // A zip file has its central directory at the end, so the first half has lost the list
            // of its entries.
            writeBytes(b.left(b.size() / 2));
        } else if (kind == "emptyzip") {
            QVERIFY(WriteZip(path, {{u"readme.txt"_s, "x"}}));
        } else if (kind == "nosheets") {
            // Only the workbook part is replaced. The sheet is still in the package, but no list
            // names it.
            QVERIFY(WriteXlsx(path, {{u"a"_s}}, {},
                              {{u"xl/workbook.xml"_s, (u"<workbook "_s + kNs + u"><sheets/></workbook>"_s).toUtf8()}}));
        } else if (kind == "badindex") {
            // The generated string table holds just "a" at index 0, so index 5 points past its
            // end.
            QVERIFY(WriteXlsx(path, {{u"a"_s}}, {},
                              {{ws1, sheetXml(u"<row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c></row>"_s)}}));
        } else if (kind == "badxml") {
            QVERIFY(WriteXlsx(path, {{u"a"_s}}, {}, {{ws1, "<worksheet><sheetData><row r=\"1\"><c r=\"A1\">"}}));
        } else if (kind == "hugerow") {
            // A worksheet has at most 1048576 rows.
            QVERIFY(WriteXlsx(path, {{u"a"_s}}, {},
                              {{ws1, sheetXml(u"<row r=\"2000000\"><c r=\"A2000000\"><v>1</v></c></row>"_s)}}));
        }
        Worksheet ws;
        // The sheet holds a cell before the call, so the last two checks show that a failed read
        // empties it and does not merely leave it untouched.
        WorkbookCell stale;
        stale.type = WorkbookCell::Type::Text;
        stale.text = u"stale"_s;
        ws.set(1, 1, stale);
        QString err;
        QVERIFY(!ReadFirstWorksheet(path, &ws, &err));
        QVERIFY2(err.contains(reason), qPrintable(err));
        QVERIFY(err.contains(path));
        QCOMPARE(ws.lastRow(), 0);
        QCOMPARE(ws.text(1, 1), QString());
    }
};

MARVOLT_TEST(WorkbookReaderTest)
#include "workbookreader_test.moc"
