/*
 * Converts dates, times and numbers to and from text. Reading goes through one template parser
 * that serves both UTF-16 strings and raw bytes from storage; it checks the shape, and fromText()
 * then checks that the date and time exist. Writing goes through format(), with Qt's own
 * formatting for years that do not fit four digits. The Stored functions first try a quick path
 * for the fixed 19-character form and fall back to the parser. Bad input yields an invalid value,
 * false or std::invalid_argument, depending on the function.
 */
#include "textfmt.h"

#include <cmath>
#include <cmath>
#include <stdexcept>

// Date-times are wall-clock values: the program stores and shows local text and
// never converts zones, so every QDateTime it makes is labelled UTC. That keeps
// the system time zone (and its mktime and file look-ups) out of every cell.
QDateTime WallClock(const QDate& d, const QTime& t) {
    return QDateTime(d, t, Qt::UTC);
}

namespace {
// Accepts ASCII digits alone; any other character, including a byte of a multi-byte UTF-8
// sequence, gives -1.
template <typename Ch> inline int digit(Ch c) {
    return c >= Ch('0') && c <= Ch('9') ? int(c - Ch('0')) : -1;
}

// Reads 1..max digits at p[i]; false when none.
template <typename Ch> bool number(const Ch* p, int n, int& i, int max, int* out) {
    int v = 0, k = 0;
    while (i < n && k < max && digit(p[i]) >= 0) {
        v = v * 10 + digit(p[i]);
        ++i;
        ++k;
    }
    // A digit left over after `max` is an error, not the start of the next field: with max 2,
    // "123" reads 12, sees the 3 and fails.
    if (k == 0 || (i < n && digit(p[i]) >= 0))
        return false;
    *out = v;
    return true;
}

template <typename Ch> inline bool isSpace(Ch c) {
    return c == Ch(' ') || c == Ch('\t') || c == Ch('\n') || c == Ch('\r') || c == Ch('\v') || c == Ch('\f');
}

// "yyyy-MM-dd" with "-", "/" or "." and one- or two-digit month and day, then
// optionally "H:mm" or "H:mm:ss" (fractions ignored) after spaces or a "T";
// surrounding white space is allowed.
template <typename Ch> bool parse(const Ch* p, int n, int* y, int* mo, int* d, int* h, int* mi, int* s) {
    int i = 0;
    while (i < n && isSpace(p[i]))
        ++i;
    // The year has exactly four digits.
    if (i + 4 > n)
        return false;
    for (int k = 0; k < 4; ++k)
        if (digit(p[i + k]) < 0)
            return false;
    *y = digit(p[i]) * 1000 + digit(p[i + 1]) * 100 + digit(p[i + 2]) * 10 + digit(p[i + 3]);
    i += 4;
    // The two separators need not match, so "2024-3/5" is read as well.
    auto sep = [&](Ch c) { return c == Ch('-') || c == Ch('/') || c == Ch('.'); };
    if (i >= n || !sep(p[i]))
        return false;
    ++i;
    if (!number(p, n, i, 2, mo))
        return false;
    if (i >= n || !sep(p[i]))
        return false;
    ++i;
    if (!number(p, n, i, 2, d))
        return false;
    *h = *mi = *s = 0;
    // Looks ahead with j and moves i only when a digit follows the gap. Spaces after a bare date
    // are thus left to the closing loop, while "2024-03-05T" fails there at the T.
    int j = i;
    bool gap = false;
    while (j < n && (p[j] == Ch(' ') || p[j] == Ch('T'))) {
        ++j;
        gap = true;
    }
    if (gap && j < n && digit(p[j]) >= 0) {
        i = j;
        if (!number(p, n, i, 2, h))
            return false;
        if (i >= n || p[i] != Ch(':'))
            return false;
        ++i;
        if (!number(p, n, i, 2, mi))
            return false;
        if (i < n && p[i] == Ch(':')) {
            ++i;
            if (!number(p, n, i, 2, s))
                return false;
            // A fraction may follow seconds only and needs at least one digit: "8:05:09.5" passes
            // with the .5 dropped, "8:05:09." does not.
            if (i < n && p[i] == Ch('.')) {
                ++i;
                const int from = i;
                while (i < n && digit(p[i]) >= 0)
                    ++i;
                if (i == from)
                    return false;
            }
        }
    }
    while (i < n && isSpace(p[i]))
        ++i;
    // Anything left after the trailing white space makes the whole text invalid.
    return i == n;
}

template <typename Ch> QDateTime fromText(const Ch* p, int n) {
    int y, mo, d, h, mi, s;
    if (!parse(p, n, &y, &mo, &d, &h, &mi, &s))
        return {};
    // parse() has checked digits and separators only; "2024-02-30" and "2024-03-05 25:00" are
    // turned away here.
    if (!QDate::isValid(y, mo, d) || !QTime::isValid(h, mi, s))
        return {};
    return WallClock(QDate(y, mo, d), QTime(h, mi, s));
}

// Writes two digits and moves the caller's pointer past them; v must be 0 to 99.
inline void put2(char16_t*& o, int v) {
    *o++ = char16_t(u'0' + v / 10);
    *o++ = char16_t(u'0' + v % 10);
}

// "yyyy-MM-dd", then " H:mm:ss" unless the time is midnight.
QString format(int y, int mo, int d, int h, int mi, int s, bool withTime) {
    // The longest result, "yyyy-MM-dd HH:mm:ss", takes 19 of the 24 places. No terminator is
    // written, as the length comes from o - buf.
    char16_t buf[24];
    char16_t* o = buf;
    // The year goes out in two halves, 2024 as 20 and 24, so it must lie within 0 to 9999.
    put2(o, y / 100);
    put2(o, y % 100);
    *o++ = u'-';
    put2(o, mo);
    *o++ = u'-';
    put2(o, d);
    if (withTime) {
        *o++ = u' ';
        // The hour has no leading zero here: 08:05:09 becomes "8:05:09". StorageDateTime() writes
        // two digits instead.
        if (h >= 10)
            *o++ = char16_t(u'0' + h / 10);
        *o++ = char16_t(u'0' + h % 10);
        *o++ = u':';
        put2(o, mi);
        *o++ = u':';
        put2(o, s);
    }
    return QString(reinterpret_cast<const QChar*>(buf), int(o - buf));
}

// Years that format() can write in four digits; the callers give others to Qt.
inline bool plainYear(int y) {
    return y >= 1 && y <= 9999;
}
} // namespace

