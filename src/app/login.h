/*
 * Declares the login dialog, whose outcome the main window reads from the global LoginOk after the
 * modal run rather than from the dialog's result code.
 */
#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The login dialog shown once at start.
class Tloginfm : public QDialog {
    Q_OBJECT
public:
    explicit Tloginfm(QWidget* owner = nullptr);

    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QLabel* lts;
    QPushButton* spSkinButton3;
    QPushButton* spSkinButton1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QTimer* Timer1;

    int failedAttempts() const { return failed_; }
    bool loginAttempted() const { return loginAttempted_; }

public Q_SLOTS:
    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormClose();
    // Unknown codes and wrong passwords both count.
    int failed_ = 0;
    bool loginAttempted_ = false;
    // Never reset, so the closing work runs once per dialog object.
    bool closing_ = false;
};
