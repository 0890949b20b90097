/*
 * Runs a list window around one query supplied by the caller: the grid shows it, the handlers
 * search, edit and delete through it, and closing the window closes it. The setup methods only
 * store search parts, delete statements and callbacks, which the click handlers read later, so
 * they must be called before the user can click. The first show opens the starting statement, and
 * a search replaces it. Adding and changing are left to callbacks that open an editor, after which
 * the row count can be refreshed.
 */
#include "listwindow.h"

#include "core/dbware.h"
#include "core/export.h"
#include "core/forms.h"
#include "core/kit/editor.h"
#include "core/kit/gridwheel.h"
#include "core/kit/rows.h"
#include "core/kit/search.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

void ShowListWindow(ListWindow* w) {
    // Without an MDI area there is no subwindow to own the window, so closing it is what frees it.
    if (!MdiHost::area())
        w->setAttribute(Qt::WA_DeleteOnClose);
    // A list window is a maximised child of the main window.
    if (QMdiSubWindow* sub = MdiHost::show(w))
        sub->showMaximized();
}

ListWindow::ListWindow(const QString& caption, db::Query* list) : q_(list) {
    setWindowTitle(caption);
    auto* v = new QVBoxLayout(this);
    // Filters, then the buttons as one block: the block moves to a line of its
    // own when it does not fit beside the filters, and wraps itself when it is
    // wider than the window.
    top_ = new FlowLayout();
    v->addLayout(top_);
    buttonRow_ = new FlowLayout();
    top_->addLayout(buttonRow_);
    DBGrid1 = make<DBGrid>(this, "DBGrid1");
    v->addWidget(DBGrid1, 1);
    sb1 = make<QStatusBar>(this, "sb1");
    panels_ << make<QLabel>(sb1, "Panel0", QStringLiteral("记录数："));
    panels_ << make<QLabel>(sb1, "Panel1");
    sb1->addWidget(panels_[0]);
    sb1->addWidget(panels_[1], 1);
    v->addWidget(sb1);

    // Each row holds the address of a button member, so one loop can create, store and connect the
    // buttons; the row order is their order on screen.
    struct B {
        QPushButton** member;
        const char* name;
        const char* caption;
        void (ListWindow::*slot)();
    };
    const B all[] = {
        {&QueryButton, "QueryButton", "查询", &ListWindow::QueryClick},
        {&AddButton, "AddButton", "新增", &ListWindow::AddClick},
        {&ModifyButton, "ModifyButton", "修改", &ListWindow::ModifyClick},
        {&DeleteButton, "DeleteButton", "删除", &ListWindow::DeleteClick},
        {&ExportButton, "ExportButton", "导出Excel", &ListWindow::ExportClick},
    };
    for (const B& b : all) {
        *b.member = make<QPushButton>(this, b.name, QString::fromUtf8(b.caption));
        buttonRow_->addWidget(*b.member);
        // A database error ends the click here, in the error box.
        connect(*b.member, &QPushButton::clicked, this,
                [this, slot = b.slot] { Prompt::Guarded([&] { (this->*slot)(); }); });
    }
    CloseButton = make<QPushButton>(this, "CloseButton", QStringLiteral("退出"));
    buttonRow_->addWidget(CloseButton);
    // In the frame the MDI window goes as a whole, not only its contents.
    connect(CloseButton, &QPushButton::clicked, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });

    // Keeps the clicked row's iid, read from the query's current row, for ModifyClick to return
    // to. With a closed or empty query the previous value stays.
    connect(DBGrid1, &DBGrid::rowClicked, this, [this](int) {
        if (hasRows())
            CurrentRowIid = q_->FieldByName(QStringLiteral("iid")).AsInteger();
    });
    DBGrid1->bind(q_);
}

