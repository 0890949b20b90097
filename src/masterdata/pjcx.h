#pragma once
#include "core/kit/listwindow.h"

// Parts catalogue (cl_pjb): a price list, no stock.
class TFormpjcx : public ListWindow {
    Q_OBJECT
public:
    TFormpjcx();

public Q_SLOTS:
    // The record of the current row, by its iid; one deleted meanwhile is refused.
    void DeleteClick() override;
};

extern TFormpjcx* Formpjcx;
