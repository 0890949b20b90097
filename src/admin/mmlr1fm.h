#pragma once
#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

// The password change dialog: old password, new password and its confirmation.
class Tmmlr1_fm : public QDialog {
    Q_OBJECT
public:
    explicit Tmmlr1_fm(QWidget *owner = nullptr);

    QLabel *Label1;
    QLineEdit *Edit1;
    QLabel *Label2;
    QLineEdit *Edit2;
    QLabel *Label3;
    QLineEdit *Edit3;
    QLabel *Label4;
    QLabel *Label5;
    QStatusBar *StatusBar1;
    QPushButton *BitBtn1;
    QAction *N1; // context menu "退出" (Esc)

    // What the dialog hands back once confirmed.
    QString oldPassword() const { return old_; }
    QString newPassword() const { return new_; }

public Q_SLOTS:
    void BitBtn1Click();
    void N1Click();

private:
    bool refuse(const QString &text, QLineEdit *focus);
    QString old_;
    QString new_;
};
