#pragma once
#include "statwindow.h"

class DBGrid;
class QFrame;
class QLineEdit;
class QPushButton;

// "维修配件统计": quantities and amounts of the repair orders' parts lines per
// vehicle and part. No layout and no status bar.
class TFormpjtj : public StatsFrame {
    Q_OBJECT
public:
    TFormpjtj();

    QFrame* Panel1 = nullptr;
    QLineEdit* Edit1 = nullptr; // 输入车牌号 (prefix)
    QLineEdit* Edit2 = nullptr; // 配件名称 (prefix)
    QLineEdit* Edit3 = nullptr; // 日期从
    QLineEdit* Edit4 = nullptr; // 到
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* spSkinButton1 = nullptr; // 统计
    QPushButton* spSkinButton6 = nullptr; // 导出Excel
    QPushButton* spSkinButton2 = nullptr; // 返回
    DBGrid* DBGrid1 = nullptr;

    void FormShow() override;
    void spSkinButton1Click();
    void spSkinButton6Click();
};

extern TFormpjtj* Formpjtj;
