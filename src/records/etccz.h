#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;
namespace db {
class Query;
}

// What tells a top-up from consumption: its table, amount column, sign and texts.
struct EtcMovementKind {
    const char* table;     // x_etcczb / x_etcxhb
    const char* amount;    // czje / xhje
    double sign;           // +1 top-up, -1 consumption
    const char* caption;   // window caption
    const char* plateName; // component name of the plate edit
    const char* before;    // label of Edit3
    const char* amountLabel;
    const char* dateLabel;
    const char* done;     // message after a save
    db::Query* (*list)(); // the management window's list of this kind
};
extern const EtcMovementKind EtcTopUp;
extern const EtcMovementKind EtcConsumption;

// The twin entry window of a top-up or a consumption: pick a card, type the
// amount, save; the card's balance moves with the saved row.
class EtcMovementWindow : public QDialog {
    Q_OBJECT
public:
    QLineEdit* Edit1;           // ETC编号
    QLineEdit* plate;           // 车牌号码 (edit2 / Edit2)
    QLineEdit* Edit20;          // 单位名称
    QLineEdit* Edit3;           // balance before, as picked
    QLineEdit* Edit4;           // amount
    QLineEdit* Edit5;           // 备注
    QLineEdit* Edit6;           // date
    QLineEdit* Edit7;           // 经手人
    QLineEdit* edjh;            // the card's document number (hidden)
    QPushButton* BitBtn2;       // card ">>>"
    QPushButton* BitBtn4;       // date ">>>"
    QPushButton* BitBtn5;       // handler ">>>"
    QPushButton* BitBtn1;       // the hidden save
    QPushButton* ini;           // the hidden reset
    QPushButton* spSkinButton2; // 确定
    QPushButton* spSkinButton1; // 返回

    const EtcMovementKind& kind() const { return kind_; }

    void BitBtn2Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn1Click();
    void iniClick();

protected:
    EtcMovementWindow(QWidget* owner, const EtcMovementKind& kind);

private:
    const EtcMovementKind& kind_;
};

// "ETC充值管理": top-ups.
class TFormxzectcz : public EtcMovementWindow {
    Q_OBJECT
public:
    explicit TFormxzectcz(QWidget* owner);
    QLineEdit* edit2; // 车牌号码
};

// Removes one movement and gives its amount back to (or takes it back from)
// its card, in one transaction. The amount and card are read from the stored
// row; a row another workstation already removed is refused with its message
// (false); a card that no longer exists is left alone.
bool DeleteEtcMovement(const EtcMovementKind& kind, int iid);
