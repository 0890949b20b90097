#pragma once
#include "dispatchstats.h"

class QRadioButton;

// "出车明细查询": the dispatches by plate, in the chosen order.
class TFormccmxcx : public DispatchStats {
    Q_OBJECT
public:
    TFormccmxcx();
    void spSkinButton2Click() override;

    QRadioButton* rb1 = nullptr; // 按车牌号
    QRadioButton* rb2 = nullptr; // 按驾驶员
    QRadioButton* rb3 = nullptr; // 按日期
protected:
    void listOpening() override;
    report::Layout layout() const override;
};

extern TFormccmxcx* Formccmxcx;
