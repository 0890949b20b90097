/*
 * Records a new refuelling and supplies the look-ups and writers that the change window shares.
 * Typed figures drive each other through change signals, while look-ups of odometer and card run
 * when the operator leaves a field. On saving, extraChecks fills v_, refusalUnderLock tests the
 * card again, and afterWrite debits the card, inserts the row, writes the cost line and sets the
 * odometer. afterSave then brings the list up to date and sets saved_, which decides what
 * clearFields empties. The look-ups share the query dbhouse->qcx, so one has to be finished before
 * the next begins.
 */
#include "xzjyjl.h"

#include "core/dbware.h"
#include "core/ledger.h"
#include "core/money.h"
#include "core/temp.h"
#include "masterdata/dcclxx.h"
#include "masterdata/dcdwxx.h"
#include "masterdata/dcpub.h"
#include "masterdata/dcycr.h"
#include "masterdata/dcykxx.h"
#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/ui/prompt.h"
#include "platform/ui/seams.h"
#include "vehicleuse/dcclkwt.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace {
// These texts are both the choices of the combo and what is stored in Fkfs. The change window
// compares stored rows with the same card text, so a new wording here would part the two.
const QString Cash = u"现金"_s;
const QString Card = u"油卡"_s;

// Two digits for money, litres and consumption alike: 100 / 7 = 14.2857 becomes 14.29.
double R2(double x) {
    return RoundToDigits(2, x);
}

// A look-up when the operator moves to another field of this window; not when
// the window itself loses the focus (a message box, a pick list, a combo's list).
bool LeftByOperator(QEvent* e) {
    // The cast holds for focus events only; eventFilter tests the event type before it calls this.
    const auto r = static_cast<QFocusEvent*>(e)->reason();
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
}
} // namespace

// Written into the cost line both when it is posted and when it is updated, so a refuelling keeps
// one category.
const QString RefuelCategory = u"加油费"_s;

// Copies the values out before the shared query is closed. An unknown card does not set found,
// which callers test to tell a missing card from an empty one.
FuelCardState ReadFuelCard(const QString& card) {
    db::Query* q = dbhouse->qcx;
    q->OpenWith(u"select * from cl_ykxxb where ykbh= :ykbh "_s, {{u"ykbh"_s, card}});
    FuelCardState c;
    if (!q->IsEmpty()) {
        c.found = true;
        c.issuer = q->FieldByName(u"ykdw"_s).AsString();
        c.balance = q->FieldByName(u"dqye"_s).AsFloat();
    }
    q->Close();
    return c;
}

// Empty for an unknown plate as well as for a vehicle without a unit; callers cannot tell the two
// apart.
QString VehicleUnit(const QString& plate) {
    db::Query* q = dbhouse->qcx;
    q->OpenWith(u"select sscd from cl_cldab where cphm= :cphm "_s, {{u"cphm"_s, plate}});
    const QString unit = q->IsEmpty() ? QString() : q->FieldByName(u"sscd"_s).AsString();
    q->Close();
    return unit;
}

// Replaces the reading whatever it was. RefuelOdometerText reads it back as the last odometer of
// the next refuelling. A plate that is not in cl_cldab matches no row.
void SetRefuelOdometer(const QString& plate, double reading) {
    db::Query* up = dbhouse->qup;
    up->ExecWith(u"update cl_cldab set sclc= :sclc where cphm= :cphm "_s, {{u"sclc"_s, reading}, {u"cphm"_s, plate}});
}

// The result is false in every case, so a check can show its message and refuse in one return
// statement. A null focus leaves the focus where it is.
bool RefuseSave(const QString& message, QWidget* focus) {
    Prompt::ShowMessage(message);
    if (focus)
        focus->setFocus();
    return false;
}

// Amount / price to two digits: 300 at 7.5 gives 40 litres. A price of 0 leaves the litres alone,
// and so does onlyIntoEmpty when litres are filled in. Setting the litres fires the window's own
// litres rule, which works the amount out again.
void LitresFromAmount(QLineEdit* price, QLineEdit* amount, QLineEdit* litres, bool onlyIntoEmpty) {
    if (price->text().isEmpty())
        return;
    try {
        // The 1 is put into the field itself, so the operator sees the price that was used and the
        // save takes it too.
        if (!TryStrToFloat(price->text()))
            price->setText(u"1"_s);
        const double p = StrToFloat(price->text());
        if (p != 0 && (!onlyIntoEmpty || litres->text().isEmpty()))
            litres->setText(FloatToStr(R2(StrToFloat(amount->text()) / p)));
    } catch (const std::invalid_argument& e) {
        Prompt::ErrorBox(QString::fromUtf8(e.what()));
    }
}

