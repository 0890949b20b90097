#pragma once
#include "core/kit/listwindow.h"

// Code names (cl_xtbmb): one untyped list of names offered by the code pick lists.
class TFormbmmc : public ListWindow {
    Q_OBJECT
public:
    TFormbmmc();

public Q_SLOTS:
    // The record of the current row, by its iid; one deleted meanwhile is refused.
    void DeleteClick() override;
};

extern TFormbmmc* Formbmmc;
