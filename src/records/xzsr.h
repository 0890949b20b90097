#pragma once
#include "core/kit/editor.h"

#include <QDateTime>

class QLineEdit;
class QPushButton;

// The fields, checks and pick lists of the add and modify income windows; each
// income row has one income line in the cost ledger, written with it.
class IncomeEditor : public Editor {
    Q_OBJECT
public:
    QLineEdit* Edit1 = nullptr;           // 车牌号
    QLineEdit* Edit2 = nullptr;           // 收入项目
    QLineEdit* Edit3 = nullptr;           // 收款日期
    QLineEdit* Edit4 = nullptr;           // 收款金额
    QLineEdit* Edit5 = nullptr;           // 付款单位
    QLineEdit* Edit6 = nullptr;           // 经手人
    QLineEdit* Edit7 = nullptr;           // 备注
    QPushButton* BitBtn1 = nullptr;       // the save (hidden)
    QPushButton* spSkinButton1 = nullptr; // 返回
    QPushButton* spSkinButton2 = nullptr; // 保存

protected:
    IncomeEditor(QWidget* owner, Mode mode, const QString& caption, const QString& vehicleSql);
    // The vehicle's unit becomes the login state's fleet; the amount converts
    // (an empty or wrong amount ends the save with the conversion error).
    bool extraChecks() override;
    void afterSave() override;

    QDateTime date_;
    double amount_ = 0;
};

// "新增收入管理": stays open after a save, emptied with today as the date.
class TFormxzsr : public IncomeEditor {
    Q_OBJECT
public:
    explicit TFormxzsr(QWidget* owner);

protected:
    void afterWrite() override;
    void clearFields() override;
};

extern TFormxzsr* Formxzsr;
