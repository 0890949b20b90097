#pragma once
#include "dispatchstats.h"

// "部门用车明细信息": the dispatches of the using departments.
class TFormbmycmx : public DispatchStats {
    Q_OBJECT
public:
    TFormbmycmx();
    void spSkinButton2Click() override;

protected:
    void listOpening() override;
    report::Layout layout() const override;
};

extern TFormbmycmx* Formbmycmx;
