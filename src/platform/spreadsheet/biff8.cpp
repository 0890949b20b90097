/*
 * Builds a one-sheet workbook in memory and saves it as a compound file. addText and addNumber
 * check the position and append finished cell records to cells_, while texts go into a shared
 * table and the cell keeps only an index. stream() then puts together the globals, the string
 * table and the sheet with the collected cells, and save() wraps that stream with
 * WriteCompoundFile. The page setup must be set before cells of row 0 are added, since cellHead
 * picks the title format at that moment.
 */
#include "biff8.h"

#include "atomicfile.h"
#include "cfb.h"

#include <cstring>

namespace {
// Limit on a record's data, without its 4-byte header; only the string table is split to keep to
// it.
constexpr int kMaxRecord = 8224;
// Positions in the XF list that globals() writes: 15 style formats come first (0..14), then these
// two. Changing the number or order of the xf() calls there means changing these.
constexpr uint16_t kCellXf = 15;
constexpr uint16_t kTitleXf = 16;

struct Out {
    QByteArray &b;
    void byte(uint8_t v) { b.append(char(v)); }
    void word(uint16_t v) {
        const char c[2] = {char(v & 0xFF), char(v >> 8)};
        b.append(c, 2);
    }
    void dword(uint32_t v) {
        const char c[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
        b.append(c, 4);
    }
    void dbl(double d) {
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        dword(uint32_t(bits & 0xFFFFFFFF));
        dword(uint32_t(bits >> 32));
    }
    void bytes(const QByteArray &a) { b.append(a); }
};

QByteArray record(uint16_t id, const QByteArray &data) {
    QByteArray r;
    Out o{r};
    o.word(id);
    o.word(uint16_t(data.size()));
    r.append(data);
    return r;
}

QByteArray words(std::initializer_list<uint16_t> ws) {
    QByteArray d;
    Out o{d};
    for (uint16_t w : ws)
        o.word(w);
    return d;
}

bool isWide(const QString &s) {
    for (QChar c : s)
        if (c.unicode() > 0xFF)
            return true;
    return false;
}

// The characters of a string, one byte each when none needs more.
void appendChars(QByteArray &d, const QString &s, qsizetype from, qsizetype n, bool wide) {
    const QChar *p = s.constData() + from;
    if (wide) {
        for (qsizetype i = 0; i < n; ++i) {
            const char c[2] = {char(p[i].unicode() & 0xFF), char(p[i].unicode() >> 8)};
            d.append(c, 2);
        }
    } else {
        for (qsizetype i = 0; i < n; ++i)
            d.append(char(p[i].unicode()));
    }
}

// A short Unicode string: 8-bit (byte) or 16-bit (word) length, flags, characters.
QByteArray unicodeString(const QString &s, bool wordLength) {
    // The length counts UTF-16 units, not bytes; with the one-byte form the string may have at
    // most 255 of them.
    QByteArray d;
    Out o{d};
    if (wordLength)
        o.word(uint16_t(s.size()));
    else
        o.byte(uint8_t(s.size()));
    const bool wide = isWide(s);
    o.byte(wide ? 1 : 0);
    appendChars(d, s, 0, s.size(), wide);
    return d;
}

// BIFF8 BOF of a substream of this type, as Excel 97 writes it.
QByteArray bof(uint16_t type) {
    QByteArray d = words({0x0600, type, 0x0DBB, 0x07CC});
    Out o{d};
    o.dword(0);
    o.dword(6);
    return record(0x0809, d);
}

QByteArray font(const QString &name, uint16_t color) {
    QByteArray d;
    Out o{d};
    o.word(220); // 11 pt
    o.word(0);   // no italic, strike-out ...
    o.word(color);
    o.word(400);  // normal weight
    o.word(0);    // no escapement
    o.byte(0);    // no underline
    o.byte(0);    // family
    o.byte(0x86); // GB2312 character set
    o.byte(0);
    d.append(unicodeString(name, false));
    return record(0x0031, d);
}

QByteArray xf(uint16_t fontIndex, bool style, uint8_t usedAttributes) {
    QByteArray d;
    Out o{d};
    o.word(fontIndex);
    o.word(0);                       // format General
    o.word(style ? 0xFFF5 : 0x0001); // style XF: locked, parent none; cell XF: locked, parent XF 0
    o.byte(0x20);                    // bottom aligned
    o.byte(0);
    o.byte(0);
    o.byte(usedAttributes);
    o.dword(0); // no borders
    o.dword(0);
    o.word(0x20C0); // pattern colours: automatic
    return record(0x00E0, d);
}
} // namespace

Biff8Workbook::Biff8Workbook(const QString &sheetName) : sheetName_(sheetName.left(31)) {}

// len covers the 6 bytes of row, column and format written here plus the value the caller appends
// next: 6 + 4 = 10 for an index or RK value, 6 + 8 = 14 for a double. The extremes start at -1,
// meaning no cell yet, and later feed DIMENSIONS.
void Biff8Workbook::cellHead(uint16_t id, uint16_t len, int row, int col) {
    Out o{cells_};
    o.word(id);
    o.word(len);
    o.word(uint16_t(row));
    o.word(uint16_t(col));
    o.word(row == 0 && (!setup_.titleFontName.isEmpty() || setup_.titleColor != 0x7FFF) ? kTitleXf : kCellXf);
    if (minRow_ < 0 || row < minRow_)
        minRow_ = row;
    if (row > maxRow_)
        maxRow_ = row;
    if (minCol_ < 0 || col < minCol_)
        minCol_ = col;
    if (col > maxCol_)
        maxCol_ = col;
}

bool Biff8Workbook::addText(int row, int col, const QString &textIn) {
    if (row < 0 || row >= MaxRows || col < 0 || col >= MaxCols)
        return false;
    // An empty text is an empty cell: readers refuse empty strings in the string table.
    if (textIn.isEmpty())
        return true;
    QString text = textIn;
    if (text.size() > MaxTextLength) {
        // Cutting between the two halves of a surrogate pair would leave a broken character, so
        // the first half goes too and 32766 units remain.
        qsizetype n = MaxTextLength;
        if (text[n - 1].isHighSurrogate())
            --n;
        text.truncate(n);
    }
    // Equal texts share one entry. Adding A, B, A gives the indexes 0, 1, 0, two entries in sst_
    // and three references.
    auto it = sstIndex_.constFind(text);
    uint32_t index;
    if (it == sstIndex_.constEnd()) {
        index = uint32_t(sst_.size());
        sstIndex_.insert(text, index);
        sst_.append(text);
    } else {
        index = *it;
    }
    ++sstRefs_;
    cellHead(0x00FD, 10, row, col);
    Out{cells_}.dword(index);
    return true;
}

bool Biff8Workbook::addNumber(int row, int col, double value) {
    if (row < 0 || row >= MaxRows || col < 0 || col >= MaxCols)
        return false;
    // Whole numbers that fit 30 bits go as a compact RK cell.
    if (value >= -536870912.0 && value <= 536870911.0 && double(int32_t(value)) == value) {
        // Bit 1 marks an integer and the value sits above the low two bits: 5 becomes 5 * 4 + 2 =
        // 22. The range is tested before the cast because converting a double outside int32_t is
        // undefined.
        cellHead(0x027E, 10, row, col);
        Out{cells_}.dword((uint32_t(int32_t(value)) << 2) | 2u);
    } else {
        cellHead(0x0203, 14, row, col);
        Out{cells_}.dbl(value);
    }
    return true;
}

QByteArray Biff8Workbook::globals(int *sheetPosAt) const {
    QByteArray g;
    g += bof(0x0005);                     // workbook globals
    g += record(0x00E1, words({0x04B0})); // INTERFACEHDR
    g += record(0x00C1, words({0}));      // MMS
    g += record(0x00E2, {});              // INTERFACEEND
    {
        QByteArray d = unicodeString(QStringLiteral("Marvolt"), true);
        // The record has a fixed 112 bytes; the string takes 10 of them (2 length, 1 flags, 7
        // characters), so 102 spaces follow.
        d.append(QByteArray(112 - d.size(), ' '));
        g += record(0x005C, d); // WRITEACCESS
    }
    g += record(0x0042, words({0x04B0}));                                                  // CODEPAGE: UTF-16
    g += record(0x0161, words({0}));                                                       // DSF
    g += record(0x013D, words({1}));                                                       // TABID
    g += record(0x009C, words({0x000E}));                                                  // FNGROUPCOUNT
    g += record(0x0019, words({0}));                                                       // WINDOWPROTECT
    g += record(0x0012, words({0}));                                                       // PROTECT
    g += record(0x0013, words({0}));                                                       // PASSWORD
    g += record(0x01AF, words({0}));                                                       // PROT4REV
    g += record(0x01BC, words({0}));                                                       // PROT4REVPASS
    g += record(0x0040, words({0}));                                                       // BACKUP
    g += record(0x008D, words({0}));                                                       // HIDEOBJ
    g += record(0x003D, words({0x01E0, 0x005A, 0x3FCF, 0x2A4E, 0x0038, 0, 0, 1, 0x0258})); // WINDOW1
    g += record(0x0022, words({0}));                                                       // DATEMODE 1900
    g += record(0x000E, words({1})); // PRECISION as displayed: off
    g += record(0x01B7, words({0})); // REFRESHALL
    g += record(0x00DA, words({0})); // BOOKBOOL
    const QString sheetFont = QStringLiteral("宋体");
    for (int i = 0; i < 4; ++i)
        g += font(sheetFont, 0x7FFF);
    // Font index 4 does not exist in BIFF; the fifth record is font 5, the title row's.
    g += font(setup_.titleFontName.isEmpty() ? sheetFont : setup_.titleFontName, setup_.titleColor);
    g += xf(0, true, 0);
    for (int i = 1; i < 15; ++i)
        g += xf(i < 3 ? 1 : (i < 5 ? 2 : 0), true, 0xF4);
    g += xf(0, false, 0);    // 15: cells
    g += xf(5, false, 0x08); // 16: title row, own font
    g += record(0x0293, [] {
        QByteArray d = words({0x8000});
        d.append(char(0));
        d.append(char(0xFF));
        return d;
    }());                            // STYLE Normal
    g += record(0x0160, words({1})); // USESELFS
    {
        // The position is the record's first field, so it lies 4 header bytes past the current end
        // of g. stream() starts with g, which makes this offset valid there too.
        QByteArray d;
        Out o{d};
        *sheetPosAt = int(g.size() + 4);
        o.dword(0); // patched once the sheet's position is known
        o.byte(0);
        o.byte(0);
        d.append(unicodeString(sheetName_, false));
        g += record(0x0085, d); // BOUNDSHEET
    }
    g += record(0x008C, words({86, 86})); // COUNTRY: China
    return g;
}

QByteArray Biff8Workbook::stream() const {
    int sheetPosAt = 0;
    QByteArray s = globals(&sheetPosAt);

    // SST, split into CONTINUE records; a string's header never splits, its characters
    // may, and each continuation repeats the string's flags byte.
    const uint32_t dsst = std::max<uint32_t>(8, uint32_t((sst_.size() + 127) / 128));
    // EXTSST holds one entry per dsst strings, for fast lookup. 10000 strings give dsst = 10127 /
    // 128 = 79 and 127 entries; the rounding up keeps it at 128 entries or fewer, 2 + 8 * 128 =
    // 1026 bytes at most, so it fits one record.
    QByteArray ext;
    Out eo{ext};
    eo.word(uint16_t(dsst));
    QByteArray rec;
    Out ro{rec};
    qsizetype recStart = s.size();
    uint16_t recId = 0x00FC;
    // Closes the record being filled. The first one goes out as SST, each later one as CONTINUE,
    // and recStart moves on to where the next header will be.
    auto flush = [&] {
        QByteArray h;
        Out{h}.word(recId);
        Out{h}.word(uint16_t(rec.size()));
        s += h;
        s += rec;
        rec.clear();
        recId = 0x003C;
        recStart = s.size();
    };
    ro.dword(sstRefs_);
    ro.dword(uint32_t(sst_.size()));
    for (qsizetype i = 0; i < sst_.size(); ++i) {
        const QString &str = sst_[i];
        const bool wide = isWide(str);
        const int cb = wide ? 2 : 1;
        // Keeps the 3 header bytes and the first character together: at 8221 bytes a narrow string
        // needs 8221 + 3 + 1 = 8225, one too many, and begins a new record.
        if (rec.size() + 3 + (str.isEmpty() ? 0 : cb) > kMaxRecord)
            flush();
        // Comes after the possible flush, so that both offsets name the record that really holds
        // the string. They count its 4-byte header: the first string follows the two counts and
        // has offset 4 + 8 = 12.
        if (uint32_t(i) % dsst == 0) {
            eo.dword(uint32_t(recStart + 4 + rec.size()));
            eo.word(uint16_t(4 + rec.size()));
            eo.word(0);
        }
        ro.word(uint16_t(str.size()));
        ro.byte(wide ? 1 : 0);
        qsizetype done = 0;
        while (done < str.size()) {
            // Whole characters only: with 3 bytes left, a wide string gets room 1 and one byte
            // stays unused.
            const qsizetype room = (kMaxRecord - rec.size()) / cb;
            if (room <= 0) {
                flush();
                ro.byte(wide ? 1 : 0);
                continue;
            }
            const qsizetype n = std::min(room, str.size() - done);
            appendChars(rec, str, done, n, wide);
            done += n;
        }
    }
    // Writes the last record; without any texts it holds just the two zero counts.
    flush();
    s += record(0x00FF, ext);
    s += record(0x000A, {});

    // Patch the sheet's stream position into BOUNDSHEET.
    const uint32_t sheetPos = uint32_t(s.size());
    for (int i = 0; i < 4; ++i)
        s[sheetPosAt + i] = char((sheetPos >> (8 * i)) & 0xFF);

    s += bof(0x0010);                                                                // worksheet
    s += record(0x002A, words({0}));                                                 // PRINTHEADERS
    s += record(0x002B, words({setup_.printGridLines ? uint16_t(1) : uint16_t(0)})); // PRINTGRIDLINES
    s += record(0x0082, words({1}));                                                 // GRIDSET
    if (!setup_.centerFooter.isEmpty())
        s += record(0x0015, unicodeString(QStringLiteral("&C") + setup_.centerFooter, true)); // FOOTER
    {
        QByteArray d;
        Out o{d};
        // The end values are one past the last used row and column: cells in rows 0..9 and columns
        // 0..2 give 0, 10, 0, 3. An empty sheet gives four zeros.
        const bool empty = maxRow_ < 0;
        o.dword(empty ? 0 : uint32_t(minRow_));
        o.dword(empty ? 0 : uint32_t(maxRow_ + 1));
        o.word(empty ? 0 : uint16_t(minCol_));
        o.word(empty ? 0 : uint16_t(maxCol_ + 1));
        o.word(0);
        s += record(0x0200, d); // DIMENSIONS
    }
    s += cells_;
    s += record(0x023E, words({0x06B6, 0, 0, 0x0040, 0, 0, 0, 0, 0})); // WINDOW2
    s += record(0x000A, {});
    return s;
}

bool Biff8Workbook::save(const QString &path, QString *error) const {
    const QByteArray s = stream();
    return SaveFileAtomically(
        path, [&](QIODevice &d) { return WriteCompoundFile(d, QStringLiteral("Workbook"), s); }, error);
}
