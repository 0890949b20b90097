#pragma once
#include "core/kit/picklist.h"

class QLineEdit;

// Fuel cards (cl_ykxxb).
class TFormdcykxx : public PickList {
    Q_OBJECT
public:
    explicit TFormdcykxx(QWidget *owner);
};

// Fuel-card field: every card, or those whose number starts with `prefix`; copies the named columns.
bool PickFuelCard(QWidget *owner, const QList<PickTake> &takes, const QString &prefix = {});
