#pragma once
#include <QDateTime>

// Now and today come from here, so a test can pin the date.
namespace Clock {
QDateTime now();
QDate today();
void pin(const QDateTime& at); // tests: freeze the clock
void unpin();
} // namespace Clock
