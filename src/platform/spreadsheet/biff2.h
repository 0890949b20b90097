#pragma once
#include "platform/db/wholefile.h"
#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <cstdint>
#include <memory>

// The program's own .xls writer: a BIFF2 worksheet (Excel 2.1) written record by
// record. Texts are stored in code page 936 (GBK); the file has no code-page record.
//
// The file is written under a temporary name and only takes its real name in
// XlsEndFile, so a failed export never leaves a half-written file behind.

// The three BIFF2 cell attribute bytes.
struct XlsCellAttributes {
    bool formulaHidden = false;
    bool locked = false;
    int xfIndex = 0; // 0..63
    int fontIndex = 0;
    int formatIndex = 0; // 0..63
    int alignment = 0;   // 0..7
    bool leftBorder = false;
    bool rightBorder = false;
    bool topBorder = false;
    bool bottomBorder = false;
    bool shaded = false;
};

class XlsFile {
public:
    explicit XlsFile(const QString& fileName);
    XlsFile(const XlsFile&) = delete;
    XlsFile& operator=(const XlsFile&) = delete;

    bool open();
    void put(const char* data, qsizetype n);
    void putByte(uint8_t b) { buf_.append(char(b)); }
    void putWord(uint16_t w) {
        const char b[2] = {char(w & 0xFF), char(w >> 8)};
        buf_.append(b, 2);
    }
    void flushIfFull();
    bool commit();
    QString errorString() const { return error_.isEmpty() ? file_.errorText() : error_; }
    QString fileName() const { return fileName_; }

    uint8_t attr[3] = {0, 0, 0};
    // One encoder for the whole file: opening a converter per text costs more than the text.
    QStringEncoder gbk{"GBK"};

private:
    QString fileName_;
    WholeFile::Writer file_;
    QByteArray buf_;
    QString error_;
};

using XlsHandle = std::unique_ptr<XlsFile>;

// The 16-bit limits of a BIFF2 cell position; rows past 65535 cannot be written.
constexpr int XlsMaxRow = 65535;
constexpr int XlsMaxCol = 255;

// Creates the file (under a temporary name), writes BOF, FORMATCOUNT 21 and the 21
// built-in formats, sets the attribute bytes to 0. Returns null when the file cannot
// be created; error then says why.
XlsHandle XlsBeginFile(const QString& fileName, QString* error = nullptr);
// Writes EOF and gives the file its real name. False (with the reason) when the
// file could not be written; nothing is left behind then.
bool XlsEndFile(XlsHandle& h, QString* error = nullptr);

// A text as the file stores it: GBK bytes, cut at a character boundary within 255 bytes.
QByteArray XlsText(XlsFile& h, const QString& text);

void XlsWriteLabel(XlsFile& h, int row, int col, const QString& text);
// INTEGER holds 0..65535; any other value is written as a NUMBER cell.
void XlsWriteInteger(XlsFile& h, int row, int col, qint64 value);
void XlsWriteNumber(XlsFile& h, int row, int col, double value);
void XlsWriteFormat(XlsFile& h, const QString& format);
void XlsWriteFormatCount(XlsFile& h, int count);
void XlsWriteBof(XlsFile& h, int version = 5, int type = 0x0010);
void XlsWriteEof(XlsFile& h);
void XlsSetCellAttributes(XlsFile& h, const XlsCellAttributes& a);

void XlsWriteRecordHeader(XlsFile& h, int id, int length);
void XlsWriteWord(XlsFile& h, uint16_t w);
void XlsWriteByte(XlsFile& h, uint8_t b);
void XlsWriteDouble(XlsFile& h, double d);
void XlsWriteChars(XlsFile& h, const QByteArray& bytes);
