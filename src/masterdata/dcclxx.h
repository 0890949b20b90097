#pragma once
#include "core/kit/picklist.h"

class QLineEdit;

// Vehicles (cl_cldab); its search lists only vehicles in state "可用".
class TFormdcclxx : public PickList {
    Q_OBJECT
public:
    explicit TFormdcclxx(QWidget *owner);
    void SearchClick() override;
};

// Vehicle field: every vehicle, or only the available ones; copies the named columns.
bool PickVehicle(QWidget *owner, const QList<PickTake> &takes, bool availableOnly = false);
