#pragma once
#include "upkeep/xzbsj.h"

// "修改病事假": changes the current leave of the leave list. An open leave
// moved to another vehicle takes the vehicle's state with it.
class TFormxgbsj : public LeaveEditor {
    Q_OBJECT
public:
    explicit TFormxgbsj(QWidget* owner = nullptr);
    // Fields from the leave's row: dates as "YYYY-MM-DD", times into the pickers.
    void fillFrom(const db::Query& row) override;

protected:
    QString refusalUnderLock() override;
    void afterWrite() override;

private:
    QString oldPlate_;
    bool open_ = false;
};
