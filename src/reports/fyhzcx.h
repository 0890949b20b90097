#pragma once
#include "statwindow.h"

// "费用汇总查询": cost postings summed per plate and category, with the grand
// total; previewed grouped by plate in two columns.
class TFormfyhzcx : public StatsWindow {
    Q_OBJECT
public:
    TFormfyhzcx();
    void spSkinButton2Click() override;

protected:
    void listDefault() override;
    report::Layout layout() const override;
};

extern TFormfyhzcx* Formfyhzcx;
