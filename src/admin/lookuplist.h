#pragma once
#include <QListWidget>

namespace db {
class Query;
}

// A list box bound to a query: shows one field per row, and the selected line
// is the query's current row.
class LookupList : public QListWidget {
    Q_OBJECT
public:
    explicit LookupList(QWidget *parent = nullptr);
    void bind(db::Query *q, const QString &keyField, const QString &listField);
    db::Query *query() const { return q_; }
    // Key of the selected line (empty when none).
    QString keyValue() const;
    QStringList keys() const;

Q_SIGNALS:
    // The list was entered (focus or click).
    void entered();
    void dblClicked();

protected:
    void focusInEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    void refill();
    db::Query *q_ = nullptr;
    QString key_;
    QString list_;
    bool syncing_ = false;
};
