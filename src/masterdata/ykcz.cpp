#include "ykcz.h"

#include "core/dbware.h"
#include "core/kit/rows.h"
#include "core/kit/search.h"
#include "core/money.h"
#include "masterdata/dcykxx.h"
#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/ui/prompt.h"

#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {
const QString CardByNumber = u"select * from cl_ykxxb where ykbh= :ykbh "_s;
}

TFormykcz::TFormykcz(QWidget* owner) : Editor(owner, Mode::Add, u"油卡充值"_s) {
    SaveButton->setText(u"确定"_s);
    text("Edit1", u"油卡编号"_s)
        .required()
        .pick([this] { BitBtn2Click(); }, "BitBtn2")
        .enterRuns([this] { BitBtn2Click(); })
        .hint(u"(输入卡号后直接回车)"_s);
    text("Edit2", u"油卡单位信息"_s);
    text("Edit3", u"充值前余额"_s).readOnly();
    text("Edit4", u"本次充值金额"_s).required();
    text("Edit5", u"备注"_s).enterSaves();
    Edit1 = edit(u"Edit1"_s);
    Edit2 = edit(u"Edit2"_s);
    Edit3 = edit(u"Edit3"_s);
    Edit4 = edit(u"Edit4"_s);
    Edit5 = edit(u"Edit5"_s);
    Edit5->setMaxLength(200);
    BitBtn2 = findChild<QPushButton*>(u"BitBtn2"_s);
    reloadAfter(dbhouse->qykczcx);
}

void TFormykcz::BitBtn2Click() {
    db::Query* q = dbhouse->qty;
    const QString sql = u"select * from cl_ykxxb where ykbh like :ykbh  order by iid "_s;
    Search::openPrefix(q, sql, Edit1->text());
    const QList<PickTake> takes = {{u"ykbh"_s, Edit1}, {u"ykdw"_s, Edit2}, {u"dqye"_s, Edit3}};
    if (q->IsEmpty()) {
        q->Close();
        Prompt::ShowMessage(u"没有查询到您需要的记录!"_s);
        return;
    }
    if (q->RecordCount() == 1) {
        for (const PickTake& t : takes)
            t.into->setText(q->FieldByName(t.column).AsString());
        lookedUp_ = Edit1->text();
        Edit4->setFocus();
    } else if (PickFuelCard(this, takes, Edit1->text())) {
        lookedUp_ = Edit1->text();
        Edit4->setFocus();
    }
    q->Close();
}

bool TFormykcz::extraChecks() {
    if (Edit4->text() == u"0"_s) {
        Prompt::ShowMessage(u"本次充值金额不能0！"_s);
        Edit4->setFocus();
        return false;
    }
    if (Edit3->text().isEmpty())
        Edit3->setText(u"0"_s);
    // Not a number: the conversion error; beyond any sum of money: refused. Nothing written.
    if (!Money::CheckAmount(StrToFloat(Edit4->text()), u"本次充值金额"_s)) {
        Edit4->setFocus();
        return false;
    }
    // The card is the one named now, also when it was typed or changed after the look-up.
    db::Query* q = dbhouse->qcx;
    q->OpenWith(CardByNumber, {{u"ykbh"_s, Edit1->text()}});
    const bool known = !q->IsEmpty();
    q->Close();
    if (!known) {
        Prompt::ShowMessage(u"没有此油卡编号，不能充值！"_s);
        Edit1->setFocus();
        return false;
    }
    return true;
}

// Checked again under the write lock: a card deleted on another workstation
// since the checks gets no credit.
QString TFormykcz::refusalUnderLock() {
    db::Query* q = dbhouse->qcx;
    q->OpenWith(CardByNumber, {{u"ykbh"_s, Edit1->text()}});
    const bool known = !q->IsEmpty();
    q->Close();
    return known ? QString() : u"没有此油卡编号，不能充值！"_s;
}

// The credit and the new balance land together. The balance before is the
// card's stored balance read now, not the one the look-up showed.
void TFormykcz::afterWrite() {
    const double amount = StrToFloat(Edit4->text());
    db::Query* cx = dbhouse->qcx;
    cx->OpenWith(CardByNumber, {{u"ykbh"_s, Edit1->text()}});
    if (cx->IsEmpty())
        throw std::runtime_error("fuel card vanished while topping up"); // rolls the credit back
    const QString card = cx->FieldByName(u"ykbh"_s).AsString();
    // The issuer shown belongs to the card looked up; another card (or none shown) takes its own.
    const bool shownIsThisCard = lookedUp_.isEmpty() || lookedUp_.compare(card, Qt::CaseInsensitive) == 0;
    const QString issuer =
        Edit2->text().isEmpty() || !shownIsThisCard ? cx->FieldByName(u"ykdw"_s).AsString() : Edit2->text();
    const double before = cx->FieldByName(u"dqye"_s).AsFloat();
    cx->Close();
    balanceAfter_ = amount + before;

    WriteFuelCardCredit(card, issuer, before, amount, Edit5->text(), u"充值金额"_s);

    // Relative to the stored value: nothing another window wrote is overwritten.
    Money::ExecRelative(dbhouse->qup, u"update cl_ykxxb set dqye=dqye+ :czje where ykbh= :ykbh "_s,
                        {{u"czje"_s, amount}, {u"ykbh"_s, card}});
}

void WriteFuelCardCredit(const QString& card, const QString& issuer, double before, double amount,
                         const QString& remark, const QString& kind) {
    db::Query* q = dbhouse->qins;
    q->ExecWith(u"insert into cl_ykczb(Ykbh,ykdw,Czqje,czje,czhje,Bz,drq,jsr,fkfs)"
                " values(:Ykbh,:ykdw,:Czqje,:czje,:czhje,:Bz,:drq,:jsr,:fkfs)"_s,
                {
                    {u"Ykbh"_s, card},
                    {u"ykdw"_s, issuer},
                    {u"Czqje"_s, before},
                    {u"czje"_s, amount},
                    {u"czhje"_s, before + amount},
                    {u"Bz"_s, remark},
                    {u"drq"_s, Clock::today()},
                    {u"jsr"_s, CurrentOperatorCode},
                    {u"fkfs"_s, kind},
                });
}

void TFormykcz::clearFields() {
    Editor::clearFields();
    lookedUp_.clear();
}

void TFormykcz::afterSave() {
    Prompt::ShowMessage(u"充值成功\r\n当前余额为："_s + FloatToStr(balanceAfter_));
}
