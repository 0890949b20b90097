/*
 * Builds small .xls and .xlsx files from rows of variants and reports success as a bool. An .xls
 * goes cell by cell through Biff8Workbook. For an .xlsx, the sheet XML is built first and gathers
 * its texts on the way; string table, styles, workbook and relationships follow, the caller's
 * parts are laid over them, and WriteZip stores the result. The parts depend on one another:
 * string indexes, the style index of date cells and the relationship ids must agree across them.
 */
#include "workbooks.h"

#include "platform/spreadsheet/biff8.h"

#include <QFile>
#include <zip.h>

bool WriteXls(const QString& path, const Rows& rows) {
    Biff8Workbook wb;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant& v = rows[r][c];
            // freexl cannot open a workbook whose string table holds an empty
            // text; an empty cell reads the same.
            if (!v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                continue;
            const bool ok =
                v.typeId() == QMetaType::QString ? wb.addText(r, c, v.toString()) : wb.addNumber(r, c, v.toDouble());
            // The first refused cell ends the work before save is called.
            if (!ok)
                return false;
        }
    return wb.save(path);
}

bool WriteZip(const QString& path, const QMap<QString, QByteArray>& parts) {
    QFile::remove(path);
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    // QMap iterates in key order, and the entries are added in that order: [Content_Types].xml
    // comes first and sheet0.xml lies before sheet1.xml.
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        // libzip reads the buffer at close time: keep a copy alive until then.
        char* copy = static_cast<char*>(malloc(size_t(it.value().size()) + 1));
        memcpy(copy, it.value().constData(), size_t(it.value().size()));
        // The final 1 gives the buffer to libzip, which releases it with free. It therefore has to
        // come from malloc and must not be freed here after this call succeeds.
        zip_source_t* s = zip_source_buffer(z, copy, zip_uint64_t(it.value().size()), 1);
        if (!s || zip_file_add(z, it.key().toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) < 0) {
            zip_discard(z);
            return false;
        }
    }
    // The archive is written only at this point, so a full disk or an unwritable path shows up
    // here and not while parts are added.
    return zip_close(z) == 0;
}

namespace {
// HTML escaping covers <, >, & and the double quote, with entities XML knows too. The quote
// matters for the date format, which stands inside an attribute.
QString esc(const QString& s) {
    return s.toHtmlEscaped();
}
// Letters count from 1 with no zero digit, hence the c - 1 in each step. For column 27: c becomes
// 28, 27 % 26 gives B, then c = 27 / 26 = 1 gives A, so the name is AB.
QString colName(int c) { // 0-based
    QString n;
    for (++c; c > 0; c = (c - 1) / 26)
        n.prepend(QChar('A' + (c - 1) % 26));
    return n;
}
double serialOf(const QDateTime& dt, bool date1904) {
    // Counting from 1899-12-30 makes 1900-03-01 day 61, as the 1900 system has it, and all later
    // dates fit without correction.
    const QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    double days = base.daysTo(dt.date());
    // Earlier dates come out one too high: 1900-02-28 is 60 days after the base and has to be 59.
    // No whole date yields 60.
    if (!date1904 && days < 61)
        days -= 1; // the 1900 leap-year slot
    return days + dt.time().msecsSinceStartOfDay() / 86400000.0;
}
} // namespace

