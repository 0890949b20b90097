/*
 * Both one-call forms share prepare() and differ only in the last step, Open or ExecSQL.
 */
#include "platform/db/query.h"

namespace db {

namespace {
void prepare(Query& q, const QString& sql, const QVariantMap& values) {
    q.Close();
    // Must precede the binding loop: Clear fires the change callback, which forgets parameter
    // values.
    q.SQL.Clear();
    q.SQL.Add(sql);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        q.ParamByName(it.key()).setValue(it.value());
}
} // namespace

void Query::OpenWith(const QString& sql, const QVariantMap& values) {
    prepare(*this, sql, values);
    Open();
}

int Query::ExecWith(const QString& sql, const QVariantMap& values) {
    prepare(*this, sql, values);
    return ExecSQL();
}

} // namespace db
