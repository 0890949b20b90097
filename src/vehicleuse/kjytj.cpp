/*
 * Configures the shared refuelling totals window to sum litres and amount per fuel card, and pins
 * its payment filter to card payments. The constructor supplies texts, SQL and columns, while
 * QueryClick and pickKey adapt the query and the key picker.
 */
#include "kjytj.h"

#include "masterdata/dcykxx.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TFormkjytj* Formkjytj = nullptr;

// Grouping is by card and station name together, so a card recorded under two station names gives
// two rows.
TFormkjytj::TFormkjytj()
    : RefuelTotalsWindow({u"卡加油统计"_s,
                          u"油卡编号"_s,
                          u"加油明细记录"_s,
                          u"导出Excel"_s,
                          u"ykbh"_s,
                          u"select ykbh,yqzmc,sum(jyl) as expr1001,sum(je) as expr1002 from cl_jyjlb"_s,
                          u" group by ykbh,yqzmc order by ykbh "_s,
                          {{u"Ykbh"_s, u"油卡编号"_s, 120},
                           {u"yqzmc"_s, u"油卡所在单位"_s, 160},
                           {u"expr1001"_s, u"加油量"_s, 100},
                           {u"expr1002"_s, u"加油费用"_s, 100}}}) {
    // Card payments only: the payment filter stays "油卡", out of sight.
    ComboBox1->setCurrentIndex(ComboBox1->findText(u"油卡"_s));
    ComboBox1->hide();
    if (auto* l = findChild<QLabel*>(u"ComboBox1Label"_s))
        l->hide();
}

void TFormkjytj::QueryClick() {
    // Set again before each query, because the base query has to find the card filter selected
    // whatever happened to the hidden box in between.
    ComboBox1->setCurrentIndex(ComboBox1->findText(u"油卡"_s));
    RefuelTotalsWindow::QueryClick();
}

void TFormkjytj::pickKey() {
    PickFuelCard(this, {{u"ykbh"_s, Edit1}});
}
