#pragma once
#include "core/storedrecord.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The name of the organisation that uses the system (printed on sheets and
// report headers) and the lead days of the due-date alerts.
class TFormsygsmc : public QDialog {
    Q_OBJECT
public:
    explicit TFormsygsmc(QWidget* owner = nullptr);

    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QPushButton* BitBtn1; // 保存
    QPushButton* BitBtn2; // 返回

public Q_SLOTS:
    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool shown_ = false;
    Stored::Seen stored_; // the organisation row the name was filled from
};
