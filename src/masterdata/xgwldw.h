#pragma once
#include "masterdata/xzwldw.h"

// Changes one partner company; filled by the list.
class TFormxgwldw : public PartnerEditor {
    Q_OBJECT
public:
    explicit TFormxgwldw(QWidget *owner);
};
