#pragma once
#include "core/kit/editor.h"

#include <QDateTime>

class QLineEdit;
class QPushButton;

// An insurance policy with its "投保费用" ledger line and its due row in
// cl_bxdqb. The premium is entered in eight parts; the total follows them
// (and may be typed over). The add and change dialogs share fields and checks.
class InsuranceEditor : public Editor {
    Q_OBJECT
public:
    QLineEdit* Edit20 = nullptr; // 车辆使用单位 (read-only, filled by "选择")
    QLineEdit* ezgbm = nullptr;  // 车辆所属单位
    QLineEdit* Edit1 = nullptr;  // 车牌号码
    QLineEdit* Edit2 = nullptr;  // 保单号码
    QLineEdit* Edit3 = nullptr;  // 投保日期
    QLineEdit* Edit5 = nullptr;  // 保险公司
    QLineEdit* Edit10 = nullptr; // 交强险
    QLineEdit* Edit11 = nullptr; // 车损险
    QLineEdit* Edit12 = nullptr; // 车上人员责任险(驾驶员)
    QLineEdit* Edit13 = nullptr; // 车上人员责任险(乘客)
    QLineEdit* Edit14 = nullptr; // 第三责任险
    QLineEdit* Edit15 = nullptr; // 自燃损失险
    QLineEdit* Edit16 = nullptr; // 其它险种
    QLineEdit* Edit17 = nullptr; // 车船使用税
    QLineEdit* Edit6 = nullptr;  // 保险合计金额
    QLineEdit* Edit7 = nullptr;  // 经手人
    QLineEdit* Edit8 = nullptr;  // 到期日期
    QLineEdit* Edit9 = nullptr;  // 备注

    QPushButton* BitBtn10 = nullptr;      // 选择 (unit and vehicle)
    QPushButton* BitBtn2 = nullptr;       // plate ">>>"
    QPushButton* BitBtn3 = nullptr;       // date ">>>" of Edit3
    QPushButton* BitBtn5 = nullptr;       // insurer ">>>"
    QPushButton* BitBtn6 = nullptr;       // handler ">>>"
    QPushButton* BitBtn7 = nullptr;       // date ">>>" of Edit8
    QPushButton* comje = nullptr;         // the total rule (hidden)
    QPushButton* spSkinButton1 = nullptr; // 返回
    QPushButton* spSkinButton2 = nullptr; // 保存

    // The insurance kind: shown nowhere, kept from the stored row.
    QString kind() const { return kind_; }

    void comjeClick();
    void BitBtn10Click();
    void fillFrom(const db::Query& row) override;

protected:
    InsuranceEditor(QWidget* owner, Mode mode, const QString& caption);

    bool extraChecks() override;
    void afterWrite() override;

    QList<QLineEdit*> amounts() const;
    QString kind_;

private:
    QDateTime tbrq_, dqrq_;
    double tbje_ = 0;
    double parts_[8] = {};
};

// "新增保险": stays open after a save; the eight amounts and the owning unit
// stay for the next policy.
class TFormxzbx : public InsuranceEditor {
    Q_OBJECT
public:
    explicit TFormxzbx(QWidget* owner);

protected:
    void afterSave() override;
    void clearFields() override;

private:
    bool saved_ = false;
};

extern const QString InsuranceCategory; // "投保费用"
extern const QString InsuranceKindList; // "保险种类"
