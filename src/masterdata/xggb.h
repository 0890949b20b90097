#pragma once
#include "masterdata/xzgb.h"

// Changes one VIP guest; filled by the list. A rename is not tested for twins.
class TFormxggb : public GuestEditor {
    Q_OBJECT
public:
    explicit TFormxggb(QWidget* owner);
};
