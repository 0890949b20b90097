/*
 * Gives the record editors shared steps for choosing a vehicle, writing a cost line and showing
 * recent records. The functions keep no state of their own.
 */
#include "recent.h"

#include "core/dbware.h"
#include "core/ledger.h"
#include "platform/db/clock.h"
#include "platform/db/query.h"
#include "vehicleuse/dcclkwt.h"

#include <QDateTime>

void ReopenRecent(db::Query* q, const QString& sql, int days) {
    // Both bounds are midnights taken from one clock reading: with 30 days on 31 March, :rq0 is 1
    // March 00:00 and :rq1 is 31 March 00:00.
    const QDate today = Clock::today();
    q->OpenWith(sql, {{QStringLiteral("rq0"), QDateTime(today.addDays(-days), QTime(0, 0))},
                      {QStringLiteral("rq1"), QDateTime(today, QTime(0, 0))}});
}

void ChooseRecordVehicle(QWidget* window, QLineEdit* unit, QLineEdit* plate, QLineEdit* ownerDept) {
    ChooseUnitAndVehicle(window, {unit, plate, ownerDept}, true);
}

void WriteCostLine(Ledger::Source source, bool adding, int riid, const QString& plate, const QDate& date,
                   const QString& category, double amount, const QString& handler, const QString& unit) {
    Ledger::Line line;
    line.source = source;
    line.riid = riid;
    line.cphm = plate;
    line.fsrq = date;
    line.fylb = category;
    line.je = amount;
    line.jsrxm = handler;
    line.czy = CurrentOperatorCode;
    line.sscd = unit;
    if (adding)
        Ledger::Post(line);
    else
        Ledger::Update(line);
}
