/*
 * Gives the statistics windows their common frame: filters, buttons, grid and status bar,
 * first-time loading, preview and export. On the first show StatsFrame runs FormShow under
 * runLong; in StatsWindow that fills the default filters and calls listDefault. The query button
 * runs spSkinButton2Click the same way, for which filters, run and showTotals supply the
 * conditions, the opening of the list and the status bar. If the work does not finish, runLong
 * puts the previous rows, texts and bars back. The list query outlives the window, so closing the
 * window closes it.
 */
#include "statwindow.h"

#include "core/dbware.h"
#include "core/export.h"
#include "core/forms.h"
#include "core/kit/gridwheel.h"
#include "core/kit/search.h"
#include "core/pickdate.h"
#include "platform/db/clock.h"
#include "platform/db/query.h"
#include "platform/db/textfmt.h"
#include "platform/report/reportpreview.h"
#include "platform/ui/longwork.h"
#include "platform/ui/prompt.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

// focusChanged reports for the whole application, so changes in other windows are filtered out, as
// is the null widget when the application loses the focus. The button itself counts too, or it
// would vanish as soon as a click gave it the focus. The button is the connection's context, so
// the connection ends with it.
void ButtonFollowsFocus(QWidget* window, QLineEdit* edit, QPushButton* button) {
    button->hide();
    KeepRoomWhenHidden(button); // the filters stay where they are as it comes and goes
    QObject::connect(qApp, &QApplication::focusChanged, button, [window, edit, button](QWidget*, QWidget* now) {
        if (now && now->window() == window->window())
            button->setVisible(now == edit || now == button);
    });
}

void ShowStatsWindow(QWidget* w) {
    // Without an MDI area the widget is a window of its own and has to free itself on closing.
    if (!MdiHost::area())
        w->setAttribute(Qt::WA_DeleteOnClose);
    if (QMdiSubWindow* sub = MdiHost::show(w))
        sub->showMaximized();
}

// Covers a window destroyed without a close; after closeEvent the function is already empty and
// does not run twice.
StatsFrame::~StatsFrame() {
    if (clearInstance_)
        clearInstance_();
}

void StatsFrame::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (shown_)
        return;
    // Set before the work starts: a window can be shown again after being hidden, and neither that
    // nor a show event during the work may reset the filters.
    shown_ = true;
    // The opening list of the last 360 days is long work at a big office too.
    runLong([this] { FormShow(); });
}

bool StatsFrame::runLong(const std::function<void()>& action) {
    // What the window shows, kept aside without a copy.
    struct GridState {
        QPointer<DBGrid> grid;
        db::Query* q;
        db::Query::Saved rows;
        bool hidden;
    };
    std::vector<GridState> grids;
    for (DBGrid* g : findChildren<DBGrid*>())
        if (db::Query* q = g->query())
            grids.push_back({g, q, q->save(), g->isHidden()});
    QList<QPair<QPointer<QLabel>, QString>> texts;
    for (QStatusBar* sb : findChildren<QStatusBar*>())
        for (QLabel* l : sb->findChildren<QLabel*>())
            texts.append({l, l->text()});
    QList<QPair<QPointer<QProgressBar>, QList<int>>> bars;
    for (QProgressBar* b : findChildren<QProgressBar*>())
        bars.append({b, {b->minimum(), b->maximum(), b->value()}});

    if (LongWork::run(this, QStringLiteral("正在查询，请稍候..."), action))
        return true;
    for (const GridState& g : grids) {
        g.q->restore(g.rows);
        if (g.grid)
            g.grid->setHidden(g.hidden);
    }
    for (const auto& [l, t] : texts)
        if (l)
            l->setText(t);
    for (const auto& [b, v] : bars)
        if (b) {
            // The range goes first, because QProgressBar ignores a value outside its current
            // range.
            b->setRange(v[0], v[1]);
            b->setValue(v[2]);
        }
    return false;
}

void StatsFrame::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    list_->Close();
    if (clearInstance_) {
        clearInstance_();
        clearInstance_ = nullptr;
    }
}

