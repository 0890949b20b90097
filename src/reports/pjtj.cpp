/*
 * Totals the quantity and amount of repair parts from cl_wbpjb per plate and part, filtered by
 * plate, part name and date range. Showing the window fills in the dates; the statistics button
 * then builds and opens the query that the grid is bound to. The export uses that same grid, so it
 * contains the result of the last run and not edits made to the filters since.
 */
#include "pjtj.h"

#include "core/dbware.h"
#include "core/export.h"
#include "core/kit/columns.h"
#include "core/kit/gridwheel.h"
#include "core/kit/search.h"
#include "core/pickdate.h"
#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/ui/flowlayout.h"
#include "platform/ui/prompt.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/widgets.h"
#include "statwindow.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

using namespace Qt::StringLiterals;

TFormpjtj* Formpjtj = nullptr;

TFormpjtj::TFormpjtj() : StatsFrame(dbhouse->qpjtj) {
    setWindowTitle(u"维修配件统计"_s);
    auto* body = new QVBoxLayout(this);
    Panel1 = make<QFrame>(this, "Panel1");
    Panel1->setFrameShape(QFrame::StyledPanel);
    // The filters wrap where the window is narrow; the date range as a whole.
    auto* row = new FlowLayout(Panel1);
    auto label = [&](const QString& t) { row->addWidget(new QLabel(t, Panel1)); };
    label(u"输入车牌号"_s);
    Edit1 = make<QLineEdit>(Panel1, "Edit1");
    row->addWidget(Edit1);
    label(u"配件名称"_s);
    Edit2 = make<QLineEdit>(Panel1, "Edit2");
    row->addWidget(Edit2);
    Edit3 = make<QLineEdit>(Panel1, "Edit3");
    BitBtn1 = make<QPushButton>(Panel1, "BitBtn1", u">>>"_s);
    Edit4 = make<QLineEdit>(Panel1, "Edit4");
    BitBtn2 = make<QPushButton>(Panel1, "BitBtn2", u">>>"_s);
    row->addLayout(DateRangeRow(Panel1, u"日期从"_s, Edit3, BitBtn1, u"到"_s, Edit4, BitBtn2));
    spSkinButton1 = make<QPushButton>(Panel1, "spSkinButton1", u"统计"_s);
    spSkinButton6 = make<QPushButton>(Panel1, "spSkinButton6", u"导出Excel"_s);
    spSkinButton2 = make<QPushButton>(Panel1, "spSkinButton2", u"返回"_s);
    for (QPushButton* b : {spSkinButton1, spSkinButton6, spSkinButton2}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    body->addWidget(Panel1);

    DBGrid1 = make<DBGrid>(this, "DBGrid1");
    // The field names have to match the result columns of the select in spSkinButton1Click, where
    // sl and hjje are the aliases of the two sums.
    DBGrid1->bind(dbhouse->qpjtj, GridColumns(Cols{{u"cphm"_s, u"车牌号"_s, 100},
                                                   {u"pjbm"_s, u"配件编码"_s, 100},
                                                   {u"pjmc"_s, u"配件名称"_s, 140},
                                                   {u"xhgg"_s, u"型号规格"_s, 120},
                                                   {u"sl"_s, u"数量"_s, 80},
                                                   {u"hjje"_s, u"金额"_s, 100}}));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridWheelToKeys(DBGrid1);
    body->addWidget(DBGrid1, 1);

    ButtonFollowsFocus(this, Edit3, BitBtn1);
    ButtonFollowsFocus(this, Edit4, BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { PickDateInto(Edit3, Edit4, BitBtn1); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { PickDateInto(Edit4, nullptr, BitBtn2); });
    connect(spSkinButton1, &QPushButton::clicked, this, &TFormpjtj::spSkinButton1Click);
    connect(spSkinButton6, &QPushButton::clicked, this, &TFormpjtj::spSkinButton6Click);
    connect(spSkinButton2, &QPushButton::clicked, this, &QWidget::close);
}

// Presets the last 30 days up to today without running the query; that waits for the statistics
// button.
void TFormpjtj::FormShow() {
    Edit3->setText(DateToStr(Clock::today().addDays(-30)));
    Edit4->setText(DateToStr(Clock::today()));
}

void TFormpjtj::spSkinButton1Click() {
    db::Query* q = dbhouse->qpjtj;
    // Closed before the filters are read, so a failed conversion leaves an empty grid rather than
    // old rows beside new filters.
    q->Close();
    // The plate condition is part of the base statement, which lets each optional filter start
    // with "and". Two rows of the same part on one plate, with quantities 2 and 3 and amounts 80
    // and 120, come out as one row with 5 and 200.
    QString sql = u"select cphm,pjbm,pjmc,xhgg,sum(sl) as sl,sum(hjje) as hjje from cl_wbpjb where cphm like :cphm "_s;
    QVariantMap values{{u"cphm"_s, Search::likePrefix(Edit1->text())}};
    // StrToDateTime throws for text that is not a date. Empty edits are skipped before it is
    // called, so a blank limit leaves that side of the range open.
    try {
        if (!Edit2->text().isEmpty()) {
            sql += u" and pjmc like :pjmc "_s;
            values.insert(u"pjmc"_s, Search::likePrefix(Edit2->text()));
        }
        if (!Edit3->text().isEmpty()) {
            sql += u" and djrq>= :rq0 "_s;
            values.insert(u"rq0"_s, StrToDateTime(Edit3->text()));
        }
        if (!Edit4->text().isEmpty()) {
            sql += u" and djrq<= :rq1 "_s;
            values.insert(u"rq1"_s, StrToDateTime(Edit4->text()));
        }
    } catch (const std::invalid_argument& e) {
        // Returning here skips OpenWith, so a statement with half of its conditions is never run.
        Prompt::ErrorBox(QString::fromUtf8(e.what()));
        return;
    }
    // The grouping goes on last, after the optional conditions, and has to name each column that
    // is not summed. Since xhgg is among them, the same part in two specifications gives two rows.
    q->OpenWith(Search::escapeLikes(sql + u" group by cphm,pjbm,pjmc,xhgg order by cphm "_s), values);
}

void TFormpjtj::spSkinButton6Click() {
    // Active is tested first because the query is closed before the first run and after a date
    // that failed to convert.
    if (dbhouse->qpjtj->Active() && !dbhouse->qpjtj->IsEmpty())
        ExportGridToExcel(DBGrid1);
}
