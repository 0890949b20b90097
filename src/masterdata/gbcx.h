#pragma once
#include "core/kit/listwindow.h"

// VIP guests (cl_gbxxb).
class TFormgbcx : public ListWindow {
    Q_OBJECT
public:
    TFormgbcx();

public Q_SLOTS:
    // The record of the current row, by its iid; one deleted meanwhile is refused.
    void DeleteClick() override;
};

extern TFormgbcx* Formgbcx;
