#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// "维保费修改": the new cost of an order.
class TFormwbxgts : public QDialog {
    Q_OBJECT
public:
    explicit TFormwbxgts(QWidget* owner = nullptr);
    QLineEdit *Edit1, *Edit2;
    QPushButton *BitBtn1, *BitBtn2;
};
