#pragma once
#include "dispatchstats.h"

// "用车部门统计": dispatches and distance per using department.
class TFormycbmtj : public DispatchStats {
    Q_OBJECT
public:
    TFormycbmtj();
    void spSkinButton2Click() override;

protected:
    void listOpening() override;
    report::Layout layout() const override;
};

extern TFormycbmtj* Formycbmtj;