// riid carries the key of the refuelling row, so that row must exist before its line is posted.
// The operator recorded is the one working now, on a change as well.
void WriteRefuelLine(const LedgerLineOf& l, bool update) {
    Ledger::Line line;
    line.source = Ledger::Source::Refuelling;
    line.riid = l.riid;
    line.cphm = l.plate;
    line.fsrq = l.date;
    line.fylb = RefuelCategory;
    line.je = l.amount;
    line.jsrxm = l.handler;
    line.czy = CurrentOperatorCode;
    line.sscd = l.unit;
    if (update)
        Ledger::Update(line);
    else
        Ledger::Post(line);
}

// Returned as text to go straight into a field; empty for an unknown plate, which also clears an
// older reading there.
QString RefuelOdometerText(const QString& plate) {
    db::Query* q = dbhouse->qcx;
    q->OpenWith(u"select * from cl_cldab where cphm= :cphm "_s, {{u"cphm"_s, plate}});
    const QString t = q->IsEmpty() ? QString() : q->FieldByName(u"sclc"_s).AsString();
    q->Close();
    return t;
}

// Plate and odometer are set before the window is shown; clearFields keeps both as long as saved_
// is false. The window is deleted here once the modal run ends.
void OpenRefuelFor(QWidget* owner, const QString& plate) {
    auto* d = new TFormxzjyjl(owner);
    d->Edit1->setText(plate);
    d->Edit10->setText(RefuelOdometerText(plate));
    Modal::exec(d);
    delete d;
}

