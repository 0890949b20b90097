/*
 * Passes a new vehicle type list and the target field to PickFromCodeList.
 */
#include "dccx.h"

bool PickRequestedType(QWidget *owner, QLineEdit *into) {
    return PickFromCodeList(new TFormdccx(owner), into);
}
