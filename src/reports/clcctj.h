/*
 * Declares the window that plugs its two grouped queries and its print layout into DispatchStats.
 */
#pragma once
#include "dispatchstats.h"

// "车辆出车统计": dispatches per vehicle.
class TFormclcctj : public DispatchStats {
    Q_OBJECT
public:
    TFormclcctj();
    void spSkinButton2Click() override;

protected:
    void listOpening() override;
    report::Layout layout() const override;
};

extern TFormclcctj* Formclcctj;
