#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QComboBox;
namespace db {
class Query;
}

// Small steps that list windows, editors and pick lists share.

// The kit's delete question: Yes and No, icon question, caption "询问".
bool AskToDelete(const QString& text);
// Runs a statement on qup; each parameter takes the same-named column of the
// current row of `row` (the natural key of a delete).
void ExecOnRow(const QString& sql, const db::Query& row);
// Fills a combo box with one column of every row of `sql` (run on `q`), no item chosen.
void LoadItems(QComboBox* box, db::Query* q, const QString& sql, const QString& column);
// Every column of `row` but `except`. A record that a save replaces (deletes
// and inserts again under its number) is written whole: every one of these
// columns is compared with what the form was filled from, so the insert
// brings back nothing another workstation changed meanwhile.
QStringList ColumnsOf(const db::Query& row, const QStringList& except);
