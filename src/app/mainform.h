#pragma once
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolButton;
class QFrame;
class TMSNPopUp;
namespace db {
class InstanceLock;
}

// The main window: MDI frame with the menu, the shortcut bar and the status bar.
class TFormmain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormmain(QWidget* parent = nullptr);
    ~TFormmain() override;

    QAction* menuItem(const QString& name) const { return items_.value(name); }
    // The item's Enabled state (a hidden item keeps its own state; Qt disables hidden actions).
    bool itemEnabled(const QString& name) const;
    void setItemEnabled(const QString& name, bool on);
    // Until an operator has logged in, nothing works but 退出, 帮助 and 在线帮助:
    // every other item and every shortcut button is disabled. The window opens
    // for work after a successful login (or when made while one holds).
    void openForOperator();
    bool openForWork() const { return open_; }
    // Applies the lock: while not open for work only the items above stay enabled.
    void applyLock();
    QMenu* topMenu(const QString& name) const { return tops_.value(name); }
    QStringList topMenuNames() const { return topOrder_; }
    QStringList itemNames(const QString& top) const { return itemOrder_.value(top); }
    QString panelText(int i) const;
    void setPanelText(int i, const QString& t);
    bool startupDone() const { return startupDone_; }
    bool exitDone() const { return exitDone_; }
    // A command behind a menu item (the windows register theirs as they arrive).
    void setCommand(const QString& item, std::function<void()> cmd);
    // The command of a shortcut button gated on a menu item.
    void gatedButton(QToolButton* b, const QString& item, std::function<void()> cmd);

    QMdiArea* mdi = nullptr;
    QFrame* spSkinPanel1 = nullptr;
    QToolButton* spSkinSpeedButton[15] = {};
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QStatusBar* sb1 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* tgb = nullptr;
    // The desktop alerts of the due-date pass (made by CreateAlertComponents).
    TMSNPopUp* MSNPopUp = nullptr;
    TMSNPopUp* MSNPopUp2 = nullptr;
    TMSNPopUp* MSNPopUp3 = nullptr;
    TMSNPopUp* MSNPopUp4 = nullptr;
    TMSNPopUp* MSNPopUp5 = nullptr;
    TMSNPopUp* MSNPopUp6 = nullptr;
    TMSNPopUp* msn7 = nullptr;
    // The background picture of the work area (null when the file is missing).
    const QImage& backgroundPicture() const { return background_; }

public Q_SLOTS:
    void FormShow();
    void Timer1Timer();
    void tgbTimer();
    void s_tcClick();
    void N9Click();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QImage background_;
    void buildMenu();
    void buildShortcutBar();
    void buildStatusBar();
    void FormClose();
    QHash<QString, QAction*> items_;
    QHash<QString, QMenu*> tops_;
    QStringList topOrder_;
    QHash<QString, QStringList> itemOrder_;
    QLabel* panels_[4] = {};
    bool shown_ = false;
    bool startupDone_ = false;
    bool exitDone_ = false;
    bool open_ = false;
    std::unique_ptr<db::InstanceLock> instanceLock_;
};

extern TFormmain* Formmain;

// Creates the seven alert components of the due-date pass with their design.
void CreateAlertComponents(TFormmain* main);

// The program's own window icon.
QIcon ProgramIcon();

// Opens the help document beside the program with the desktop's program.
void OpenHelpDocument();
