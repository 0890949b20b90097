/*
 * Connects a db::Query to a table view in both directions. QueryModel translates the query's
 * reset, append and prepend signals into Qt model notifications and formats cells on demand, while
 * DBGrid keeps the selected row and the query's current row equal. Rows may arrive in chunks, so
 * title sorting and the find dialog first call ReadEveryRow, and scrolling reads more at either
 * end. Sort keys are held by grid column in DBGrid, and resort maps them to query columns again
 * after each reset. The flags syncing_ and sorting_ stop these signal paths from calling
 * themselves.
 */
#include "querymodel.h"

#include "platform/db/textfmt.h"
#include "platform/ui/displayformat.h"
#include "platform/ui/longwork.h"
#include "platform/ui/prompt.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>

bool ReadEveryRow(db::Query *q, QWidget *parent) {
    // With no query, a closed one, or one read completely there is nothing to wait for, and the
    // caller may go on; callers therefore still check for a null query themselves.
    if (!q || !q->Active() || (!q->canFetchMore() && !q->canFetchEarlier()))
        return true;
    bool stopped = false;
    Prompt::Guarded([&] {
        stopped = !LongWork::run(parent, QStringLiteral("正在读取全部记录，请稍候..."), [q] {
            LongWork::Scope *work = LongWork::Scope::current();
            q->fetchAll([work](qint64 done, qint64 total) { work->step(done, total); });
        });
    });
    // An error inside Guarded leaves stopped false, so the query is asked again: rows still unread
    // at either end mean the read did not finish.
    return !stopped && !q->canFetchMore() && !q->canFetchEarlier();
}

