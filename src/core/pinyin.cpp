/*
 * Reduces text to mnemonic letters by way of its GBK bytes. The encoded text is cut into units of
 * one or two bytes, and the first character of each unit's reading is joined to the result. Three
 * lead bytes have rules of their own, other two-byte units go through the included table to a
 * numbered syllable, and single bytes pass or are dropped. A unit without a reading adds nothing,
 * so the result can be shorter than the text.
 */
#include "pinyin.h"

#include <QStringEncoder>

namespace {
#include "pinyin_table.inc"

// Row 0xA2: the numbered symbols read as their numbers.
QString numberedSymbol(unsigned char trail) {
    struct Range {
        unsigned char first, last;
    };
    static constexpr Range ranges[] = {{0xA1, 0xAA}, {0xB1, 0xC4}, {0xC5, 0xD8},
                                       {0xD9, 0xE2}, {0xE5, 0xEE}, {0xF1, 0xFC}};
    // Each range starts again at 1: 0xB3 lies in the second one and gives 0xB3 - 0xB1 + 1 = 3.
    // Bytes in the gaps give an empty text.
    for (const Range &r : ranges)
        if (trail >= r.first && trail <= r.last)
            return QString::number(trail - r.first + 1);
    return {};
}

// Row 0xA6: Greek capitals 0xA1-0xB8 and small letters 0xC1-0xD8.
QString greekLetter(unsigned char trail) {
    static const char *const letters[24] = {"a", "b", "g", "d", "e", "z", "e", "th", "i",  "k",  "l",  "m",
                                            "n", "x", "o", "p", "r", "s", "t", "u",  "ph", "kh", "ps", "o"};
    if (trail >= 0xA1 && trail <= 0xB8)
        return QString::fromLatin1(letters[trail - 0xA1]);
    if (trail >= 0xC1 && trail <= 0xD8)
        return QString::fromLatin1(letters[trail - 0xC1]);
    return {};
}

bool keptAscii(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Row 0xA3: full-width ASCII keeps the parentheses, brackets, digits and letters.
QString fullWidth(unsigned char trail) {
    if (trail < 0x80)
        return {};
    // The trail byte is the ASCII code plus 0x80: 0xC1 becomes 0x41, "A".
    const unsigned char c = trail - 0x80;
    if (keptAscii(c) || c == '(' || c == ')' || c == '[' || c == ']')
        return QString(QLatin1Char(char(c)));
    return {};
}

// Printable ASCII passes, except the blank and the separators a mnemonic never holds.
bool singleBytePasses(unsigned char c) {
    if (c <= 0x20 || c >= 0x7F)
        return false;
    static const char dropped[] = " ',/;=\\_`{|}~";
    for (const char *p = dropped; *p; ++p)
        if (c == static_cast<unsigned char>(*p))
            return false;
    return true;
}
} // namespace

int PinyinSyllableCount() {
    return kSyllableCount;
}

const char *PinyinSyllable(int number) {
    // Entry 0 of the character table, no reading, ends up as nullptr here.
    return number >= 1 && number <= kSyllableCount ? kSyllables[number - 1] : nullptr;
}

int GbkPinyinEntry(unsigned char lead, unsigned char trail) {
    // Trail 0xFF and lead 0xFF lie outside the table (no GBK code uses them).
    if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE)
        return 0;
    // Rows start at lead 0x81 and columns at trail 0x40, so 0x81 0x40 is element [0][0].
    return kGbkPinyin[lead - 0x81][trail - 0x40];
}

QString GbkCharToPinyin(const char *bytes, int count) {
    if (!bytes || count < 1)
        return {};
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    if (count >= 2) {
        const auto b1 = static_cast<unsigned char>(bytes[1]);
        if (b0 >= 0x81 && b1 >= 0x40) {
            switch (b0) {
            case 0xA2:
                return b1 > 0xA0 ? numberedSymbol(b1) : QString();
            case 0xA3:
                return fullWidth(b1);
            case 0xA6:
                return greekLetter(b1);
            default:
                if (const char *s = PinyinSyllable(GbkPinyinEntry(b0, b1)))
                    return QString::fromLatin1(s);
                return {};
            }
        }
    }
    // Also reached by a high lead byte whose trail is below 0x40; singleBytePasses rejects such a
    // lead, so the unit gives nothing.
    return singleBytePasses(b0) ? QString(QLatin1Char(char(b0))) : QString();
}

QString GbkCharPinyinInitial(const char *bytes, int count) {
    // Longer readings are cut: "th" gives "t", and the numbered symbol 12 gives "1".
    return GbkCharToPinyin(bytes, count).left(1);
}

QByteArray ToGbk(const QString &text) {
    QStringEncoder gbk("GBK");
    return gbk.encode(text);
}

QString PinyinInitials(const QString &text) {
    return PinyinInitialsOfGbk(ToGbk(text));
}

QString PinyinInitialsOfGbk(const QByteArray &b) {
    QString result;
    for (int i = 0; i < b.size();) {
        // A high byte at the very end has no partner and is taken alone, which keeps the read
        // inside the array.
        const int len = static_cast<unsigned char>(b[i]) >= 0x81 && i + 1 < b.size() ? 2 : 1;
        result += GbkCharPinyinInitial(b.constData() + i, len);
        i += len;
    }
    return result;
}