StatsWindow::StatsWindow(const Kind& kind) : StatsFrame(kind.list), kind_(kind) {
    setWindowTitle(kind.caption);
    body = new QVBoxLayout(this);
    GroupBox1 = make<QGroupBox>(this, "GroupBox1");
    GroupBox1->setTitle(u"查询条件"_s);
    auto* gv = new QVBoxLayout(GroupBox1);
    filterRow = new FlowLayout();
    gv->addLayout(filterRow);
    buttonRow = new FlowLayout();
    gv->addLayout(buttonRow);
    body->addWidget(GroupBox1);

    edit1Label_ = addFilterLabel(u"车牌号"_s);
    Edit1 = make<QLineEdit>(GroupBox1, "Edit1");
    filterRow->addWidget(Edit1);
    addFilterLabel(u"所属车队"_s);
    ComboBox1 = make<QComboBox>(GroupBox1, "ComboBox1");
    ComboBox1->setEditable(true);
    ComboBox1->setMinimumWidth(110);
    filterRow->addWidget(ComboBox1);
    // Edit2 stays null in windows without this label, so code that uses it must test it first, as
    // FormShow and filters do.
    if (!kind.edit2Label.isEmpty()) {
        addFilterLabel(kind.edit2Label);
        Edit2 = make<QLineEdit>(GroupBox1, "Edit2");
        filterRow->addWidget(Edit2);
    }
    Edit4 = make<QLineEdit>(GroupBox1, "Edit4");
    BitBtn1 = make<QPushButton>(GroupBox1, "BitBtn1", u">>>"_s);
    Edit5 = make<QLineEdit>(GroupBox1, "Edit5");
    BitBtn2 = make<QPushButton>(GroupBox1, "BitBtn2", u">>>"_s);
    // The date range stays on one line, or wraps as a whole.
    filterRow->addLayout(DateRangeRow(GroupBox1, u"费用日期从"_s, Edit4, BitBtn1, u"到"_s, Edit5, BitBtn2));
    // The windows add their own filters before this last (empty) item.
    filterRow->addItem(new QSpacerItem(0, 0));

    spSkinButton2 = addButton("spSkinButton2", u"查询"_s);
    spSkinButton1 = addButton("spSkinButton1", u"打印预览"_s);
    spSkinButton3 = addButton("spSkinButton3", u"导出Excel"_s);
    spSkinButton4 = addButton("spSkinButton4", u"返回"_s);
    buttonRow->setAlignment(Qt::AlignLeft);

    DBGrid1 = make<DBGrid>(this, "DBGrid1");
    DBGrid1->bind(kind.list, GridColumns(kind.columns));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    body->addWidget(DBGrid1, 1);
    if (kind.wheel)
        GridWheelToKeys(DBGrid1);
    sb1 = make<QStatusBar>(this, "sb1");
    // Captions and values alternate: the count is panel 1 and the total panel 3. A window without
    // a total starts with two panels only.
    QStringList captions = {kind.countCaption, QString()};
    if (kind.total)
        captions << u"合计金额："_s << QString();
    setPanels(captions);
    body->addWidget(sb1);

    // A ">>>" is there while its date edit or the button itself has the focus.
    ButtonFollowsFocus(this, Edit4, BitBtn1);
    ButtonFollowsFocus(this, Edit5, BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { PickDateInto(Edit4, Edit5, BitBtn1); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { PickDateInto(Edit5, nullptr, BitBtn2); });
    connect(spSkinButton2, &QPushButton::clicked, this, [this] { runLong([this] { spSkinButton2Click(); }); });
    connect(spSkinButton1, &QPushButton::clicked, this, [this] { spSkinButton1Click(); });
    connect(spSkinButton3, &QPushButton::clicked, this, [this] { spSkinButton3Click(); });
    connect(spSkinButton4, &QPushButton::clicked, this, &QWidget::close);
}

QPushButton* StatsWindow::addButton(const char* name, const QString& text) {
    auto* b = make<QPushButton>(GroupBox1, name, text);
    b->setAutoDefault(false);
    buttonRow->addWidget(b);
    return b;
}

QLabel* StatsWindow::addFilterLabel(const QString& text) {
    auto* l = new QLabel(text, GroupBox1);
    filterRow->addWidget(l);
    return l;
}

QString StatsWindow::panelText(int i) const {
    return i >= 0 && i < panels_.size() ? panels_[i]->text() : QString();
}

void StatsWindow::FormShow() {
    Edit1->clear();
    if (Edit2)
        Edit2->clear();
    Edit4->setText(DateToStr(Clock::today().addDays(-360)));
    Edit5->setText(DateToStr(Clock::today()));
    ComboBox1->clear();
    db::Query* q = dbhouse->qcx;
    q->OpenWith(u"select * from cl_sscdb order by iid "_s);
    for (q->First(); !q->Eof(); q->Next())
        ComboBox1->addItem(q->FieldByName(u"sscd"_s).AsString());
    q->Close();
    // Adding the first entry to an empty combo box selects it, which would filter by the first
    // fleet. So either the selection is removed, or the all-fleets entry is put on top and chosen.
    if (kind_.allFleets.isEmpty()) {
        ComboBox1->setCurrentIndex(-1);
        ComboBox1->setEditText(QString());
    } else {
        ComboBox1->insertItem(0, kind_.allFleets);
        ComboBox1->setCurrentIndex(0);
    }
    listDefault();
}

// Returns conditions to append to an existing where clause, with their values. With a fleet and
// only a start date set, and Skrq as dateColumn, the text is "and sscd= :sscd and Skrq>= :rq0".
// edit2Column also names its parameter, so it must be a plain column name without a table prefix.
// A date that does not convert throws, and the caller has to catch it.
StatsWindow::Filter StatsWindow::filters(const QString& dateColumn, const QString& edit2Column, bool edit2First) const {
    Filter f;
    auto edit2 = [&] {
        if (Edit2 && !edit2Column.isEmpty() && !Edit2->text().isEmpty()) {
            f.sql += u" and "_s + edit2Column + u"= :"_s + edit2Column + u" "_s;
            f.values.insert(edit2Column, Edit2->text());
        }
    };
    const QString fleet = ComboBox1->currentText();
    // Windows with an all-fleets entry skip the condition when it is chosen, the others when the
    // box is empty.
    if (kind_.allFleets.isEmpty() ? !fleet.isEmpty() : fleet != kind_.allFleets) {
        f.sql += u" and sscd= :sscd "_s;
        f.values.insert(u"sscd"_s, fleet);
    }
    if (edit2First)
        edit2();
    if (!Edit4->text().isEmpty()) {
        f.sql += u" and "_s + dateColumn + u">= :rq0 "_s;
        f.values.insert(u"rq0"_s, StrToDateTime(Edit4->text()));
    }
    if (!Edit5->text().isEmpty()) {
        f.sql += u" and "_s + dateColumn + u"<= :rq1 "_s;
        f.values.insert(u"rq1"_s, StrToDateTime(Edit5->text()));
    }
    if (!edit2First)
        edit2();
    return f;
}

// Unlike filters, this converts both dates whatever they hold. It suits listDefault, which runs
// after FormShow has filled them.
QVariantMap StatsWindow::defaultRange() const {
    return {{u"rq0"_s, StrToDateTime(Edit4->text())}, {u"rq1"_s, StrToDateTime(Edit5->text())}};
}

void StatsWindow::run(db::Query* q, const QString& sql, const QVariantMap& values) {
    q->OpenWith(Search::escapeLikes(sql), values);
}

// The statement must name its result expr1001. No row gives 0. qsum is shared, so it is closed as
// soon as the value is read.
double StatsWindow::sum(const QString& sql, const QVariantMap& values) {
    db::Query* q = dbhouse->qsum;
    run(q, sql, values);
    const double total = q->IsEmpty() ? 0 : q->FieldByName(u"expr1001"_s).AsFloat();
    q->Close();
    return total;
}

void StatsWindow::showTotals(double total) {
    showCount();
    if (panels_.size() > 3)
        setPanel(3, FloatToStr(total));
}

void StatsWindow::showCount() {
    setPanel(1, QString::number(kind_.list->Active() ? kind_.list->RecordCount() : 0));
}

void StatsWindow::setPanel(int i, const QString& text) {
    if (i >= 0 && i < panels_.size())
        panels_[i]->setText(text);
}

void StatsWindow::setPanels(const QStringList& captions) {
    qDeleteAll(panels_);
    panels_.clear();
    for (const QString& t : captions) {
        // The name and the stretch come from the size before the label is added: Panel0 keeps its
        // width, Panel1 stretches, and so on in turn.
        auto* l = make<QLabel>(sb1, QStringLiteral("Panel%1").arg(panels_.size()).toLatin1().constData(), t);
        sb1->addWidget(l, panels_.size() % 2 ? 1 : 0);
        panels_ << l;
    }
}

void StatsWindow::setEdit1Label(const QString& text) {
    edit1Label_->setText(text);
    // Empty text hides the label and its edit; Edit1 still exists, so code that reads it goes on
    // working.
    edit1Label_->setVisible(!text.isEmpty());
    Edit1->setVisible(!text.isEmpty());
}

void StatsWindow::conversionError(const std::exception& e) {
    Prompt::ErrorBox(QString::fromUtf8(e.what()));
}

void StatsWindow::previewLayout(report::Layout l, db::Query* q) {
    if (!q->Active() || q->IsEmpty())
        return;
    // Set on this call's own copy, since l is passed by value.
    l.setText(u"QRLabel1"_s, OrganisationName);
    report::preview(l, report::QueryData(*q), {}, this);
}

void StatsWindow::spSkinButton1Click() {
    previewLayout(layout(), kind_.list);
}

void StatsWindow::spSkinButton3Click() {
    if (kind_.list->Active() && !kind_.list->IsEmpty())
        ExportGridToExcel(DBGrid1);
}
