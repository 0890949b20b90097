#include "querymodel.h"

#include "platform/db/textfmt.h"

#include <QHeaderView>

QueryModel::QueryModel(db::Query *q, QObject *parent) : QAbstractTableModel(parent), q_(q) {
    connect(q_, &db::Query::aboutToReset, this, [this] { beginResetModel(); });
    connect(q_, &db::Query::reset, this, [this] {
        resolveColumns();
        endResetModel();
    });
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
    return p.isValid() ? 0 : q_->RecordCount();
}
int QueryModel::columnCount(const QModelIndex &p) const {
    if (p.isValid())
        return 0;
    return cols_.isEmpty() ? q_->FieldCount() : int(cols_.size());
}

int QueryModel::queryColumn(int col) const {
    if (cols_.isEmpty())
        return col;
    if (col < 0 || col >= queryCols_.size())
        return -1;
    return queryCols_[col];
}

QString QueryModel::fieldOfColumn(int col) const {
    return cols_.isEmpty() ? q_->FieldName(col) : cols_.value(col).field;
}
bool QueryModel::columnVisible(int col) const {
    return cols_.isEmpty() ? true : cols_.value(col).visible;
}
QString QueryModel::columnTitle(int col) const {
    return cols_.isEmpty() ? q_->FieldName(col) : cols_.value(col).title;
}

QString QueryModel::displayText(int row, int col) const {
    const int qc = queryColumn(col);
    if (qc < 0)
        return {};
    const QVariant v = q_->cellValue(row, qc);
    if (v.isNull())
        return {};
    const QString fmt = cols_.isEmpty() ? QString() : cols_[col].format;
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return DateTimeToStr(v.toDateTime());
    case QMetaType::Double:
    case QMetaType::LongLong:
        if (!fmt.isEmpty()) {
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

QVariant QueryModel::data(const QModelIndex &idx, int role) const {
    if (!idx.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return displayText(idx.row(), idx.column());
    if (role == Qt::EditRole)
        return q_->cellValue(idx.row(), queryColumn(idx.column()));
    return {};
}

Qt::ItemFlags QueryModel::flags(const QModelIndex &idx) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(idx);
    if (writer_ && idx.isValid() && queryColumn(idx.column()) >= 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool QueryModel::setData(const QModelIndex &idx, const QVariant &value, int role) {
    if (!writer_ || !idx.isValid() || role != Qt::EditRole)
        return false;
    return writer_(idx.row(), fieldOfColumn(idx.column()), value);
}

QVariant QueryModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Vertical)
        return section + 1;
    return columnTitle(section);
}

DBGrid::DBGrid(QWidget *parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(22);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex &i) { clickRow(i.row()); });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (query())
            query()->setRecNo(i.row() + 1);
        Q_EMIT rowDoubleClicked(i.row());
    });
}

void DBGrid::bind(db::Query *q, const QVector<GridColumn> &cols) {
    delete model_;
    model_ = new QueryModel(q, this);
    model_->setColumns(cols);
    setModel(model_);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { applyColumns(); });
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

void DBGrid::applyColumns() {
    if (!model_)
        return;
    const auto &cols = model_->declaredColumns();
    for (int c = 0; c < cols.size(); ++c) {
        setColumnHidden(c, !cols[c].visible);
        setColumnWidth(c, cols[c].width);
    }
    if (query() && query()->RecordCount() > 0) {
        syncing_ = true;
        selectRow(query()->currentRow());
        syncing_ = false;
    }
}

void DBGrid::clickRow(int row) {
    if (!query() || row < 0 || row >= query()->RecordCount())
        return;
    query()->setRecNo(row + 1);
    Q_EMIT rowClicked(row);
}
