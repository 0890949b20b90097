#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Search prompt: "查询" closes with Yes, "取消" with No.
class TFormspcxts : public QDialog {
    Q_OBJECT
public:
    explicit TFormspcxts(QWidget *parent = nullptr);

    QLabel *Label1; // set by the opener
    QLineEdit *Edit1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
};