TFormxzjyjl::TFormxzjyjl(QWidget* owner) : Editor(owner, Mode::Add, u"新增加油记录"_s) {
    buttonNames("BitBtn5", "spSkinButton1");
    // Qualified because BitBtn1 alone means this class's own plate button, which is looked up
    // further down.
    BitBtn5 = Editor::BitBtn1;
    spSkinButton1 = CloseButton;
    spSkinButton2 = SaveButton;
    spSkinButton2->setObjectName(u"spSkinButton2"_s);

    // Enter: plate -> card -> payment -> station -> date -> payment; the figures
    // from the fuel grade on in the order below.
    text("Edit1", u"车牌号码"_s)
        .pick(
            [this] {
                // The odometer is read only after a pick that was taken and left a plate, so
                // cancelling keeps the reading shown.
                if (PickVehicle(this, {{u"cphm"_s, Edit1}}, true) && !Edit1->text().isEmpty())
                    Edit10->setText(RefuelOdometerText(Edit1->text()));
            },
            "BitBtn1")
        .enterTo("Edit4");
    text("Edit20", u"单位名称"_s).readOnly().choose([this] { BitBtn10Click(); }, "BitBtn10");
    combo("ComboBox1", u"付款方式"_s, "Fkfs", {Cash, Card}).enterTo("Edit2").hint(u"先选择好付款方式"_s);
    text("Edit4", u"油卡编号"_s)
        .pick(
            [this] {
                // A pick brings the card's issuer and balance along with its number; for a typed
                // number Edit4Exit does the same.
                PickFuelCard(this, {{u"ykbh"_s, Edit4}, {u"ykdw"_s, Edit2}, {u"dqye"_s, Edit15}});
            },
            "BitBtn7")
        .enterTo("ComboBox1");
    text("Edit15", u"油卡余额"_s).readOnly();
    text("Edit2", u"油卡所在单位"_s).pick([this] { PickPartner(this, Edit2); }, "BitBtn2").enterTo("Edit3");
    text("Edit3", u"加油日期"_s).dateButton("ComboBox1", "BitBtn6").enterTo("ComboBox1");
    text("Edit8", u"油料标号"_s).pick([this] { PickCodeName(this, Edit8); }, "BitBtn3");
    text("Edit5", u"    单价"_s).numeric(false);
    text("Edit6", u"    金额"_s).numeric(false);
    text("Edit7", u"  加油量"_s).numeric(false);
    text("Edit9", u"本次里程"_s).numeric(false);
    text("Edit10", u"上次里程"_s).numeric(false);
    text("Edit11", u"上次行程"_s).numeric(false);
    text("Edit12", u"上次油耗"_s).numeric(false).hint(u"(元)"_s);
    text("Edit13", u"经手人"_s).pick([this] { PickEmployee(this, Edit13); }, "BitBtn4");
    text("Edit16", u"上次百公里油耗"_s).numeric(false).hint(u"升"_s);
    text("Edit14", u"  备注"_s);

    // Found by name, so this has to follow the creation of the fields and come before the
    // connections below.
    Edit20 = edit(u"Edit20"_s);
    Edit1 = edit(u"Edit1"_s);
    Edit4 = edit(u"Edit4"_s);
    Edit15 = edit(u"Edit15"_s);
    Edit2 = edit(u"Edit2"_s);
    Edit3 = edit(u"Edit3"_s);
    Edit8 = edit(u"Edit8"_s);
    Edit5 = edit(u"Edit5"_s);
    Edit6 = edit(u"Edit6"_s);
    Edit7 = edit(u"Edit7"_s);
    Edit9 = edit(u"Edit9"_s);
    Edit10 = edit(u"Edit10"_s);
    Edit11 = edit(u"Edit11"_s);
    Edit12 = edit(u"Edit12"_s);
    Edit13 = edit(u"Edit13"_s);
    Edit16 = edit(u"Edit16"_s);
    Edit14 = edit(u"Edit14"_s);
    ComboBox1 = findChild<QComboBox*>(u"ComboBox1"_s);
    // Direct children only: a button of the same name deeper inside a child widget is not taken.
    BitBtn1 = findChild<QPushButton*>(u"BitBtn1"_s, Qt::FindDirectChildrenOnly);
    BitBtn2 = findChild<QPushButton*>(u"BitBtn2"_s);
    BitBtn3 = findChild<QPushButton*>(u"BitBtn3"_s);
    BitBtn4 = findChild<QPushButton*>(u"BitBtn4"_s);
    BitBtn6 = findChild<QPushButton*>(u"BitBtn6"_s);
    BitBtn7 = findChild<QPushButton*>(u"BitBtn7"_s);
    if (auto* hint = findChild<QWidget*>(u"ComboBox1Hint"_s))
        hint->setStyleSheet(u"color: red"_s);

    BitBtn10 = findChild<QPushButton*>(u"BitBtn10"_s);
    BitBtn8 = addButton("BitBtn8", u"计算加油量"_s);
    BitBtn9 = addButton("BitBtn9", u"计算油耗"_s);
    BitBtn8->setStyleSheet(u"color: red"_s);
    BitBtn9->setStyleSheet(u"color: red"_s);
    connect(BitBtn8, &QPushButton::clicked, this, &TFormxzjyjl::BitBtn8Click);
    connect(BitBtn9, &QPushButton::clicked, this, &TFormxzjyjl::BitBtn9Click);

    // Amount and price are not connected. Litres therefore set the amount without being called
    // back, and no depth counter is needed as in the change window. A typed amount acts when its
    // field is left or a button is pressed.
    connect(ComboBox1, &QComboBox::currentTextChanged, this, &TFormxzjyjl::paymentChanged);
    connect(Edit7, &QLineEdit::textChanged, this, &TFormxzjyjl::litresChanged);
    connect(Edit9, &QLineEdit::textChanged, this, &TFormxzjyjl::thisOdometerChanged);
    connect(Edit10, &QLineEdit::textChanged, this, &TFormxzjyjl::odometerChanged);
    connect(Edit11, &QLineEdit::textChanged, this, &TFormxzjyjl::tripChanged);
}

QString TFormxzjyjl::payment() const {
    return ComboBox1->currentText();
}

// Cash clears and locks the card number, because extraChecks refuses cash with a card. Any other
// text, the empty one included, unlocks it.
void TFormxzjyjl::paymentChanged(const QString& text) {
    if (text == Cash) {
        Edit4->setReadOnly(true);
        Edit4->clear();
        Edit15->clear();
    } else {
        Edit4->setReadOnly(false);
    }
}

