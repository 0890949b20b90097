#pragma once
#include "statwindow.h"

// "收入统计": the income register summed per plate, payer and income item.
class TFormsrtj : public StatsWindow {
    Q_OBJECT
public:
    TFormsrtj();
    void spSkinButton2Click() override;

protected:
    void listDefault() override;
    report::Layout layout() const override;
};

extern TFormsrtj* Formsrtj;
