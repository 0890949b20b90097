#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// New caption of a region node: "确定" closes with Yes, "返回" with No.
class TFormxgt : public QDialog {
    Q_OBJECT
public:
    explicit TFormxgt(QWidget *parent = nullptr);

    QLineEdit *Edit1; // 输入修改内容
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

    void BitBtn1Click();
};
