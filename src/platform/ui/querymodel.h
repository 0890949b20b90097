#pragma once
#include "platform/db/query.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QPointer>
#include <QTableView>
#include <QStringList>
#include <QVector>
#include <functional>

namespace db {
class Query;
}
// Reads the rest of a list read in chunks as long work (progress, 取消), for
// what needs every row: export, find, sorting by a title. False when stopped
// (the rows read so far stay).
bool ReadEveryRow(db::Query *q, QWidget *parent);

// One grid column: field, title, visibility, display format ("0.00"). Without a
// format a number column takes the one its title calls for (money "0.00").
struct GridColumn {
    QString field;
    QString title;
    int width = 100;
    bool visible = true;
    QString format;
};

// Shows a Query's rows in a grid; the grid queries only for rows not yet read.
class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryModel(db::Query *q, QObject *parent = nullptr);
    // Without declared columns every field of the result is shown under its name.
    void setColumns(const QVector<GridColumn> &cols);
    const QVector<GridColumn> &declaredColumns() const { return cols_; }
    db::Query *query() const { return q_; }

    // The rows read so far; a query that reads in chunks gives more as the grid scrolls.
    int rowCount(const QModelIndex & = {}) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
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
    // Text of a cell by the field's value and a declared format only (what
    // file exports write); display defaults do not apply.
    QString fieldText(int row, int col) const;
    // The number format a column shows ("0.00"; empty: the general form).
    QString displayFormat(int col) const;
    // Only these fields (case-insensitive) take an edit in place; empty: every
    // field when a writer is set.
    void setEditableFields(const QStringList &fields) { editable_ = fields; }
    // Sort markers shown after the titles (grid sorted by its titles).
    void setSortMarks(const QList<db::Query::SortKey> &keys);
    const QList<db::Query::SortKey> &sortMarks() const { return sortMarks_; }
    QString fieldOfColumn(int col) const;
    bool columnVisible(int col) const;
    QString columnTitle(int col) const;

private:
    int queryColumn(int col) const;
    QString formatted(int row, int col, const QString &fmt) const;
    void resolveColumns();
    db::Query *q_;
    QStringList editable_;
    QList<db::Query::SortKey> sortMarks_;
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
    // Ctrl+End: the query's last row, read by its key in a list read in chunks.
    void goToLastRow();

    // A click on a column title sorts the rows in memory by it; Ctrl+click adds
    // it as a further key; clicking a key again turns its direction. The sort
    // stays through reopening the query.
    void enableTitleSort();
    void sortByColumn(int col, bool addKey);
    // Enter moves to the next cell as Tab does.
    void enterMovesLikeTab();
    // Ctrl+F opens the find dialog.
    void enableFind();
    using QTableView::edit; // the public edit(index) stays beside the override below
    void showFindDialog();
    // Next row (after the current one, wrapping) whose shown text in `col`
    // (-1: any shown column) contains `text`, without regard to case; -1 none.
    int findNext(const QString &text, int col) const;

Q_SIGNALS:
    void rowClicked(int row);
    void rowDoubleClicked(int row);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    void applyColumns();
    void resort();
    void moveToNextCell(int row, int col);
    int editColumn_ = 0;
    QueryModel *model_ = nullptr;
    bool syncing_ = false;
    bool sorting_ = false;
    bool titleSort_ = false;
    bool enterLikeTab_ = false;
    bool find_ = false;
    QList<db::Query::SortKey> sortKeys_; // by grid column
};

class QComboBox;
class QLineEdit;
class QPushButton;

// The grid's find dialog: the text, where to look ("所有列" or one column),
// "查找下一个" moves the grid to the next matching row and leaves the dialog
// open for the next search.
class TGridFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit TGridFindDialog(DBGrid *grid);
    QLineEdit *Edit1;
    QComboBox *ComboBox1;
    QPushButton *BitBtn1; // 查找下一个
    QPushButton *BitBtn2; // 关闭
    void findNext();

private:
    DBGrid *grid_;
    QList<int> cols_; // -1 for every column, then the shown columns
};
