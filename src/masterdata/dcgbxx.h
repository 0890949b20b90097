#pragma once
#include "core/kit/picklist.h"

class QLineEdit;

// VIP guests (cl_gbxxb).
class TFormdcgbxx : public PickList {
    Q_OBJECT
public:
    explicit TFormdcgbxx(QWidget *owner);
};

// Guest as the user of a dispatch: every guest; takes `xm`.
bool PickGuest(QWidget *owner, QLineEdit *into);
