#pragma once
#include "statwindow.h"

// "病事假统计": the drivers' leave records. Before it lists, it closes the open
// leaves entered within its date range whose end has passed.
class TFormbsjtj : public StatsWindow {
    Q_OBJECT
public:
    TFormbsjtj();
    void spSkinButton2Click() override;

protected:
    void listDefault() override;
    report::Layout layout() const override;
};

extern TFormbsjtj* Formbsjtj;
