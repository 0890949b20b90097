#pragma once
#include "statwindow.h"

class QRadioButton;

// "费用明细查询": the cost postings one by one with count and total, previewed as
// a list or grouped by plate, and turned into the cross table x_clfyhb (one
// row per vehicle, one column per cost category) shown in DBGrid2.
class TFormxhmxcx : public StatsWindow {
    Q_OBJECT
public:
    TFormxhmxcx();

    QGroupBox* GroupBox2 = nullptr; // 排序条件
    QRadioButton* rb1 = nullptr;    // 按车牌号
    QRadioButton* rb2 = nullptr;    // 按日期
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QPushButton* spSkinButton5 = nullptr; // 多栏帐打印
    QPushButton* spSkinButton6 = nullptr; // 导出横向表
    DBGrid* DBGrid2 = nullptr;            // the cross table on qhcx

    void spSkinButton2Click() override;
    void spSkinButton1Click() override;
    void spSkinButton3Click() override;
    void spSkinButton5Click();
    void spSkinButton6Click();

protected:
    void listDefault() override;
    report::Layout layout() const override;

private:
    void showDetailGrid(bool detail);
    qint64 runKey_ = 0; // key of this window's rows in x_clfyhb
};

extern TFormxhmxcx* Formxhmxcx;
