/*
 * Shows refuelling sums in an upper grid and the single refuellings behind a clicked sum in a
 * lower one. The base window builds its widgets and SQL from a Kind, while a derived window
 * supplies that Kind and its own pickKey. QueryClick opens qcljytj, a click on a total opens
 * qjycx, and both take their conditions from filterSql, which reads the filter fields as they
 * stand at that moment. FormShow has to run before the first query, because it puts "所有" into the
 * fleet box and the default dates into the date fields. Both datasets belong to the shared dbhouse
 * and are not private to the window.
 */
#include "cljytj.h"

#include "core/dbware.h"
#include "core/export.h"
#include "core/forms.h"
#include "core/kit/gridwheel.h"
#include "core/kit/search.h"
#include "core/pickdate.h"
#include "masterdata/dcclxx.h"
#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/ui/flowlayout.h"
#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <stdexcept>

using namespace Qt::StringLiterals;

TFormcljytj* Formcljytj = nullptr;

namespace {
// The 17 columns of the refuellings behind a total.
Cols DetailColumns() {
    // The first text of each entry is the field name. The detail query selects *, so a further
    // field of cl_jyjlb can be shown by adding it here, without touching the SQL.
    return {{u"Cphm"_s, u"车牌号码"_s, 90},
            {u"Ykbh"_s, u"油卡编号"_s, 100},
            {u"Yqzmc"_s, u"油卡所在单位"_s, 120},
            {u"Jydrq"_s, u"加油时间"_s, 120},
            {u"Fkfs"_s, u"付款方式"_s, 70},
            {u"Ylbh"_s, u"油料标号"_s, 70},
            {u"Dj"_s, u"单价"_s, 60},
            {u"Jyl"_s, u"加油量"_s, 70},
            {u"jyqkye"_s, u"加油前卡余额"_s, 90},
            {u"Je"_s, u"加油金额"_s, 80},
            {u"jyhkye"_s, u"加油后卡余额"_s, 90},
            {u"Bclc"_s, u"本次里程"_s, 80},
            {u"Sclc"_s, u"上次里程"_s, 80},
            {u"scbglyh"_s, u"上次百公里油耗升"_s, 110},
            {u"jyJsr"_s, u"加油人"_s, 80},
            {u"Bz"_s, u"备注"_s, 120},
            {u"sscd"_s, u"所属车队"_s, 110}};
}
} // namespace

