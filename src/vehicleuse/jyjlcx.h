#pragma once
#include "core/kit/listwindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "加油信息查询": the refuelling records with their count, litres and amount.
// Deleting is the super user's; it refunds the card, removes the cost line and
// puts the vehicle's refuelling odometer back.
class TFormjyjlcx : public ListWindow {
    Q_OBJECT
public:
    TFormjyjlcx();

    QLineEdit* Edit1 = nullptr;           // 车牌号 (prefix)
    QLineEdit* Edit2 = nullptr;           // 加油日期从
    QLineEdit* Edit3 = nullptr;           // 到
    QLineEdit* Edit4 = nullptr;           // 油卡编号 (exact)
    QComboBox* ComboBox2 = nullptr;       // 是否油卡
    QRadioButton* rb1 = nullptr;          // 按输入顺序排序
    QRadioButton* rb2 = nullptr;          // 按车牌号排序
    QPushButton* BitBtn1 = nullptr;       // date ">>>" of Edit2
    QPushButton* BitBtn2 = nullptr;       // date ">>>" of Edit3
    QPushButton* BitBtn3 = nullptr;       // plate ">>>"
    QPushButton* BitBtn4 = nullptr;       // the query (hidden)
    QPushButton* BitBtn5 = nullptr;       // card ">>>"
    QPushButton* spSkinButton3 = nullptr; // 新增
    QPushButton* spSkinButton4 = nullptr; // 修改 (hidden)

    void FormShow() override;
    void QueryClick() override;
    void AddClick() override;
    void DeleteClick() override;
    void BitBtn4Click();

private:
    QLabel* litres_ = nullptr;
    QLabel* amount_ = nullptr;
};

extern TFormjyjlcx* Formjyjlcx;
