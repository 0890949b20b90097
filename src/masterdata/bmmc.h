#pragma once
#include "core/kit/listwindow.h"

// Code names (cl_xtbmb): one untyped list of names offered by the code pick lists.
class TFormbmmc : public ListWindow {
    Q_OBJECT
public:
    TFormbmmc();
};

extern TFormbmmc *Formbmmc;
