#pragma once
#include "core/storedrecord.h"

#include <QHash>
#include <QVariant>
#include <QWidget>
#include <functional>

class DBGrid;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

// Operator management: the operators' grid, three boxes bound to the current
// row, and the commands to add, change, delete and set passwords.
class Tuserfm : public QWidget {
    Q_OBJECT
public:
    explicit Tuserfm(QWidget* parent = nullptr);
    ~Tuserfm() override;

    DBGrid* DBGrid1;
    QLabel* Label1;
    QLineEdit* DBEdit1; // code
    QLabel* Label2;
    QLineEdit* DBEdit2; // name
    QLabel* Label3;
    QLineEdit* DBEdit3; // user ID
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QPushButton* BitBtn1; // 新增
    QPushButton* BitBtn2; // 修改
    QPushButton* BitBtn3; // 删除
    QPushButton* BitBtn4; // 取消
    QPushButton* BitBtn5; // 保存
    QPushButton* BitBtn6; // 密码修改
    QPushButton* BitBtn7; // 返回
    QAction* N1;          // context menu 密码修改

    // A row added or changed in the boxes but not stored yet.
    enum class Pending { None, Insert, Edit };
    Pending pending() const { return pending_; }
    bool pendingModified() const { return modified_; }

public Q_SLOTS:
    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn7Click();
    void DBGrid1CellClick(int row);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void reopen(int atRow = 0);
    void showCurrentRow();
    void startInsert();
    void endPending();
    void boxEdited();
    void decideCodeBox();
    void lockGrid();
    bool refuse(const QString& text, QLineEdit* focus);
    // An operator as the list showed it: its code names it (codes are unique).
    // `seen`: its stored row as the list read it, with its password hash, which
    // every save writes anew.
    struct Listed {
        QString code, name, userId;
        bool valid = false;
        Stored::Seen seen;
    };
    Listed listedRow() const;
    QString storedCode() const;
    // The operator `shown` as stored now, under the write lock: gone or changed
    // by another workstation since the list was read refuses the action.
    static void expectStored(const Stored::Record& rec, const Listed& shown);
    // Runs `write` (none: only the tests) in one write-locked transaction after
    // what another workstation may have changed meanwhile: the operator being
    // changed (`shown`, invalid for a new one) as the list showed it, the code
    // and the user ID free. Refusals are shown here; true when it committed.
    bool underLock(const Listed& shown, const QString& code, const QString& userId, const std::function<void()>& write);

    Pending pending_ = Pending::None;
    bool modified_ = false;
    bool filling_ = false;
    bool shown_ = false;
    Listed editRow_;      // the operator a pending change belongs to
    QString clickedCode_; // the last clicked row's code, trimmed and upper-cased
    // Each listed operator's stored password hash, read with the list (never
    // into the grid's rows): a save is refused when it was changed since.
    QHash<QString, QVariant> passwords_;
};

extern Tuserfm* userfm;
