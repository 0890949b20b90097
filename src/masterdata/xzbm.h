#pragma once
#include "core/kit/editor.h"

class QLineEdit;

// Adds code names; stays open for the next one.
class TFormxzbm : public Editor {
    Q_OBJECT
public:
    explicit TFormxzbm(QWidget *owner);
    QLineEdit *Edit1; // 编码名称
    QLineEdit *Edit2; // 拼音助记符
};
