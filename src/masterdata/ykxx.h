#pragma once
#include "core/kit/listwindow.h"

// Fuel cards (cl_ykxxb) with their current balance.
class TFormykxx : public ListWindow {
    Q_OBJECT
public:
    TFormykxx();
};

extern TFormykxx* Formykxx;
