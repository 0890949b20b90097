#pragma once
#include "core/kit/listwindow.h"

class QLineEdit;

// "出车信息管理": the dispatches with their return part; from here dispatches
// are added, changed, deleted and their returns changed.
class TFormcjcx : public ListWindow {
    Q_OBJECT
public:
    TFormcjcx();

    QLineEdit* Edit1 = nullptr;          // 车牌号码
    QLineEdit* Edit2 = nullptr;          // 出车日期从
    QLineEdit* Edit3 = nullptr;          // 到
    QPushButton* BitBtn1 = nullptr;      // date of Edit2
    QPushButton* BitBtn2 = nullptr;      // date of Edit3
    QPushButton* ReturnButton = nullptr; // 修改回车登记

    void DeleteClick() override;
    void ReturnClick();
};

extern TFormcjcx* Formcjcx;
