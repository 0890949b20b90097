#pragma once
#include "core/kit/editor.h"

#include <QDateTime>

class QComboBox;
class QLineEdit;
class QPushButton;

// "修改加油记录": changes the list's current refuelling, its cost line and the
// vehicle's refuelling odometer. The card's balance is left as it is.
class TFormxgjyjl : public Editor {
    Q_OBJECT
public:
    explicit TFormxgjyjl(QWidget* owner);

    QLineEdit* Edit1 = nullptr;     // 车牌号码
    QLineEdit* Edit2 = nullptr;     // 油气站
    QLineEdit* Edit3 = nullptr;     // 加油日期
    QComboBox* ComboBox1 = nullptr; // 付款方式
    QLineEdit* Edit4 = nullptr;     // 油卡编号
    QLineEdit* Edit8 = nullptr;     // 油料标号
    QLineEdit* Edit5 = nullptr;     // 单价
    QLineEdit* Edit6 = nullptr;     // 金额
    QLineEdit* Edit7 = nullptr;     // 加油量
    QLineEdit* Edit9 = nullptr;     // 本次里程
    QLineEdit* Edit10 = nullptr;    // 上次里程
    QLineEdit* Edit11 = nullptr;    // 上次行程
    QLineEdit* Edit12 = nullptr;    // 上次油耗
    QLineEdit* Edit13 = nullptr;    // 经手人
    QLineEdit* Edit14 = nullptr;    // 备注
    QPushButton* BitBtn1 = nullptr; // plate ">>>" (BitBtn5 is the hidden save)
    QPushButton* BitBtn2 = nullptr; // station ">>>"
    QPushButton* BitBtn3 = nullptr; // fuel grade ">>>"
    QPushButton* BitBtn4 = nullptr; // handler ">>>"
    QPushButton* BitBtn5 = nullptr; // hidden save
    QPushButton* BitBtn7 = nullptr; // card ">>>"

    // Fills the fields from the row, in the window's order (the rules fire as
    // the texts arrive).
    void fillFrom(const db::Query& row) override;

protected:
    bool extraChecks() override;
    void afterWrite() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void amountChanged();
    void litresChanged();
    void tripChanged();

    int depth_ = 0; // amount and litres set each other until a text stays
    QString rowUnit_;
    struct Values {
        QDateTime date;
        double dj = 0, je = 0, jyl = 0, bclc = 0, sclc = 0, scxc = 0, scyh = 0;
        QString sscd;
    } v_;
};
