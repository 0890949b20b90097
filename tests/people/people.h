#pragma once
// Shared helpers of the department, VIP, employee and parts window tests.
#include "masterdata/fixtures.h"

#include "platform/db/query.h"
#include "platform/ui/widgets.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// One column of every row of a query, in its order.
inline QStringList ColumnOf(db::Query* q, const QString& field) {
    QStringList out;
    if (!q->Active())
        return out;
    const int keep = q->RecNo();
    for (q->First(); !q->Eof(); q->Next())
        out << q->FieldByName(field).AsString();
    if (keep > 0)
        q->setRecNo(keep);
    return out;
}

// The titles of a grid's visible columns, left to right.
inline QStringList GridTitles(QTableView* grid) {
    QStringList out;
    QAbstractItemModel* m = grid->model();
    for (int c = 0; c < m->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            out << m->headerData(c, Qt::Horizontal).toString();
    return out;
}

// Types into an edit by name (Chinese text is set, as an input method would).
inline void Type(QWidget* window, const char* name, const QString& text) {
    auto* e = child<QLineEdit>(window, name);
    QVERIFY2(e, name);
    e->setText(text);
}

inline QString TextOf(QWidget* window, const char* name) {
    if (auto* e = child<QLineEdit>(window, name))
        return e->text();
    if (auto* c = child<QComboBox>(window, name))
        return c->currentText();
    return QStringLiteral("<no field>");
}

inline void Click(QWidget* window, const char* name) {
    auto* b = child<QPushButton>(window, name);
    QVERIFY2(b, name);
    b->click();
}

#define EXPECT_NOTHING_UNEXPECTED(env) QVERIFY2((env).unexpected().isEmpty(), qPrintable((env).unexpected()))