// kind_ is a copy, so the temporary that a derived constructor passes in may end once this
// constructor returns.
RefuelTotalsWindow::RefuelTotalsWindow(const Kind& kind) : StatsFrame(dbhouse->qcljytj), kind_(kind) {
    setWindowTitle(kind.caption);
    auto* v = new QVBoxLayout(this);
    // Filters, then the buttons as one block; both wrap on a narrow screen.
    auto* top = new FlowLayout();
    v->addLayout(top);
    auto* buttons = new FlowLayout();
    auto label = [this, top](const QString& text, const char* name = nullptr) {
        auto* l = new QLabel(text, this);
        if (name)
            l->setObjectName(QLatin1String(name));
        top->addWidget(l);
    };
    // Takes top by reference, unlike label: once top is pointed at the buttons layout further
    // down, the same lambda fills that block instead of the filter row.
    auto button = [this, &top](const char* name, const QString& text) {
        auto* b = make<QPushButton>(this, name, text);
        b->setAutoDefault(false);
        top->addWidget(b);
        return b;
    };
    label(kind.filterLabel);
    Edit1 = make<QLineEdit>(this, "Edit1");
    top->addWidget(Edit1);
    BitBtn1 = button("BitBtn1", u">>>"_s);
    label(u"加油日期从"_s);
    Edit2 = make<QLineEdit>(this, "Edit2");
    top->addWidget(Edit2);
    BitBtn2 = button("BitBtn2", u">>>"_s);
    label(u"到"_s);
    Edit3 = make<QLineEdit>(this, "Edit3");
    top->addWidget(Edit3);
    BitBtn3 = button("BitBtn3", u">>>"_s);
    label(u"是否油卡"_s, "ComboBox1Label");
    ComboBox1 = make<QComboBox>(this, "ComboBox1");
    ComboBox1->addItems({u"所有"_s, u"现金"_s, u"油卡"_s});
    top->addWidget(ComboBox1);
    label(u"所属车队"_s);
    ComboBox2 = make<QComboBox>(this, "ComboBox2");
    ComboBox2->setMinimumWidth(110);
    top->addWidget(ComboBox2);
    top->addLayout(buttons);
    top = buttons; // the buttons go into their block
    spSkinButton1 = button("spSkinButton1", u"查询"_s);
    spSkinButton6 = button("spSkinButton6", kind.exportCaption);
    spSkinButton3 = button("spSkinButton3", u"导出下面明细"_s);
    spSkinButton4 = button("spSkinButton4", u"返回"_s);
    v->addWidget(new QLabel(u"提示：请先点击＂查询＂按钮！"_s, this));

    DBGrid1 = make<DBGrid>(this, "DBGrid1");
    DBGrid1->bind(dbhouse->qcljytj, GridColumns(kind.columns));
    v->addWidget(DBGrid1, 1);
    sb1 = make<QStatusBar>(this, "sb1");
    // Even indices are captions and odd ones values: panel 1 takes the litres, panel 3 the amount.
    // size() is read before the append, so it is the index of the label being made, and the odd
    // ones get the stretch.
    for (const QString& t : {u"总加油量"_s, QString(), u"总加油费用"_s, QString()}) {
        auto* l = make<QLabel>(sb1, QStringLiteral("Panel%1").arg(panels_.size()).toLatin1().constData(), t);
        sb1->addWidget(l, panels_.size() % 2 ? 1 : 0);
        panels_ << l;
    }
    v->addWidget(sb1);
    GroupBox2 = make<QGroupBox>(this, "GroupBox2");
    GroupBox2->setTitle(kind.detailsCaption);
    auto* gv = new QVBoxLayout(GroupBox2);
    DBGrid2 = make<DBGrid>(GroupBox2, "DBGrid2");
    DBGrid2->bind(dbhouse->qjycx, GridColumns(DetailColumns()));
    gv->addWidget(DBGrid2);
    v->addWidget(GroupBox2, 1);
    for (DBGrid* g : {DBGrid1, DBGrid2}) {
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        GridWheelToKeys(g);
    }

    // Each ">>>" is there while its field or the button itself has the focus.
    const std::pair<QLineEdit*, QPushButton*> pairs[] = {{Edit1, BitBtn1}, {Edit2, BitBtn2}, {Edit3, BitBtn3}};
    for (const auto& [e, b] : pairs) {
        b->hide();
        KeepRoomWhenHidden(b); // nothing moves as it comes and goes
    }
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // now is null when the focus leaves the program. In that case, and when another window
        // such as a picker takes the focus, the buttons stay as they were.
        if (!now || now->window() != window())
            return;
        // The button has to count as well as its field: a press moves the focus onto it, and
        // hiding it at that moment would lose the click.
        BitBtn1->setVisible(now == Edit1 || now == BitBtn1);
        BitBtn2->setVisible(now == Edit2 || now == BitBtn2);
        BitBtn3->setVisible(now == Edit3 || now == BitBtn3);
    });
    // pickKey is pure virtual here, so it must not be called while this constructor runs. The
    // lambda defers it to a click, when the derived object is complete.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { pickKey(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { PickDateInto(Edit2, Edit3, BitBtn2); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { PickDateInto(Edit3, nullptr, BitBtn3); });
    connect(spSkinButton1, &QPushButton::clicked, this, &RefuelTotalsWindow::QueryClick);
    connect(spSkinButton6, &QPushButton::clicked, this, &RefuelTotalsWindow::ExportTotalsClick);
    connect(spSkinButton3, &QPushButton::clicked, this, &RefuelTotalsWindow::ExportDetailsClick);
    connect(spSkinButton4, &QPushButton::clicked, this, &QWidget::close);
    connect(DBGrid1, &DBGrid::rowClicked, this, [this](int) { DBGrid1CellClick(); });
}

// An index outside the panels gives an empty text instead of an error.
QString RefuelTotalsWindow::panelText(int i) const {
    return i >= 0 && i < panels_.size() ? panels_[i]->text() : QString();
}

void RefuelTotalsWindow::FormShow() {
    // The default range ends today and starts 30 days earlier: on 31 March it runs from 1 March to
    // 31 March.
    Edit2->setText(DateToStr(Clock::today().addDays(-30)));
    Edit3->setText(DateToStr(Clock::today()));
    ComboBox2->clear();
    // filterSql compares with exactly this text to leave the fleet clause out, so the two must
    // stay the same.
    ComboBox2->addItem(u"所有"_s);
    db::Query* q = dbhouse->qcx;
    q->OpenWith(u"select * from cl_sscdb order by iid "_s);
    for (q->First(); !q->Eof(); q->Next())
        ComboBox2->addItem(q->FieldByName(u"sscd"_s).AsString());
    q->Close();
    ComboBox2->setCurrentIndex(0);
    panels_[1]->clear();
}

// The payment, fleet and date clauses in their order, for the filters that are set.
QString RefuelTotalsWindow::filterSql(QVariantMap& values, bool withFleet) const {
    // Each clause begins with "and", so the caller's where must already hold a condition. A clause
    // and its value are added in the same branch, which keeps parameters and values in step. With
    // 油卡 chosen, all fleets and only a start date, the result is " and fkfs= :fkfs  and jydrq>=
    // :rq0 ".
    QString sql;
    if (ComboBox1->currentText() != u"所有"_s) {
        sql += u" and fkfs= :fkfs "_s;
        values.insert(u"fkfs"_s, ComboBox1->currentText());
    }
    if (withFleet && ComboBox2->currentText() != u"所有"_s) {
        sql += u" and sscd= :sscd "_s;
        values.insert(u"sscd"_s, ComboBox2->currentText());
    }
    if (!Edit2->text().isEmpty()) {
        sql += u" and jydrq>= :rq0 "_s;
        values.insert(u"rq0"_s, StrToDateTime(Edit2->text()));
    }
    if (!Edit3->text().isEmpty()) {
        sql += u" and jydrq<= :rq1 "_s;
        values.insert(u"rq1"_s, StrToDateTime(Edit3->text()));
    }
    return sql;
}

