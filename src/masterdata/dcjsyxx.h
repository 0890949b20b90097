#pragma once
#include "core/kit/picklist.h"

class QLineEdit;

// Drivers (cl_jsyb).
class TFormdcjsyxx : public PickList {
    Q_OBJECT
public:
    explicit TFormdcjsyxx(QWidget *owner);
};

// Driver field: every driver; takes `ygxm`.
bool PickDriver(QWidget *owner, QLineEdit *into);
