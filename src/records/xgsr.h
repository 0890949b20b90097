#pragma once
#include "records/xzsr.h"

// "修改收入管理": changes the list's current income and moves its ledger line
// (found under the item stored before this change) along.
class TFormxgsr : public IncomeEditor {
    Q_OBJECT
public:
    explicit TFormxgsr(QWidget* owner);
    void fillFrom(const db::Query& row) override;
    // The item the income is stored under, whose ledger line the save moves.
    QString storedItem;

protected:
    QString refusalUnderLock() override;
    void afterWrite() override;
};

extern TFormxgsr* Formxgsr;
