#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The password prompt shown whenever an operator row is saved.
class TDialogfm : public QDialog {
    Q_OBJECT
public:
    explicit TDialogfm(const QString &code, QWidget *owner = nullptr);

    QLabel *Label1;
    QLabel *Label2;
    QLineEdit *Edit1;
    QLabel *Label3;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

    // The password typed, once the prompt was confirmed.
    QString password() const;

public Q_SLOTS:
    void BitBtn1Click();
    void BitBtn2Click();
};
