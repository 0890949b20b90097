/*
 * Builds the consumption variant of EtcMovementWindow and exposes its plate box as Edit2.
 */
#include "etcxh.h"

TFormetcxh::TFormetcxh(QWidget* owner) : EtcMovementWindow(owner, EtcConsumption) {
    setObjectName(QStringLiteral("Formetcxh"));
    Edit2 = plate;
}
