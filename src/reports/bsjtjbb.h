#pragma once
#include "platform/report/reportlayout.h"

// "病事假统计表": one line per leave record.
class TFormbsjtjbb {
public:
    TFormbsjtjbb();
    report::Layout QuickRep1;
};
