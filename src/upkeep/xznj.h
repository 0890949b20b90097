#pragma once
#include "core/kit/editor.h"

#include <QDateTime>

class QLineEdit;
class QPushButton;

// An annual inspection with its "年检费用" ledger line and its due row in
// cl_njdqb; the item name joins the auxiliary list "项目名称". The add and
// change dialogs share the fields and the checks.
class InspectionEditor : public Editor {
    Q_OBJECT
public:
    QLineEdit* Edit20 = nullptr; // 单位名称 (read-only, filled by "选择")
    QLineEdit* ezgbm = nullptr;  // 车辆所属单位
    QLineEdit* Edit1 = nullptr;  // 车牌号
    QLineEdit* Edit9 = nullptr;  // 项目名称
    QLineEdit* Edit2 = nullptr;  // 年检号
    QLineEdit* Edit3 = nullptr;  // 年检日期
    QLineEdit* Edit4 = nullptr;  // 年检费用
    QLineEdit* Edit5 = nullptr;  // 车管所
    QLineEdit* Edit6 = nullptr;  // 经手人
    QLineEdit* Edit7 = nullptr;  // 到期日期
    QLineEdit* Edit8 = nullptr;  // 备注

    QPushButton* BitBtn10 = nullptr;      // 选择 (unit and vehicle)
    QPushButton* BitBtn2 = nullptr;       // plate ">>>"
    QPushButton* BitBtn7 = nullptr;       // 选择 (item)
    QPushButton* BitBtn3 = nullptr;       // date ">>>" of Edit3
    QPushButton* BitBtn4 = nullptr;       // vehicle office ">>>"
    QPushButton* BitBtn6 = nullptr;       // handler ">>>"
    QPushButton* BitBtn5 = nullptr;       // date ">>>" of Edit7
    QPushButton* spSkinButton1 = nullptr; // 返回
    QPushButton* spSkinButton2 = nullptr; // 保存

    void BitBtn10Click();
    void BitBtn7Click();

protected:
    InspectionEditor(QWidget* owner, Mode mode, const QString& caption);

    bool extraChecks() override;
    QString refusalUnderLock() override;
    void afterWrite() override;
    void afterSave() override;

private:
    QDateTime njrq_, dqrq_;
    double njfy_ = 0;
};

// "新增年检": stays open after a save, ready for the next inspection of the
// same item (item and owning unit kept, a new number drawn).
class TFormxznj : public InspectionEditor {
    Q_OBJECT
public:
    explicit TFormxznj(QWidget* owner);

protected:
    void clearFields() override;
};

extern const QString InspectionCategory; // "年检费用"
extern const QString InspectionItemKind; // "项目名称"
// The inspection list after a save: the inspections of the last 360 days.
void ReopenRecentInspections();
