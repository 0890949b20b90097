#pragma once
#include "upkeep/xzbx.h"

// "修改保险": the insurance list fills it from its current row; a save
// changes the policy, its ledger line and its due row (open again).
class TFormxgbx : public InsuranceEditor {
    Q_OBJECT
public:
    explicit TFormxgbx(QWidget* owner);

protected:
    void afterSave() override;
};
