#pragma once
#include <QWidget>
#include <functional>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

// The support page: contacts and links, the (pretended) upgrade, and the super
// user's rights repair.
class TFormzxbz : public QWidget {
    Q_OBJECT
public:
    explicit TFormzxbz(QWidget* parent = nullptr);
    ~TFormzxbz() override;

    QLabel* Label1;       // support contacts
    QPushButton* BitBtn1; // QQ联系
    QPushButton* BitBtn2; // QQ联系
    QPushButton* BitBtn3; // 自动升级
    QPushButton* BitBtn4; // 解决全部没有权限功能
    QPushButton* BitBtn5; // 返回
    QLabel* LinkLabel1;   // 进入开发商网站
    QProgressBar* ProgressBar1;
    QGroupBox* GroupBox1;
    QLabel* LinkLabel2;
    QLabel* LinkLabel3;

    // Waits between the upgrade's steps (the window is repainted first).
    // Tests put a recorder here in place of the wait.
    std::function<void(int ms)> Pause;

public Q_SLOTS:
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void LinkClick(const QString& address);

protected:
    void closeEvent(QCloseEvent* e) override;
};

extern TFormzxbz* Formzxbz;

// The addresses the support page opens.
namespace SupportAddress {
inline const char* const Website = "https://www.lantuo-fleet.example/";
inline const char* const Chat1 = "https://www.lantuo-fleet.example/support/chat?desk=1";
inline const char* const Chat2 = "https://www.lantuo-fleet.example/support/chat?desk=2";
inline const char* const Manual = "https://www.lantuo-fleet.example/support/manual";
inline const char* const Faq = "https://www.lantuo-fleet.example/support/faq";
} // namespace SupportAddress
