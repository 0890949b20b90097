#pragma once
#include <QString>
#include <Qt>

// What a number column or field holds, judged by its caption, so that grids,
// editors and printed reports show it alike: money with two decimals,
// litres and consumption per 100 km with two (as refuelling rounds them),
// readings and everything else in the general form.
enum class ValueKind { Plain, Money, Litres, PerHundredKm, Mileage };

ValueKind ValueKindOf(const QString& caption);
// The display format of a kind ("0.00"; empty: the general form).
QString DefaultNumberFormat(ValueKind k);
// Numbers stand right-aligned in their cells.
constexpr Qt::Alignment NumberAlignment = Qt::AlignRight | Qt::AlignVCenter;
