#pragma once
#include "platform/report/reportlayout.h"

// "车辆油耗平均值表": money, litres, distance and consumption per vehicle.
class TFormcyhtjbb {
public:
    TFormcyhtjbb();
    report::Layout QuickRep1;
};
