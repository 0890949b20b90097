#pragma once
#include "core/storedrecord.h"
#include "platform/db/query.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// "欠款登记": a new customer debt, or the modification of a debt that has no
// repayments. The debt management window fills the fields before showing it.
class TFormqkdj : public QDialog {
    Q_OBJECT
public:
    explicit TFormqkdj(QWidget* owner);

    QLineEdit* Edit1 = nullptr;           // 自动单号 (read-only)
    QLineEdit* Edit2 = nullptr;           // 手动单号
    QLineEdit* Edit3 = nullptr;           // 单位名称
    QLineEdit* Edit8 = nullptr;           // 联系电话
    QLineEdit* Edit9 = nullptr;           // 身份证号
    QLineEdit* Edit4 = nullptr;           // 摘要
    QLineEdit* Edit5 = nullptr;           // 欠款金额
    QLineEdit* Edit6 = nullptr;           // 应归还日期
    QLineEdit* Edit7 = nullptr;           // 登记日期
    QPushButton* BitBtn3 = nullptr;       // 选择: partner company
    QPushButton* BitBtn4 = nullptr;       // 选择: summary
    QPushButton* BitBtn1 = nullptr;       // 选择: date into Edit6
    QPushButton* BitBtn2 = nullptr;       // 选择: date into Edit7
    QPushButton* spSkinButton3 = nullptr; // 保存
    QPushButton* spSkinButton1 = nullptr; // 返回

    // Opened by "修改": the save replaces the debt numbered Edit1. Otherwise the
    // dialog registers new debts and never touches a stored one.
    void setModification(bool on) { modification_ = on; }
    // The debt a modification replaces (its iid): one deleted meanwhile is not brought back.
    void setModifiedDebt(qint64 iid) { debtIid_ = iid; }
    // The debt row the opener filled the fields from: a debt changed since is
    // refused. The modification replaces the whole row, so every column counts.
    void rememberDebt(const db::Query& row);
    bool modification() const { return modification_; }

    // The saving code; true when the debt was stored.
    bool spSkinButton3Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool modification_ = false;
    qint64 debtIid_ = 0;
    Stored::Seen debtSeen_;
};

extern TFormqkdj* Formqkdj;
