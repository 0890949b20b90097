#pragma once
#include "vehicleuse/ycsq.h"

// "修改用车申请": changes a request in state "申请单" from the list's current
// row; every field is typed (no pick buttons, no Enter order).
class TFormxgycsq : public RequestEditor {
    Q_OBJECT
public:
    explicit TFormxgycsq(QWidget* owner);
    void fillFrom(const db::Query& row) override;

protected:
    bool extraChecks() override { return requestFieldsValid(); }
    void afterSave() override { ReloadRecentRequests(); }
    QString refusalUnderLock() override;
};
