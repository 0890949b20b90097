#pragma once
#include "upkeep/recordlist.h"

// "保险信息": the insurance policies (cl_bxjlb) of the vehicle office.
class TFormbxcx : public DatedRecordList {
    Q_OBJECT
public:
    TFormbxcx();
};

extern TFormbxcx* Formbxcx;
