#pragma once
#include <QDateTime>
#include <QString>

// The program's own text forms of dates and numbers (never the system locale):
// dates "yyyy-MM-dd", times "H:mm:ss".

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
// General form with up to 15 significant digits ("1.5", "100", "0.1").
QString FloatToStr(double v);
// A finite number in the C form; anything else (text, "nan", "inf", "1e309",
// "1,200", blanks around it) throws std::invalid_argument ("“x”不是有效的数字").
double StrToFloat(const QString& s);
int StrToInt(const QString& s);
bool TryStrToInt(const QString& s, int* out = nullptr);
bool TryStrToFloat(const QString& s, double* out = nullptr);
