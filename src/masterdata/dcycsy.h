#pragma once
#include "masterdata/dcpub.h"

// Code names offered as the purpose of a request.
class TFormdcycsy : public CodeNamePickList {
    Q_OBJECT
public:
    explicit TFormdcycsy(QWidget *owner) : CodeNamePickList(owner, DoubleClick) {}
};

// Purpose of a request: the whole code list; takes `bmmc`.
bool PickPurpose(QWidget *owner, QLineEdit *into);
