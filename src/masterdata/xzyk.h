#pragma once
#include "core/kit/editor.h"

class QLineEdit;
class QPushButton;

// The fields of a fuel card, shared by its add and modify windows.
class FuelCardEditor : public Editor {
    Q_OBJECT
public:
    QLineEdit* Edit1 = nullptr; // 油卡编号
    QLineEdit* Edit2 = nullptr; // 发卡日期
    QLineEdit* Edit3 = nullptr; // 经手人
    QLineEdit* Edit4 = nullptr; // 油卡单位
    QLineEdit* Edit5 = nullptr; // 当前余额
    QLineEdit* Edit6 = nullptr; // 备注
    // The window's own BitBtn1 is its date button (the kit's save holder is BitBtn4).
    QPushButton* BitBtn1 = nullptr; // date ">>>"
    QPushButton* BitBtn2 = nullptr; // handler ">>>"
    QPushButton* BitBtn3 = nullptr; // issuer ">>>"

    void BitBtn2Click();
    void BitBtn3Click();

protected:
    FuelCardEditor(QWidget* owner, Mode mode, const QString& caption);
};

// Adds fuel cards with their opening amount; stays open for the next card.
class TFormxzyk : public FuelCardEditor {
    Q_OBJECT
public:
    explicit TFormxzyk(QWidget* owner);

protected:
    void afterWrite() override;
};
