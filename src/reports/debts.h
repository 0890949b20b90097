#pragma once
#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <functional>

class QDialog;
class QLineEdit;
class QWidget;
namespace db {
class Query;
}

// Pieces the debt windows share.
namespace Debts {
// A number of the first column of a one-row result on qcx (0 when NULL).
double Scalar(const QString& sql, const QVariantMap& values);
// Runs a handler; a database error or a text that does not convert ends it with
// the error box (whatever it wrote is rolled back by its transaction).
bool Guarded(const std::function<void()>& handler);
// The date typed in `edit` into *out; a text that is no date is refused in
// Chinese, naming the field and the text, and the focus goes to the field.
bool DateOf(QLineEdit* edit, const QString& label, QDateTime* out);
// Enter in these edits moves the focus on, as in every record window.
void EnterMovesFocus(QWidget* window, const QList<QLineEdit*>& edits);
// Positions the debt list on the debt last clicked (stays on the first row
// when the list has no such debt).
void LocateCurrentDebt();
} // namespace Debts
