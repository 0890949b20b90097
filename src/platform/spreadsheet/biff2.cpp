/*
 * Turns cells into BIFF2 records and streams them to disk through one buffer. XlsBeginFile opens
 * the file and writes the records that precede the cells, the cell functions append one record per
 * call, and XlsEndFile adds the closing record and commits. They share the XlsFile: its buffer,
 * its GBK encoder and the three attribute bytes that cellHead copies into each cell. The cell
 * functions return nothing, so a write error in the middle shows only in the result of XlsEndFile.
 */
#include "biff2.h"

#include <cstring>

namespace {
constexpr int kFlushAt = 1 << 16;

// The built-in number formats, index 0 to 20, byte for byte as the files have always carried them.
const char* const kBuiltinFormats[21] = {
    "General",
    "0",
    "0.00",
    "#,##0",
    "#,##0.00",
    "/\"$/\"#,##0_);//(/\"$/\"#,##0//)",
    "/\"$/\"#,##0_);[Red]//(/\"$/\"#,##0//)",
    "/\"$/\"#,##0.00_);//(/\"$/\"#,##0.00//)",
    "/\"$/\"#,##0.00_);[Red]//(/\"$/\"#,##0.00//)",
    "0%",
    "0.00%",
    "0.00E+00",
    "m/d/yy",
    "d//-mmm//-yy",
    "d//-mmm",
    "mmm//-yy",
    "h:mm// AM/PM",
    "h:mm:ss// AM/PM",
    "h:mm",
    "h:mm:ss",
    "m/d/yy// h:mm",
};

// Starts a cell record: length counts everything after the 4-byte header, so it is these 7 bytes
// (row, column, attributes) plus what the caller appends. The caller keeps row within 0..65535,
// because the cast keeps only the low 16 bits.
void cellHead(XlsFile& h, int id, int length, int row, int col) {
    XlsWriteRecordHeader(h, id, length);
    h.putWord(uint16_t(row));
    h.putWord(uint16_t(col));
    h.put(reinterpret_cast<const char*>(h.attr), 3);
}
} // namespace

XlsFile::XlsFile(const QString& fileName) : fileName_(fileName), file_(fileName) {
    buf_.reserve(kFlushAt + 512);
}

bool XlsFile::open() {
    // Checked before file_.begin(), since every text needs the encoder; the message in error_
    // takes precedence over the writer's own.
    if (!gbk.isValid()) {
        error_ = QStringLiteral("GBK encoder unavailable");
        return false;
    }
    return file_.begin();
}

void XlsFile::put(const char* data, qsizetype n) {
    buf_.append(data, n);
}

void XlsFile::flushIfFull() {
    if (buf_.size() < kFlushAt)
        return;
    // A failed write is kept by the writer: commit then refuses and drops the file.
    file_.write(buf_);
    buf_.clear();
}

bool XlsFile::commit() {
    // What lies below the flush limit, the closing record included, is still in memory here and
    // has to go out before the commit.
    if (!buf_.isEmpty())
        file_.write(buf_);
    buf_.clear();
    return file_.commit();
}

XlsHandle XlsBeginFile(const QString& fileName, QString* error) {
    auto h = std::make_unique<XlsFile>(fileName);
    if (!h->open()) {
        if (error)
            *error = h->errorString();
        return nullptr;
    }
    XlsWriteBof(*h);
    XlsWriteFormatCount(*h, 21);
    for (const char* f : kBuiltinFormats)
        XlsWriteFormat(*h, QString::fromLatin1(f));
    // Only sets the bytes that later cells copy; no record is written.
    XlsSetCellAttributes(*h, XlsCellAttributes{});
    return h;
}

bool XlsEndFile(XlsHandle& h, QString* error) {
    if (!h)
        return false;
    XlsWriteEof(*h);
    const bool ok = h->commit();
    if (!ok && error)
        *error = h->errorString();
    // Reset on failure too, so the handle is spent after this call, and the error text has to be
    // read before it.
    h.reset();
    return ok;
}

