#pragma once
#include <QString>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Backup and restore of the database file.
class TFormxtbf : public QWidget {
    Q_OBJECT
public:
    explicit TFormxtbf(QWidget* parent = nullptr);
    ~TFormxtbf() override;

    QRadioButton* RadioButton1; // 备份到系统默认路径
    QRadioButton* RadioButton2; // 备份到指定路径
    QRadioButton* rb3;          // 数据恢复时需选择的源数据路径
    QLabel* Label1;             // 路径:
    QLineEdit* Edit1;
    QPushButton* BitBtn4; // "..." of Edit1
    QLineEdit* Edit2;
    QPushButton* BitBtn5; // "..." of Edit2
    QPushButton* spb1;    // 备份
    QPushButton* spb2;    // 恢复
    QPushButton* spSkinButton3;
    QGroupBox* GroupBox1;
    QLabel* Label2;
    QLineEdit* Edit213;
    QPushButton* BitBtn151;

public Q_SLOTS:
    void FormShow();
    void RadioButton1Click();
    void RadioButton2Click();
    void rb3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void spb1Click();
    void spb2Click();
    void spSkinButton3Click();
    void BitBtn151Click();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void focusMoved(QWidget* now);
    bool shown_ = false;
};

extern TFormxtbf* Formxtbf;

// The folder a backup goes to when the operator names none.
QString DefaultBackupFolder();
// The backup file inside a backup folder.
QString BackupFileIn(const QString& folder);
// Two paths name the same folder.
bool SameFolder(const QString& a, const QString& b);
