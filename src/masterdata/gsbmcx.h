#pragma once
#include "core/kit/listwindow.h"

// Departments (cl_bmb).
class TFormgsbmcx : public ListWindow {
    Q_OBJECT
public:
    TFormgsbmcx();

public Q_SLOTS:
    // The record of the current row, by its iid; one deleted meanwhile is refused.
    void DeleteClick() override;
};

extern TFormgsbmcx* Formgsbmcx;
