#pragma once
#include <QDateTime>
#include <QString>

// The program's own text forms of dates and numbers (never the system locale):
// dates "yyyy-MM-dd", times "H:mm:ss".

// Date-times are wall-clock values in one time spec (labelled UTC, never
// converted): every date-time the program builds or reads is made here or by
// Clock, so values built either way compare equal and no cell consults the
// system time zone.
QDateTime WallClock(const QDate& d, const QTime& t = QTime(0, 0));
// "yyyy-MM-dd" when the time is zero, else "yyyy-MM-dd H:mm:ss".
QString DateTimeToStr(const QDateTime& dt);
QString DateToStr(const QDate& d);
// Accepts "yyyy-MM-dd", "yyyy-MM-dd H:mm", "yyyy-MM-dd H:mm:ss" (also "/" separators,
// one-digit month and day). Throws std::invalid_argument with Delphi's message on failure.
QDateTime StrToDateTime(const QString& s);
QDate StrToDate(const QString& s);
// The same, returning an invalid value on failure.
QDateTime StrToDateTimeDef(const QString& s);
bool IsValidDateText(const QString& s);
// The stored form "yyyy-MM-dd HH:mm:ss" of a date and time.
QString StorageDateTime(const QDate& d, const QTime& t);
// A stored cell's UTF-8 bytes, read by fixed positions when in the stored form
// (any other form StrToDateTimeDef accepts is read as well): the date-time, or
// an invalid value; and its display text (DateTimeToStr), or the text itself
// when it is no date.
QDateTime StoredDateTime(const char* p, int n);
QString StoredDateTimeToStr(const char* p, int n);
// General form with up to 15 significant digits ("1.5", "100", "0.1").
QString FloatToStr(double v);
// A finite number in the C form; anything else (text, "nan", "inf", "1e309",
// "1,200", blanks around it) throws std::invalid_argument ("“x”不是有效的数字").
double StrToFloat(const QString& s);
int StrToInt(const QString& s);
bool TryStrToInt(const QString& s, int* out = nullptr);
bool TryStrToFloat(const QString& s, double* out = nullptr);