void RefuelTotalsWindow::QueryClick() {
    db::Query* q = dbhouse->qcljytj;
    q->Close();
    // The date texts are converted inside filterSql, so the try covers building the conditions as
    // well as opening the query. After an error the panels keep their former figures.
    try {
        QVariantMap values{{kind_.key, Search::likePrefix(Edit1->text())}};
        const QString conds = filterSql(values, true);
        // The key serves as column name and parameter name alike and is joined into the SQL as it
        // is, so it must be a fixed name from the Kind, never typed text. For plates this gives
        // "where cphm like :cphm", then the filters, then the group by.
        q->OpenWith(Search::escapeLikes(kind_.totalsHead + u" where "_s + kind_.key + u" like :"_s + kind_.key +
                                        u" "_s + conds + kind_.groupTail),
                    values);
    } catch (const std::invalid_argument& e) {
        Prompt::ErrorBox(QString::fromUtf8(e.what()));
        return;
    }
    // The panels total every row shown, not only the first one.
    double litres = 0, amount = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        // The aliases expr1001 and expr1002 are an agreement with totalsHead: each Kind must name
        // its litres and amount sums this way, or they cannot be added up here.
        litres += q->FieldByName(u"expr1001"_s).AsFloat();
        amount += q->FieldByName(u"expr1002"_s).AsFloat();
    }
    // The loop leaves the cursor behind the last row. The grid shares this dataset and
    // DBGrid1CellClick reads its current row, so it goes back to a real one.
    q->First();
    panels_[1]->setText(FloatToStr(litres));
    panels_[3]->setText(FloatToStr(amount));
}

// Matches the clicked key exactly, where the totals match by prefix: a filter "A1" may list A12
// and A13, but a click on A12 brings up the refuellings of A12 alone.
void RefuelTotalsWindow::DBGrid1CellClick() {
    db::Query* q = dbhouse->qcljytj;
    if (!q->Active() || q->IsEmpty())
        return;
    const QString key = q->FieldByName(kind_.key).AsString();
    db::Query* d = dbhouse->qjycx;
    // Closed before the conditions are built, so that a failure there does not leave the
    // refuellings of the previously clicked key on show.
    d->Close();
    try {
        QVariantMap values{{kind_.key, key}};
        const QString conds = filterSql(values, false);
        d->OpenWith(Search::escapeLikes(u"select * from cl_jyjlb where "_s + kind_.key + u"= :"_s + kind_.key + u" "_s +
                                        conds + u" order by iid "_s),
                    values);
    } catch (const std::invalid_argument& e) {
        Prompt::ErrorBox(QString::fromUtf8(e.what()));
    }
}

// Exports the rows of the last query, so filters changed since then have no effect. With no open
// query, or one without rows, it does nothing and gives no message.
void RefuelTotalsWindow::ExportTotalsClick() {
    db::Query* q = dbhouse->qcljytj;
    if (q->Active() && !q->IsEmpty())
        ExportDataSetToXlsFile(q, DBGrid1);
}

void RefuelTotalsWindow::ExportDetailsClick() {
    db::Query* q = dbhouse->qjycx;
    if (q->Active() && !q->IsEmpty())
        ExportDataSetToXlsFile(q, DBGrid2);
}

// The details below go with the totals.
void RefuelTotalsWindow::closeEvent(QCloseEvent* e) {
    // StatsFrame was handed only qcljytj, so the dataset of the lower grid has to be closed here.
    dbhouse->qjycx->Close();
    StatsFrame::closeEvent(e);
}

// The Kind is filled by position, and its first seven members are all texts, so two swapped
// entries would still compile. The key cphm has to agree with the select list, the group by and
// the first grid column.
TFormcljytj::TFormcljytj()
    : RefuelTotalsWindow({u"车辆加油统计"_s,
                          u"车牌号"_s,
                          u"加油记录明细"_s,
                          u"导出汇总"_s,
                          u"cphm"_s,
                          u"select cphm,sum(jyl) as expr1001,sum(je) as expr1002 from cl_jyjlb"_s,
                          u" group by cphm order by cphm "_s,
                          {{u"cphm"_s, u"车牌号"_s, 120},
                           {u"expr1001"_s, u"加油量(升)"_s, 100},
                           {u"expr1002"_s, u"加油金额"_s, 100}}}) {
    ComboBox1->setCurrentIndex(0);
}

void TFormcljytj::pickKey() {
    PickVehicle(this, {{u"cphm"_s, Edit1}}, true);
}
