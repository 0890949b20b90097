#pragma once
#include "core/kit/listwindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Credits to fuel cards (cl_ykczb), filtered by card or issuer and date, with
// the sum of the amounts credited.
class TFormykczcx : public ListWindow {
    Q_OBJECT
public:
    TFormykczcx();

    QLineEdit* Edit1 = nullptr;     // card number or issuer
    QLineEdit* Edit2 = nullptr;     // 充值日期从
    QLineEdit* Edit3 = nullptr;     // 到
    QPushButton* BitBtn1 = nullptr; // date ">>>" of Edit2
    QPushButton* BitBtn2 = nullptr; // date ">>>" of Edit3

    void FormShow() override;
    void QueryClick() override;
    // "充值删除": the super user only; the card's balance loses the row's amount.
    void DeleteClick() override;

private:
    void showSum();
    QLabel* sumPanel_ = nullptr;
};

extern TFormykczcx* Formykczcx;
