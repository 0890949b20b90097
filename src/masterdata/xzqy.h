#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Name of a new region node: "确定" closes with Yes, "返回" with No.
class TFormxzqy : public QDialog {
    Q_OBJECT
public:
    explicit TFormxzqy(QWidget *parent = nullptr);

    QLabel *Label3;   // caption of the selected node (同级目录名称)
    QLabel *Label4;   // caption of its parent (上级目级名称)
    QLineEdit *Edit1; // 类别名称
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

    void BitBtn1Click();
};
