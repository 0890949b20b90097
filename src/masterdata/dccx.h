#pragma once
#include "masterdata/dcpub.h"

// Code names offered as the requested vehicle type of a request.
class TFormdccx : public CodeNamePickList {
    Q_OBJECT
public:
    explicit TFormdccx(QWidget *owner) : CodeNamePickList(owner, DoubleClick) {}
};

// Requested vehicle type of a request: the whole code list; takes `bmmc`.
bool PickRequestedType(QWidget *owner, QLineEdit *into);
