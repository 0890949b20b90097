#pragma once
#include "core/kit/editor.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>

class QTimeEdit;

// The fields of a return, shared by the new return and its modify window:
// return time and odometer, trip length, days out, freight income, subsidies
// and expenses, parking place and remark.
class ReturnEditor : public Editor {
    Q_OBJECT
public:
    QTimeEdit* dtp1 = nullptr;           // time of the return
    QPushButton* DeleteButton = nullptr; // 删除

    // The return time of the fields: the date text with the picker's time.
    QDateTime returnTime() const;

protected:
    ReturnEditor(QWidget* owner, const QString& caption, bool newReturn);

    // The checks of a save or delete: the plate and the date text.
    bool platesAndDatePass();
    // Empty amounts become "0"; a text that is no number is refused.
    bool amountsPass();
    // Sets every amount from 回车里程 to the last expense to "0".
    void zeroAmounts();
    double amount(const char* field) const;
    // CurrentFleet := the unit of the vehicle of the plate field.
    void readFleet();
    // Writes the return part of the dispatch with this number.
    void writeDispatch(const QString& rsqdh);
    // Empties the return part of the dispatch with this number.
    void resetDispatch(const QString& rsqdh);
    // The vehicles of the dispatch rows with this number, each with whether its
    // row was still out, read before the rows change.
    QList<QPair<QString, bool>> dispatchVehicles(const QString& rsqdh);
    // After the rows changed: each of those vehicles, and the one in 车牌号,
    // follows its open records (a vehicle goes back only when its row held it).
    void settleVehicles(const QList<QPair<QString, bool>>& before);
    // The vehicle's odometer at its last return, unless the return reading is 0.
    void keepReturnMileage();
    // Under the lock: a return time before the stored departure is refused
    // (it would count the days out negative).
    void refuseReturnBeforeDeparture(const QVariant& departure) const;

    // The amount fields with their ledger category, in posting order.
    struct Amount {
        const char* field;
        const char* category;
    };
    static const Amount Amounts[9];

private:
    void tripChanged();
    void subsidyInputsChanged();
};

// "回车登记": the return of the dispatch described by ReturnDispatchNo,
// ReturnDispatchIid, ReturnDriverName and ReturnStartMileage.
class TFormhcdj : public ReturnEditor {
    Q_OBJECT
public:
    explicit TFormhcdj(QWidget* owner = nullptr);

    QPushButton* RefuelButton = nullptr; // 加油记录录入

    // Fills the window for the return of this dispatch row, as the status board does.
    void fillFromDispatch(const db::Query& row);

    void BitBtn1Click();
    void DeleteClick();
    void RefuelClick();
    // 出车天数 from the departure (Edit18) to the date text and the picker's time.
    void dtp1Change();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The dispatch as the window got it: what the return writes must still be
    // stored so, and the departure time and odometer its days out and trip
    // length were reckoned from.
    Stored::Seen seen_;
};

// The status board's 回车登记 for a vehicle that is out: its last unreturned
// dispatch row by iid (the last row when none is unreturned) becomes the return
// globals; the window is filled, shown and freed.
// False when the vehicle has no dispatch row.
bool RegisterReturn(QWidget* owner, const QString& plate);
