#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// "选择投保日期": the insurance-date window of the status query, preset to the
// last 365 days. 确定 closes with Yes, 返回 with No.
class TFormdcts : public QDialog {
    Q_OBJECT
public:
    explicit TFormdcts(QWidget* owner = nullptr);
    QLineEdit* Edit1 = nullptr; // 投保日期从
    QLineEdit* Edit2 = nullptr; // 到
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
};

extern TFormdcts* Formdcts;
