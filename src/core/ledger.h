#pragma once
// The cost ledger cl_xhmxb: one line per amount of money that a record posts
// for a vehicle, costs and income alike. Every window that writes or removes
// ledger lines does it through these calls, so the link of a line to its source
// record stays the same everywhere: a line belongs to its owner, the source kind
// (kept in lyb as the source table) with the source's iid (riid) and the
// category, or with djh for the repair orders kept by document number. The
// counters of different source tables overlap and an income item may carry any
// category name, so a line is never addressed by riid and category alone.
// Lines written before the owner kind was kept (lyb empty) are taken for the
// kind their category and flags name.
//
// Each call is one statement (the upsert a count and a write) on the data
// module's queries; the calling handler wraps its record and its lines in one
// db::Transaction.
#include <QDate>
#include <QString>
#include <QStringList>

namespace Ledger {

// The kinds of record that own ledger lines.
enum class Source { Unset, Dispatch, Refuelling, Repair, Fee, Inspection, Insurance, Violation, Income };

// The source table that a kind stands for (stored in lyb), and back ("" and
// Unset for anything else).
QString SourceTable(Source s);
Source SourceOfTable(const QString& table);

// SQL that names the owner table of a line of the ledger (alias `a`, "" for no
// alias): lyb, or for a line without one, what its category and flags say.
QString OwnerTableSql(const QString& a = {});

struct Line {
    Source source = Source::Unset; // the owner kind; every writer names it
    int riid = 0;                  // iid of the source record (0 for lines kept by djh)
    QString cphm;                  // Cphm: the vehicle's plate
    QDate fsrq;                    // Fsrq: date of the amount
    QString fylb;                  // Fylb: category
    double je = 0;                 // Je: amount (costs and income both positive)
    QString jsrxm;                 // Jsrxm: who handled the amount
    QString czy;                   // Czy: the operator who saved it
    QString sscd;                  // sscd: the vehicle's unit
    bool income = false;           // srbz "是"; otherwise the column default "否"
    // rsqdh is written as an empty text by every writer but the return
    // registration and the income record, which leave it unset.
    bool emptyRsqdh = true;
    QString djh; // repair orders kept by document number (written with srbz "否")
};

// The nine categories of the return of a dispatch, in their posting order.
const QStringList& ReturnCategories();
// The eight of them that are costs (all but "运费收入").
const QStringList& ReturnCostCategories();

// Inserts one line (throws std::logic_error when the line names no owner kind).
void Post(const Line& line);
// The owner's line of line.fylb gets the new amount when it exists (its other
// columns stay as they are); otherwise the line is posted.
void Upsert(const Line& line);
// Sets Cphm, Fsrq, Je, Jsrxm, Czy and sscd of the owner's line of `category`
// (empty: line.fylb), and the line takes line.fylb as its category, so a
// source whose category changed keeps its one line. A missing line is not
// posted. Returns the lines changed.
int Update(const Line& line, const QString& category = {});
// Every line of the owner (source, riid) takes the plate `cphm`: a record moved
// to another vehicle takes its money with it. Returns the lines changed.
int SetPlate(Source source, int riid, const QString& cphm);
// Deletes the owner's line of line.fylb, then posts.
void Replace(const Line& line);
// Deletes the line of (source, riid, fylb).
void Delete(Source source, int riid, const QString& fylb);
// One delete per category, in the order given.
void Delete(Source source, int riid, const QStringList& categories);
// Deletes the lines of (source, riid, category) whose amount is 0.
void DeleteZeroLines(Source source, int riid, const QStringList& categories);

// A repair order's cost is one "维保费" line, linked by the order's iid (saved
// by vehicle) or by its document number (saved as a whole order, riid 0).
// SetRepairCost removes whatever line the order has in either form and posts
// `line` (source Repair; its riid 0 and djh set for the document form) when
// its amount is not 0, so the line always follows the order's cost.
void SetRepairCost(int orderIid, const QString& djh, const Line& line);
// Removes the order's cost line in either form.
void DeleteRepairCost(int orderIid, const QString& djh);
// The line of an order, if any: true and its values (riid 0 and djh set for the
// document form).
bool RepairCostLine(int orderIid, const QString& djh, Line* line);

// Empties the ledger (system initialisation).
void Empty();

// The iid of the row this connection inserted last: the riid of the lines of a
// source record just inserted (never another user's row, as max(iid) could be).
int InsertedRowIid();

} // namespace Ledger
