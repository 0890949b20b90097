#pragma once
#include "platform/db/query.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QTableView>
#include <QVector>
#include <functional>

// One grid column: field, title, visibility, display format ("0.00").
struct GridColumn {
    QString field;
    QString title;
    int width = 100;
    bool visible = true;
    QString format;
};

// Shows a Query's materialised rows in a grid; the grid never queries again.
class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryModel(db::Query *q, QObject *parent = nullptr);
    // Without declared columns every field of the result is shown under its name.
    void setColumns(const QVector<GridColumn> &cols);
    const QVector<GridColumn> &declaredColumns() const { return cols_; }
    db::Query *query() const { return q_; }

    int rowCount(const QModelIndex & = {}) const override;
    int columnCount(const QModelIndex & = {}) const override;
    QVariant data(const QModelIndex &idx, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    // A grid left editable: the writer stores a cell's new value in the database
    // (false: refused, nothing changes). Without a writer cells are read-only.
    using CellWriter = std::function<bool(int row, const QString &field, const QVariant &value)>;
    void setCellWriter(CellWriter w) { writer_ = std::move(w); }
    Qt::ItemFlags flags(const QModelIndex &idx) const override;
    bool setData(const QModelIndex &idx, const QVariant &value, int role = Qt::EditRole) override;
    // Text of a cell as the grid shows it.
    QString displayText(int row, int col) const;
    QString fieldOfColumn(int col) const;
    bool columnVisible(int col) const;
    QString columnTitle(int col) const;

private:
    int queryColumn(int col) const;
    void resolveColumns();
    db::Query *q_;
    QVector<GridColumn> cols_;
    QVector<int> queryCols_; // per declared column: its query column, or -1
    CellWriter writer_;
};

// A data-aware grid: its current row is the query's current row.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent = nullptr);
    void bind(db::Query *q, const QVector<GridColumn> &cols = {});
    QueryModel *queryModel() const { return model_; }
    db::Query *query() const { return model_ ? model_->query() : nullptr; }
    // Moves the query to a row (as a click does) and emits rowClicked.
    void clickRow(int row);

Q_SIGNALS:
    void rowClicked(int row);
    void rowDoubleClicked(int row);

private:
    void applyColumns();
    QueryModel *model_ = nullptr;
    bool syncing_ = false;
};
