#pragma once
#include <QString>
#include <Qt>

class QLineEdit;

// What a number column or field holds, judged by its caption, so that grids,
// editors and printed reports show it alike: money with two decimals,
// litres and consumption per 100 km with two (as refuelling rounds them),
// readings and everything else in the general form.
enum class ValueKind { Plain, Money, Litres, PerHundredKm, Mileage };

// `field`, where known, tells an amount that its caption does not name as one
// (the insurance kinds "交强险", "车损险" ... are the amounts qzje, cxje ...).
ValueKind ValueKindOf(const QString& caption, const QString& field = {});
// The display format of a kind ("0.00"; empty: the general form).
QString DefaultNumberFormat(ValueKind k);
// Numbers stand right-aligned in their cells.
constexpr Qt::Alignment NumberAlignment = Qt::AlignRight | Qt::AlignVCenter;

// Totals outside the grids (status-bar figures, totals panels) are not formatted
// here: they are written in the general form of FloatToStr (platform/db/textfmt.h),
// as the office reads them ("80", "1234.5", "0").

// A field where money is typed: right-aligned, as money stands in the grids.
void ShowAsMoneyField(QLineEdit* edit);
// A field that holds a date: wide enough for "2026-12-17" whole, whatever room
// its row has.
void SizeForDate(QLineEdit* edit);
