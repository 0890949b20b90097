#pragma once
#include "upkeep/repairs.h"
#include "core/kit/editor.h"

#include <QDateTime>

class QLineEdit;
class QPushButton;
class QTimeEdit;

// The form of a driver's sick or personal leave: driver, vehicle, explanation,
// start and end (a date edit with a time picker each) and a remark. Saving
// refreshes the leave list's query with the registrations of the last 390 days.
class LeaveEditor : public Editor {
    Q_OBJECT
public:
    QLineEdit* Edit1 = nullptr; // 驾驶员
    QLineEdit* Edit2 = nullptr; // 车牌号
    QLineEdit* Edit3 = nullptr; // 事假说明
    QLineEdit* Edit4 = nullptr; // 开始时间 (date)
    QLineEdit* Edit5 = nullptr; // 结束时间 (date)
    QLineEdit* Edit6 = nullptr; // 备注
    QTimeEdit* dtp1 = nullptr;  // start time of day
    QTimeEdit* dtp2 = nullptr;  // end time of day
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QPushButton* BitBtn6 = nullptr;
    QPushButton* spSkinButton1 = nullptr; // 返回
    QPushButton* spSkinButton2 = nullptr; // 保存

protected:
    LeaveEditor(QWidget* owner, Mode mode, const QString& caption);
    bool extraChecks() override;
    // Dates to today, time pickers to the current time of day.
    void resetTimes();

    QString unit_; // the vehicle's unit, read at saving
    QDateTime kssj_, jssj_;
};

// "新增病事假": registers a leave and puts its vehicle out of service ("其它").
// Stays open after a save, emptied for the next leave. The opener may fill the
// driver and the plate; showing keeps them.
class TFormxzbsj : public LeaveEditor {
    Q_OBJECT
public:
    explicit TFormxzbsj(QWidget* owner = nullptr);

protected:
    void afterWrite() override;
    void clearFields() override;

private:
    bool shownOnce_ = false;
};