QueryModel::QueryModel(db::Query *q, QObject *parent) : QAbstractTableModel(parent), q_(q) {
    connect(q_, &db::Query::aboutToReset, this, [this] { beginResetModel(); });
    // Columns are looked up before endResetModel, because views read the model again as soon as
    // the reset ends, and the new result may have its fields in other positions.
    connect(q_, &db::Query::reset, this, [this] {
        resolveColumns();
        endResetModel();
    });
    // Qt requires the begin call before the row count changes and the end call after it. rowCount
    // reads loadedRows directly, so the query has to add its rows between these two signals.
    connect(q_, &db::Query::rowsAboutToBeAppended, this,
            [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(q_, &db::Query::rowsAppended, this, [this] { endInsertRows(); });
    // New rows take the indexes from 0: a count of 3 inserts rows 0 to 2 and the old first row
    // becomes row 3.
    connect(q_, &db::Query::rowsAboutToBePrepended, this,
            [this](int count) { beginInsertRows(QModelIndex(), 0, count - 1); });
    connect(q_, &db::Query::rowsPrepended, this, [this](int) { endInsertRows(); });
}

// Only the root, the invalid index, has rows in a table; cells have no children to fetch.
bool QueryModel::canFetchMore(const QModelIndex &p) const {
    return !p.isValid() && q_->canFetchMore();
}

void QueryModel::fetchMore(const QModelIndex &p) {
    // A failed read ends the scroll in the error box, never in the event loop.
    if (!p.isValid())
        Prompt::Guarded([this] { q_->fetchMore(); });
}

void QueryModel::setColumns(const QVector<GridColumn> &cols) {
    beginResetModel();
    cols_ = cols;
    resolveColumns();
    endResetModel();
}

// The query column of each declared column, found once per result rather than per painted cell.
void QueryModel::resolveColumns() {
    queryCols_.resize(cols_.size());
    for (int c = 0; c < cols_.size(); ++c)
        queryCols_[c] = q_->fieldIndex(cols_[c].field);
}

int QueryModel::rowCount(const QModelIndex &p) const {
    return p.isValid() ? 0 : q_->loadedRows();
}
int QueryModel::columnCount(const QModelIndex &p) const {
    if (p.isValid())
        return 0;
    return cols_.isEmpty() ? q_->FieldCount() : int(cols_.size());
}

// Maps a grid column to a query column. Without declared columns the two are the same; otherwise
// -1 means a column out of range or a field the result does not have, and callers show such a cell
// empty.
int QueryModel::queryColumn(int col) const {
    if (cols_.isEmpty())
        return col;
    if (col < 0 || col >= queryCols_.size())
        return -1;
    return queryCols_[col];
}

// An index outside the declared columns yields a default GridColumn, hence an empty field name;
// columnTitle and columnVisible work the same way.
QString QueryModel::fieldOfColumn(int col) const {
    return cols_.isEmpty() ? q_->FieldName(col) : cols_.value(col).field;
}
bool QueryModel::columnVisible(int col) const {
    return cols_.isEmpty() ? true : cols_.value(col).visible;
}
QString QueryModel::columnTitle(int col) const {
    return cols_.isEmpty() ? q_->FieldName(col) : cols_.value(col).title;
}

// A declared format wins; otherwise the column's title and field decide the default. Undeclared
// columns get no format at all.
QString QueryModel::displayFormat(int col) const {
    if (cols_.isEmpty() || col < 0 || col >= cols_.size())
        return {};
    if (!cols_[col].format.isEmpty())
        return cols_[col].format;
    return DefaultNumberFormat(ValueKindOf(cols_[col].title, cols_[col].field));
}

QString QueryModel::formatted(int row, int col, const QString &fmt) const {
    const int qc = queryColumn(col);
    if (qc < 0)
        return {};
    const QVariant v = q_->cellValue(row, qc);
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return DateTimeToStr(v.toDateTime());
    case QMetaType::Double:
    case QMetaType::LongLong:
        if (!fmt.isEmpty()) {
            // Only the number of characters after the first dot counts. "0.00" has 4 characters
            // and its dot at 1, so 4 - 1 - 1 = 2 decimals and 12.5 shows as "12.50"; "0" has no
            // dot and gives none.
            const int dot = fmt.indexOf(QLatin1Char('.'));
            const int decimals = dot < 0 ? 0 : int(fmt.size() - dot - 1);
            return QString::number(v.toDouble(), 'f', decimals);
        }
        return v.typeId() == QMetaType::Double ? FloatToStr(v.toDouble()) : v.toString();
    case QMetaType::QByteArray:
        return QStringLiteral("(BLOB)");
    default:
        return v.toString();
    }
}

QString QueryModel::displayText(int row, int col) const {
    return formatted(row, col, displayFormat(col));
}

// Passes the declared format alone, so a money column without one shows two decimals in the grid
// but is written here in the general form.
QString QueryModel::fieldText(int row, int col) const {
    return formatted(row, col, cols_.isEmpty() ? QString() : cols_.value(col).format);
}

QVariant QueryModel::data(const QModelIndex &idx, int role) const {
    if (!idx.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return displayText(idx.row(), idx.column());
    // Editors receive the raw value, not the formatted text, so an edit does not start from a
    // rounded number.
    if (role == Qt::EditRole)
        return q_->cellValue(idx.row(), queryColumn(idx.column()));
    if (role == Qt::TextAlignmentRole) {
        const int qc = queryColumn(idx.column());
        if (qc < 0)
            return {};
        // Alignment follows the type of the individual cell, so one column can hold both right-
        // and left-aligned values.
        const db::CellType t = q_->cellType(idx.row(), qc);
        if (t == db::CellType::Integer || t == db::CellType::Float)
            return int(NumberAlignment);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

void QueryModel::setSortMarks(const QList<db::Query::SortKey> &keys) {
    sortMarks_ = keys;
    // With no columns the last section would be -1, which is not a valid range to announce.
    if (columnCount() > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// A cell is editable when a writer is set, its column exists in the result, and its field is
// listed or the list is empty. setData asks this again, so a direct call cannot get round the
// list.
Qt::ItemFlags QueryModel::flags(const QModelIndex &idx) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(idx);
    if (writer_ && idx.isValid() && queryColumn(idx.column()) >= 0 &&
        (editable_.isEmpty() || editable_.contains(fieldOfColumn(idx.column()), Qt::CaseInsensitive)))
        f |= Qt::ItemIsEditable;
    return f;
}

// Returns the writer's own verdict. No dataChanged is emitted here; the view learns of new
// contents through the query's signals.
bool QueryModel::setData(const QModelIndex &idx, const QVariant &value, int role) {
    if (!writer_ || !idx.isValid() || role != Qt::EditRole || !(flags(idx) & Qt::ItemIsEditable))
        return false;
    return writer_(idx.row(), fieldOfColumn(idx.column()), value);
}

QVariant QueryModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Vertical)
        return section + 1;
    QString title = columnTitle(section);
    for (int i = 0; i < sortMarks_.size(); ++i)
        if (sortMarks_[i].col == section) {
            title += sortMarks_[i].descending ? QStringLiteral(" ▼") : QStringLiteral(" ▲");
            // The rank appears only with several keys: sorting by column 2, then by column 0
            // descending, marks them "▲1" and "▼2", while a single key shows just the arrow.
            if (sortMarks_.size() > 1)
                title += QString::number(i + 1);
        }
    return title;
}

DBGrid::DBGrid(QWidget *parent) : QTableView(parent) {
    // The scroll bar dragged to the bottom of a long list shows its real end:
    // the last chunk is read by its key, not every row on the way.
    connect(verticalScrollBar(), &QScrollBar::sliderMoved, this, [this](int value) {
        db::Query *q = query();
        if (q && q->canFetchMore() && value >= verticalScrollBar()->maximum())
            goToLastRow();
    });
    // A list read from its end reads the rows before it when scrolled to its top.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) {
        db::Query *q = query();
        if (q && verticalScrollBar()->value() == verticalScrollBar()->minimum() && q->canFetchEarlier())
            Prompt::Guarded([q] { q->fetchEarlier(); });
    });
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(22);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex &i) { clickRow(i.row()); });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        // The query is moved before the signal goes out, so a handler finds it on the
        // double-clicked row. Rows count from 0 and record numbers from 1.
        if (query())
            query()->setRecNo(i.row() + 1);
        Q_EMIT rowDoubleClicked(i.row());
    });
}

