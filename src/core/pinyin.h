#pragma once
#include <QByteArray>
#include <QString>

// Pinyin of one character given as one or two GBK bytes (possibly empty).
QString GbkCharToPinyin(const char *bytes, int count);
// The first letter of GbkCharToPinyin (at most one character).
QString GbkCharPinyinInitial(const char *bytes, int count);
// The mnemonic letters of a text (the pyzjh columns): Chinese characters give
// lower-case initials, ASCII letters and digits stay as typed.
QString PinyinInitials(const QString &text);
// The same over GBK bytes: a byte of 0x81 or more that is not the last one starts
// a two-byte unit, any other byte is a unit of its own.
QString PinyinInitialsOfGbk(const QByteArray &gbk);
// The text in GBK, as PinyinInitials walks it.
QByteArray ToGbk(const QString &text);

// The syllable list (numbered from 1) and the character table behind the readings.
int PinyinSyllableCount();
const char *PinyinSyllable(int number);                      // nullptr outside 1..count
int GbkPinyinEntry(unsigned char lead, unsigned char trail); // 0 = no reading
