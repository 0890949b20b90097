#pragma once
#include "core/kit/editor.h"

// "新增维保": the send-in of a vehicle to a repair shop. Opens a repair order
// (cl_wbjlb) and puts the vehicle into "维修". The status board fills the plate
// (Edit1) and the vehicle's unit (edit21) before it shows.
class TFormxzwb : public Editor {
    Q_OBJECT
public:
    explicit TFormxzwb(QWidget* owner = nullptr);

protected:
    void clearFields() override;
    QString refusalUnderLock() override;
    void afterWrite() override;
    void afterSave() override;
};
