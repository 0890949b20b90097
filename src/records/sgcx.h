#pragma once
#include "core/kit/listwindow.h"

class QLineEdit;
class QPushButton;

// "事故查询": the accidents; deleting one removes its photo too.
class TFormsgcx : public ListWindow {
    Q_OBJECT
public:
    TFormsgcx();

    QLineEdit* Edit1 = nullptr;           // 车牌号 (prefix)
    QLineEdit* Edit2 = nullptr;           // 事故日期从
    QLineEdit* Edit3 = nullptr;           // 到
    QPushButton* BitBtn1 = nullptr;       // date ">>>" of Edit2
    QPushButton* BitBtn2 = nullptr;       // date ">>>" of Edit3
    QPushButton* spSkinButton1 = nullptr; // 查询
    QPushButton* spSkinButton2 = nullptr; // 返回
    QPushButton* spSkinButton3 = nullptr; // 新增
    QPushButton* spSkinButton4 = nullptr; // 修改
    QPushButton* spSkinButton5 = nullptr; // 删除
    QPushButton* spSkinButton6 = nullptr; // 导出Excel

    void FormShow() override;
    void QueryClick() override;
};

extern TFormsgcx* Formsgcx;
