/*
 * Changes a stored refuelling. Loading a list row fills the fields while the change rules are
 * already connected, so amount, litres and cost per km react as the texts arrive. On saving,
 * extraChecks turns the texts into figures in v_; afterWrite then uses v_ and the values stored
 * before the change to settle the fuel cards, rewrite the row and its cost line, and set the
 * vehicle's odometer. extraChecks has to succeed first, since afterWrite takes the figures from v_
 * unchecked.
 */
#include "xgjyjl.h"

#include "core/dbware.h"
#include "core/money.h"
#include "core/temp.h"
#include "masterdata/dcclxx.h"
#include "masterdata/dcpub.h"
#include "masterdata/dcycr.h"
#include "masterdata/dcykxx.h"
#include "platform/db/textfmt.h"
#include "platform/ui/prompt.h"
#include "vehicleuse/xzjyjl.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFormxgjyjl::TFormxgjyjl(QWidget* owner) : Editor(owner, Mode::Change, u"修改加油记录"_s) {
    changesRecordOf(u"cl_jyjlb"_s);
    buttonNames("BitBtn5", "spSkinButton1");
    // Qualified because this class has a BitBtn1 of its own, the plate's pick button, which is
    // still null here.
    BitBtn5 = Editor::BitBtn1;
    SaveButton->setObjectName(u"spSkinButton2"_s);

    text("Edit1", u"车牌号码"_s, "cphm").pick([this] { PickVehicle(this, {{u"cphm"_s, Edit1}}, true); }, "BitBtn1");
    text("Edit2", u"  油气站"_s, "Yqzmc").pick([this] { PickCodeName(this, Edit2); }, "BitBtn2");
    text("Edit3", u"加油日期"_s, "Jydrq");
    combo("ComboBox1", u"付款方式"_s, "fkfs", {u"现金"_s, u"油卡"_s});
    text("Edit4", u"油卡编号"_s, "ykbh").pick([this] { PickFuelCard(this, {{u"ykbh"_s, Edit4}}); }, "BitBtn7");
    text("Edit8", u"油料标号"_s, "ylbh").pick([this] { PickCodeName(this, Edit8); }, "BitBtn3");
    text("Edit5", u"    单价"_s, "dj").numeric(false);
    text("Edit6", u"    金额"_s, "je").numeric(false);
    text("Edit7", u"  加油量"_s, "jyl").numeric(false);
    text("Edit9", u"本次里程"_s, "bclc").numeric(false);
    text("Edit10", u"上次里程"_s, "sclc").numeric(false);
    text("Edit11", u"上次行程"_s, "scxc").numeric(false);
    text("Edit12", u"上次油耗"_s, "scyh").hint(u"(元)"_s);
    text("Edit13", u"经手人"_s, "jyjsr").pick([this] { PickEmployee(this, Edit13); }, "BitBtn4");
    text("Edit14", u"  备注"_s, "bz");

    // Found by object name, so the fields above must exist first. The pick actions reach these
    // pointers through this when clicked, by which time they are set.
    Edit1 = edit(u"Edit1"_s);
    Edit2 = edit(u"Edit2"_s);
    Edit3 = edit(u"Edit3"_s);
    ComboBox1 = findChild<QComboBox*>(u"ComboBox1"_s);
    Edit4 = edit(u"Edit4"_s);
    Edit8 = edit(u"Edit8"_s);
    Edit5 = edit(u"Edit5"_s);
    Edit6 = edit(u"Edit6"_s);
    Edit7 = edit(u"Edit7"_s);
    Edit9 = edit(u"Edit9"_s);
    Edit10 = edit(u"Edit10"_s);
    Edit11 = edit(u"Edit11"_s);
    Edit12 = edit(u"Edit12"_s);
    Edit13 = edit(u"Edit13"_s);
    Edit14 = edit(u"Edit14"_s);
    BitBtn1 = findChild<QPushButton*>(u"BitBtn1"_s);
    BitBtn2 = findChild<QPushButton*>(u"BitBtn2"_s);
    BitBtn3 = findChild<QPushButton*>(u"BitBtn3"_s);
    BitBtn4 = findChild<QPushButton*>(u"BitBtn4"_s);
    BitBtn7 = findChild<QPushButton*>(u"BitBtn7"_s);

    // Connected after the look-ups, as the senders must not be null. The price has no rule of its
    // own: a new price counts from the next change of amount or litres.
    connect(Edit6, &QLineEdit::textChanged, this, &TFormxgjyjl::amountChanged);
    connect(Edit7, &QLineEdit::textChanged, this, &TFormxgjyjl::litresChanged);
    connect(Edit11, &QLineEdit::textChanged, this, &TFormxgjyjl::tripChanged);
    reloadAfter(dbhouse->qjycx);
}

