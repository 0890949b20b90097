#pragma once
#include <QStringList>

// The balance rule of the debt register: every debt's repaid amount is the sum
// of its repayments and its outstanding amount is the debt minus that; every
// repayment belongs to a stored debt; no amount is NULL. Returns one text per
// violation (empty when the register is sound).
QStringList CheckDebtBalances();
