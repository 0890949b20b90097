#pragma once
#include "upkeep/xznj.h"

// "修改年检": the inspection list fills it from its current row; a save
// changes the inspection, its ledger line and its due row (open again).
class TFormxgnj : public InspectionEditor {
    Q_OBJECT
public:
    explicit TFormxgnj(QWidget* owner);
};
