#pragma once
#include "core/ledger.h"

#include <QString>

namespace db {
class Query;
}

// After a save the inspection and insurance dialogs show the records of the
// last `days` days in their list: `q` is reopened with `sql`, whose :rq0 and
// :rq1 get today minus `days` and today.
void ReopenRecent(db::Query* q, const QString& sql, int days);

// The record's cost line in the ledger: posted for a new record, updated
// (when it exists) for a changed one; the operator is the one logged in.
class QDate;
void WriteCostLine(Ledger::Source source, bool adding, int riid, const QString& plate, const QDate& date,
                   const QString& category, double amount, const QString& handler, const QString& unit);

// The unit, owning unit and plate of a record editor from one vehicle of the
// whole vehicle file ("选择" beside the unit).
class QWidget;
class QLineEdit;
void ChooseRecordVehicle(QWidget* window, QLineEdit* unit, QLineEdit* plate, QLineEdit* ownerDept);
