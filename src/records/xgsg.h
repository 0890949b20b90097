#pragma once
#include "records/xzsg.h"

// "修改事故": changes the list's current accident; opened filled from the row,
// with its stored photo shown through the scratch file.
class TFormxgsg : public AccidentEditor {
    Q_OBJECT
public:
    explicit TFormxgsg(QWidget* owner = nullptr);

    // The row's fields, then its stored photo.
    void fillFrom(const db::Query& row) override;

protected:
    void afterWrite() override;
};
