#pragma once
#include "dispatchstats.h"

// "驾驶员出车明细": the dispatches by driver and time.
class TFormjsyccmx : public DispatchStats {
    Q_OBJECT
public:
    TFormjsyccmx();
    void spSkinButton2Click() override;

protected:
    void listOpening() override;
    report::Layout layout() const override;
};

extern TFormjsyccmx* Formjsyccmx;
