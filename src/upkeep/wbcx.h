#pragma once
#include "core/kit/listwindow.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

// "维保信息管理": the repair orders with the lines of one order below them.
class TFormwbcx : public ListWindow {
    Q_OBJECT
public:
    TFormwbcx();

    QLineEdit *Edit1, *Edit2, *Edit3, *edwmc;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4;
    QPushButton *spSkinButton1, *spSkinButton2, *spSkinButton3, *spSkinButton4, *spSkinButton5, *spSkinButton6,
        *spSkinButton7, *spSkinButton8;
    QGroupBox* GroupBox1;
    DBGrid* DBGrid2;

public Q_SLOTS:
    void BitBtn3Click(); // the query
    void DBGrid1CellClick();
    void spSkinButton4Click(); // 修改取车
    void spSkinButton5Click(); // 删除整张维修单
    void spSkinButton6Click(); // 导出Excel
    void spSkinButton3Click(); // 取车管理 (hidden)
    void spSkinButton7Click(); // 修改维保费用 (hidden)
    void spSkinButton8Click(); // 修改保养/取车记录 (hidden)
    void BitBtn4Click();       // unit pick

private:
    bool hasOrder() const;
    void showLinesByIid();
    void setFigure(const QString& t);
};

extern TFormwbcx* Formwbcx;
