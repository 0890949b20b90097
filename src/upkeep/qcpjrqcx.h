#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// "查询条件": the date range of the repair lines entered per vehicle.
class TFormqcpjrqcx : public QDialog {
    Q_OBJECT
public:
    explicit TFormqcpjrqcx(QWidget* owner = nullptr);
    QLineEdit *Edit1, *Edit2;
    QPushButton *BitBtn5, *BitBtn1, *BitBtn2, *BitBtn3;

protected:
    void showEvent(QShowEvent* e) override;
};
