#pragma once
#include "core/kit/listwindow.h"

// Employees (cl_ygb).
class TFormygcx : public ListWindow {
    Q_OBJECT
public:
    TFormygcx();
};

extern TFormygcx* Formygcx;
