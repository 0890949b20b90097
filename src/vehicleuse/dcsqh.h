#pragma once
#include "core/kit/picklist.h"

// "申请单信息": the approved, open requests that a dispatch may be registered
// against, over qty as the caller opened it. No search.
class TFormdcsqh : public PickList {
    Q_OBJECT
public:
    explicit TFormdcsqh(QWidget* owner);
};
