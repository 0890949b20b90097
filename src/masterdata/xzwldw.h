#pragma once
#include "core/kit/editor.h"

class QComboBox;

// The fields of a partner company, shared by its add and modify windows.
class PartnerEditor : public Editor {
    Q_OBJECT
public:
    QComboBox *ComboBox1 = nullptr; // 类型, choose-only

protected:
    PartnerEditor(QWidget *owner, Mode mode, const QString &caption);
};

// The type box's items as designed.
extern const QStringList PartnerTypesAsDesigned;

// Adds partner companies; stays open for the next one.
class TFormxzwldw : public PartnerEditor {
    Q_OBJECT
public:
    explicit TFormxzwldw(QWidget *owner);
    QPushButton *BitBtn2 = nullptr; // "类型管理"
    // Opens the type window, then offers the types of cl_wldwlxb.
    void BitBtn2Click();
};
