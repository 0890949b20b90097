#include "textfmt.h"

#include <QRegularExpression>
#include <cmath>
#include <cmath>
#include <stdexcept>

QString DateTimeToStr(const QDateTime& dt) {
    if (!dt.isValid()) return {};
    const QTime t = dt.time();
    if (t.hour() == 0 && t.minute() == 0 && t.second() == 0)
        return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    return dt.toString(QStringLiteral("yyyy-MM-dd H:mm:ss"));
}

QString DateToStr(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

QDateTime StrToDateTimeDef(const QString& text) {
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})(?:[ T]+(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.\d+)?)?)?\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return {};
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid()) return {};
    QTime t(0, 0, 0);
    if (m.capturedLength(4)) {
        t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.capturedLength(6) ? m.captured(6).toInt() : 0);
        if (!t.isValid()) return {};
    }
    return QDateTime(d, t);
}

QDateTime StrToDateTime(const QString& s) {
    QDateTime dt = StrToDateTimeDef(s);
    if (!dt.isValid())
        throw std::invalid_argument(QStringLiteral("'%1' is not a valid date and time").arg(s).toStdString());
    return dt;
}

QDate StrToDate(const QString& s) {
    QDateTime dt = StrToDateTimeDef(s);
    if (!dt.isValid() || dt.time() != QTime(0, 0))
        throw std::invalid_argument(QStringLiteral("'%1' is not a valid date").arg(s).toStdString());
    return dt.date();
}

bool IsValidDateText(const QString& s) { return StrToDateTimeDef(s).isValid(); }

QString FloatToStr(double v) {
    if (std::isnan(v)) return QStringLiteral("NAN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (v == 0) return QStringLiteral("0");
    QString s = QString::number(v, 'g', 15);
    // Delphi writes exponents as "E+nn"/"E-nn" and uses them only past 15 digits.
    const int e = s.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        QString mant = s.left(e);
        int exp = s.mid(e + 1).toInt();
        if (exp >= -5 && exp < 15) {
            s = QString::number(v, 'f', qMax(0, 15 - 1 - exp));
            if (s.contains(QLatin1Char('.'))) {
                while (s.endsWith(QLatin1Char('0'))) s.chop(1);
                if (s.endsWith(QLatin1Char('.'))) s.chop(1);
            }
        } else {
            s = mant + QStringLiteral("E") + (exp < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
                QStringLiteral("%1").arg(std::abs(exp), 2, 10, QLatin1Char('0'));
        }
    }
    return s;
}

bool TryStrToFloat(const QString& s, double* out) {
    bool ok = false;
    const QString t = s.trimmed();
    if (t.isEmpty() || t != s) return false;
    double v = t.toDouble(&ok);
    // "nan", "inf" and overflowing texts ("1e309") are no amounts: nothing
    // stored may hold them.
    if (!ok || !std::isfinite(v)) return false;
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
