#pragma once
#include "core/kit/listwindow.h"

class QLineEdit;
class QPushButton;

// "规费管理": fee payments by plate, payment date and unit. Deleting a payment
// removes its ledger line and its due row with it.
class TFormgfglcx : public ListWindow {
    Q_OBJECT
public:
    TFormgfglcx();

    QLineEdit* Edit1 = nullptr; // 车牌号 (prefix)
    QLineEdit* Edit2 = nullptr; // 交费日期从
    QLineEdit* Edit3 = nullptr; // 到
    QLineEdit* edwmc = nullptr; // 单位名称 (contained)
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn4 = nullptr;       // unit choice
    QPushButton* spSkinButton1 = nullptr; // 查询
    QPushButton* spSkinButton2 = nullptr; // 返回
    QPushButton* spSkinButton3 = nullptr; // 新增
    QPushButton* spSkinButton4 = nullptr; // 修改
    QPushButton* spSkinButton5 = nullptr; // 删除
    QPushButton* spSkinButton6 = nullptr; // 导出Excel

    void FormShow() override;
    void QueryClick() override;
    void ModifyClick() override;
    void DeleteClick() override;
    void BitBtn4Click();
};

extern TFormgfglcx* Formgfglcx;
