#pragma once
#include "core/kit/editor.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// "编辑其它项目提醒": one other reminder item with, when it has a due date, its
// due row. As with the second-level maintenance dialog, the document number in
// edjh decides whether a save adds or replaces (item and due row together).
class TFormxzqt : public Editor {
    Q_OBJECT
public:
    explicit TFormxzqt(QWidget* owner);

    QLineEdit* Edit20 = nullptr;     // 单位名称 (read-only, filled by 选择)
    QLineEdit* Edit1 = nullptr;      // 车牌号码
    QComboBox* ComboBox1 = nullptr;  // 项目名称 (other names may be typed)
    QLineEdit* Edit3 = nullptr;      // 办理日期
    QLineEdit* Edit7 = nullptr;      // 经手人
    QLineEdit* Edit2 = nullptr;      // 到期日期
    QLineEdit* Edit9 = nullptr;      // 备注
    QLineEdit* edjh = nullptr;       // document number (hidden)
    QPushButton* BitBtn4 = nullptr;  // 保存
    QPushButton* BitBtn5 = nullptr;  // 返回
    QPushButton* BitBtn10 = nullptr; // 选择
    QPushButton* ini = nullptr;      // hidden: new number, empty fields, today

    void iniClick();
    void BitBtn4Click();
    void BitBtn10Click();
    // The due date proposed for the item from the date done.
    void proposeDueDate();
};

// Days from the date done to the due date for the items with a fixed period
// (0: none).
int OtherItemPeriodDays(const QString& item);

extern TFormxzqt* Formxzqt;
