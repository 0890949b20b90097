#pragma once
#include "core/kit/picklist.h"

class QLineEdit;

// Departments (cl_bmb).
class TFormdcbm : public PickList {
    Q_OBJECT
public:
    explicit TFormdcbm(QWidget *owner);
};

// Department field: every department; takes `bmmc`.
bool PickDepartment(QWidget *owner, QLineEdit *into);
