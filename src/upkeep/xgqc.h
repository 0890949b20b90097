#pragma once
#include "upkeep/seenorder.h"

#include <QDialog>

class DBGrid;
class QLineEdit;
class QPushButton;

// "修改取车管理": the pick-up of the order current in the repair records list,
// kept by the order's iid (lines, ledger line and due row carry riid = iid).
class TFormxgqc : public QDialog {
    Q_OBJECT
public:
    explicit TFormxgqc(QWidget* owner = nullptr);

    QLineEdit* Edit[20] = {}; // Edit1 .. Edit19
    QPushButton *BitBtn1, *BitBtn2, *BitBtn4, *BitBtn5, *BitBtn6, *BitBtn7, *BitBtn8;
    QPushButton *spSkinButton1, *spSkinButton2, *spSkinButton3, *spSkinButton4, *spSkinButton6, *spSkinButton8;
    DBGrid* DBGrid1;

public Q_SLOTS:
    void FormShow();
    void BitBtn1Click();       // 修改保存
    void spSkinButton4Click(); // 配件保存
    void spSkinButton8Click(); // 修改
    void spSkinButton2Click(); // 删除
    void spSkinButton6Click(); // 导出Excel

protected:
    void showEvent(QShowEvent* e) override;

private:
    int orderIid() const;
    void loadLines();
    bool shown_ = false;
    mutable int order_ = -1; // the order, as the list stood when the window opened
    SeenOrder seen_;         // the order as the window showed it
};
