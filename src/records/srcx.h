#pragma once
#include "core/kit/listwindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

// "收入查询": the income register with its count and total.
class TFormsrcx : public ListWindow {
    Q_OBJECT
public:
    TFormsrcx();

    QLineEdit* Edit1 = nullptr;           // 车牌号 (prefix)
    QLineEdit* Edit2 = nullptr;           // 日期从
    QLineEdit* Edit3 = nullptr;           // 到
    QLineEdit* Edit4 = nullptr;           // 付款单位 (prefix)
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
    void DeleteClick() override;

private:
    QLabel* total_ = nullptr;
};

extern TFormsrcx* Formsrcx;
