/*
 * Passes a new destination list and the target field to PickFromCodeList.
 */
#include "dcaddr.h"

bool PickDestination(QWidget *owner, QLineEdit *into) {
    return PickFromCodeList(new TFormdcaddr(owner), into);
}
