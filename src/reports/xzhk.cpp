/*
 * Dialog that books one repayment against one debt. The opener fills the fields and calls
 * rememberDebt; the save checks the input, reads the debt again by its number, compares it with
 * what was remembered, then inserts a row into x_hkb and moves the amount from whkje to yhkje in
 * x_khqkmxb. Only a stored repayment closes the dialog and refreshes the two lists behind it.
 */
#include "xzhk.h"

#include "core/dbware.h"
#include "core/kit/editor.h"
#include "core/kit/rows.h"
#include "core/money.h"
#include "core/storedrecord.h"
#include "core/temp.h"
#include "dczyxx.h"
#include "debts.h"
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

TFormxzhk* Formxzhk = nullptr;

TFormxzhk::TFormxzhk(QWidget* owner) : QDialog(owner) {
    setWindowTitle(u"还款管理"_s);
    auto* v = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    v->addLayout(grid);
    struct Row {
        QLineEdit** edit;
        const char* name;
        const char* label;
        bool readOnly;
    };
    // The position in this table is the grid row, counted from 0, so moving an entry also moves
    // its line on screen.
    const Row rows[] = {
        {&Edit1, "Edit1", "欠款单号", true},       {&Edit2, "Edit2", "姓名", true},
        {&Edit11, "Edit11", "联系电话", true},     {&Edit12, "Edit12", "身份证号", true},
        {&Edit3, "Edit3", "摘要", true},           {&Edit4, "Edit4", "本张单据总欠", true},
        {&Edit5, "Edit5", "本张单据已还款", true}, {&Edit6, "Edit6", "自动单号", true},
        {&Edit7, "Edit7", "手工单号", false},      {&Edit9, "Edit9", "还款金额", false},
        {&Edit8, "Edit8", "还款摘要", false},      {&Edit10, "Edit10", "登记日期", false},
    };
    int r = 0;
    for (const Row& row : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(row.label), this), r, 0);
        *row.edit = make<QLineEdit>(this, row.name);
        (*row.edit)->setReadOnly(row.readOnly);
        grid->addWidget(*row.edit, r, 1);
        ++r;
    }
    Edit8->setMaxLength(255);
    BitBtn4 = make<QPushButton>(this, "BitBtn4", u"选择"_s);
    // In a QDialog, Enter inside an edit presses an auto-default button. This is switched off for
    // all three buttons so that Enter can step through the edits instead.
    BitBtn4->setAutoDefault(false);
    // Row 10 is the place of Edit8 in the table above; the two must be changed together.
    grid->addWidget(BitBtn4, 10, 2);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    spSkinButton1 = make<QPushButton>(this, "spSkinButton1", u"保存"_s);
    spSkinButton2 = make<QPushButton>(this, "spSkinButton2", u"返回"_s);
    for (QPushButton* b : {spSkinButton1, spSkinButton2}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    v->addLayout(buttons);
    // Fields sized for what they hold; the edits take what the dialog grows by.
    FitFieldsToContent(this);
    grid->setColumnStretch(1, 1);
    Debts::EnterMovesFocus(this, {Edit7, Edit9, Edit8, Edit10});

    connect(BitBtn4, &QPushButton::clicked, this, [this] { Debts::Guarded([this] { LookUpSummary(this, Edit8); }); });
    connect(spSkinButton1, &QPushButton::clicked, this, [this] { spSkinButton1Click(); });
    connect(spSkinButton2, &QPushButton::clicked, this, &QDialog::reject);
}

// Keeps the five values that the save compares with the stored debt, dropping those of an earlier
// debt first. The repaid and open sums are not among them, so another repayment booked meanwhile
// does not by itself block this one.
void TFormxzhk::rememberDebt(const db::Query& row) {
    debtSeen_.clear();
    debtSeen_.take(row, {u"zddh"_s, u"khmc"_s, u"lxdh"_s, u"sfzh"_s, u"qkje"_s});
}

