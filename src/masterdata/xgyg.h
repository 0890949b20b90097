#pragma once
#include "masterdata/xzyg.h"

// Changes one employee; filled by the list. A rename is not tested for twins
// and the dates are taken as typed.
class TFormxgyg : public EmployeeEditor {
    Q_OBJECT
public:
    explicit TFormxgyg(QWidget* owner);
};
