#pragma once
#include "core/kit/picklist.h"

class QComboBox;
class QLineEdit;

// Partner companies (cl_wldwb), searched by name or mnemonic and by type.
class TFormdcdwxx : public PickList {
    Q_OBJECT
public:
    explicit TFormdcdwxx(QWidget *owner);
    QComboBox *ComboBox1 = nullptr; // "单位类型"
    void SearchClick() override;

protected:
    void showEvent(QShowEvent *e) override;
};

// Partner field: every partner; takes `gsmc` (and `tell` into telInto when given).
bool PickPartner(QWidget *owner, QLineEdit *into, QLineEdit *telInto = nullptr);
