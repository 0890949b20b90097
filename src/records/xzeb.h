#pragma once
#include "core/kit/editor.h"

class QLineEdit;
class QPushButton;

// "编辑二保": one second-level maintenance record, which is its own due row.
// `ini` draws a new document number; the list's 修改 then puts the record's
// number into edjh, so a save replaces the record with that number (one
// transaction: the old row survives a failed insert) or adds a new one.
class TFormxzeb : public Editor {
    Q_OBJECT
public:
    explicit TFormxzeb(QWidget* owner);

    QLineEdit* Edit1 = nullptr;     // 车牌号
    QLineEdit* Edit2 = nullptr;     // 运营证号
    QLineEdit* Edit3 = nullptr;     // 发证日期
    QLineEdit* Edit13 = nullptr;    // 备注
    QLineEdit* Edit14 = nullptr;    // 到期日期
    QLineEdit* edjh = nullptr;      // document number (hidden)
    QLineEdit* dates[9] = {};       // Edit4 .. Edit12: the three sets of dates
    QPushButton* BitBtn1 = nullptr; // 保存
    QPushButton* BitBtn2 = nullptr; // 返回
    QPushButton* ini = nullptr;     // hidden: new number, empty fields

    void iniClick();
    void BitBtn1Click();
};

extern TFormxzeb* Formxzeb;
