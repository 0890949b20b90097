/*
 * Runs the shared code list with the purpose dialog.
 */
#include "dcycsy.h"

bool PickPurpose(QWidget *owner, QLineEdit *into) {
    return PickFromCodeList(new TFormdcycsy(owner), into);
}
