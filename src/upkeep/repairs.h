#pragma once
// Small steps the repair windows share.
#include "core/duerows.h"
#include "core/ledger.h"
#include "upkeep/seenorder.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class QWidget;
class QLineEdit;
namespace db {
class Query;
}

// A date field's value for SQL: null when empty, else the converted date-time
// (a text that is no date stops the handler with the conversion error).
QVariant DateOrNull(const QString& text);
// A date column as the fields show it: empty when null.
QString DateText(const db::Query& q, const char* column);
// A number column as general floating-point text.
QString NumberText(const db::Query& q, const char* column);
// The vehicle's unit (sscd) read on qcx; empty when the plate is not in the file.
QString VehicleUnitOf(const QString& plate);
// The plate's newest repair order (highest iid); 0 when it has none.
int NewestOrderOf(const QString& plate);
// The repair order of a document number (0: none), and the number of an order.
int RepairOrderIidOf(const QString& djh);
QString RepairOrderNoOf(int iid);

// The line arithmetic of the repair-line fields Edit14 (单价) to Edit18 (合计金额)
// of a window: material = price x quantity, total = material + labour, as the
// operator types. A text that is no number shows the conversion error and leaves
// the computed field as it was.
void InstallLineArithmetic(QWidget* window);
// The repair item and part of a line: Edit9 (维修项目) and Edit11 (配件名称)
// are required, Edit14 to Edit18 become "0" when empty. False (with the message
// shown) when refused.
bool CheckLineFields(QWidget* window);
// The values of a line's fields Edit9 to Edit18 as the statements bind them.
QVariantMap LineParams(QWidget* window);
// ">>>" pick buttons of a line: repair item from the code list, part from the catalogue.
void PickRepairItem(QWidget* window);
void PickRepairPart(QWidget* window);

class QPushButton;
// A ">>>" button shown only while its edit or the button itself has the focus.
void AttachPickButton(QLineEdit* edit, QPushButton* button);

// Reopens a query with its present statement and parameters, on its last row.
void ReopenLast(db::Query* q);

// The pick-up of a repair order as the two pick-up windows type it (Edit[n] is
// field n: 1 plate, 2 kind, 3 date, 4 cost, 5 mileage, 6 remark, 7 next mileage,
// 8 next date, 19 handler), converted before anything is written.
struct PickUpValues {
    QDateTime qcrq;
    QVariant xcbyrq;
    double wbfy = 0, wblc = 0, xcwblc = 0;
};
// The pick-up's cost line and due row for order `riid` (0: kept by number).
Ledger::Line PickUpFeeLine(int riid, QLineEdit* const* Edit, const PickUpValues& p, const QString& unit);
DueRows::MaintenanceDue PickUpDue(int riid, QLineEdit* const* Edit, const PickUpValues& p, const QString& unit);

// Writes a pick-up onto repair order `iid`: its header fields, its one cost
// line, and its due row when a next date is typed (one written by number
// before goes). Runs in the caller's transaction.
void SavePickUp(int iid, QLineEdit* const* Edit, const PickUpValues& p, const QString& unit,
                const OrderWrite& write = {});