// Keeps the row's key for the update and its unit as the fallback for extraChecks.
void TFormxgjyjl::fillFrom(const db::Query& row) {
    setRowIid(row.FieldByName(u"iid"_s).AsInteger());
    rowUnit_ = row.FieldByName(u"sscd"_s).AsString();
    Edit1->setText(row.FieldByName(u"cphm"_s).AsString());
    ComboBox1->setCurrentText(row.FieldByName(u"fkfs"_s).AsString());
    // The order matters. The price comes before amount and litres, whose rules multiply and divide
    // by it. The trip comes before Edit12, so the stored cost per km replaces the one tripChanged
    // has just worked out.
    const std::pair<QLineEdit*, const char*> order[] = {
        {Edit2, "Yqzmc"}, {Edit3, "Jydrq"},  {Edit4, "ykbh"}, {Edit8, "ylbh"},  {Edit5, "dj"},
        {Edit6, "je"},    {Edit7, "jyl"},    {Edit9, "bclc"}, {Edit10, "sclc"}, {Edit11, "scxc"},
        {Edit12, "scyh"}, {Edit13, "jyjsr"}, {Edit14, "bz"}};
    for (const auto& [field, column] : order)
        field->setText(row.FieldByName(QLatin1String(column)).AsString());
    rememberStored(row);
}

// Amount changed: litres := R2(amount / price); a price that is no number counts as 1.
void TFormxgjyjl::amountChanged() {
    // setText runs the other rule at once, nested in this one. With price 8 and amount 200, litres
    // become 25 and the amount 200 again; an unchanged text sends no signal, so the chain ends.
    // Where rounding keeps the texts moving, the shared depth_ ends it.
    if (Edit5->text().isEmpty() || depth_ > 8)
        return;
    ++depth_;
    LitresFromAmount(Edit5, Edit6, Edit7, false);
    --depth_;
}

// Litres changed: amount := price x litres, not rounded.
void TFormxgjyjl::litresChanged() {
    if (Edit5->text().isEmpty() || depth_ > 8)
        return;
    ++depth_;
    // The exception is caught here so that depth_ is counted down again; otherwise repeated bad
    // input would switch both rules off.
    try {
        Edit6->setText(FloatToStr(StrToFloat(Edit5->text()) * StrToFloat(Edit7->text())));
    } catch (const std::invalid_argument& e) {
        Prompt::ErrorBox(QString::fromUtf8(e.what()));
    }
    --depth_;
}

// Cost per km to two digits: amount 300 over a trip of 400 gives 0.75. A trip of zero leaves
// Edit12 as it was. A change of the amount alone does not come here.
void TFormxgjyjl::tripChanged() {
    if (Edit11->text().isEmpty() || Edit6->text().isEmpty())
        return;
    try {
        const double trip = StrToFloat(Edit11->text());
        if (trip != 0)
            Edit12->setText(FloatToStr(RoundToDigits(2, StrToFloat(Edit6->text()) / trip)));
    } catch (const std::invalid_argument& e) {
        Prompt::ErrorBox(QString::fromUtf8(e.what()));
    }
}

// The base class handles the event first, so hiding the card's pick button has the last word when
// the payment is not by card.
bool TFormxgjyjl::eventFilter(QObject* o, QEvent* e) {
    const bool r = Editor::eventFilter(o, e);
    if (e->type() == QEvent::FocusIn && o == Edit4 && ComboBox1->currentText() != u"油卡"_s)
        BitBtn7->hide();
    return r;
}

