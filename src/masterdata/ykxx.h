#pragma once
#include "core/kit/listwindow.h"

// Fuel cards (cl_ykxxb) with their current balance.
class TFormykxx : public ListWindow {
    Q_OBJECT
public:
    TFormykxx();

public Q_SLOTS:
    // The record of the current row, by its iid; one deleted meanwhile is refused.
    void DeleteClick() override;
};

extern TFormykxx* Formykxx;
