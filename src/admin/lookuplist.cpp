/*
 * Shows one field of a query as a list and keeps the selected line and the query's current row in
 * step, whichever side moves. bind() hooks up the query and fills the list, refill() rebuilds it
 * after a reset, and syncing_, held while one side changes the other, stops the echo.
 */
#include "lookuplist.h"

#include "platform/db/query.h"

LookupList::LookupList(QWidget *parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (syncing_ || !q_ || row < 0 || row >= q_->RecordCount())
            return;
        syncing_ = true;
        q_->setRecNo(row + 1);
        syncing_ = false;
    });
}

void LookupList::bind(db::Query *q, const QString &keyField, const QString &listField) {
    q_ = q;
    key_ = keyField;
    list_ = listField;
    connect(q, &db::Query::reset, this, &LookupList::refill);
    connect(q, &db::Query::cursorMoved, this, [this](int row) {
        if (syncing_)
            return;
        syncing_ = true;
        setCurrentRow(row);
        syncing_ = false;
    });
    refill();
}

void LookupList::refill() {
    syncing_ = true;
    clear();
    if (q_ && q_->Active()) {
        // A field the query does not have (col < 0) gives blank lines, so list rows still match
        // record positions.
        const int col = q_->fieldIndex(list_);
        for (int r = 0; r < q_->RecordCount(); ++r)
            addItem(col < 0 ? QString() : q_->cellValue(r, col).toString());
        if (q_->RecordCount() > 0)
            setCurrentRow(q_->currentRow());
    }
    syncing_ = false;
}

QString LookupList::keyValue() const {
    if (!q_ || !q_->Active() || q_->IsEmpty())
        return {};
    return q_->FieldByName(key_).AsString();
}

QStringList LookupList::keys() const {
    QStringList l;
    if (!q_ || !q_->Active())
        return l;
    const int col = q_->fieldIndex(key_);
    for (int r = 0; r < q_->RecordCount(); ++r)
        l << q_->cellValue(r, col).toString();
    return l;
}

void LookupList::focusInEvent(QFocusEvent *e) {
    QListWidget::focusInEvent(e);
    Q_EMIT entered();
}

// Emits before the base class handles the press, so listeners hear of the entry before the
// selection moves. A click that also brings the focus emits entered() twice, once through
// focusInEvent.
void LookupList::mousePressEvent(QMouseEvent *e) {
    setFocus(Qt::MouseFocusReason);
    Q_EMIT entered();
    QListWidget::mousePressEvent(e);
}

void LookupList::mouseDoubleClickEvent(QMouseEvent *e) {
    QListWidget::mouseDoubleClickEvent(e);
    Q_EMIT dblClicked();
}