// ---- computation rules ----

// Litres changed: the amount follows price x litres.
void TFormxzjyjl::litresChanged() {
    if (Edit5->text().isEmpty())
        return;
    try {
        // Price 7.5 and 40 litres give 300. Unlike the change window, the product is rounded to
        // two digits.
        const double a = R2(StrToFloat(Edit5->text()) * StrToFloat(Edit7->text()));
        Edit6->setText(FloatToStr(a));
    } catch (const std::invalid_argument& e) {
        Prompt::ErrorBox(QString::fromUtf8(e.what()));
    }
}

// This or last odometer changed: the trip between them, not rounded.
void TFormxzjyjl::odometerChanged() {
    if (Edit9->text().isEmpty() || Edit10->text().isEmpty())
        return;
    // Half-typed figures are passed over silently, since this runs at each change of the text.
    double now = 0, last = 0;
    if (!TryStrToFloat(Edit9->text(), &now) || !TryStrToFloat(Edit10->text(), &last))
        return;
    // 12500 - 12100 gives a trip of 400. When the text differs from the one shown, tripChanged
    // follows from the signal.
    Edit11->setText(FloatToStr(now - last));
}

// Cost per km, then litres per 100 km; a figure that is no number ends it silently.
void TFormxzjyjl::consumption() {
    if (Edit11->text().isEmpty() || Edit6->text().isEmpty())
        return;
    // A trip of 0 would divide by zero, so both results then stay as they are.
    double trip = 0, amount = 0, litres = 0;
    if (!TryStrToFloat(Edit11->text(), &trip) || trip == 0)
        return;
    if (!TryStrToFloat(Edit6->text(), &amount))
        return;
    // With amount 300, trip 400 and 40 litres this gives 0.75 per km, then 10 litres per 100 km
    // below. The cost is set before the litres are read, so it is renewed even when they are no
    // number.
    Edit12->setText(FloatToStr(R2(amount / trip)));
    if (!TryStrToFloat(Edit7->text(), &litres))
        return;
    Edit16->setText(FloatToStr(R2(litres / trip * 100)));
}

void TFormxzjyjl::tripChanged() {
    consumption();
}

// consumption is called as well because an unchanged trip text sends no signal; when the trip did
// change, the second run gives the same figures.
void TFormxzjyjl::thisOdometerChanged() {
    odometerChanged();
    consumption();
}

// Brings the results up to date after a change of amount or litres, neither of which starts
// consumption by itself.
void TFormxzjyjl::BitBtn9Click() {
    odometerChanged();
    consumption();
}

// Pressed on purpose, so litres already filled in are replaced; leaving the amount field fills
// them only when empty.
void TFormxzjyjl::BitBtn8Click() {
    LitresFromAmount(Edit5, Edit6, Edit7, false);
}

void TFormxzjyjl::Edit6Exit() {
    if (!Edit6->text().isEmpty())
        LitresFromAmount(Edit5, Edit6, Edit7, true);
}

// Works out the cost per km once more on leaving the field. Here a figure that is no number is
// reported, while consumption passes over it silently during typing.
void TFormxzjyjl::Edit11Exit() {
    if (Edit11->text().isEmpty() || Edit6->text().isEmpty())
        return;
    try {
        const double trip = StrToFloat(Edit11->text());
        if (trip != 0)
            Edit12->setText(FloatToStr(R2(StrToFloat(Edit6->text()) / trip)));
    } catch (const std::invalid_argument& e) {
        Prompt::ErrorBox(QString::fromUtf8(e.what()));
    }
}

// ---- look-ups ----

void TFormxzjyjl::Edit1Exit() {
    // An unknown plate clears the last odometer, so the reading of another vehicle does not stay
    // behind.
    if (!Edit1->text().isEmpty())
        Edit10->setText(RefuelOdometerText(Edit1->text()));
}

