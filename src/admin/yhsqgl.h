#pragma once
#include <QPalette>
#include <QWidget>
#include <functional>

class LookupList;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Rights assignment: grants and revokes main-menu items per operator code.
class Tyhsqglfm : public QWidget {
    Q_OBJECT
public:
    explicit Tyhsqglfm(QWidget* parent = nullptr);
    ~Tyhsqglfm() override;

    QLabel* Label1;
    QComboBox* ComboBox1;
    QLabel* Label2;
    QLineEdit* Edit1;
    QLabel* Label3; // 主要功能
    LookupList* Look1;
    QLabel* Label4; // 相关子功能
    LookupList* look3;
    QLabel* Label5; // 当前使用功能
    LookupList* Look2;
    QLabel* Label6;
    QPushButton* SB1;
    QPushButton* sb2;
    QPushButton* SB3;
    QPushButton* SB4;
    QPushButton* BitBtn1;

    // The list whose label is red: the one the grant button acts on.
    enum class Current { None, Menus, Items, Granted };
    Current current() const { return current_; }

public Q_SLOTS:
    void FormShow();
    void ComboBox1Change();
    void ComboBox1Exit();
    void Look1Enter();
    void look3Enter();
    void Look2Enter();
    void SB1Click();
    void sb2Click();
    void SB3Click();
    void SB4Click();
    void Look1DblClick();
    void look3DblClick();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString chosenCode() const;
    void openGranted(const QString& sql, const QString& param);
    void openItems();
    void markCurrent(Current c);
    bool needOperator();
    // Runs `work` in one write-locked transaction while operator `code` is stored.
    static bool actOnOperator(const QString& code, const QString& verb, const std::function<void()>& work);
    bool doubleClickMayGrant();
    void grantMenu();
    void grantItem();
    void grantRow(const QString& code, const QString& name, const QString& caption);
    Current current_ = Current::None;
    bool shown_ = false;
    QPalette savedTipPalette_;
};

extern Tyhsqglfm* yhsqglfm;

// The super user's rights repair: after the super user's password, gives the
// super user back the rights to the system menu and its operator and rights windows.
void RepairSuperUserRights(QWidget* owner);
