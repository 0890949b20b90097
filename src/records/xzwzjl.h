#pragma once
#include "core/kit/editor.h"
#include "core/ledger.h"

#include <QDateTime>

class QLineEdit;
class QPushButton;

// The fields, checks and buttons that the add and change windows of a traffic
// violation share (same names, same layout).
class ViolationEditor : public Editor {
    Q_OBJECT
public:
    QLineEdit* Edit20 = nullptr;          // 单位名称 (read-only, filled by "选择")
    QLineEdit* Edit1 = nullptr;           // 车牌号码
    QLineEdit* Edit2 = nullptr;           // 违章项目
    QLineEdit* Edit3 = nullptr;           // 违章日期
    QLineEdit* Edit4 = nullptr;           // 罚款
    QLineEdit* Edit5 = nullptr;           // 扣分
    QLineEdit* Edit6 = nullptr;           // 驾驶员
    QLineEdit* Edit7 = nullptr;           // 违章地点
    QLineEdit* Edit8 = nullptr;           // 备注
    QPushButton* BitBtn1 = nullptr;       // plate ">>>"
    QPushButton* BitBtn2 = nullptr;       // violation item ">>>"
    QPushButton* BitBtn3 = nullptr;       // driver ">>>"
    QPushButton* BitBtn4 = nullptr;       // date ">>>"
    QPushButton* BitBtn10 = nullptr;      // 选择 (unit and vehicle)
    QPushButton* spSkinButton1 = nullptr; // 保存
    QPushButton* spSkinButton2 = nullptr; // 返回

    void BitBtn10Click();

protected:
    ViolationEditor(QWidget* owner, Mode mode, const QString& caption);

    // The checks in their fixed order, then every date and figure converted.
    bool extraChecks() override;
    // The fine's ledger line as the fields stand.
    Ledger::Line fineLine(int riid) const;

    struct Values {
        QDateTime date;
        double fine = 0, points = 0;
    } v_;
};

// "新增违章信息": adds violations, each with its fine in the cost ledger; stays
// open, emptied for the next one.
class TFormxzwzjl : public ViolationEditor {
    Q_OBJECT
public:
    explicit TFormxzwzjl(QWidget* owner = nullptr);

protected:
    void afterWrite() override;
};

// The ledger category of a violation's fine.
extern const QString FineCategory;
