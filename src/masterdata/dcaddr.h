#pragma once
#include "masterdata/dcpub.h"

// Code names offered as the destination of a request (no double click).
class TFormdcaddr : public CodeNamePickList {
    Q_OBJECT
public:
    explicit TFormdcaddr(QWidget *owner) : CodeNamePickList(owner, 0) {}
};

// Destination of a request: the whole code list; takes `bmmc`.
bool PickDestination(QWidget *owner, QLineEdit *into);