QString DateTimeToStr(const QDateTime& dt) {
    if (!dt.isValid()) return {};
    const QDate d = dt.date();
    const QTime t = dt.time();
    // Milliseconds are not looked at, so 00:00:00.500 counts as midnight and shows the date alone.
    const bool midnight = t.hour() == 0 && t.minute() == 0 && t.second() == 0;
    if (!plainYear(d.year()))
        return midnight ? d.toString(QStringLiteral("yyyy-MM-dd")) : dt.toString(QStringLiteral("yyyy-MM-dd H:mm:ss"));
    return format(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), !midnight);
}

QString DateToStr(const QDate& d) {
    if (!d.isValid())
        return {};
    if (!plainYear(d.year()))
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    return format(d.year(), d.month(), d.day(), 0, 0, 0, false);
}

QString StorageDateTime(const QDate& d, const QTime& t) {
    if (!d.isValid()) return {};
    if (!plainYear(d.year()))
        return d.toString(QStringLiteral("yyyy-MM-dd")) + t.toString(QStringLiteral(" HH:mm:ss"));
    // Takes the date part from format() and adds the time itself, because storage wants it even at
    // midnight and with a two-digit hour. That makes 19 characters, the form the quick path of
    // StoredDateTime() recognises.
    QString s = format(d.year(), d.month(), d.day(), 0, 0, 0, false);
    // One space and eight characters of time fill the nine places exactly.
    char16_t buf[9];
    char16_t* o = buf;
    *o++ = u' ';
    put2(o, t.hour());
    *o++ = u':';
    put2(o, t.minute());
    *o++ = u':';
    put2(o, t.second());
    s.append(reinterpret_cast<const QChar*>(buf), 9);
    return s;
}

QDateTime StrToDateTimeDef(const QString& text) {
    // QString holds UTF-16, so its data can be read in place as char16_t.
    return fromText(reinterpret_cast<const char16_t*>(text.constData()), int(text.size()));
}

QDateTime StoredDateTime(const char* p, int n) {
    // The stored form, by fixed positions: "yyyy-MM-dd HH:mm:ss".
    if (n == 19 && p[4] == '-' && p[7] == '-' && p[10] == ' ' && p[13] == ':' && p[16] == ':') {
        int v[14];
        // The digit positions between the separators. For "2024-03-05 14:07:09", v[0] to v[3] give
        // 2024, v[4] and v[5] give 3, and v[8] and v[9] give 14.
        static constexpr int pos[14] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18};
        bool ok = true;
        for (int k = 0; k < 14 && ok; ++k)
            ok = (v[k] = digit(p[pos[k]])) >= 0;
        if (ok) {
            const int y = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], mo = v[4] * 10 + v[5], d = v[6] * 10 + v[7];
            const int h = v[8] * 10 + v[9], mi = v[10] * 10 + v[11], s = v[12] * 10 + v[13];
            if (QDate::isValid(y, mo, d) && QTime::isValid(h, mi, s))
                return WallClock(QDate(y, mo, d), QTime(h, mi, s));
            // All digits but no real date or time, such as month 13: the parser would refuse it
            // too, so it is not asked.
            return {};
        }
    }
    // Also reached by 19-character texts with a non-digit in a digit's place: "2024-03-05
    // 9:07:09" has a second space there, and the parser accepts it.
    return fromText(p, n);
}