bool WriteXlsx(const QString& path, const Rows& rows, const XlsxOptions& opt,
               const QMap<QString, QByteArray>& extraParts) {
    QStringList strings;
    QString sheet = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                   "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                   "<sheetData>");
    for (int r = 0; r < rows.size(); ++r) {
        sheet += opt.omitReferences ? QStringLiteral("<row>") : QStringLiteral("<row r=\"%1\">").arg(r + 1);
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant& v = rows[r][c];
            const QString ref =
                opt.omitReferences ? QString() : QStringLiteral(" r=\"%1%2\"").arg(colName(c)).arg(r + 1);
            if (!v.isValid()) {
                // With references, the next cell's own reference shows the gap. Without them
                // position is all there is, so an empty element has to hold the column.
                if (opt.omitReferences)
                    sheet += QStringLiteral("<c/>");
                continue;
            }
            if (v.typeId() == QMetaType::QString) {
                if (opt.sharedStrings) {
                    // The index is taken before the text is appended and so equals its position in
                    // the table. Equal texts are not merged; each gets its own entry.
                    sheet += QStringLiteral("<c%1 t=\"s\"><v>%2</v></c>").arg(ref).arg(strings.size());
                    strings << v.toString();
                } else {
                    sheet += QStringLiteral("<c%1 t=\"inlineStr\"><is><t xml:space=\"preserve\">%2</t></is></c>")
                                 .arg(ref, esc(v.toString()));
                }
            } else if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) {
                const QDateTime dt =
                    v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
                // s="1" selects the second cellXfs entry below, the one with the date format.
                // Seventeen significant digits bring a double back unchanged.
                sheet +=
                    QStringLiteral("<c%1 s=\"1\"><v>%2</v></c>").arg(ref).arg(serialOf(dt, opt.date1904), 0, 'g', 17);
            } else {
                sheet += QStringLiteral("<c%1><v>%2</v></c>").arg(ref).arg(v.toDouble(), 0, 'g', 17);
            }
        }
        sheet += QStringLiteral("</row>");
    }
    sheet += QStringLiteral("</sheetData></worksheet>");

    QString sst = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                 "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
    for (const QString& s : strings)
        sst += QStringLiteral("<si><t xml:space=\"preserve\">%1</t></si>").arg(esc(s));
    sst += QStringLiteral("</sst>");

    const QString styles =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
            "<numFmts count=\"1\"><numFmt numFmtId=\"176\" formatCode=\"%1\"/></numFmts>"
            "<cellStyleXfs count=\"1\"><xf numFmtId=\"176\"/></cellStyleXfs>"
            "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"176\" applyNumberFormat=\"1\"/></cellXfs>"
            "</styleSheet>")
            .arg(esc(opt.dateFormat));

    // The order of this list is the workbook's sheet order. rId9 leads to sheet0.xml in the
    // relationships below.
    QString sheets = QStringLiteral("<sheet name=\"数据\" sheetId=\"1\" r:id=\"rId1\"/>");
    if (opt.secondSheet)
        sheets += QStringLiteral("<sheet name=\"说明\" sheetId=\"2\" r:id=\"rId9\"/>");
    const QString workbook =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                       "<workbookPr%1/><sheets>%2</sheets></workbook>")
            .arg(opt.date1904 ? QStringLiteral(" date1904=\"1\"") : QString(), sheets);
    const QString rel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
    // The styles target is an absolute package path, while the others are relative to xl/, so a
    // reader has to resolve both kinds.
    QString wbRels =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"rId1\" Type=\"%1worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                       "<Relationship Id=\"rId2\" Type=\"%1styles\" Target=\"/xl/styles.xml\"/>")
            .arg(rel);
    if (opt.sharedStrings)
        wbRels += QStringLiteral("<Relationship Id=\"rId3\" Type=\"%1sharedStrings\" Target=\"sharedStrings.xml\"/>")
                      .arg(rel);
    if (opt.secondSheet)
        wbRels += QStringLiteral("<Relationship Id=\"rId9\" Type=\"%1worksheet\" Target=\"worksheets/sheet0.xml\"/>")
                      .arg(rel);
    wbRels += QStringLiteral("</Relationships>");

    QMap<QString, QByteArray> parts;
    // No content types are declared; the parts are tied together by their relationships alone.
    parts[QStringLiteral("[Content_Types].xml")] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
    parts[QStringLiteral("_rels/.rels")] =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"rId1\" Type=\"%1officeDocument\" Target=\"xl/workbook.xml\"/>"
                       "</Relationships>")
            .arg(rel)
            .toUtf8();
    parts[QStringLiteral("xl/workbook.xml")] = workbook.toUtf8();
    parts[QStringLiteral("xl/_rels/workbook.xml.rels")] = wbRels.toUtf8();
    parts[QStringLiteral("xl/worksheets/sheet1.xml")] = sheet.toUtf8();
    parts[QStringLiteral("xl/styles.xml")] = styles.toUtf8();
    // Written under the same condition as its relationship above, so neither exists without the
    // other.
    if (opt.sharedStrings)
        parts[QStringLiteral("xl/sharedStrings.xml")] = sst.toUtf8();
    if (opt.secondSheet)
        parts[QStringLiteral("xl/worksheets/sheet0.xml")] =
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
            "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>not me</t></is></c></row>"
            "<row r=\"9\"><c r=\"A9\"><v>1</v></c></row></sheetData></worksheet>";
    // Comes last so that a caller's part wins over a generated one with the same name. The names
    // must match exactly, or both end up in the package.
    for (auto it = extraParts.begin(); it != extraParts.end(); ++it)
        parts[it.key()] = it.value();
    return WriteZip(path, parts);
}
