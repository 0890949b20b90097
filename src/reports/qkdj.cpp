/*
 * Lets an operator enter a customer debt and stores it as one row of x_khqkmxb, either as a new
 * debt or in place of an existing one. For a modification the opener sets the mode, the iid and
 * the remembered row before the save. The save converts and checks the amount and the dates first,
 * then does its stored checks and its writes in one transaction, and reports the outcome after it.
 * The dialog then closes after a modification or is made ready for the next debt.
 */
#include "qkdj.h"

#include "core/dbware.h"
#include "core/kit/editor.h"
#include "core/kit/rows.h"
#include "core/money.h"
#include "core/pickdate.h"
#include "core/storedrecord.h"
#include "core/temp.h"
#include "dczyxx.h"
#include "debts.h"
#include "masterdata/dcdwxx.h"
#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormqkdj* Formqkdj = nullptr;

TFormqkdj::TFormqkdj(QWidget* owner) : QDialog(owner) {
    setWindowTitle(u"欠款登记"_s);
    auto* v = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    v->addLayout(grid);
    struct Row {
        QLineEdit** edit;
        const char* name;
        const char* label;
        QPushButton** button;
        const char* buttonName;
    };
    // Each row points at the member to fill, so one loop creates the widgets and sets the
    // pointers. The order here is the order on screen, which is why Edit8 and Edit9 stand before
    // Edit4.
    const Row rows[] = {
        {&Edit1, "Edit1", "自动单号", nullptr, nullptr},    {&Edit2, "Edit2", "手动单号", nullptr, nullptr},
        {&Edit3, "Edit3", "单位名称", &BitBtn3, "BitBtn3"}, {&Edit8, "Edit8", "联系电话", nullptr, nullptr},
        {&Edit9, "Edit9", "身份证号", nullptr, nullptr},    {&Edit4, "Edit4", "摘要", &BitBtn4, "BitBtn4"},
        {&Edit5, "Edit5", "欠款金额", nullptr, nullptr},    {&Edit6, "Edit6", "应归还日期", &BitBtn1, "BitBtn1"},
        {&Edit7, "Edit7", "登记日期", &BitBtn2, "BitBtn2"},
    };
    int r = 0;
    for (const Row& row : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(row.label), this), r, 0);
        *row.edit = make<QLineEdit>(this, row.name);
        grid->addWidget(*row.edit, r, 1);
        if (row.button) {
            *row.button = make<QPushButton>(this, row.buttonName, u"选择"_s);
            (*row.button)->setAutoDefault(false);
            grid->addWidget(*row.button, r, 2);
        }
        ++r;
    }
    // The number is the key the save works with: it looks up the debt and its repayments by this
    // text, so it must not be typed over.
    Edit1->setReadOnly(true);
    Edit4->setMaxLength(255);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    spSkinButton3 = make<QPushButton>(this, "spSkinButton3", u"保存"_s);
    spSkinButton1 = make<QPushButton>(this, "spSkinButton1", u"返回"_s);
    for (QPushButton* b : {spSkinButton3, spSkinButton1}) {
        // A QDialog would otherwise let Enter press one of its buttons, while here Enter moves
        // from field to field.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    v->addLayout(buttons);
    // Fields sized for what they hold; the edits take what the dialog grows by.
    FitFieldsToContent(this);
    grid->setColumnStretch(1, 1);
    Debts::EnterMovesFocus(this, {Edit2, Edit3, Edit8, Edit9, Edit4, Edit5, Edit6, Edit7});

    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        Debts::Guarded([this] {
            if (PickPartner(this, Edit3, Edit8))
                Edit8->setFocus();
        });
    });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { Debts::Guarded([this] { LookUpSummary(this, Edit4); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { PickDateInto(Edit6, Edit7, nullptr); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { PickDateInto(Edit7, nullptr, nullptr); });
    connect(spSkinButton3, &QPushButton::clicked, this, [this] { spSkinButton3Click(); });
    connect(spSkinButton1, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormqkdj::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Edit2->setFocus();
}

// Cleared first, so values of a debt remembered earlier cannot mix with this one. The save
// compares the stored row with what is taken here.
void TFormqkdj::rememberDebt(const db::Query& row) {
    debtSeen_.clear();
    debtSeen_.take(row, ColumnsOf(row, {u"iid"_s}));
}

bool TFormqkdj::spSkinButton3Click() {
    const std::pair<QLineEdit*, QString> required[] = {
        {Edit3, u"客户名称不能为空！"_s}, {Edit5, u"欠款金额不能为空！"_s}, {Edit6, u"应归还日期不能为空！"_s}};
    for (const auto& [edit, message] : required)
        if (edit->text().isEmpty()) {
            Prompt::ShowMessage(message);
            return false;
        }
    double amount = 0;
    QDateTime due, registered;
    // Everything converts before the first write: a slip leaves the database as it was.
    if (!Debts::Guarded([&] { amount = StrToFloat(Edit5->text()); }))
        return false;
    // Zero has its own message; a negative amount passes this test and goes on to CheckAmount.
    if (amount == 0) {
        Prompt::ShowMessage(u"欠款金额不能为零！"_s);
        return false;
    }
    if (!Money::CheckAmount(amount, u"欠款金额"_s))
        return false;
    if (!Debts::DateOf(Edit6, u"应归还日期"_s, &due) || !Debts::DateOf(Edit7, u"登记日期"_s, &registered))
        return false;

    // A refusal leaves the lambda by a plain return, not by an exception, so these two carry it
    // out. They are looked at before `stored`, and their messages appear only after the
    // transaction has ended.
    bool refused = false;
    QString gone;
    const bool stored = Debts::Guarded([&] {
        // The delete and the insert belong together: if the insert fails, the uncommitted delete
        // must not cost the customer's debt.
        db::Transaction t(db::Transaction::Immediate);
        if (modification_) {
            // The debt as stored now, by its iid and number: never a deleted one brought back.
            Stored::Record debt(u"x_khqkmxb"_s, debtIid_, u"修改"_s);
            debt.by(u"zddh"_s, Edit1->text());
            try {
                debt.load();
            } catch (const Stored::Refused& r) {
                gone = r.message;
                return;
            }
            // Checked again here: a repayment may have been booked since the dialog opened.
            if (Debts::Scalar(u"select count(*) as expr1001 from x_hkb where qkdh= :qkdh  "_s,
                              {{u"qkdh"_s, Edit1->text()}}) > 0) {
                refused = true;
                return;
            }
            try {
                // Changed elsewhere since the dialog showed it: not undone by this save.
                debt.expectUnchanged(debtSeen_);
            } catch (const Stored::Refused& r) {
                gone = r.message;
                return;
            }
            // The row is removed and written anew below under the same zddh. The insert names no
            // iid, so the old iid is not carried over, and czy becomes the operator who saves now.
            dbhouse->qup->ExecWith(u"delete from x_khqkmxb where iid= :iid "_s, {{u"iid"_s, debt.iid()}});
        } else {
            // A new debt claims its number: one taken meanwhile (another window or
            // workstation) gives way to the next free one, and a deleted debt's
            // number is never issued again.
            ClaimShownNumber(Edit1);
        }
        // whkje starts equal to qkje: an amount of 500 is written to both. That also holds for a
        // modification, because a debt with rows in x_hkb was refused above.
        dbhouse->qup->ExecWith(u"insert into x_khqkmxb(zddh,sddh,khmc,zy,qkje,yghrq,djrq,czy,lxdh,sfzh,whkje)"_s
                               u" values(:zddh,:sddh,:khmc,:zy,:qkje,:yghrq,:djrq,:czy,:lxdh,:sfzh,:whkje)"_s,
                               {{u"zddh"_s, Edit1->text()},
                                {u"sddh"_s, Edit2->text()},
                                {u"khmc"_s, Edit3->text()},
                                {u"zy"_s, Edit4->text()},
                                {u"qkje"_s, amount},
                                {u"yghrq"_s, due},
                                {u"djrq"_s, registered},
                                {u"czy"_s, CurrentOperatorCode},
                                {u"lxdh"_s, Edit8->text()},
                                {u"sfzh"_s, Edit9->text()},
                                {u"whkje"_s, amount}});
        LearnSummary(Edit4->text());
        t.commit();
    });
    if (refused) {
        Prompt::ShowMessage(u"存在还款记录了，不能修改了！"_s);
        return false;
    }
    if (!gone.isEmpty()) {
        Prompt::ShowMessage(gone);
        // The list is reread on this refusal too, so that it shows what is stored now.
        Debts::Guarded([] { Reopen(dbhouse->qqkmxcx); });
        // A debt changed elsewhere keeps what the operator typed; a gone one has nothing to keep it for.
        if (gone != Stored::modifiedMessage())
            reject();
        return false;
    }
    if (!stored)
        return false;
    Debts::Guarded([] { Reopen(dbhouse->qqkmxcx); });
    if (modification_) {
        Prompt::ShowMessage(u"修改成功！"_s);
        accept();
        return true;
    }
    // The dialog stays open for the next debt. The number shown is a preview only;
    // ClaimShownNumber settles it at the save. Edit7 is not emptied but set to today.
    Debts::Guarded([this] { ShowNumberPreview(Edit1, NextDebtNo()); });
    for (QLineEdit* e : {Edit2, Edit3, Edit8, Edit9, Edit4, Edit5, Edit6})
        e->clear();
    Edit7->setText(DateToStr(Clock::today()));
    Edit2->setFocus();
    return true;
}