// Returns false to refuse the save. Texts are checked first, then converted into v_, so a bad
// figure stops the save before afterWrite uses it.
bool TFormxgjyjl::extraChecks() {
    if (Edit1->text().isEmpty())
        return RefuseSave(u"车牌号码不能为空！"_s, Edit1);
    if (Edit3->text().isEmpty())
        return RefuseSave(u"加油日期不能为空！"_s, Edit3);
    if (!IsValidDateText(Edit3->text()))
        return RefuseSave(u"加油日期格式不对！"_s, nullptr);
    // These zeros are set with signals on, so the amount, litres and trip rules run on them as on
    // typed text.
    for (QLineEdit* f : {Edit5, Edit6, Edit7, Edit9, Edit10, Edit11, Edit12})
        if (f->text().isEmpty())
            f->setText(u"0"_s);
    try {
        v_.date = StrToDateTime(Edit3->text());
        v_.dj = StrToFloat(Edit5->text());
        v_.je = StrToFloat(Edit6->text());
        v_.jyl = StrToFloat(Edit7->text());
        v_.bclc = StrToFloat(Edit9->text());
        v_.sclc = StrToFloat(Edit10->text());
        v_.scxc = StrToFloat(Edit11->text());
        v_.scyh = StrToFloat(Edit12->text());
    } catch (const std::invalid_argument& e) {
        Prompt::ErrorBox(QString::fromUtf8(e.what()));
        return false;
    }
    if (!Money::CheckAmount(v_.je, u"金额"_s))
        return false;
    // The row keeps the unit of its own vehicle (the vehicle of the plate as
    // changed, else the unit it had), never that of the vehicle saved last.
    const QString unit = VehicleUnit(Edit1->text());
    // VehicleUnit is empty both for an unknown plate and for a vehicle without a unit; either way
    // the unit loaded with the row stays.
    v_.sscd = unit.isEmpty() ? rowUnit_ : unit;
    return true;
}

void TFormxgjyjl::afterWrite() {
    // What the stored row debited is refunded and what the changed row pays by
    // card is debited, in this save's transaction: a changed amount moves the
    // card by the difference, a changed card or payment moves both cards.
    const bool wasCard = storedText(u"Fkfs"_s) == u"油卡"_s && !storedText(u"Ykbh"_s).isEmpty();
    // A stored row without card payment or without a card number has nothing to refund, so its
    // card stays empty and its amount 0.
    const QString oldCard = wasCard ? storedText(u"Ykbh"_s) : QString();
    const double oldAmount = wasCard ? storedValue(u"Je"_s).toDouble() : 0;
    const bool isCard = ComboBox1->currentText() == u"油卡"_s && !Edit4->text().isEmpty();
    // A positive figure gives money back to the card, a negative one draws it. The change is
    // relative, so it adds to whatever balance is stored now.
    auto move = [](const QString& card, double by) {
        db::Query* up = dbhouse->qup;
        Money::ExecRelative(up, u"update cl_ykxxb set dqye=dqye+ :t0 where ykbh= :ykbh "_s,
                            {{u"t0"_s, by}, {u"ykbh"_s, card}});
    };
    // Same card: one update by the difference. 300 changed to 350 moves the card by 300 - 350 =
    // -50; an equal amount moves nothing.
    if (wasCard && isCard && oldCard == Edit4->text()) {
        if (oldAmount != v_.je)
            move(oldCard, oldAmount - v_.je);
    } else {
        // The two sides are independent: card to cash only refunds, cash to card only debits, and
        // a change of card does both, each with its own amount.
        if (wasCard)
            move(oldCard, oldAmount);
        if (isCard)
            move(Edit4->text(), -v_.je);
    }

    db::Query* q = dbhouse->qins;
    q->ExecWith(u"update cl_jyjlb set Cphm= :cphm,Yqzmc= :yqzmc,Jydrq= :jydrq,Fkfs= :fkfs,Ykbh= :ykbh,Ylbh= :ylbh,"
                "Dj= :dj,Je= :je,Jyl= :jyl,Bclc= :bclc,Sclc= :sclc,scxc= :scxc,Scyh= :scyh,jyJsr= :jyjsr,Bz= :bz,"
                "sscd= :sscd  where iid= :iid "_s,
                {
                    {u"cphm"_s, Edit1->text()},
                    {u"yqzmc"_s, Edit2->text()},
                    {u"jydrq"_s, v_.date},
                    {u"fkfs"_s, ComboBox1->currentText()},
                    {u"ykbh"_s, Edit4->text()},
                    {u"ylbh"_s, Edit8->text()},
                    {u"dj"_s, v_.dj},
                    {u"je"_s, v_.je},
                    {u"jyl"_s, v_.jyl},
                    {u"bclc"_s, v_.bclc},
                    {u"sclc"_s, v_.sclc},
                    {u"scxc"_s, v_.scxc},
                    {u"scyh"_s, v_.scyh},
                    {u"jyjsr"_s, Edit13->text()},
                    {u"bz"_s, Edit14->text()},
                    {u"sscd"_s, v_.sscd},
                    {u"iid"_s, rowIid()},
                });

    // The row's key ties the cost line to this refuelling; true updates the line instead of
    // posting a second one.
    WriteRefuelLine({rowIid(), Edit1->text(), v_.date.date(), v_.je, Edit13->text(), v_.sscd}, true);
    SetRefuelOdometer(Edit1->text(), v_.bclc);
}
