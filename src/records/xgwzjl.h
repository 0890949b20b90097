#pragma once
#include "records/xzwzjl.h"

// "修改违章记录": changes the list's current violation and its fine line;
// filled by the list before it is shown.
class TFormxgwzjl : public ViolationEditor {
    Q_OBJECT
public:
    explicit TFormxgwzjl(QWidget* owner = nullptr);

protected:
    void afterWrite() override;
};
