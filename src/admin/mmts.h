#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The administrator password prompt of the super user's rights repair.
// Closes with 6 (确定) or 7 (取消).
class TFormmmts : public QDialog {
    Q_OBJECT
public:
    explicit TFormmmts(QWidget *owner = nullptr);

    QLabel *Label1;
    QLineEdit *Edit1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

public Q_SLOTS:
    void BitBtn1Click();
    void BitBtn2Click();
};
