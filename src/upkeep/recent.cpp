#include "recent.h"

#include "platform/db/clock.h"
#include "platform/db/query.h"
#include "vehicleuse/dcclkwt.h"

#include <QDateTime>

void ReopenRecent(db::Query* q, const QString& sql, int days) {
    const QDate today = Clock::today();
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(sql);
    q->ParamByName(QStringLiteral("rq0")).setValue(QDateTime(today.addDays(-days), QTime(0, 0)));
    q->ParamByName(QStringLiteral("rq1")).setValue(QDateTime(today, QTime(0, 0)));
    q->Open();
}

void ChooseRecordVehicle(QWidget* window, QLineEdit* unit, QLineEdit* plate, QLineEdit* ownerDept) {
    ChooseUnitAndVehicle(window, {unit, plate, ownerDept}, true);
}
