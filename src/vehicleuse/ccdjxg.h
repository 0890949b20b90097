#pragma once
#include "vehicleuse/ccdj.h"

// "出车登记修改": changes the departure part of one dispatch of the dispatch
// list and reprints its sheet.
class TFormccdjxg : public DispatchEditor {
    Q_OBJECT
public:
    explicit TFormccdjxg(QWidget* owner = nullptr);

    void fillFrom(const db::Query& row) override;
    void BitBtn1Click();

private:
    QVariant rsqdh_;    // the dispatch number of the row filled from
    Stored::Seen seen_; // the dispatch as the window got it; its save compares what it writes
};
