#pragma once
#include "vehicleuse/hcdj.h"

// "回车登记修改": changes or deletes the return of one dispatch row of the
// dispatch list.
class TFormhcdjxg : public ReturnEditor {
    Q_OBJECT
public:
    explicit TFormhcdjxg(QWidget* owner = nullptr);

    // Fills the fields from the dispatch row and keeps what the save needs of it
    // (iid, rsqdh, cphm, drq, jsrxm); ReturnStartMileage := its departure odometer.
    void fillFrom(const db::Query& row) override;

    void BitBtn1Click();
    void DeleteClick();

private:
    bool returned_ = false; // the row had its return when the list was read
    int iid_ = 0;
    QString rsqdh_, cphm_, jsrxm_;
    QDate drq_;
    Stored::Seen seen_; // the dispatch as the window got it; its save compares what it writes
};