// Needs a plate as well as a card. An unknown card empties issuer and balance; the balance is for
// display, and a card payment is checked against a fresh reading in extraChecks.
void TFormxzjyjl::Edit4Exit() {
    if (Edit4->text().isEmpty() || Edit1->text().isEmpty())
        return;
    const FuelCardState c = ReadFuelCard(Edit4->text());
    Edit2->setText(c.found ? c.issuer : QString());
    Edit15->setText(c.found ? FloatToStr(c.balance) : QString());
}

// Only a reminder: the focus stays in the odometer field. Edit9Exit needs the date to find the
// earlier refuelling.
void TFormxzjyjl::Edit9Enter() {
    if (Edit3->text().isEmpty())
        Prompt::ShowMessage(u"加油日期不能为空！"_s);
}

// Once this odometer is typed, the last one is the reading of the plate's
// refuelling entered last among those dated before this one.
void TFormxzjyjl::Edit9Exit() {
    if (Edit3->text().isEmpty())
        return;
    QDateTime date;
    try {
        date = StrToDateTime(Edit3->text());
    } catch (const std::invalid_argument& e) {
        Prompt::ErrorBox(QString::fromUtf8(e.what()));
        return;
    }
    db::Query* q = dbhouse->qcx;
    // Last() takes the highest iid, not the latest date: with number 10 dated 1 March and number
    // 12 dated 20 February, a refuelling of 5 March gets the reading of number 12. One of the same
    // date and time is left out.
    q->OpenWith(u"select * from cl_jyjlb where cphm= :cphm and jydrq< :jydrq order by iid"_s,
                {{u"cphm"_s, Edit1->text()}, {u"jydrq"_s, date}});
    QString last;
    // Kept apart from the text: a refuelling with a blank reading still sets the field, while none
    // at all leaves the vehicle's stored odometer in place.
    const bool found = !q->IsEmpty();
    if (found) {
        q->Last();
        last = q->FieldByName(u"Bclc"_s).AsString();
    }
    q->Close();
    if (found)
        Edit10->setText(last);
}

// The unit chosen into Edit20 is the one saved with the row and its cost line.
void TFormxzjyjl::BitBtn10Click() {
    ChooseUnitAndVehicle(this, {Edit20, Edit1});
}

bool TFormxzjyjl::eventFilter(QObject* o, QEvent* e) {
    const bool r = Editor::eventFilter(o, e);
    if (e->type() == QEvent::FocusIn && o == Edit4 && payment() != Card)
        BitBtn7->hide(); // the card's ">>>" serves card payments only
    // The test of the focus reason keeps the reminder from coming up again when its own message
    // box closes and the focus returns.
    if (e->type() == QEvent::FocusIn && o == Edit9 && LeftByOperator(e))
        Edit9Enter();
    if (e->type() == QEvent::FocusOut && LeftByOperator(e)) {
        if (o == Edit1)
            Edit1Exit();
        else if (o == Edit4)
            Edit4Exit();
        else if (o == Edit9)
            Edit9Exit();
        else if (o == Edit6)
            Edit6Exit();
        else if (o == Edit11)
            Edit11Exit();
    }
    return r;
}

// ---- saving ----

