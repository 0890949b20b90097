#pragma once
#include "core/kit/listwindow.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "欠款还款管理": customer debts (upper grid, qqkmxcx) with the repayments of
// one debt (lower grid, qhkmxcx); registers, modifies and deletes debts, books
// and deletes repayments.
class TFormkhqkcx : public ListWindow {
    Q_OBJECT
public:
    TFormkhqkcx();

    QLineEdit* Edit1 = nullptr;           // 客户名称 (prefix)
    QLineEdit* Edit2 = nullptr;           // 登记日期从
    QLineEdit* Edit3 = nullptr;           // 到
    QPushButton* BitBtn1 = nullptr;       // date ">>>" of Edit2
    QPushButton* BitBtn2 = nullptr;       // date ">>>" of Edit3
    QPushButton* BitBtn3 = nullptr;       // the debt query (hidden)
    QRadioButton* rrball = nullptr;       // 所有
    QRadioButton* rrbyf = nullptr;        // 已付清
    QRadioButton* rrbwf = nullptr;        // 未付清
    QPushButton* spSkinButton1 = nullptr; // 查询
    QPushButton* spSkinButton2 = nullptr; // 返回
    QPushButton* spSkinButton3 = nullptr; // 新增
    QPushButton* spSkinButton4 = nullptr; // 修改
    QPushButton* spSkinButton5 = nullptr; // 删除
    QPushButton* spSkinButton6 = nullptr; // 导出Excel
    QLabel* Label5 = nullptr;
    QGroupBox* GroupBox2 = nullptr; // 还款明细记录
    DBGrid* DBGrid2 = nullptr;
    QPushButton* spSkinButton7 = nullptr; // 新增还款
    QPushButton* spSkinButton8 = nullptr; // 删除还款
    QPushButton* spSkinButton9 = nullptr; // 导出还款

    void FormShow() override;
    void QueryClick() override;
    void AddClick() override;
    void ModifyClick() override;
    void DeleteClick() override;
    void ExportClick() override;
    void BitBtn3Click();
    void spSkinButton7Click();
    void spSkinButton8Click();
    void spSkinButton9Click();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool debtsListed() const;
    void openRepayments(const QString& debtNo);
};

extern TFormkhqkcx* Formkhqkcx;