QLineEdit* ListWindow::filter(const char* name, const QString& label) {
    // The button block is the last item of top_, so count - 1 inserts in front of it. For the
    // first filter count is 1: the label lands at 0, the edit at 1, and the block moves to 2.
    top_->insertWidget(top_->count() - 1, new QLabel(label, this));
    auto* e = make<QLineEdit>(this, name);
    e->setMinimumWidth(110);
    top_->insertWidget(top_->count() - 1, e);
    return e;
}

QComboBox* ListWindow::filterCombo(const char* name, const QString& label, const QStringList& items) {
    top_->insertWidget(top_->count() - 1, new QLabel(label, this));
    auto* c = make<QComboBox>(this, name);
    c->addItems(items);
    // Filling an empty combo selects its first item; -1 undoes that, so the text stays empty and
    // the filter does not narrow a search until the user picks something.
    c->setCurrentIndex(-1);
    top_->insertWidget(top_->count() - 1, c);
    return c;
}

void ListWindow::columns(const Cols& cols) {
    DBGrid1->bind(q_, GridColumns(cols));
}

// The parts are later joined with nothing between them, so each condition must bring its own
// spaces and connective, and base must be able to take one after it.
void ListWindow::searchSql(const QString& base, std::vector<Condition> conds, const QString& tail) {
    searchBase_ = base;
    conds_ = std::move(conds);
    searchTail_ = tail;
}

void ListWindow::deleteBy(const char* nameColumn, const QString& sql) {
    deleteBy(nameColumn, QStringList{sql});
}

void ListWindow::deleteBy(const char* nameColumn, const QStringList& sqls) {
    deleteName_ = QLatin1String(nameColumn);
    deleteSqls_ = sqls;
}

// shown is a bit mask: Query | Export shows those two and hides the other three. The close button
// is outside the mask and only gets its caption.
void ListWindow::buttons(int shown, const QString& closeCaption) {
    QueryButton->setVisible(shown & Query);
    AddButton->setVisible(shown & Add);
    ModifyButton->setVisible(shown & Modify);
    DeleteButton->setVisible(shown & Delete);
    ExportButton->setVisible(shown & Export);
    CloseButton->setText(closeCaption);
}

QPushButton* ListWindow::addButton(const char* name, const QString& caption, QPushButton* after) {
    auto* b = make<QPushButton>(this, name, caption);
    // With AddButton at index 1 as `after`, the new button gets index 2; with null, or a button
    // outside this row, it goes just before the close button.
    const int at =
        after && buttonRow_->indexOf(after) >= 0 ? buttonRow_->indexOf(after) + 1 : buttonRow_->indexOf(CloseButton);
    buttonRow_->insertWidget(at, b);
    return b;
}

void ListWindow::countLabel(const QString& t) {
    panels_[0]->setText(t);
}

QLabel* ListWindow::addPanel(const QString& text) {
    // The name follows the panel's index, as panelText counts it: the first added panel is Panel2.
    auto* l = make<QLabel>(sb1, QStringLiteral("Panel%1").arg(panels_.size()).toLatin1().constData(), text);
    sb1->addWidget(l);
    panels_ << l;
    return l;
}
void ListWindow::wheelToKeys() {
    GridWheelToKeys(DBGrid1);
}
void ListWindow::doubleClickModifies() {
    connect(DBGrid1, &DBGrid::rowDoubleClicked, this, [this](int) { Prompt::Guarded([this] { ModifyClick(); }); });
}

QString ListWindow::panelText(int i) const {
    return i >= 0 && i < panels_.size() ? panels_[i]->text() : QString();
}

bool ListWindow::hasRows() const {
    return q_->Active() && !q_->IsEmpty();
}

void ListWindow::showCount() {
    panels_[1]->setText(QString::number(q_->totalRows()));
}

void ListWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A window can be shown repeatedly; without this guard a later show would replace the user's
    // search with the starting list.
    if (shown_)
        return;
    shown_ = true;
    // A filter's ">>>" that comes and goes with the focus keeps its room, so
    // the filters never move under the mouse.
    for (int i = 0; i < top_->count(); ++i)
        if (auto* b = qobject_cast<QPushButton*>(top_->itemAt(i)->widget()); b && b->text() == QLatin1String(">>>"))
            KeepRoomWhenHidden(b);
    FormShow();
}

