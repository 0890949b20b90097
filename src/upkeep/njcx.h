#pragma once
#include "upkeep/recordlist.h"

// "年检查询": the annual inspections (cl_yjjlb) of the vehicle office.
class TFormnjcx : public DatedRecordList {
    Q_OBJECT
public:
    TFormnjcx();
};

extern TFormnjcx* Formnjcx;
