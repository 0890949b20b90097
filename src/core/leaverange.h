#pragma once
#include <QDateTime>

// The leave statistics' expiry pass: like CloseExpiredLeave, but only for the
// open leaves entered (drq) between from and to inclusive. Each closed leave
// settles its vehicle in the same transaction.
void CloseExpiredLeaveEnteredBetween(const QDateTime& from, const QDateTime& to);