// The order matters. Columns are set before the view gets the model, so that reset reaches no slot
// of the grid and applyColumns is called explicitly at the end. The selection model is connected
// after setModel, because setModel installs a new one.
void DBGrid::bind(db::Query *q, const QVector<GridColumn> &cols) {
    delete model_;
    model_ = new QueryModel(q, this);
    model_->setColumns(cols);
    setModel(model_);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { applyColumns(); });
    // A reopened query keeps the sort the operator chose by the titles.
    connect(q, &db::Query::reset, this, [this] { resort(); });
    // Rows read in before the first keep the rows in view where they were.
    connect(q, &db::Query::rowsPrepended, this, [this](int count) {
        // After 200 rows are put in front, the old first row has index 200 and is scrolled back to
        // the top. This also takes the bar off its minimum, which would otherwise call for still
        // earlier rows.
        if (model_)
            scrollTo(model_->index(count, 0), QAbstractItemView::PositionAtTop);
    });
    // Query to grid: selectRow changes the current index, which would call setRecNo through the
    // connection below; syncing_ breaks that circle in both directions.
    connect(q, &db::Query::cursorMoved, this, [this](int row) {
        if (syncing_ || row < 0 || !model_)
            return;
        syncing_ = true;
        selectRow(row);
        syncing_ = false;
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &cur, const QModelIndex &) {
                if (syncing_ || !cur.isValid() || !query())
                    return;
                syncing_ = true;
                query()->setRecNo(cur.row() + 1);
                syncing_ = false;
            });
    applyColumns();
}

// Runs after each model reset too, so declared widths and visibility are put back. The selection
// is restored under syncing_, because the query is already on that row.
void DBGrid::applyColumns() {
    if (!model_)
        return;
    const auto &cols = model_->declaredColumns();
    for (int c = 0; c < cols.size(); ++c) {
        setColumnHidden(c, !cols[c].visible);
        setColumnWidth(c, cols[c].width);
    }
    if (query() && !query()->IsEmpty()) {
        syncing_ = true;
        selectRow(query()->currentRow());
        syncing_ = false;
    }
}

void DBGrid::enableTitleSort() {
    // A second connection would sort twice per click and so turn the direction straight back.
    if (titleSort_)
        return;
    titleSort_ = true;
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
        // The order of every row, not of those read so far.
        if (ReadEveryRow(query(), this))
            sortByColumn(col, QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
    });
}

