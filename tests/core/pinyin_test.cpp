/*
 * Checks the conversion of Chinese text to pinyin at three levels: whole strings to initials,
 * single characters to full readings, and the raw table that maps a GBK lead and trail byte to a
 * syllable number. Strings are turned into GBK first, so the byte tests can feed broken sequences
 * that no string would produce. The last two tests walk the table itself and catch a damaged or
 * incomplete one that a few sample words would miss. The tests share no state and can run in any
 * order.
 */
#include "core/pinyin.h"
#include "support/registry.h"

#include <QTest>

namespace {
// Takes ints because values such as 0x81 do not fit a signed char and would be refused as
// narrowing in a braced list; the cast below keeps the byte.
QByteArray gbk(std::initializer_list<int> bytes) {
    QByteArray b;
    for (int v : bytes)
        b.append(char(v));
    return b;
}
// Passes the real byte count along: one for ASCII, two for a Chinese character.
QString readingOf(const QString &ch) {
    const QByteArray b = ToGbk(ch);
    return GbkCharToPinyin(b.constData(), int(b.size()));
}
} // namespace

class PinyinTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initialsOfTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("initials");
        QTest::newRow("vehicle management") << QStringLiteral("车辆管理") << QStringLiteral("clgl");
        QTest::newRow("name") << QStringLiteral("张三") << QStringLiteral("zs");
        // Full-width letters become plain ones and keep their case, while an initial taken from a
        // reading is lower case.
        QTest::newRow("full-width A then che") << QStringLiteral("Ａ车") << QStringLiteral("Ac");
        QTest::newRow("digits blank road") << QStringLiteral("12 路") << QStringLiteral("12l");
        QTest::newRow("roman three") << QStringLiteral("Ⅲ号") << QStringLiteral("3h");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("ASCII keeps case") << QStringLiteral("ABC") << QStringLiteral("ABC");
        QTest::newRow("blank dropped") << QStringLiteral("a b") << QStringLiteral("ab");
        QTest::newRow("yi twice") << QStringLiteral("乙一") << QStringLiteral("yy");
        QTest::newRow("mixed") << QStringLiteral("中国DX-3号") << QStringLiteral("zgDX-3h");
        // Each separator stands between two letters, so one that slipped through would show at its
        // place. The doubled backslash is a single one in the text.
        QTest::newRow("separators dropped")
            << QStringLiteral("a'b,c/d;e=f\\g_h`i{j|k}l~m") << QStringLiteral("abcdefghijklm");
        QTest::newRow("other ASCII kept")
            << QStringLiteral("!\"#$%&()*+-.:<>?@[]^") << QStringLiteral("!\"#$%&()*+-.:<>?@[]^");
        QTest::newRow("control bytes dropped") << QStringLiteral("a\tb\nc") << QStringLiteral("abc");
        QTest::newRow("reference mark") << QStringLiteral("※") << QString();
        QTest::newRow("CJK punctuation") << QStringLiteral("，。、“”") << QString();
        QTest::newRow("full-width kept") << QStringLiteral("（１）［ｚ］ＡＢ") << QStringLiteral("(1)[z]AB");
        // Full-width signs do not follow their ASCII forms: a plain "!" or "+" is kept in the row
        // further up, yet the wide one gives nothing.
        QTest::newRow("full-width dropped") << QStringLiteral("！＃＋，－") << QString();
        // A numbered symbol reads as its number and the initial is the first digit: ⒛ is 20 and
        // gives 2, ⑩ is 10 and gives 1.
        QTest::newRow("numbered symbols") << QStringLiteral("ⅰⅹ⒈⒛⑴⒇①⑩㈠㈩ⅠⅫ") << QStringLiteral("111212111111");
        // Greek letters give the first letter of their Latin spelling, in lower case for both
        // cases: θ is "th" and gives t, Ψ is "ps" and gives p.
        QTest::newRow("greek") << QStringLiteral("αβΓΘθΦψΩω") << QStringLiteral("abgttppoo");
        QTest::newRow("box drawing and kana") << QStringLiteral("─┼あア") << QString();
        QTest::newRow("GBK extension characters") << QStringLiteral("丂亐") << QStringLiteral("ky");
    }
    void initialsOfTexts() {
        QFETCH(QString, text);
        QFETCH(QString, initials);
        QCOMPARE(PinyinInitials(text), initials);
    }

    void readingsOfCharacters_data() {
        QTest::addColumn<QString>("ch");
        QTest::addColumn<QString>("reading");
        // The ü of 绿 is written v, and a character read with two syllables, such as 瓸, keeps both
        // in one reading. An empty reading means the character contributes nothing.
        const char *cases[][2] = {{"乙", "yi"},    {"一", "yi"},    {"车", "che"},   {"辆", "liang"}, {"管", "guan"},
                                  {"理", "li"},    {"张", "zhang"}, {"中", "zhong"}, {"绿", "lv"},    {"瓸", "baiwa"},
                                  {"兡", "baike"}, {"Ⅻ", "12"},     {"⒛", "20"},     {"θ", "th"},     {"Ψ", "ps"},
                                  {"ｑ", "q"},     {"a", "a"},      {"_", ""},       {"※", ""},       {"〇", ""}};
        for (auto &c : cases)
            QTest::newRow(c[0]) << QString::fromUtf8(c[0]) << QString::fromUtf8(c[1]);
    }
    void readingsOfCharacters() {
        QFETCH(QString, ch);
        QFETCH(QString, reading);
        QCOMPARE(readingOf(ch), reading);
        const QByteArray b = ToGbk(ch);
        // The initial has to match the first letter of the full reading. For an empty reading
        // left(1) is empty too, so the characters without one are checked as well.
        QCOMPARE(GbkCharPinyinInitial(b.constData(), int(b.size())), reading.left(1));
    }

    void byteLevelEdges() {
        // A lead byte followed by a byte below 0x40 gives nothing, and both are skipped.
        QCOMPARE(PinyinInitialsOfGbk(gbk({'a', 0x81, '3', 'b'})), QStringLiteral("ab"));
        // A text ending in a single high byte gives nothing for it.
        QCOMPARE(PinyinInitialsOfGbk(gbk({'a', 'b', 0xB3})), QStringLiteral("ab"));
        // 0x80 is skipped alone; taken as a lead byte it would swallow the x.
        QCOMPARE(PinyinInitialsOfGbk(gbk({0x80, 'x'})), QStringLiteral("x"));
        // Row 0xA2 below 0xA1 and its gaps give nothing.
        const QByteArray a2a0 = gbk({0xA2, 0xA0}), a2e3 = gbk({0xA2, 0xE3}), a2fc = gbk({0xA2, 0xFC});
        QCOMPARE(GbkCharToPinyin(a2a0.constData(), 2), QString());
        QCOMPARE(GbkCharToPinyin(a2e3.constData(), 2), QString());
        // The last Roman numeral of the row, Ⅻ, shows that the row is read right up to its end.
        QCOMPARE(GbkCharToPinyin(a2fc.constData(), 2), QStringLiteral("12"));
        // Bytes outside the table read nothing instead of past its end.
        const QByteArray ff = gbk({0xB3, 0xFF}), ffLead = gbk({0xFF, 0xA1});
        // 0xFF is one past the last valid trail and lead byte, 0xFE, so these two calls probe both
        // edges of the table.
        QCOMPARE(GbkCharToPinyin(ff.constData(), 2), QString());
        QCOMPARE(GbkCharToPinyin(ffLead.constData(), 2), QString());
        // Only the first byte counts when count is 1.
        const QByteArray che = ToGbk(QStringLiteral("车"));
        QCOMPARE(GbkCharToPinyin(che.constData(), 1), QString());
        // With a count of 0 the pointer must not be read, so null is allowed.
        QCOMPARE(GbkCharToPinyin(nullptr, 0), QString());
    }

    void tableAndSyllableListAgree() {
        const int n = PinyinSyllableCount();
        QVERIFY(n > 400);
        for (int i = 1; i <= n; ++i) {
            // Syllables are numbered from 1, because 0 in the table stands for no reading.
            const QByteArray s(PinyinSyllable(i));
            // Six letters are enough for the longest syllables, such as "zhuang".
            QVERIFY(!s.isEmpty() && s.size() <= 6);
            for (char c : s)
                QVERIFY2(c >= 'a' && c <= 'z', s.constData());
            // Strictly ascending order also rules out duplicates.
            if (i > 1)
                QVERIFY2(QByteArray(PinyinSyllable(i - 1)) < s, s.constData());
        }
        // Both numbers just outside the list must give null, not a neighbouring entry.
        QVERIFY(!PinyinSyllable(0) && !PinyinSyllable(n + 1));
        int filled = 0;
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                const int e = GbkPinyinEntry(lead, trail);
                QVERIFY(e >= 0 && e <= n);
                if (e)
                    ++filled;
                // The table has no syllable for symbol rows. The reading "12" for 0xA2 0xFC
                // therefore does not come from this table. 0x7F is not a trail byte in GBK.
                const bool symbolRow = lead == 0xA1 || lead == 0xA2 || lead == 0xA4 || lead == 0xA5 || lead == 0xA7 ||
                                       lead == 0xA8 || lead == 0xA9 || lead == 0xFE || trail == 0x7F;
                if (symbolRow)
                    QCOMPARE(e, 0);
            }
        // GBK holds 21003 Chinese characters, which is the upper limit; the lower one lets a small
        // number go without a reading. The message shows the count found.
        QVERIFY2(filled > 20800 && filled <= 21003, qPrintable(QString::number(filled)));
    }

    void everyGb2312CharacterHasAReading() {
        // The 6763 characters of GB2312: rows 0xB0-0xF7, trails 0xA1-0xFE (0xD7 ends at 0xF9).
        int missing = 0;
        QString first;
        // 72 rows of 94 characters make 6768, less the 5 unused places at the end of row 0xD7:
        // 6763.
        for (int lead = 0xB0; lead <= 0xF7; ++lead)
            for (int trail = 0xA1; trail <= (lead == 0xD7 ? 0xF9 : 0xFE); ++trail)
                if (!GbkPinyinEntry(lead, trail)) {
                    // Only the first gap is kept for the message, as four hex digits of lead and
                    // trail.
                    if (!missing)
                        first = QStringLiteral("%1%2").arg(lead, 0, 16).arg(trail, 0, 16);
                    ++missing;
                }
        QVERIFY2(missing == 0, qPrintable(first));
    }
};

MARVOLT_TEST(PinyinTest)
#include "pinyin_test.moc"
