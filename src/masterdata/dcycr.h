#pragma once
#include "core/kit/picklist.h"

class QLineEdit;

// Employees (cl_ygb).
class TFormdcycr : public PickList {
    Q_OBJECT
public:
    explicit TFormdcycr(QWidget *owner);
};

// Employee field (handler, applicant, user): every employee; takes `ygxm`.
bool PickEmployee(QWidget *owner, QLineEdit *into);
