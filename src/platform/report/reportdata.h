#pragma once
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace db {
class Query;
}

// The rows a report prints: a materialised query or rows handed over by code.
// Field names are matched without regard to case.
namespace report {

class DataSource {
public:
    virtual ~DataSource() = default;
    virtual int rowCount() const = 0;
    virtual QStringList fieldNames() const = 0;
    virtual int fieldIndex(const QString& name) const = 0; // -1 when absent
    virtual QVariant value(int row, int col) const = 0;
};

// Reads an open query's rows without moving its cursor (the window's grid keeps
// its current row). A closed query has no rows and no fields.
class QueryData : public DataSource {
public:
    explicit QueryData(const db::Query& q) : q_(q) {}
    int rowCount() const override;
    QStringList fieldNames() const override;
    int fieldIndex(const QString& name) const override;
    QVariant value(int row, int col) const override;

private:
    const db::Query& q_;
};

class RowsData : public DataSource {
public:
    RowsData() = default;
    RowsData(const QStringList& fields, const QList<QVariantList>& rows) : fields_(fields), rows_(rows) {}
    // One row per map; the fields are those of the first map, in its key order.
    static RowsData fromMaps(const QList<QVariantMap>& rows);
    void append(const QVariantList& row) { rows_ << row; }
    int rowCount() const override { return int(rows_.size()); }
    QStringList fieldNames() const override { return fields_; }
    int fieldIndex(const QString& name) const override;
    QVariant value(int row, int col) const override { return rows_.value(row).value(col); }

private:
    QStringList fields_;
    QList<QVariantList> rows_;
};

} // namespace report