bool TFormxzjyjl::extraChecks() {
    // Refuses with false. The checks run from plate to date before any figure is converted, and v_
    // is complete only when true is returned.
    if (Edit1->text().isEmpty())
        return RefuseSave(u"车牌号码不能为空！"_s, Edit1);
    if (Edit16->text().isEmpty())
        Edit16->setText(u"0"_s);
    if (Edit15->text().isEmpty())
        Edit15->setText(u"0"_s);
    if (Edit3->text().isEmpty())
        return RefuseSave(u"加油日期不能为空！"_s, Edit3);
    if (payment().isEmpty())
        return RefuseSave(u"付款方式不能为空！"_s, ComboBox1);
    if (!IsValidDateText(Edit3->text()))
        return RefuseSave(u"加油日期格式不对！"_s, nullptr);
    try {
        // Starts afresh, so a debit flag or balance from an earlier refused attempt does not carry
        // over.
        v_ = Values();
        v_.date = StrToDateTime(Edit3->text());
        const QString card = Edit4->text();
        if (payment() == Card) {
            if (card.isEmpty())
                return RefuseSave(u"油卡编号不能为空！"_s, nullptr);
            // The card is debited from its stored balance, read now: a top-up or
            // another refuelling since the balance was shown is not overwritten.
            const FuelCardState c = ReadFuelCard(card);
            const double amount = StrToFloat(Edit6->text());
            // An amount equal to the balance passes: 300 can be paid from 300, but not 300.01.
            if (amount > c.balance)
                return RefuseSave(u"油卡余额不够本次付款，请先充值"_s, nullptr);
            v_.before = c.balance;
            // This flag makes refusalUnderLock test the card again and afterWrite debit it.
            v_.debit = true;
        } else if (payment() == Cash) {
            if (!card.isEmpty())
                return RefuseSave(u"付款方式为现金时，油卡编号应为空！"_s, nullptr);
        }

        CurrentFleet = VehicleUnit(Edit1->text());

        // Empty figures get their defaults, in this order. They are texts put
        // into the fields, not figures typed: the rules do not run on them, so
        // the amount and the trip stay as the operator accepted them.
        const std::pair<QLineEdit*, const char*> defaults[] = {{Edit5, "1"},  {Edit6, "0"},  {Edit7, "1"},
                                                               {Edit9, "0"},  {Edit10, "0"}, {Edit11, "0"},
                                                               {Edit12, "0"}, {Edit15, "0"}, {Edit6, "0"}};
        for (const auto& [field, text] : defaults)
            if (field->text().isEmpty()) {
                // Without the blocker, empty litres set to 1 would fire litresChanged: at price
                // 7.5 an accepted amount of 300 would turn into 7.5. The block ends with each pass
                // of the loop.
                const QSignalBlocker quiet(field);
                field->setText(QLatin1String(text));
            }

        // Every figure is converted before anything is written.
        v_.dj = StrToFloat(Edit5->text());
        v_.je = StrToFloat(Edit6->text());
        v_.jyl = StrToFloat(Edit7->text());
        v_.bclc = StrToFloat(Edit9->text());
        v_.sclc = StrToFloat(Edit10->text());
        v_.scxc = StrToFloat(Edit11->text());
        v_.scyh = StrToFloat(Edit12->text());
        v_.scbglyh = StrToFloat(Edit16->text());
        // With no debit, the balance comes from the field shown, and only if a card is named; a
        // debit already has the stored one.
        if (!v_.debit)
            v_.before = card.isEmpty() ? 0 : StrToFloat(Edit15->text());
        // For a debit this is provisional: 500 - 300 = 200 here, but afterWrite replaces both
        // balances with those read after the update.
        v_.after = card.isEmpty() ? 0 : v_.before - v_.je;
        if (card.isEmpty())
            v_.before = 0;
    } catch (const std::invalid_argument& e) {
        Prompt::ErrorBox(QString::fromUtf8(e.what()));
        return false;
    }
    return Money::CheckAmount(v_.je, u"金额"_s);
}

// The card is debited as stored under the write lock: one deleted or drawn
// down at another workstation since the check is not paid from.
QString TFormxzjyjl::refusalUnderLock() {
    // An empty text means no objection. Payments without a debit need no second look at the card.
    if (!v_.debit)
        return {};
    const FuelCardState c = ReadFuelCard(Edit4->text());
    if (!c.found)
        return u"该油卡已不存在，不能付款！"_s;
    if (v_.je > c.balance)
        return u"油卡余额不够本次付款，请先充值"_s;
    return {};
}

