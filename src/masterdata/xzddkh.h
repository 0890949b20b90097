#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace db {
class Query;
}

// Institution editor: adds institutions under a region node (InstitutionEditMode
// false) or changes one by its document number (true).
class TFormxzddkh : public QDialog {
    Q_OBJECT
public:
    explicit TFormxzddkh(QWidget *parent = nullptr);

    QLineEdit *Edit2;  // dwmc 车辆使用单位
    QComboBox *cbzg;   // zgbm 车辆所属单位
    QLineEdit *Edit3;  // rs 核定总人数
    QLineEdit *Edit8;  // cjrs 县处级领导人数
    QLineEdit *Edit9;  // kjrs 乡科级领导人数
    QLineEdit *Edit10; // gzrs 工作人员数
    QLineEdit *Edit4;  // cls 核定车辆数
    QLineEdit *Edit11; // sycls 实有车辆数
    QLineEdit *Edit5;  // dwdz 单位地址
    QLineEdit *Edit6;  // lxr 联系人
    QLineEdit *Edit7;  // lxdh 联系电话
    QLineEdit *Edit1;  // bzsm 备注说明
    QLineEdit *Edit12; // ftjrs 副厅级领导人数 (hidden)
    QLineEdit *edwdjh; // dwdjh (hidden)
    QLabel *Label13;   // "类别名称："
    QLabel *lblNodeCaption;
    QLabel *lblNodeIndex;
    QLabel *lblParentIndex;
    QLabel *lblParentCaption;
    QPushButton *spSkinButton1; // 保存
    QPushButton *spSkinButton2; // 返回
    QPushButton *BitBtn1;       // the save itself (hidden)
    QPushButton *ini;           // reset (hidden)

    void iniClick();
    void BitBtn1Click();
    // Modify: the row's fields, its own number, no category caption.
    void fillFrom(const db::Query *q);

private:
    int ancestorOf(int id);
};
