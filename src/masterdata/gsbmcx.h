#pragma once
#include "core/kit/listwindow.h"

// Departments (cl_bmb).
class TFormgsbmcx : public ListWindow {
    Q_OBJECT
public:
    TFormgsbmcx();
};

extern TFormgsbmcx* Formgsbmcx;
