#pragma once
#include "masterdata/xzgsbm.h"

// Changes one department; filled by the list. A rename is not tested for twins.
class TFormxggsbm : public DepartmentEditor {
    Q_OBJECT
public:
    explicit TFormxggsbm(QWidget* owner);
};
