#pragma once
#include <QChar>
#include <QString>

#include "platform/db/connection.h"

class QKeyEvent;
class QLineEdit;
class QObject;

// Document numbers: prefix + yymmdd + the operator's user ID + a five-digit
// serial counted per prefix, day and user ID. A number is never issued twice:
// the serial follows the highest one ever claimed under its stem (a counter
// that only grows, x_djhjsb) and the highest one stored, so the number of a
// deleted record stays retired.
//
// NextXxxNo only previews the number (nothing is written; two windows open at
// once preview the same one). The save claims it with ClaimDocumentNo inside
// the write-locked transaction that stores the record.
QString NextInstitutionNo(); // "DW", jf_dwmcb.dwdjh
QString NextOtherItemNo();   // "QT", x_qttxb.djh
QString NextRepairOrderNo(); // "WB", cl_wbjlb.djh
QString NextEtcCardNo();     // "ET", x_etcb.djh
QString NextSecondMaintNo(); // "EB", cl_ebb.djh
QString NextInspectionNo();  // "NJ", cl_yjjlb.njh
QString NextRepaymentNo();   // "HK", x_hkb.zddh
QString NextDebtNo();        // "QK", x_khqkmxb.zddh
QString NextDispatchNo();    // "SQ", cl_ccdjb.rsqdh

// Claims the number `previewed` stands for, in the caller's write-locked
// transaction (db::Transaction::Immediate): the next free number of its stem
// (its prefix, day and user ID), which is `previewed` itself unless another
// window or workstation claimed it meanwhile. Advances the counter. Throws
// std::invalid_argument for a text that is no number of these kinds.
QString ClaimDocumentNo(const QString& previewed);

// A number shown in an edit before its record is saved. ShowNumberPreview
// shows it and marks it as this window's preview; ShowsNumberPreview tells a
// new record (the edit still shows the preview) from a stored one loaded into
// the window. ClaimShownNumber claims the preview (ClaimDocumentNo), shows the
// number claimed and returns it; a stored record's number is returned as shown.
void ShowNumberPreview(QLineEdit* field, const QString& no);
bool ShowsNumberPreview(const QLineEdit* field);
QString ClaimShownNumber(QLineEdit* field);

// The counter under every generated number, by key (a document number's stem;
// "sqdh" for request numbers; "table.column" for tree ids). NextSerial: the
// serial the next claim gives, max(counter, storedHighest) + 1, nothing written.
// ClaimSerial: the same, recorded in the counter, under the write lock (run it
// in the transaction that stores the record).
qint64 NextSerial(const QString& key, qint64 storedHighest, db::Connection& c = db::Connection::main());
qint64 ClaimSerial(const QString& key, qint64 storedHighest, db::Connection& c = db::Connection::main());

// x rounded to the given number of decimals, ties to even on the scaled value
// in extended precision (0.125 -> 0.12, 0.375 -> 0.38). A decimal tie is a tie
// only when the double holds it exactly: 2.675 is stored below (-> 2.67), 2.345
// above (-> 2.35).
double RoundToDigits(int digits, double x);

// Numeric edit fields: keeps "-", ".", the digits, Backspace and Esc; any other
// key becomes #0 (dropped).
void NumericKeyFilter(QChar& key);

// A key press in a numeric field that NumericKeyFilter drops: every key with
// text but "-", ".", the digits, Backspace and Esc, the shortcuts Ctrl+A, Ctrl+C
// and Ctrl+V included. Enter, Tab, Delete and keys without text (arrows, Home,
// End) pass.
bool NumericKeyDropped(const QKeyEvent* key);

// Installs NumericKeyFilter on an edit. Enter and Return pass untouched so the
// window's own Enter handling (focus to the next field) still sees them; Tab and
// keys without text pass too.
QObject* InstallNumericKeyFilter(QLineEdit* edit);
