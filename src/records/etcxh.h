#pragma once
#include "records/etccz.h"

// "ETC消费管理": consumption (tolls paid) from a card.
class TFormetcxh : public EtcMovementWindow {
    Q_OBJECT
public:
    explicit TFormetcxh(QWidget* owner);
    QLineEdit* Edit2; // 车牌号码
};
