#pragma once
#include "vehicleuse/cljytj.h"

// "卡加油统计": litres and amount per card number and station, card payments only.
class TFormkjytj : public RefuelTotalsWindow {
    Q_OBJECT
public:
    TFormkjytj();
    void QueryClick() override;

protected:
    void pickKey() override;
};

extern TFormkjytj* Formkjytj;
