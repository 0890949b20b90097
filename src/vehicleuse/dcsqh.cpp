/*
 * Lays out a PickList over dbhouse->qty and opens no query itself, so the list depends on the rows
 * that qty already holds.
 */
#include "dcsqh.h"

#include "core/dbware.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFormdcsqh::TFormdcsqh(QWidget* owner) : PickList(owner, dbhouse->qty, u"申请单信息"_s, {}) {
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    GroupBox1->setTitle(QString());
    // The caller's select alone decides which requests appear, so the search button is hidden and
    // adding is switched off.
    spSkinButton1->hide();
    noAdd();
    columns({{u"sqdh"_s, u"申请单号"_s, 70},
             {u"Ycbm"_s, u"用车部门"_s, 100},
             {u"Ycrxm"_s, u"申请人"_s, 80},
             {u"Ycsj"_s, u"用车时间"_s, 130},
             {u"Gjys"_s, u"估计用时"_s, 70},
             {u"Ycsy"_s, u"用车事由"_s, 120},
             {u"scrs"_s, u"随从人数"_s, 60},
             {u"Todf"_s, u"目的地"_s, 100},
             {u"Sqcx"_s, u"申请车型"_s, 80},
             {u"czy"_s, u"制单人"_s, 70},
             {u"Ldtyf"_s, u"领导同意否"_s, 70},
             {u"Ldxm"_s, u"领导姓名"_s, 70},
             {u"Ldbz"_s, u"领导备注"_s, 120},
             {u"Sendxx"_s, u"是否发信息"_s, 70},
             {u"Drq"_s, u"申请日期"_s, 90},
             {u"dqzt"_s, u"当前状态"_s, 70},
             {u"sfgb"_s, u"是否关闭"_s, 60},
             {u"Ycbz"_s, u"用车备注"_s, 120}});
    // A double-click on a row is set as the way to choose a request.
    chooseBy(DoubleClick);
}
