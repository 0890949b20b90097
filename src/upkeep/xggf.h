#pragma once
#include "upkeep/xzgf.h"

// "修改规费": changes the fee list's current payment with its ledger line and
// due row.
class TFormxggf : public FeeEditor {
    Q_OBJECT
public:
    explicit TFormxggf(QWidget* owner = nullptr);
    void fillFrom(const db::Query& row) override;

protected:
    bool extraChecks() override;
    void afterWrite() override;
};
