/*
 * The opening list and the query button both go through the private list().
 */
#pragma once
#include "dispatchstats.h"

// "驾驶员出车统计": dispatches and distance per driver.
class TFormjsycctj : public DispatchStats {
    Q_OBJECT
public:
    TFormjsycctj();
    void spSkinButton2Click() override;

protected:
    void listOpening() override;
    report::Layout layout() const override;

private:
    // empty is the message for a result without rows; a null string shows none.
    void list(const QString& empty);
};

extern TFormjsycctj* Formjsycctj;
