#pragma once
#include <QString>
#include <stdexcept>

namespace db {

// A failed statement: carries the engine's message and the SQL text, so a
// failure report says which statement failed.
class DbError : public std::runtime_error {
public:
    DbError(const QString& message, const QString& sql = {}, int code = 0)
        : std::runtime_error((message + (sql.isEmpty() ? QString() : QStringLiteral("\nSQL: ") + sql))
                                 .toStdString()),
          message_(message), sql_(sql), code_(code) {}
    const QString& message() const { return message_; }
    const QString& sql() const { return sql_; }
    int code() const { return code_; }
    QString text() const { return QString::fromStdString(what()); }

private:
    QString message_;
    QString sql_;
    int code_;
};

} // namespace db
