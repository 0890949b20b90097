#pragma once
// The cost ledger cl_xhmxb: one line per amount of money that a record posts
// for a vehicle, costs and income alike. Every window that writes or removes
// ledger lines does it through these calls, so the link of a line to its source
// record stays the same everywhere: a line belongs to its source by (riid, Fylb)
// (riid values of different source tables overlap, so the category is always
// named too), or by djh for the repair orders kept by document number.
//
// Each call is one statement (the upsert a count and a write) on the data
// module's queries; the calling handler wraps its record and its lines in one
// db::Transaction.
#include <QDate>
#include <QString>
#include <QStringList>

namespace Ledger {

struct Line {
    int riid = 0;        // iid of the source record (0 for lines kept by djh)
    QString cphm;        // Cphm: the vehicle's plate
    QDate fsrq;          // Fsrq: date of the amount
    QString fylb;        // Fylb: category
    double je = 0;       // Je: amount (costs and income both positive)
    QString jsrxm;       // Jsrxm: who handled the amount
    QString czy;         // Czy: the operator who saved it
    QString sscd;        // sscd: the vehicle's unit
    bool income = false; // srbz "是"; otherwise the column default "否"
    // rsqdh is written as an empty text by every writer but the return
    // registration and the income record, which leave it unset.
    bool emptyRsqdh = true;
    QString djh; // repair orders kept by document number (written with srbz "否")
};

// The nine categories of the return of a dispatch, in their posting order.
const QStringList& ReturnCategories();
// The eight of them that are costs (all but "运费收入").
const QStringList& ReturnCostCategories();

// Inserts one line.
void Post(const Line& line);
// The line of (riid, fylb) gets the new amount when it exists (its other
// columns stay as they are); otherwise the line is posted.
void Upsert(const Line& line);
// Sets Cphm, Fsrq, Je, Jsrxm, Czy and sscd of the line of (riid, category);
// `category` is the category the line is stored under (empty: line.fylb), and
// the line takes line.fylb as its category, so a source whose category changed
// keeps its one line. A missing line is not posted. Returns the lines changed.
int Update(const Line& line, const QString& category = {});
// Sets only Je of the line of (riid, fylb).
int SetAmount(int riid, const QString& fylb, double je);
// Deletes the line of (riid, fylb), then posts.
void Replace(const Line& line);
// Deletes the line of (riid, fylb).
void Delete(int riid, const QString& fylb);
// One delete per category, in the order given.
void Delete(int riid, const QStringList& categories);
// Deletes the lines of (riid, category) whose amount is 0.
void DeleteZeroLines(int riid, const QStringList& categories);
// Deletes every line of a repair order kept by document number.
void DeleteByDocument(const QString& djh);
// The income register's lines: srbz "是" and rsqdh written as "" (Post with
// income and emptyRsqdh), so a return's freight line (rsqdh unset) of the same
// riid and category is never taken for one. Update moves the line of
// (riid, category) to line's values and category; returns the lines changed.
int UpdateIncomeRecordLine(const Line& line, const QString& category);
void DeleteIncomeRecordLine(int riid, const QString& fylb);
// Empties the ledger (system initialisation).
void Empty();

// The iid of the row this connection inserted last: the riid of the lines of a
// source record just inserted (never another user's row, as max(iid) could be).
int InsertedRowIid();

} // namespace Ledger
