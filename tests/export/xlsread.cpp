/*
 * Turns exported workbooks into values that tests can compare, by two routes: freexl fills a
 * ReadSheet with cells, and a small parser splits a raw BIFF stream into records. BIFF2 files take
 * a detour in which their bytes are patched and saved as a temporary copy before freexl opens
 * them. Failures to read come back in the error field, so callers check it before the cells.
 */
#include "xlsread.h"

#include <QFile>
#include <QTemporaryDir>
#include <freexl.h>

ReadSheet readXls(const QString &path) {
    ReadSheet s;
    const void *h = nullptr;
    s.error = freexl_open(QFile::encodeName(path).constData(), &h);
    if (s.error != FREEXL_OK)
        return s;
    freexl_get_info(h, FREEXL_BIFF_VERSION, &s.biffVersion);
    freexl_get_info(h, FREEXL_BIFF_CODEPAGE, &s.codePage);
    s.error = freexl_select_active_worksheet(h, 0);
    unsigned short cols = 0;
    if (s.error == FREEXL_OK)
        s.error = freexl_worksheet_dimensions(h, &s.rows, &cols);
    s.cols = cols;
    for (unsigned r = 0; s.error == FREEXL_OK && r < s.rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK)
                continue;
            QVariant q;
            switch (v.type) {
            case FREEXL_CELL_INT:
                q = qint64(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                q = v.value.double_value;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                q = QString::fromUtf8(v.value.text_value);
                break;
            // Cells of other types, such as empty ones, are not stored, so ReadSheet::at returns
            // an invalid QVariant for them.
            default:
                continue;
            }
            s.cells.insert({int(r), int(c)}, q);
        }
    }
    freexl_close(h);
    return s;
}

QByteArray fileBytes(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Each record is a two-byte id, a two-byte length and that many data bytes, low byte first. For 42
// 00 02 00 A8 03 the id is 0x42, the data is A8 03 and the position advances by 6. Fewer than four
// trailing bytes are ignored.
QVector<BiffRecord> biffRecords(const QByteArray &b) {
    QVector<BiffRecord> out;
    int at = 0;
    while (at + 4 <= b.size()) {
        const int id = uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8);
        const int len = uint8_t(b[at + 2]) | (uint8_t(b[at + 3]) << 8);
        out.append({id, b.mid(at + 4, len)});
        at += 4 + len;
    }
    return out;
}

ReadSheet readBiff2(const QString &path) {
    QByteArray bytes = fileBytes(path);
    // The explicit size of 6 is needed because the literal contains zero bytes, which would
    // otherwise end it early.
    bytes.insert(8, QByteArray("\x42\x00\x02\x00\xA8\x03", 6)); // CODEPAGE 936, after the 8-byte BOF
    // freexl first reads a 512-byte compound-document header; bytes after EOF are ignored.
    if (bytes.size() < 512)
        bytes.append(QByteArray(512 - bytes.size(), '\0'));
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("withcodepage.xls"));
    QFile f(copy);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        ReadSheet failed;
        failed.error = -1;
        return failed;
    }
    // Flushes the buffered bytes before freexl opens the copy by its path.
    f.close();
    return readXls(copy);
}
