#pragma once
#include "masterdata/xzyk.h"

// Changes a fuel card; its number and balance are shown but not changed.
class TFormxgykxx : public FuelCardEditor {
    Q_OBJECT
public:
    explicit TFormxgykxx(QWidget* owner);
};