void TFormxzjyjl::afterWrite() {
    if (v_.debit) {
        // The debit goes first, relative to the stored balance: it takes the
        // write lock, so the balance before and after kept on the row are the
        // card's own, whatever another workstation did since the check.
        db::Query* up = dbhouse->qup;
        Money::ExecRelative(up, u"update cl_ykxxb set dqye=dqye- :je where ykbh= :ykbh "_s,
                            {{u"je"_s, v_.je}, {u"ykbh"_s, Edit4->text()}});
        // The balance is read after the debit and the earlier one worked back from it: 200 stored
        // now and 300 paid give 500 before.
        v_.after = ReadFuelCard(Edit4->text()).balance;
        v_.before = v_.after + v_.je;
    }
    db::Query* q = dbhouse->qins;
    q->ExecWith(u"insert into cl_jyjlb(Cphm,Yqzmc,Jydrq,Fkfs,Ykbh,Ylbh,Dj,Je,Jyl,Bclc,Sclc,scxc,Scyh,jyJsr,Bz,sscd,"
                "jyqkye,jyhkye,scbglyh )"
                " values(:Cphm,:Yqzmc,:Jydrq,:Fkfs,:Ykbh,:Ylbh,:Dj,:Je,:Jyl,:Bclc,:Sclc,:scxc,:Scyh,:jyJsr,:Bz,:sscd,"
                ":jyqkye,:jyhkye,:scbglyh )"_s,
                {
                    {u"Cphm"_s, Edit1->text()}, {u"Yqzmc"_s, Edit2->text()},
                    {u"Jydrq"_s, v_.date},      {u"Fkfs"_s, payment()},
                    {u"Ykbh"_s, Edit4->text()}, {u"Ylbh"_s, Edit8->text()},
                    {u"Dj"_s, v_.dj},           {u"Je"_s, v_.je},
                    {u"Jyl"_s, v_.jyl},         {u"Bclc"_s, v_.bclc},
                    {u"Sclc"_s, v_.sclc},       {u"scxc"_s, v_.scxc},
                    {u"Scyh"_s, v_.scyh},       {u"jyJsr"_s, Edit13->text()},
                    {u"Bz"_s, Edit14->text()},  {u"sscd"_s, Edit20->text()},
                    {u"jyqkye"_s, v_.before},   {u"jyhkye"_s, v_.after},
                    {u"scbglyh"_s, v_.scbglyh},
                });
    // Taken straight after the insert, because the cost line below carries this key.
    const int iid = Ledger::InsertedRowIid();

    // false posts a new line, as this refuelling has none yet.
    WriteRefuelLine({iid, Edit1->text(), v_.date.date(), v_.je, Edit13->text(), Edit20->text()}, false);

    SetRefuelOdometer(Edit1->text(), v_.bclc);
}

void TFormxzjyjl::afterSave() {
    // A list open behind the editor shows the last 60 days until it queries again.
    db::Query* q = dbhouse->qjycx;
    const QString sql = u"select * from cl_jyjlb  where jydrq>= :rq0 and jydrq<= :rq1 order by iid "_s;
    // Both ends are midnight: on 30 June the range runs from 1 May to 30 June.
    const QVariantMap range{{u"rq0"_s, QDateTime(Clock::today().addDays(-60), QTime(0, 0))},
                            {u"rq1"_s, QDateTime(Clock::today(), QTime(0, 0))}};
    q->setChunkRows(db::Query::kListChunk);
    if (q->isOpenWith(sql, range)) {
        // These days are shown already: only the saved row is new.
        q->readNewRows();
    } else {
        // The first rows are read from the range's first refuelling on (found in the date index).
        db::Query first;
        // min gives a null when the range holds no refuelling; the query then opens without a
        // starting key.
        first.OpenWith(u"select min(iid) as expr1001 from cl_jyjlb where jydrq>= :rq0 and jydrq<= :rq1 "_s, range);
        // One less than the first key, because reading starts after it: with 501 as the lowest
        // key, 500 still lets row 501 in.
        if (!first.Fields(0).IsNull())
            q->startAfterIid(first.Fields(0).AsLargeInt() - 1);
        first.Close();
        q->OpenWith(sql, range);
    }
    // Tells the next clearFields that it follows a save.
    saved_ = true;
}

// On show the openers' plate, last odometer, unit, balance and litres per 100
// km stay; after a save only the plate and litres per 100 km stay.
void TFormxzjyjl::clearFields() {
    // The order keeps the rules quiet. With the price emptied before the litres, litresChanged
    // returns at once; with this odometer emptied before the last one, no trip is worked out.
    QList<QLineEdit*> fields = {Edit2, Edit4, Edit8, Edit5, Edit6, Edit7, Edit9};
    if (saved_)
        fields << Edit10;
    fields << Edit11 << Edit12;
    if (saved_)
        fields << Edit20 << Edit15;
    fields << Edit13 << Edit14;
    for (QLineEdit* f : fields)
        f->clear();
    Edit3->setText(DateToStr(Clock::today()));
    // No payment is preselected: extraChecks refuses an empty one, so the operator has to choose.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QString());
    saved_ = false;
}
