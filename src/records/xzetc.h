#pragma once
#include "core/storedrecord.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// "编辑ETC": adds ETC cards (stays open for the next one) and changes the card
// whose document number it was filled with (closes after the change).
class Tformxzetc : public QDialog {
    Q_OBJECT
public:
    explicit Tformxzetc(QWidget* owner);

    QLineEdit* Edit20;     // 单位名称 (read-only, filled by 选择)
    QLineEdit* Edit1;      // ETC编号
    QLineEdit* Edit2;      // 车牌号
    QLineEdit* Edit3;      // 登记日期
    QLineEdit* Edit4;      // 经手人
    QLineEdit* Edit5;      // 当前余额
    QLineEdit* edjh;       // the card's document number (hidden)
    QPushButton* BitBtn10; // 选择
    QPushButton* BitBtn1;  // vehicle ">>>"
    QPushButton* BitBtn3;  // date ">>>"
    QPushButton* BitBtn2;  // handler ">>>"
    QPushButton* BitBtn4;  // 保存
    QPushButton* BitBtn6;  // 重填
    QPushButton* BitBtn5;  // 返回

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn10Click();
    void BitBtn4Click();
    // 重填: the next document number, empty fields, today's date.
    void BitBtn6Click();
    // The card a change was opened on (0: the window adds cards): a change
    // of a card deleted meanwhile is refused, never stored as a new card.
    int cardIid = 0;
    // The card row the opener filled the fields from (keepRow): a column the
    // save writes that another workstation changed since is refused.
    Stored::Seen seen;

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The balance the window was shown with: a change that leaves it alone
    // keeps the stored balance, which movements may have moved meanwhile.
    QString shownBalance_;
    bool shown_ = false;
};
