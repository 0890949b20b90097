/*
 * Adapts a query or in-memory rows to the row and column access that reports use. QueryData asks
 * the query at each call, so it follows the query's state; RowsData holds its own lists.
 */
#include "reportdata.h"

#include "platform/db/query.h"

namespace report {

int QueryData::rowCount() const {
    return q_.Active() ? q_.RecordCount() : 0;
}

QStringList QueryData::fieldNames() const {
    QStringList l;
    if (q_.Active())
        for (int i = 0; i < q_.FieldCount(); ++i)
            l << q_.FieldName(i);
    return l;
}

int QueryData::fieldIndex(const QString& name) const {
    return q_.Active() ? q_.fieldIndex(name) : -1;
}

QVariant QueryData::value(int row, int col) const {
    return q_.cellValue(row, col);
}

RowsData RowsData::fromMaps(const QList<QVariantMap>& rows) {
    RowsData d;
    if (rows.isEmpty())
        return d;
    d.fields_ = rows.first().keys();
    for (const QVariantMap& m : rows) {
        QVariantList r;
        // A key missing from a later map gives an invalid QVariant, which keeps the columns
        // aligned; keys absent from the first map are dropped.
        for (const QString& f : d.fields_)
            r << m.value(f);
        d.rows_ << r;
    }
    return d;
}

int RowsData::fieldIndex(const QString& name) const {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace report
