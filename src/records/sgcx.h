#pragma once
#include "records/wzjlcx.h"

class QLineEdit;
class QPushButton;

// "事故查询": the accidents; deleting one removes its photo too.
class TFormsgcx : public ListWindow, public IncidentListButtons {
    Q_OBJECT
public:
    TFormsgcx();

    QLineEdit* Edit1 = nullptr;     // 车牌号 (prefix)
    QLineEdit* Edit2 = nullptr;     // 事故日期从
    QLineEdit* Edit3 = nullptr;     // 到
    QPushButton* BitBtn1 = nullptr; // date ">>>" of Edit2
    QPushButton* BitBtn2 = nullptr; // date ">>>" of Edit3

    void FormShow() override;
    void QueryClick() override;
    void DeleteClick() override;
};

extern TFormsgcx* Formsgcx;
