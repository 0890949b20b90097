#pragma once
#include "platform/report/reportlayout.h"

// The report layouts of the dispatch and driver statistics. Each prints the
// rows of its window's list query as they stand; QRLabel1 takes the
// organisation's name before the preview.

// "用车部门统计表": dispatches and distance per department, two columns.
class TFormycbmtjbb {
public:
    TFormycbmtjbb();
    report::Layout QuickRep1;
};

// "车辆出车统计表": dispatches per vehicle, two columns.
class TFormclcctjbb {
public:
    TFormclcctjbb();
    report::Layout QuickRep1;
};

// "车辆出车明细查询表": the dispatches grouped by plate on A3, with subtotals.
class TFormyghzbccmx {
public:
    TFormyghzbccmx();
    report::Layout QuickRep1;
};

// "部门用车明细表": the dispatches grouped by using department on A3.
class TFormyghzbbmycmx {
public:
    TFormyghzbbmycmx();
    report::Layout QuickRep1;
};

// "驾驶员补贴统计表": the dispatches grouped by driver with their subsidies.
class TFormjsybttjbb {
public:
    TFormjsybttjbb();
    report::Layout QuickRep1;
};

// "驾驶员出车统计表": dispatches and distance per driver.
class TFormjsycctjbb {
public:
    TFormjsycctjbb();
    report::Layout QuickRep1;
};

// "驾驶员出车明细查询表": the dispatches grouped by driver on A3.
class TFormjsyccmxbb {
public:
    TFormjsyccmxbb();
    report::Layout QuickRep1;
};