QByteArray XlsText(XlsFile& h, const QString& text) {
    QByteArray b = h.gbk.encode(text);
    if (b.size() <= 255)
        return b;
    // GBK: a byte 0x81..0xFE opens a two-byte character; never cut one in half.
    int i = 0;
    // 200 Chinese characters are 400 bytes: i advances by 2 up to 254, the next step would reach
    // 256, so 254 bytes or 127 characters stay.
    while (i < b.size()) {
        const auto c = uint8_t(b[i]);
        const int step = (c >= 0x81 && c <= 0xFE) ? 2 : 1;
        if (i + step > 255)
            break;
        i += step;
    }
    b.truncate(i);
    return b;
}

void XlsWriteLabel(XlsFile& h, int row, int col, const QString& text) {
    const QByteArray b = XlsText(h, text);
    cellHead(h, 0x0004, int(b.size()) + 8, row, col);
    h.putByte(uint8_t(b.size()));
    XlsWriteChars(h, b);
    h.flushIfFull();
}

void XlsWriteInteger(XlsFile& h, int row, int col, qint64 value) {
    if (value < 0 || value > 0xFFFF) {
        XlsWriteNumber(h, row, col, double(value));
        return;
    }
    cellHead(h, 0x0002, 9, row, col);
    h.putWord(uint16_t(value));
    h.flushIfFull();
}

void XlsWriteNumber(XlsFile& h, int row, int col, double value) {
    cellHead(h, 0x0003, 15, row, col);
    XlsWriteDouble(h, value);
    h.flushIfFull();
}

void XlsWriteFormat(XlsFile& h, const QString& format) {
    const QByteArray b = XlsText(h, format);
    XlsWriteRecordHeader(h, 0x001E, int(b.size()) + 1);
    h.putByte(uint8_t(b.size()));
    XlsWriteChars(h, b);
}

void XlsWriteFormatCount(XlsFile& h, int count) {
    XlsWriteRecordHeader(h, 0x001F, 2);
    h.putWord(uint16_t(count));
}

void XlsWriteBof(XlsFile& h, int version, int type) {
    XlsWriteRecordHeader(h, 0x0009, 4);
    h.putWord(uint16_t(version));
    h.putWord(uint16_t(type));
}

void XlsWriteEof(XlsFile& h) {
    XlsWriteRecordHeader(h, 0x000A, 0);
}

void XlsSetCellAttributes(XlsFile& h, const XlsCellAttributes& a) {
    h.attr[0] = uint8_t((a.formulaHidden ? 0x80 : 0) | (a.locked ? 0x40 : 0) | (a.xfIndex & 0x3F));
    // Font in the top two bits, format in the lower six: font 1 with format 2 gives 64 + 2 = 66.
    h.attr[1] = uint8_t((a.fontIndex & 0x03) * 64 + (a.formatIndex & 0x3F));
    h.attr[2] = uint8_t((a.alignment & 0x07) | (a.leftBorder ? 8 : 0) | (a.rightBorder ? 16 : 0) |
                        (a.topBorder ? 32 : 0) | (a.bottomBorder ? 64 : 0) | (a.shaded ? 128 : 0));
}

void XlsWriteRecordHeader(XlsFile& h, int id, int length) {
    h.putWord(uint16_t(id));
    h.putWord(uint16_t(length));
}
void XlsWriteWord(XlsFile& h, uint16_t w) {
    h.putWord(w);
}
void XlsWriteByte(XlsFile& h, uint8_t b) {
    h.putByte(b);
}
void XlsWriteDouble(XlsFile& h, double d) {
    // IEEE 754, low byte first (the hosts we build for are little-endian too, but say so).
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    char b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = char((bits >> (8 * i)) & 0xFF);
    h.put(b, 8);
}
void XlsWriteChars(XlsFile& h, const QByteArray& bytes) {
    h.put(bytes.constData(), bytes.size());
}
