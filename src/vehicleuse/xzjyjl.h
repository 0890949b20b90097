#pragma once
#include "core/kit/editor.h"

#include <QDateTime>

class QComboBox;
class QLineEdit;
class QPushButton;

// "新增加油记录": one refuelling with its cost line, the card debit of a card
// payment and the vehicle's refuelling odometer. Stays open after a save,
// cleared for the next refuelling (plate and litres per 100 km kept).
//
// The openers may fill the plate (Edit1) and the last odometer (Edit10) before
// showing it; showing keeps them.
class TFormxzjyjl : public Editor {
    Q_OBJECT
public:
    explicit TFormxzjyjl(QWidget* owner);

    QLineEdit* Edit20 = nullptr;    // 单位名称 (read-only, filled by "选择")
    QLineEdit* Edit1 = nullptr;     // 车牌号码
    QComboBox* ComboBox1 = nullptr; // 付款方式
    QLineEdit* Edit4 = nullptr;     // 油卡编号
    QLineEdit* Edit15 = nullptr;    // 油卡余额 (read-only)
    QLineEdit* Edit2 = nullptr;     // 油卡所在单位
    QLineEdit* Edit3 = nullptr;     // 加油日期
    QLineEdit* Edit8 = nullptr;     // 油料标号
    QLineEdit* Edit5 = nullptr;     // 单价
    QLineEdit* Edit6 = nullptr;     // 金额
    QLineEdit* Edit7 = nullptr;     // 加油量
    QLineEdit* Edit9 = nullptr;     // 本次里程
    QLineEdit* Edit10 = nullptr;    // 上次里程
    QLineEdit* Edit11 = nullptr;    // 上次行程
    QLineEdit* Edit12 = nullptr;    // 上次油耗 (元/km)
    QLineEdit* Edit13 = nullptr;    // 经手人
    QLineEdit* Edit16 = nullptr;    // 上次百公里油耗 (升)
    QLineEdit* Edit14 = nullptr;    // 备注

    // ">>>" buttons. BitBtn1 here is the plate's ">>>"; the kit's hidden save
    // button is named BitBtn5 in this window.
    QPushButton* BitBtn1 = nullptr;       // plate
    QPushButton* BitBtn2 = nullptr;       // station
    QPushButton* BitBtn3 = nullptr;       // fuel grade
    QPushButton* BitBtn4 = nullptr;       // handler
    QPushButton* BitBtn5 = nullptr;       // hidden save
    QPushButton* BitBtn6 = nullptr;       // date picker
    QPushButton* BitBtn7 = nullptr;       // fuel card
    QPushButton* BitBtn8 = nullptr;       // 计算加油量
    QPushButton* BitBtn9 = nullptr;       // 计算油耗
    QPushButton* BitBtn10 = nullptr;      // 选择 (unit and vehicle)
    QPushButton* spSkinButton1 = nullptr; // 返回
    QPushButton* spSkinButton2 = nullptr; // 保存

    // Look-ups run when a field is left (and, for this odometer, entered).
    void Edit1Exit();
    void Edit4Exit();
    void Edit9Enter();
    void Edit9Exit();
    void Edit6Exit();  // amount left: litres from amount and price
    void Edit11Exit(); // trip left: cost per km
    void BitBtn8Click();
    void BitBtn9Click();
    void BitBtn10Click();

protected:
    bool extraChecks() override;
    QString refusalUnderLock() override;
    void afterWrite() override;
    void afterSave() override;
    void clearFields() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void litresChanged();   // amount := R2(price x litres)
    void odometerChanged(); // trip := this - last
    void tripChanged();     // cost per km and litres per 100 km
    void thisOdometerChanged();
    void consumption();
    void paymentChanged(const QString& text);
    QString payment() const;

    bool saved_ = false;
    struct Values {
        QDateTime date;
        double dj = 0, je = 0, jyl = 0, bclc = 0, sclc = 0, scxc = 0, scyh = 0, scbglyh = 0;
        double before = 0, after = 0;
        bool debit = false;
    } v_;
};

// The ledger category of a refuelling's cost line.
extern const QString RefuelCategory;

struct FuelCardState {
    bool found = false;
    QString issuer;     // ykdw
    double balance = 0; // dqye
};
// The fuel card with this number as stored now.
FuelCardState ReadFuelCard(const QString& card);
// The unit (sscd) of the vehicle with this plate; empty when there is none.
QString VehicleUnit(const QString& plate);
// The vehicle's refuelling odometer (cl_cldab.sclc).
void SetRefuelOdometer(const QString& plate, double reading);

// A refused save: the message, and the focus to the field when one is named.
bool RefuseSave(const QString& message, QWidget* focus);
// litres := R2(amount / price) when the price is set and not 0 (a price that
// is no number becomes "1"), and, with onlyIntoEmpty, when litres is empty.
// A conversion error is reported and ends it.
void LitresFromAmount(QLineEdit* price, QLineEdit* amount, QLineEdit* litres, bool onlyIntoEmpty);
// The cost line of a refuelling.
struct LedgerLineOf {
    int riid;
    QString plate;
    QDate date;
    double amount;
    QString handler, unit;
};
void WriteRefuelLine(const LedgerLineOf& l, bool update);

// The vehicle's refuelling odometer as the new-refuelling window shows it
// (empty text when no vehicle has the plate).
QString RefuelOdometerText(const QString& plate);
// Opens the new-refuelling window for a vehicle (the status board and the
// return registration): plate and last odometer filled, freed when closed.
void OpenRefuelFor(QWidget* owner, const QString& plate);