void DBGrid::sortByColumn(int col, bool addKey) {
    if (!model_)
        return;
    int at = -1;
    for (int i = 0; i < sortKeys_.size(); ++i)
        if (sortKeys_[i].col == col)
            at = i;
    if (addKey) {
        // Turning a key keeps its place among the keys; a new one goes last and starts ascending.
        if (at >= 0)
            sortKeys_[at].descending = !sortKeys_[at].descending;
        else
            sortKeys_.append({col, false});
    } else {
        // A plain click leaves one key. It turns descending only if this column was already the
        // sole key and ascending: repeated clicks on column 2 give ascending, descending,
        // ascending, but with keys 2 and 3 a click on 2 starts ascending again.
        const bool desc = at >= 0 && sortKeys_.size() == 1 && !sortKeys_[at].descending;
        sortKeys_ = {{col, desc}};
    }
    model_->setSortMarks(sortKeys_);
    resort();
}

// Sorts the query's rows by the grid's keys (again after each reopening).
void DBGrid::resort() {
    db::Query *q = query();
    if (sorting_ || !q || sortKeys_.isEmpty() || !q->Active())
        return;
    QList<db::Query::SortKey> keys;
    for (const auto &k : sortKeys_) {
        // Keys hold grid columns while sortRows wants query columns, so each goes through its
        // field name. A field missing from the current result is left out of this sort but stays
        // in sortKeys_ for a later one.
        const int qc = q->fieldIndex(model_->fieldOfColumn(k.col));
        if (qc >= 0)
            keys.append({qc, k.descending});
    }
    // Keeps a reset raised during sortRows from starting another sort through the connection made
    // in bind.
    sorting_ = true;
    q->sortRows(keys);
    sorting_ = false;
}

void DBGrid::enterMovesLikeTab() {
    enterLikeTab_ = true;
}

void DBGrid::enableFind() {
    find_ = true;
}

// The next shown cell after (row, col); past the last column, the first of the next row.
void DBGrid::moveToNextCell(int row, int col) {
    if (!model_ || row < 0)
        return;
    do {
        // With column 1 of three hidden, (0, 0) leads to (0, 2) and then to (1, 0). At the end of
        // the last loaded row the method returns and the current cell stays.
        if (++col >= model_->columnCount()) {
            col = 0;
            if (row + 1 >= model_->rowCount())
                return;
            ++row;
        }
    } while (isColumnHidden(col));
    setCurrentIndex(model_->index(row, col));
}

void DBGrid::keyPressEvent(QKeyEvent *e) {
    // While a cell is being edited Enter belongs to the editor, and closeEditor makes the move
    // instead. Outside an edit the key is consumed even when there is no current cell.
    if (enterLikeTab_ && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && state() != EditingState) {
        const QModelIndex cur = currentIndex();
        if (cur.isValid())
            moveToNextCell(cur.row(), cur.column());
        return;
    }
    if (find_ && e->matches(QKeySequence::Find)) {
        showFindDialog();
        return;
    }
    // Only needed while rows are unread; once the last one is loaded, Qt's own Ctrl+End handling
    // is enough.
    if (e->key() == Qt::Key_End && (e->modifiers() & Qt::ControlModifier) && query() && query()->canFetchMore()) {
        goToLastRow();
        return;
    }
    QTableView::keyPressEvent(e);
}

bool DBGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) {
    const bool started = QTableView::edit(index, trigger, event);
    // Kept for closeEditor, which is not told the edited cell. An edit that was refused must not
    // change it.
    if (started)
        editColumn_ = index.column();
    return started;
}

void DBGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) {
    QTableView::closeEditor(editor, hint);
    // Enter in an edited cell stores it and moves on, as it does outside an
    // edit: once the store has reopened the list on the edited row.
    if (enterLikeTab_ && hint == QAbstractItemDelegate::SubmitModelCache) {
        // Copied now, since another edit could change editColumn_ before the timer fires. The row
        // is read only then, from the query, because a reopened list may have the edited record in
        // a different place.
        const int col = editColumn_;
        QTimer::singleShot(0, this, [this, col] {
            if (query())
                moveToNextCell(query()->currentRow(), col);
        });
    }
}

void DBGrid::showFindDialog() {
    TGridFindDialog d(this);
    Modal::exec(&d);
}

