#pragma once
#include "core/kit/picklist.h"

class QLineEdit;

// The code list (cl_xtbmb) as a pick list; the four code-name pick lists
// differ only in how a row is chosen.
class CodeNamePickList : public PickList {
    Q_OBJECT
public:
    CodeNamePickList(QWidget *owner, int ways);
};

// Code names for the code-name fields of the editors.
class TFormdcpub : public CodeNamePickList {
    Q_OBJECT
public:
    explicit TFormdcpub(QWidget *owner) : CodeNamePickList(owner, Enter | DoubleClick) {}
};

// The code-name field's ">>>": the whole code list; the field takes `bmmc`.
bool PickCodeName(QWidget *owner, QLineEdit *into);
// The code list for any of the four code-name pick lists.
bool PickFromCodeList(CodeNamePickList *dlg, QLineEdit *into);
