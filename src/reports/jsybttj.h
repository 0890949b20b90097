#pragma once
#include "dispatchstats.h"

// "驾驶员补贴统计": the dispatches with the drivers' subsidies and their sums.
class TFormjsybttj : public DispatchStats {
    Q_OBJECT
public:
    TFormjsybttj();
    void spSkinButton2Click() override;

protected:
    void listOpening() override;
    report::Layout layout() const override;

private:
    void list();
};

extern TFormjsybttj* Formjsybttj;
