/*
 * Steps that join a statement to a query's current row or to a combo box. ExecOnRow and LoadItems
 * run their SQL at once on a shared query, replacing what it had open.
 */
#include "rows.h"

#include "core/dbware.h"
#include "core/kit/search.h"
#include "platform/ui/prompt.h"

#include <QComboBox>

bool AskToDelete(const QString& text) {
    return Prompt::Box(text, QStringLiteral("询问"), Prompt::Buttons::YesNo, Prompt::Icon::Question) == Prompt::mrYes;
}

void ExecOnRow(const QString& sql, const db::Query& row) {
    QVariantMap values;
    // With "where bmmc= :bmmc" the value comes from column bmmc of the current row, so parameter
    // and column names must agree.
    for (const QString& p : Search::paramNames(sql))
        values.insert(p, row.FieldByName(p).Value());
    dbhouse->qup->ExecWith(sql, values);
}

void LoadItems(QComboBox* box, db::Query* q, const QString& sql, const QString& column) {
    q->OpenWith(sql);
    box->clear();
    for (q->First(); !q->Eof(); q->Next())
        box->addItem(q->FieldByName(column).AsString());
    q->Close();
    // QComboBox selects the first item added to an empty box; this undoes it.
    box->setCurrentIndex(-1);
}

QStringList ColumnsOf(const db::Query& row, const QStringList& except) {
    QStringList columns;
    for (int c = 0; c < row.FieldCount(); ++c)
        if (!except.contains(row.FieldName(c), Qt::CaseInsensitive))
            columns << row.FieldName(c);
    return columns;
}
