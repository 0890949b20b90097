#pragma once
#include "core/kit/listwindow.h"

// VIP guests (cl_gbxxb).
class TFormgbcx : public ListWindow {
    Q_OBJECT
public:
    TFormgbcx();
};

extern TFormgbcx* Formgbcx;