void TFormxzhk::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Edit7->setFocus();
}

// Checks run from the cheapest to the stored debt, and each failure returns false with the dialog
// still open and the entries kept.
bool TFormxzhk::spSkinButton1Click() {
    if (Edit1->text().isEmpty()) {
        Prompt::ShowMessage(u"欠款单号不能为空！"_s);
        return false;
    }
    if (Edit2->text().isEmpty()) {
        Prompt::ShowMessage(u"客户名称单号不能为空！"_s);
        return false;
    }
    for (QLineEdit* e : {Edit4, Edit5})
        if (e->text().isEmpty())
            e->setText(u"0"_s);
    double amount = 0;
    QDateTime registered;
    // Amount and date are converted into locals before anything is stored; the date is looked at
    // only if the amount converted.
    if (!Debts::Guarded([&] { amount = StrToFloat(Edit9->text()); }) ||
        !Debts::DateOf(Edit10, u"登记日期"_s, &registered))
        return false;
    if (!Money::CheckAmount(amount, u"还款金额"_s))
        return false;

    // The debt as stored now, by its number: gone meanwhile, or changed since the
    // dialog showed it (customer, telephone, ID, amount), nothing is written.
    Stored::Record debt = Stored::Record::byKey(u"x_khqkmxb"_s, u"zddh"_s, Edit1->text(), u"还款"_s);
    debt.goneSays(u"该欠款记录已不存在，不能还款！"_s);
    const bool stored = Stored::Act(debt, [&](Stored::Record& d) {
        d.expectUnchanged(debtSeen_);
        // The repayment claims its number: one taken meanwhile gives way to the
        // next free one, and a deleted repayment's number is never issued again.
        ClaimShownNumber(Edit6);
        // The number is read from Edit6 only now, because claiming it may have replaced the one
        // shown. Customer, telephone and ID come from the stored record, not from the edits. The
        // update that follows moves the amount between two columns: with yhkje 200 and whkje 800,
        // a repayment of 300 leaves 500 and 500, and their sum stays 1000.
        dbhouse->qup->ExecWith(u"insert into x_hkb(zddh,sddh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,sfzh )"_s
                               u" values(:zddh,:sddh,:qkdh,:zy,:hkje,:djrq,:czy,:lxdh,:khmc,:sfzh)"_s,
                               {{u"zddh"_s, Edit6->text()},
                                {u"sddh"_s, Edit7->text()},
                                {u"qkdh"_s, d.text(u"zddh"_s)},
                                {u"zy"_s, Edit8->text()},
                                {u"hkje"_s, amount},
                                {u"djrq"_s, registered},
                                {u"czy"_s, CurrentOperatorCode},
                                {u"lxdh"_s, d.text(u"lxdh"_s)},
                                {u"khmc"_s, d.text(u"khmc"_s)},
                                {u"sfzh"_s, d.text(u"sfzh"_s)}});
        // Relative to the stored sums, so a repayment booked meanwhile elsewhere
        // stays counted.
        Money::ExecRelative(dbhouse->qup,
                            u"update x_khqkmxb set yhkje=yhkje+ :t0,whkje=whkje- :t1 where iid= :iid   "_s,
                            {{u"t0"_s, amount}, {u"t1"_s, amount}, {u"iid"_s, d.value(u"iid"_s)}});
        LearnSummary(Edit8->text());
    });
    if (!stored)
        return false;
    // The repayment is already stored here, so the refresh is guarded separately and its outcome
    // does not change the result.
    Debts::Guarded([] { Reopen(dbhouse->qhkmxcx); });
    Prompt::ShowMessage(u"还款保存成功！"_s);
    accept();
    // The debt list is reopened after the dialog has been accepted, then the current debt is
    // located again, since reopening a query loses its row position.
    Debts::Guarded([] {
        Reopen(dbhouse->qqkmxcx);
        Debts::LocateCurrentDebt();
    });
    return true;
}
