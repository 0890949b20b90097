#pragma once
#include "core/kit/editor.h"

class QLineEdit;
class QPushButton;

// Tops up a fuel card: looks the card up by number, credits the amount and
// raises its balance; stays open for the next top-up.
class TFormykcz : public Editor {
    Q_OBJECT
public:
    explicit TFormykcz(QWidget* owner);

    QLineEdit* Edit1 = nullptr;     // 油卡编号
    QLineEdit* Edit2 = nullptr;     // 油卡单位信息
    QLineEdit* Edit3 = nullptr;     // 充值前余额 (shown by the look-up)
    QLineEdit* Edit4 = nullptr;     // 本次充值金额
    QLineEdit* Edit5 = nullptr;     // 备注
    QPushButton* BitBtn2 = nullptr; // ">>>" look-up

    // Looks up the cards whose number starts with Edit1's text.
    void BitBtn2Click();

protected:
    bool extraChecks() override;
    QString refusalUnderLock() override;
    void afterWrite() override;
    void afterSave() override;
    void clearFields() override;

private:
    double balanceAfter_ = 0;
    QString lookedUp_; // the card number the look-up filled the fields with
};

// One credit to a fuel card (cl_ykczb): balance before, amount, balance after,
// dated today and signed by the operator; kind "新卡金额" or "充值金额".
void WriteFuelCardCredit(const QString& card, const QString& issuer, double before, double amount,
                         const QString& remark, const QString& kind);
