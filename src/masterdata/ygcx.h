#pragma once
#include "core/kit/listwindow.h"

// Employees (cl_ygb).
class TFormygcx : public ListWindow {
    Q_OBJECT
public:
    TFormygcx();

public Q_SLOTS:
    // The record of the current row, by its iid; one deleted meanwhile is refused.
    void DeleteClick() override;
};

extern TFormygcx* Formygcx;
