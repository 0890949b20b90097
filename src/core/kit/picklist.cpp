/*
 * Runs a modal chooser over a query that the caller lends. RunPickList opens the query, the grid
 * shows it, and searching or reloading runs on the same query, so its current row is the choice.
 * The button, Enter and double click meet in ChooseClick, which ends the dialog with 6;
 * RunPickList then copies the columns out of that row.
 */
#include "picklist.h"

#include "core/kit/editor.h"
#include "core/kit/search.h"
#include "core/windowregistry.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PickList::PickList(QWidget *owner, db::Query *shared, const QString &caption, const QStringList &labels)
    : QDialog(owner), q_(shared) {
    setWindowTitle(caption);
    resize(640, 420);
    auto *v = new QVBoxLayout(this);
    GroupBox1 = make<QGroupBox>(this, "GroupBox1");
    GroupBox1->setTitle(QStringLiteral("查询条件"));
    searchRow_ = new QHBoxLayout(GroupBox1);
    for (int i = 0; i < labels.size(); ++i) {
        auto *l = new QLabel(labels[i], GroupBox1);
        l->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        searchRow_->addWidget(l);
        if (i == 0) {
            Edit1 = make<QLineEdit>(GroupBox1, "Edit1");
            searchRow_->addWidget(Edit1);
        }
    }
    // Without labels the loop makes no edit. A hidden one still has to exist, because SearchClick
    // reads Edit1 unconditionally.
    if (!Edit1) {
        Edit1 = make<QLineEdit>(GroupBox1, "Edit1");
        Edit1->hide();
    }
    spSkinButton1 = make<QPushButton>(GroupBox1, "spSkinButton1", QStringLiteral("查询"));
    BitBtn1 = make<QPushButton>(GroupBox1, "BitBtn1", QStringLiteral("选择"));
    BitBtn3 = make<QPushButton>(GroupBox1, "BitBtn3", QStringLiteral("新增"));
    BitBtn2 = make<QPushButton>(GroupBox1, "BitBtn2", QStringLiteral("返回"));
    for (QPushButton *b : {spSkinButton1, BitBtn1, BitBtn3, BitBtn2}) {
        // A QDialog lets Enter press an auto-default button. Turned off, Enter typed in Edit1 does
        // not set off a search or a choice.
        b->setAutoDefault(false);
        searchRow_->addWidget(b);
    }
    v->addWidget(GroupBox1);
    DBGrid1 = make<DBGrid>(this, "DBGrid1");
    DBGrid1->bind(q_);
    DBGrid1->installEventFilter(this);
    v->addWidget(DBGrid1, 1);

    connect(spSkinButton1, &QPushButton::clicked, this, &PickList::SearchClick);
    connect(BitBtn1, &QPushButton::clicked, this, &PickList::ChooseClick);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(7); });
    connect(BitBtn3, &QPushButton::clicked, this, &PickList::AddClick);
    connect(DBGrid1, &DBGrid::rowDoubleClicked, this, [this](int) {
        // ways_ is tested at the click, not here at connect time, so chooseBy may run after this
        // constructor.
        if (ways_ & DoubleClick)
            ChooseClick();
    });
}

void PickList::columns(const Cols &cols) {
    DBGrid1->bind(q_, GridColumns(cols));
}

void PickList::addOpens(const char *window, const QString &reloadSql, bool lastRow) {
    addWindow_ = QLatin1String(window);
    reloadSql_ = reloadSql;
    reloadLast_ = lastRow;
}

void PickList::noAdd() {
    BitBtn3->hide();
}

bool PickList::hasRows() const {
    return q_->Active() && !q_->IsEmpty();
}

void PickList::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    DBGrid1->setFocus();
}

bool PickList::eventFilter(QObject *o, QEvent *e) {
    if (o == DBGrid1 && e->type() == QEvent::KeyPress && (ways_ & Enter)) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            ChooseClick();
            // Reports the key as handled, so neither the grid nor the dialog acts on the same
            // Enter, even when the list was empty and nothing was chosen.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void PickList::SearchClick() {
    if (searchSql_.isEmpty())
        return;
    Search::openPrefix(q_, searchSql_, Edit1->text());
}

void PickList::ChooseClick() {
    // Choosing from an empty list is no choice: the caller's field stays as it was.
    if (hasRows())
        done(6);
}

void PickList::AddClick() {
    // When the window does not open, the list keeps its rows and position.
    if (addWindow_.isEmpty() || !WindowRegistry::open(addWindow_, this))
        return;
    // Without a reload statement the list is searched again with the text still in Edit1; if no
    // search statement is set either, it stays as it is.
    if (reloadSql_.isEmpty())
        SearchClick();
    else
        Reopen(q_, reloadSql_);
    if (reloadLast_ && q_->Active())
        q_->Last();
}

bool RunPickList(PickList *dlg, const QString &sql, const QVariantMap &params, const QList<PickTake> &takes,
                 bool closeAfter) {
    db::Query *q = dlg->shared();
    q->OpenWith(sql, params);
    // Modal::exec returns the code given to done(): 6 from ChooseClick, 7 from the return button.
    const bool chosen = Modal::exec(dlg) == 6 && dlg->hasRows();
    if (chosen)
        for (const PickTake &t : takes)
            t.into->setText(q->FieldByName(t.column).AsString());
    delete dlg;
    if (closeAfter)
        q->Close();
    return chosen;
}
