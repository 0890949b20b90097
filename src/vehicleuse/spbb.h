#pragma once
#include "platform/report/reportengine.h"

#include <QImage>
#include <QString>

// The stamp of an agreed request: 59 by 26 pixels, 24-bit, the characters
// 同意 in dark red on a yellow ground.
QImage ApprovalStamp();

// The approval sheet "用车申请单": the approval window fills its labels from
// its current fields and previews it; it is never shown as a window of its own.
class TFormspbb {
public:
    TFormspbb();

    // Page header.
    QString organisation; // centred, bold
    QString printer;      // "打印人：" + operator code
    QString printDate;    // "打印日期：" + the system date
    // The ruled table: the label cells are fixed, these are the value cells.
    QString sqdh, ycbm, ycr;  // 申请单号, 用车部门, 用车人
    QString ycsj, gjys, ycsy; // 用车时间, 估计用时, 用车事由
    QString scrs, ycxl, sqrq; // 随车人数, 用车路线, 申请日期
    QString sqcx, ycbz;       // 申请车型, 用车备注
    QString ldty, ldbz;       // 领导同意否 (text when not agreed), 领导备注
    QImage Image1;            // the stamp when agreed, else empty

    // The banded layout: A4 portrait, page header and the ruled title band.
    report::Layout QuickRep3;

    // The sheet laid out into pages with the labels' current values.
    report::Document document() const;
    // Previews the sheet modally; it is printed from the preview.
    void Preview(QWidget* parent = nullptr) const;
};
