#pragma once
#include "masterdata/xzpj.h"

// Changes one part; filled by the list. The save names the part by its row,
// so a part that shares its code with another never overwrites that one.
class TFormxgpj : public PartEditor {
    Q_OBJECT
public:
    explicit TFormxgpj(QWidget* owner);
};
