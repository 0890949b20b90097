#pragma once
#include "core/kit/listwindow.h"

// Parts catalogue (cl_pjb): a price list, no stock.
class TFormpjcx : public ListWindow {
    Q_OBJECT
public:
    TFormpjcx();
};

extern TFormpjcx* Formpjcx;
