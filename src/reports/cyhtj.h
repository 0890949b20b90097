#pragma once
#include "statwindow.h"

// "油耗统计": per vehicle the money, litres and distance of its refuellings and
// the litres per 100 km. Lists nothing until "查询".
class TFormcyhtj : public StatsWindow {
    Q_OBJECT
public:
    TFormcyhtj();
    void spSkinButton2Click() override;
    void spSkinButton3Click() override;

protected:
    void listDefault() override;
    report::Layout layout() const override;
};

extern TFormcyhtj* Formcyhtj;
