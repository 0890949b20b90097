/*
 * Turns typed text into LIKE parameters that match it literally. openPrefix ties the steps
 * together: paramNames finds what to bind, likePrefix makes the values, and escapeLikes makes the
 * statement honour their backslashes.
 */
#include "search.h"

#include "platform/db/query.h"

#include <QRegularExpression>

namespace Search {
QString likePrefix(const QString &typed) {
    QString s;
    s.reserve(typed.size() + 4);
    for (QChar c : typed) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            s += QLatin1Char('\\');
        s += c;
    }
    return s + QLatin1Char('%');
}

QString escapeLikes(const QString &sql) {
    // The possessive \w++ keeps the match from shrinking to part of a name: in "like :abc escape"
    // it could otherwise stop at ":ab" and pass the lookahead. A clause that already has its
    // escape is left alone.
    static const QRegularExpression re(QStringLiteral("\\blike\\s+:\\w++(?!\\s+escape\\b)"),
                                       QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype from = 0;
    for (auto it = re.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        out += sql.mid(from, m.capturedEnd() - from);
        out += QStringLiteral(" escape '\\'");
        from = m.capturedEnd();
    }
    return out + sql.mid(from);
}

QStringList paramNames(const QString &sql) {
    static const QRegularExpression re(QStringLiteral(":(\\w+)"));
    QStringList names;
    for (auto it = re.globalMatch(sql); it.hasNext();) {
        const QString n = it.next().captured(1);
        if (!names.contains(n, Qt::CaseInsensitive))
            names << n;
    }
    return names;
}

void openPrefix(db::Query *q, const QString &sql, const QString &typed, const QVariantMap &fixed) {
    QVariantMap values;
    for (const QString &p : paramNames(sql)) {
        // The lookup is case-sensitive, so a key in fixed must be spelled as the parameter's first
        // occurrence in the statement.
        auto it = fixed.constFind(p);
        values.insert(p, it != fixed.constEnd() ? *it : QVariant(likePrefix(typed)));
    }
    q->OpenWith(escapeLikes(sql), values);
}
} // namespace Search
