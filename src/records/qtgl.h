#pragma once
#include "core/kit/listwindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "其它项目提醒管理": the other reminder items, done in a date range.
class TFormqtgl : public ListWindow {
    Q_OBJECT
public:
    TFormqtgl();

    QLineEdit* Edit1 = nullptr;           // 车牌号 (prefix)
    QLineEdit* Edit2 = nullptr;           // 日期从
    QLineEdit* Edit3 = nullptr;           // 到
    QComboBox* ComboBox1 = nullptr;       // 项目名称 ("所有" lifts the filter)
    QLineEdit* edwmc = nullptr;           // 单位名称 (contains)
    QPushButton* BitBtn1 = nullptr;       // date ">>>" of Edit2
    QPushButton* BitBtn2 = nullptr;       // date ">>>" of Edit3
    QPushButton* BitBtn3 = nullptr;       // the list query (hidden)
    QPushButton* BitBtn4 = nullptr;       // unit search ">>>"
    QPushButton* spSkinButton1 = nullptr; // 查询
    QPushButton* spSkinButton2 = nullptr; // 返回
    QPushButton* spSkinButton3 = nullptr; // 新增
    QPushButton* spSkinButton4 = nullptr; // 修改
    QPushButton* spSkinButton5 = nullptr; // 删除
    QPushButton* spSkinButton6 = nullptr; // 导出Excel
    QLabel* Label5 = nullptr;

    void FormShow() override;
    void QueryClick() override;
    void AddClick() override;
    void ModifyClick() override;
    void DeleteClick() override;
    void BitBtn3Click();
    void BitBtn4Click();
};

extern TFormqtgl* Formqtgl;

// The list buttons under the names of the skinned button row (query, close, add,
// modify, delete, export as spSkinButton1 .. spSkinButton6).
struct SkinButtons {
    QPushButton *query, *close, *add, *modify, *del, *exp;
};
SkinButtons NameSkinButtons(QPushButton* query, QPushButton* close, QPushButton* add, QPushButton* modify,
                            QPushButton* del, QPushButton* exp);
