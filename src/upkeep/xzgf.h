#pragma once
#include "core/kit/editor.h"

#include <QDateTime>

class QComboBox;
class QLineEdit;
class QPushButton;

// The form of a fee payment (规费): vehicle and unit, fee, date, amount,
// collecting body, mode ("一次付" / "周期付") with its cycle in months, handler
// and remark. Every payment has its cost-ledger line "规费费用"; a periodic one
// also its due row with the next payment date. Saving refreshes the fee list's
// query with all payments.
class FeeEditor : public Editor {
    Q_OBJECT
public:
    QLineEdit* Edit20 = nullptr;          // 单位名称 (read-only, filled by "选择")
    QLineEdit* Edit1 = nullptr;           // 车牌号码
    QLineEdit* Edit2 = nullptr;           // 费用名称
    QLineEdit* Edit3 = nullptr;           // 交费日期
    QLineEdit* Edit4 = nullptr;           // 交费金额
    QLineEdit* Edit5 = nullptr;           // 收费单位
    QComboBox* ComboBox1 = nullptr;       // 交费方式
    QLineEdit* Edit6 = nullptr;           // 周期(月)
    QLineEdit* Edit7 = nullptr;           // 经手人
    QLineEdit* Edit8 = nullptr;           // 备注
    QPushButton* BitBtn1 = nullptr;       // fee name ">>>"
    QPushButton* BitBtn2 = nullptr;       // plate ">>>"
    QPushButton* BitBtn3 = nullptr;       // date ">>>"
    QPushButton* BitBtn4 = nullptr;       // handler ">>>"
    QPushButton* BitBtn5 = nullptr;       // collecting body ">>>"
    QPushButton* BitBtn10 = nullptr;      // 选择 (unit and vehicle)
    QPushButton* spSkinButton1 = nullptr; // 返回
    QPushButton* spSkinButton2 = nullptr; // 保存

    void BitBtn10Click();

protected:
    FeeEditor(QWidget* owner, Mode mode, const QString& caption);
    bool eventFilter(QObject* o, QEvent* e) override;
    // Converts date, amount and cycle; false (with the message) when one does not.
    bool convert(const QString& dateMessage);
    bool periodic() const;
    void writeLines();

    QDateTime jfrq_;
    double jfje_ = 0;
    double zqsl_ = 0;

private:
    void modeChanged();
};

// "新增规费": adds payments; stays open after a save, emptied for the next one.
// The opener may fill the plate and the unit; showing keeps them.
class TFormxzgf : public FeeEditor {
    Q_OBJECT
public:
    explicit TFormxzgf(QWidget* owner = nullptr);

protected:
    bool extraChecks() override;
    void afterWrite() override;
    void clearFields() override;

private:
    bool shownOnce_ = false;
};

// The ledger category of a fee payment's line.
extern const QString FeeCategory;
// The fee list after a save: every payment.
extern const QString AllFees;