QString StoredDateTimeToStr(const char* p, int n) {
    // The same quick path as in StoredDateTime(), but it goes from digits to display text without
    // building a QDateTime. The length is tested first, which keeps the fixed positions within the
    // text.
    if (n == 19 && p[4] == '-' && p[7] == '-' && p[10] == ' ' && p[13] == ':' && p[16] == ':') {
        int v[14];
        static constexpr int pos[14] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18};
        bool ok = true;
        for (int k = 0; k < 14 && ok; ++k)
            ok = (v[k] = digit(p[pos[k]])) >= 0;
        if (ok) {
            const int y = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], mo = v[4] * 10 + v[5], d = v[6] * 10 + v[7];
            const int h = v[8] * 10 + v[9], mi = v[10] * 10 + v[11], s = v[12] * 10 + v[13];
            // The time is shown only when some part of it is not zero: "2024-03-05 00:00:00"
            // becomes "2024-03-05".
            if (y >= 1 && QDate::isValid(y, mo, d) && QTime::isValid(h, mi, s))
                return format(y, mo, d, h, mi, s, h || mi || s);
            return QString::fromUtf8(p, n);
        }
    }
    const QDateTime dt = fromText(p, n);
    // Text that is no date comes back unchanged instead of as an empty string, so the reader still
    // sees what is stored.
    return dt.isValid() ? DateTimeToStr(dt) : QString::fromUtf8(p, n);
}

QDateTime StrToDateTime(const QString& s) {
    QDateTime dt = StrToDateTimeDef(s);
    if (!dt.isValid())
        throw std::invalid_argument(QStringLiteral("'%1' is not a valid date and time").arg(s).toStdString());
    return dt;
}

QDate StrToDate(const QString& s) {
    QDateTime dt = StrToDateTimeDef(s);
    // A time is tolerated only if it is midnight: "2024-03-05 0:00" passes, "2024-03-05 8:00"
    // throws instead of silently losing its time.
    if (!dt.isValid() || dt.time() != QTime(0, 0))
        throw std::invalid_argument(QStringLiteral("'%1' is not a valid date").arg(s).toStdString());
    return dt.date();
}

bool IsValidDateText(const QString& s) { return StrToDateTimeDef(s).isValid(); }

QString FloatToStr(double v) {
    if (std::isnan(v)) return QStringLiteral("NAN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Also catches negative zero, which would otherwise be written as "-0".
    if (v == 0) return QStringLiteral("0");
    QString s = QString::number(v, 'g', 15);
    // Delphi writes exponents as "E+nn"/"E-nn" and uses them only past 15 digits.
    const int e = s.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        QString mant = s.left(e);
        int exp = s.mid(e + 1).toInt();
        // With 15 digits the 'g' format turns to exponents below -4 and from 15 up, so in practice
        // this branch serves exponent -5.
        if (exp >= -5 && exp < 15) {
            // Keeps 15 significant digits: 1.234e-05 gets 15 - 1 + 5 = 19 decimals, and trimming
            // the zeros leaves "0.00001234".
            s = QString::number(v, 'f', qMax(0, 15 - 1 - exp));
            if (s.contains(QLatin1Char('.'))) {
                while (s.endsWith(QLatin1Char('0'))) s.chop(1);
                if (s.endsWith(QLatin1Char('.'))) s.chop(1);
            }
        } else {
            // The exponent gets a sign and at least two digits: 1e15 becomes "1E+15" and 0.000001
            // becomes "1E-06".
            s = mant + QStringLiteral("E") + (exp < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
                QStringLiteral("%1").arg(std::abs(exp), 2, 10, QLatin1Char('0'));
        }
    }
    return s;
}

bool TryStrToFloat(const QString& s, double* out) {
    bool ok = false;
    const QString t = s.trimmed();
    // Trimming serves only to detect surrounding white space, which is refused: " 1.5" fails. On
    // failure *out keeps its old value.
    if (t.isEmpty() || t != s) return false;
    double v = t.toDouble(&ok);
    // "nan", "inf" and overflowing texts ("1e309") are no amounts: nothing
    // stored may hold them.
    if (!ok || !std::isfinite(v)) return false;
    // `out` may be null when the caller only wants to know whether the text is a number.
    if (out) *out = v;
    return true;
}

double StrToFloat(const QString& s) {
    double v = 0;
    if (!TryStrToFloat(s, &v))
        throw std::invalid_argument(QStringLiteral("“%1”不是有效的数字").arg(s).toStdString());
    return v;
}

bool TryStrToInt(const QString& s, int* out) {
    bool ok = false;
    const QString t = s.trimmed();
    if (t.isEmpty() || t != s) return false;
    // Base 10 is fixed, so "0x10" is refused; values beyond int, such as "2147483648", fail
    // through ok as well.
    int v = t.toInt(&ok, 10);
    if (ok && out) *out = v;
    return ok;
}

int StrToInt(const QString& s) {
    int v = 0;
    if (!TryStrToInt(s, &v))
        throw std::invalid_argument(QStringLiteral("'%1' is not a valid integer value").arg(s).toStdString());
    return v;
}
