#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QLineEdit;
namespace db {
class Query;
}

// Prefix searches: what the operator types is matched as text. Every
// "like :param" of a search statement gets an ESCAPE clause and its parameter
// the typed text with %, _ and \ escaped, followed by "%".
namespace Search {
// "ab%c" -> "ab\%c%"
QString likePrefix(const QString &typed);
// Adds " escape '\'" after every "like :param" of a statement.
QString escapeLikes(const QString &sql);
// Names of the parameters of a statement, in order, without ':'.
QStringList paramNames(const QString &sql);
// Close, set SQL (with the escape clauses), bind every parameter to
// likePrefix(typed) but those given in `fixed`, open.
void openPrefix(db::Query *q, const QString &sql, const QString &typed, const QVariantMap &fixed = {});
} // namespace Search
