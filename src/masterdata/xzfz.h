#pragma once
#include "core/kit/editor.h"

class QLineEdit;

// Adds values to one kind of the auxiliary lists; the hidden Edit1 holds the kind.
class TFormxzfz : public Editor {
    Q_OBJECT
public:
    explicit TFormxzfz(QWidget *owner);
    QLineEdit *Edit1; // kind (hidden)
    QLineEdit *Edit2; // 内容
};