void ListWindow::FormShow() {
    q_->OpenWith(startSql_);
    showCount();
}

// Joins the SQL of the filled filters and puts their parameters into values. A filter is found by
// object name, first as a combo box, then as an edit; if neither exists the text counts as empty,
// and the condition drops out unless it is PrefixAlways.
QString ListWindow::searchConditions(QVariantMap& values) const {
    QString sql;
    for (const Condition& c : conds_) {
        QString typed;
        if (auto* cb = findChild<QComboBox*>(QLatin1String(c.field)))
            typed = cb->currentText();
        else if (auto* e = findChild<QLineEdit*>(QLatin1String(c.field)))
            typed = e->text();
        if (typed.isEmpty() && c.match != Match::PrefixAlways)
            continue;
        QVariant v;
        switch (c.match) {
        case Match::Exact:
            v = typed;
            break;
        case Match::Date:
            v = StrToDateTime(typed);
            break;
        default:
            v = Search::likePrefix(typed);
        }
        sql += c.sql;
        // Every parameter in one condition gets the same value, so one filter can test several
        // columns. A name reused in a later condition would overwrite the earlier value.
        for (const QString& p : Search::paramNames(c.sql))
            values.insert(p, v);
    }
    return Search::escapeLikes(sql);
}

void ListWindow::QueryClick() {
    // A condition that does not convert ends the search with the list closed and
    // its text gone, so nothing reopens the previous search.
    q_->Close();
    q_->SQL.Clear();
    QVariantMap values;
    const QString conds = searchConditions(values);
    q_->OpenWith(Search::escapeLikes(searchBase_ + conds + searchTail_), values);
    // With a no-match message set, the count panel goes blank instead of showing 0.
    if (q_->IsEmpty() && !noMatch_.isEmpty()) {
        Prompt::ShowMessage(noMatch_);
        panels_[1]->clear();
        return;
    }
    showCount();
}

void ListWindow::AddClick() {
    if (addOpens_)
        addOpens_();
    if (countAfterEdits_ && q_->Active())
        showCount();
}

void ListWindow::ModifyClick() {
    if (!hasRows() || !modifyOpens_)
        return;
    // The callback must return a new heap object at each call, since it is deleted here after the
    // dialog ends. fillFrom has to come first, as it gives the editor the row to change.
    Editor* d = modifyOpens_();
    d->fillFrom(*q_);
    Modal::exec(d);
    delete d;
    // Back to the row last clicked, also after a cancel.
    if (q_->Active())
        q_->Locate(QStringLiteral("iid"), CurrentRowIid);
    if (countAfterEdits_ && q_->Active())
        showCount();
}

void ListWindow::DeleteClick() {
    if (!hasRows() || deleteSqls_.isEmpty())
        return;
    const QString name = q_->FieldByName(deleteName_).AsString();
    if (!AskToDelete(QStringLiteral("您确定要删除") + name + QStringLiteral("记录吗？")))
        return;
    {
        // Every statement of a delete lands, or none.
        db::Transaction t;
        // The statements take their values from the query's current row, so the query must stay
        // open and unmoved until all have run.
        for (const QString& sql : deleteSqls_)
            ExecOnRow(sql, *q_);
        t.commit();
    }
    // Reopening keeps the statement, so a delete within search results returns to that search and
    // not to the starting list.
    q_->Close();
    q_->Open();
    showCount();
}

void ListWindow::ExportClick() {
    if (hasRows())
        ExportGridToExcel(DBGrid1);
}

void ListWindow::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    // Clearing the callback after its call keeps the destructor from running it again, when a
    // newer window may already be registered. The destructor covers a window destroyed without
    // being closed.
    if (clearInstance_) {
        clearInstance_();
        clearInstance_ = nullptr;
    }
    q_->Close();
}

ListWindow::~ListWindow() {
    if (clearInstance_)
        clearInstance_();
}
