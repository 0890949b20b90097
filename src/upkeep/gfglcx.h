#pragma once
#include "upkeep/bsjcx.h"

class QLineEdit;
class QPushButton;

// "规费管理": fee payments by plate, payment date and unit. Deleting a payment
// removes its ledger line and its due row with it.
class TFormgfglcx : public RecordList {
    Q_OBJECT
public:
    TFormgfglcx();

    QLineEdit* Edit1 = nullptr; // 车牌号 (prefix)
    QLineEdit* Edit2 = nullptr; // 交费日期从
    QLineEdit* Edit3 = nullptr; // 到
    QLineEdit* edwmc = nullptr; // 单位名称 (contained)
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn4 = nullptr; // unit choice

    void FormShow() override;
    void QueryClick() override;
    void ModifyClick() override;
    void DeleteClick() override;
    void BitBtn4Click();
};

extern TFormgfglcx* Formgfglcx;
