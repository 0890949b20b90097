#pragma once
#include "statwindow.h"

// "收入类别统计": income against costs per plate and category, built in the
// working table cl_tmpxhmxb (costs negative), so a plate's sum is its profit.
class TFormsrlrtj : public StatsWindow {
    Q_OBJECT
public:
    TFormsrlrtj();
    void spSkinButton2Click() override;

protected:
    void listDefault() override {}
    report::Layout layout() const override;

private:
    qint64 runKey_ = 0; // key of this window's rows in cl_tmpxhmxb
};

extern TFormsrlrtj* Formsrlrtj;