int DBGrid::findNext(const QString &text, int col) const {
    const db::Query *q = query();
    if (!q || !model_ || text.isEmpty() || q->RecordCount() == 0)
        return -1;
    const int n = q->RecordCount();
    // The search starts one past the current row and ends on it: with 5 rows and row 3 current it
    // visits 4, 0, 1, 2, 3. Without a current row, start is 0 and row 0 comes last.
    const int start = std::max(0, q->currentRow());
    LongWork::Scope *work = LongWork::Scope::current();
    for (int i = 1; i <= n; ++i) {
        // Inside long work, progress is reported once per 2048 rows to keep its cost low; called
        // outside it, current() gives null and the search runs silently.
        if (work && i % 2048 == 0)
            work->step(i, n);
        const int r = (start + i) % n;
        for (int c = 0; c < model_->columnCount(); ++c) {
            if ((col >= 0 && c != col) || isColumnHidden(c))
                continue;
            // Compares the formatted text, so a search for "12.50" finds a stored 12.5 in a money
            // column.
            if (model_->displayText(r, c).contains(text, Qt::CaseInsensitive))
                return r;
        }
    }
    return -1;
}

TGridFindDialog::TGridFindDialog(DBGrid *grid) : QDialog(grid), grid_(grid) {
    setObjectName(QStringLiteral("GridFind"));
    setWindowTitle(QStringLiteral("查找"));
    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("查找内容："), this), 0, 0);
    Edit1 = make<QLineEdit>(this, "Edit1");
    Edit1->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("北京市朝阳区运输公司")) + 16);
    g->addWidget(Edit1, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("查找范围："), this), 1, 0);
    ComboBox1 = make<QComboBox>(this, "ComboBox1");
    ComboBox1->addItem(QStringLiteral("所有列"));
    // cols_ runs parallel to the combo box entries. With column 1 of three hidden it becomes {-1,
    // 0, 2}, so the entry at index 2 stands for grid column 2.
    cols_ << -1;
    if (QueryModel *m = grid->queryModel())
        for (int c = 0; c < m->columnCount(); ++c)
            if (!grid->isColumnHidden(c)) {
                ComboBox1->addItem(m->columnTitle(c));
                cols_ << c;
            }
    g->addWidget(ComboBox1, 1, 1);
    auto *row = new QHBoxLayout;
    row->addStretch();
    BitBtn1 = make<QPushButton>(this, "BitBtn1", QStringLiteral("查找下一个"));
    BitBtn2 = make<QPushButton>(this, "BitBtn2", QStringLiteral("关闭"));
    // Enter in the text field then starts the search.
    BitBtn1->setDefault(true);
    row->addWidget(BitBtn1);
    row->addWidget(BitBtn2);
    g->addLayout(row, 2, 0, 1, 2);
    connect(BitBtn1, &QPushButton::clicked, this, &TGridFindDialog::findNext);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TGridFindDialog::findNext() {
    const QString text = Edit1->text();
    if (text.isEmpty())
        return;
    // DBGrid::findNext sees only loaded rows, so the rest is read first; otherwise a match further
    // down would be reported as not found.
    if (!ReadEveryRow(grid_->query(), this))
        return;
    int row = -1;
    // False means the search was stopped; returning here avoids telling the operator that nothing
    // was found.
    if (!LongWork::run(this, QStringLiteral("正在查找，请稍候..."),
                       [&] { row = grid_->findNext(text, cols_.value(ComboBox1->currentIndex(), -1)); }))
        return;
    if (row < 0) {
        Prompt::ShowMessage(QStringLiteral("没有找到“") + text + QStringLiteral("”。"));
        return;
    }
    grid_->clickRow(row);
}

void DBGrid::goToLastRow() {
    db::Query *q = query();
    if (!q || !q->Active())
        return;
    // A failed read is shown and ends there; the grid then goes to whatever row the query is on.
    Prompt::Guarded([q] { q->Last(); });
    if (q->IsEmpty())
        return;
    const int row = q->currentRow();
    const QModelIndex cur = currentIndex();
    // Keeps the column the operator was in, or takes the first if no cell was current.
    setCurrentIndex(model_->index(row, cur.isValid() ? cur.column() : 0));
    scrollToBottom();
}

void DBGrid::clickRow(int row) {
    // fetchTo loads rows up to the target when it is not read yet. If it cannot, neither the query
    // nor the listeners hear of the click.
    if (!query() || row < 0 || !query()->fetchTo(row))
        return;
    query()->setRecNo(row + 1);
    Q_EMIT rowClicked(row);
}
