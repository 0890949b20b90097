#pragma once
#include "core/storedrecord.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// "还款管理": one repayment of the debt selected in the debt management window,
// which fills the debt's fields before showing it.
class TFormxzhk : public QDialog {
    Q_OBJECT
public:
    explicit TFormxzhk(QWidget* owner);

    QLineEdit* Edit1 = nullptr;           // 欠款单号
    QLineEdit* Edit2 = nullptr;           // 姓名
    QLineEdit* Edit11 = nullptr;          // 联系电话
    QLineEdit* Edit12 = nullptr;          // 身份证号
    QLineEdit* Edit3 = nullptr;           // 摘要 (of the debt)
    QLineEdit* Edit4 = nullptr;           // 本张单据总欠
    QLineEdit* Edit5 = nullptr;           // 本张单据已还款 (when the dialog opened)
    QLineEdit* Edit6 = nullptr;           // 自动单号
    QLineEdit* Edit7 = nullptr;           // 手工单号
    QLineEdit* Edit9 = nullptr;           // 还款金额
    QLineEdit* Edit8 = nullptr;           // 还款摘要
    QLineEdit* Edit10 = nullptr;          // 登记日期
    QPushButton* BitBtn4 = nullptr;       // 选择: summary
    QPushButton* spSkinButton1 = nullptr; // 保存
    QPushButton* spSkinButton2 = nullptr; // 返回

    // The saving code; true when the repayment was stored.
    bool spSkinButton1Click();
    // The debt row the opener filled the fields from: a debt changed since is
    // refused at the save.
    void rememberDebt(const db::Query& row);

protected:
    void showEvent(QShowEvent* e) override;

private:
    Stored::Seen debtSeen_;
};

extern TFormxzhk* Formxzhk;
