#pragma once
#include <QChar>
#include <QString>

class QKeyEvent;
class QLineEdit;
class QObject;

// Document numbers: prefix + yymmdd + the operator's user ID + a five-digit
// serial counted per prefix, day and user ID. A number is only computed here;
// the caller writes it into its record, so two numbers drawn before either is
// saved are equal.
QString NextInstitutionNo(); // "DW", jf_dwmcb.dwdjh
QString NextOtherItemNo();   // "QT", x_qttxb.djh
QString NextRepairOrderNo(); // "WB", cl_wbjlb.djh
QString NextEtcCardNo();     // "ET", x_etcb.djh
QString NextSecondMaintNo(); // "EB", cl_ebb.djh
QString NextInspectionNo();  // "NJ", cl_yjjlb.njh
QString NextRepaymentNo();   // "HK", x_hkb.zddh
QString NextDebtNo();        // "QK", x_khqkmxb.zddh
QString NextDispatchNo();    // "SQ", cl_ccdjb.rsqdh

// x rounded to the given number of decimals, ties to even on the scaled value
// in extended precision (0.125 -> 0.12, 0.375 -> 0.38). A decimal tie is a tie
// only when the double holds it exactly: 2.675 is stored below (-> 2.67), 2.345
// above (-> 2.35).
double RoundToDigits(int digits, double x);

// Numeric edit fields: keeps "-", ".", the digits, Backspace and Esc; any other
// key becomes #0 (dropped).
void NumericKeyFilter(QChar &key);

// A key press in a numeric field that NumericKeyFilter drops. Enter, Tab, Delete,
// keys without text and Ctrl/Alt shortcuts (select all, copy, paste) pass.
bool NumericKeyDropped(const QKeyEvent *key);

// Installs NumericKeyFilter on an edit. Enter and Return pass untouched so the
// window's own Enter handling (focus to the next field) still sees them; Tab,
// keys without text and Ctrl/Alt shortcuts (copy, paste, select all) pass too.
QObject *InstallNumericKeyFilter(QLineEdit *edit);
