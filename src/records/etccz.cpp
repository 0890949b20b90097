/*
 * Records ETC top-ups and consumption and keeps the card balance in x_etcb in step with them. One
 * window class serves both: an EtcMovementKind supplies the table, amount column, sign and texts,
 * so the save and the delete are written once. A save needs a picked card, whose hidden document
 * number edjh is the key for the balance update. The movement row and the new balance are written
 * in one transaction, and DeleteEtcMovement later applies the opposite sign.
 */
#include "etccz.h"

#include "core/dbware.h"
#include "core/kit/editor.h"
#include "core/money.h"
#include "core/pickdate.h"
#include "core/storedrecord.h"
#include "core/temp.h"
#include "masterdata/dcycr.h"
#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"
#include "records/dcetc.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The values are matched to the struct fields by position. The list is a function and not a
// pointer, so dbhouse is read when the list is needed and not during static initialisation.
const EtcMovementKind EtcTopUp = {
    "x_etcczb",   "czje",         1.0,        "ETC充值管理", "edit2",
    "充值前余额", "本次充值金额", "充值日期", "充值成功！",  [] { return dbhouse->qetccz; }};
const EtcMovementKind EtcConsumption = {
    "x_etcxhb",   "xhje",         -1.0,       "ETC消费管理", "Edit2",
    "消费前余额", "本次消费金额", "消费日期", "消费成功！",  [] { return dbhouse->qxhcx; }};

// The kind is kept as a reference and must outlive the window, which holds for the two global
// kinds.
EtcMovementWindow::EtcMovementWindow(QWidget* owner, const EtcMovementKind& kind) : QDialog(owner), kind_(kind) {
    setWindowTitle(QString::fromUtf8(kind.caption));
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    v->addLayout(g);
    int r = 0;
    // Adds one grid row per call and moves r on, so the order of the calls is the order on screen.
    // A button is made only when the address of a member is passed for it.
    auto line = [&](const char* name, const QString& label, QPushButton** button = nullptr,
                    const char* buttonName = nullptr) {
        g->addWidget(new QLabel(label, this), r, 0);
        QLineEdit* e = make<QLineEdit>(this, name);
        g->addWidget(e, r, 1);
        if (button) {
            *button = make<QPushButton>(this, buttonName, u">>>"_s);
            (*button)->setAutoDefault(false);
            g->addWidget(*button, r, 2);
        }
        ++r;
        return e;
    };
    Edit1 = line("Edit1", u"ETC编号"_s, &BitBtn2, "BitBtn2");
    plate = line(kind.plateName, u"车牌号码"_s);
    Edit20 = line("Edit20", u"单位名称"_s);
    Edit3 = line("Edit3", QString::fromUtf8(kind.before));
    Edit4 = line("Edit4", QString::fromUtf8(kind.amountLabel));
    Edit5 = line("Edit5", u"备注"_s);
    Edit6 = line("Edit6", QString::fromUtf8(kind.dateLabel), &BitBtn4, "BitBtn4");
    Edit7 = line("Edit7", u"经手人"_s, &BitBtn5, "BitBtn5");
    // These three are filled by the card pick and not typed, so they stay in line with the hidden
    // document number.
    for (QLineEdit* e : {plate, Edit20, Edit3})
        e->setReadOnly(true);
    Edit5->setMaxLength(200);
    InstallNumericKeyFilter(Edit4);
    edjh = make<QLineEdit>(this, "edjh");
    edjh->setReadOnly(true);
    edjh->hide();

    BitBtn1 = make<QPushButton>(this, "BitBtn1");
    BitBtn1->hide();
    ini = make<QPushButton>(this, "ini");
    ini->hide();
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    spSkinButton2 = make<QPushButton>(this, "spSkinButton2", u"确定"_s);
    spSkinButton1 = make<QPushButton>(this, "spSkinButton1", u"返回"_s);
    for (QPushButton* b : {spSkinButton2, spSkinButton1}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    v->addLayout(row);

    connect(BitBtn2, &QPushButton::clicked, this, &EtcMovementWindow::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &EtcMovementWindow::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &EtcMovementWindow::BitBtn5Click);
    connect(BitBtn1, &QPushButton::clicked, this, &EtcMovementWindow::BitBtn1Click);
    connect(ini, &QPushButton::clicked, this, &EtcMovementWindow::iniClick);
    // The visible button forwards to the hidden BitBtn1, so a click on either runs the same save.
    connect(spSkinButton2, &QPushButton::clicked, BitBtn1, &QPushButton::click);
    connect(spSkinButton1, &QPushButton::clicked, this, &QDialog::reject);
    FitFieldsToContent(this); // each field as wide as what it holds
}

TFormxzectcz::TFormxzectcz(QWidget* owner) : EtcMovementWindow(owner, EtcTopUp) {
    setObjectName(u"Formxzectcz"_s);
    edit2 = plate;
}

// Copies columns of the chosen card into the edits. The djh put into the hidden edjh matters most:
// the save finds the card by it and not by the number in Edit1.
void EtcMovementWindow::BitBtn2Click() {
    PickEtcCard(this, Edit1->text(),
                {{"etcbh", Edit1}, {"cphm", plate}, {"sscd", Edit20}, {"ye", Edit3}, {"djh", edjh}});
}

void EtcMovementWindow::BitBtn4Click() {
    PickDateInto(Edit6, Edit7, nullptr);
}

void EtcMovementWindow::BitBtn5Click() {
    PickEmployee(this, Edit7);
}

// Serves both as the reset before the window is shown and as the step after a save. The list is
// reread only when it is already open, so a saved movement appears in it without opening a list
// nobody has queried.
void EtcMovementWindow::iniClick() {
    for (QLineEdit* e : {Edit1, edjh, plate, Edit20, Edit3, Edit4, Edit5, Edit7})
        e->clear();
    Edit6->setText(DateToStr(Clock::today()));
    db::Query* list = kind_.list();
    if (list->Active())
        Reopen(list);
}

// Checks the input first, then writes the movement and the balance together. With a stored balance
// of 100, a top-up of 50 saves qye 100 and xye 150; a consumption of 30 saves qye 100 and xye 70.
void EtcMovementWindow::BitBtn1Click() {
    if (plate->text().isEmpty()) {
        Prompt::ShowMessage(u"车牌号码不能为空！"_s);
        return;
    }
    if (Edit3->text().isEmpty())
        Edit3->setText(u"0"_s);
    if (Edit4->text().isEmpty()) {
        Prompt::ShowMessage(QString::fromUtf8(kind_.amountLabel) + u"不能为空！"_s);
        return;
    }
    if (Edit6->text().isEmpty()) {
        Prompt::ShowMessage(u"日期不能为空！"_s);
        return;
    }
    // An amount or date that does not convert stops here, before anything is written.
    const double amount = StrToFloat(Edit4->text());
    if (!Money::CheckAmount(amount, QString::fromUtf8(kind_.amountLabel)))
        return;
    const QDateTime date = StrToDateTime(Edit6->text());
    const QString table = QLatin1String(kind_.table);
    const QString amountColumn = QLatin1String(kind_.amount);

    // Carries the missing card out of the lambda, so the message is shown after the transaction
    // object has been destroyed.
    bool gone = false;
    const bool written = Prompt::Guarded([&] {
        db::Transaction t;
        // The balance before is the card's stored balance, not the one shown at
        // the pick: another movement may have moved it since. The first
        // statement writes, so no other workstation can move the card between
        // this read and the new balance.
        db::Query* up = dbhouse->qup;
        // The update also tests that the card exists: no row touched means that no card has this
        // djh, and the function leaves before the insert.
        if (up->ExecWith(u"update x_etcb set ye=ye where djh= :djh "_s, {{u"djh"_s, edjh->text()}}) == 0) {
            gone = true;
            return;
        }
        db::Query* cx = dbhouse->qcx;
        cx->OpenWith(u"select ye from x_etcb where djh= :djh "_s, {{u"djh"_s, edjh->text()}});
        const double before = cx->FieldByName(u"ye"_s).AsFloat();
        cx->Close();
        const double after = before + kind_.sign * amount;

        // The amount is stored as typed, without the sign; the table tells the direction. The
        // amount column's name doubles as its parameter name, so the text and the value map must
        // use the same string.
        dbhouse->qins->ExecWith(u"insert into "_s + table + u"(etcbh,cphm,drq,jsr,qye,"_s + amountColumn +
                                    u",xye,djh,bzsm,sscd) \n"_s + u" values(:etcbh,:cphm,:drq,:jsr,:qye,:"_s +
                                    amountColumn + u",:xye,:djh,:bzsm,:sscd)"_s,
                                {{u"etcbh"_s, Edit1->text()},
                                 {u"cphm"_s, plate->text()},
                                 {u"drq"_s, date},
                                 {u"jsr"_s, Edit7->text()},
                                 {u"qye"_s, before},
                                 {amountColumn, amount},
                                 {u"xye"_s, after},
                                 {u"djh"_s, edjh->text()},
                                 {u"bzsm"_s, Edit5->text()},
                                 {u"sscd"_s, Edit20->text()}});

        // Relative to the stored value, like the movement's delete.
        Money::ExecRelative(up, u"update x_etcb set ye=ye+ :t0 where djh= :djh "_s,
                            {{u"t0"_s, kind_.sign * amount}, {u"djh"_s, edjh->text()}});
        t.commit();
    });
    if (gone)
        Prompt::ShowMessage(u"此ETC卡已不存在，请重新选择！"_s);
    // After a failure the typed values stay in the window for another try; the reset below runs
    // only for a saved movement.
    if (!written || gone)
        return;
    iniClick();
    Prompt::ShowMessage(QString::fromUtf8(kind_.done));
}

bool DeleteEtcMovement(const EtcMovementKind& kind, int iid) {
    // The amount and card reversed are the movement's as stored now: one
    // deleted at another desk is not reversed a second time.
    const QString table = QLatin1String(kind.table);
    Stored::Record rec(table, iid, u"删除"_s);
    return Stored::Act(rec, [&](Stored::Record& r) {
        const double amount = r.number(QLatin1String(kind.amount));
        const QString djh = r.text(u"djh"_s);
        db::Query* up = dbhouse->qup;
        // The minus undoes the original movement: deleting a top-up of 50 adds -50 to the balance,
        // and deleting a consumption of 30 adds -(-1) * 30 = 30.
        Money::ExecRelative(up, u"update x_etcb set ye=ye+ :t0 where djh= :djh "_s,
                            {{u"t0"_s, -kind.sign * amount}, {u"djh"_s, djh}});
        up->ExecWith(u"delete from "_s + table + u" where iid= :iid "_s, {{u"iid"_s, iid}});
    });
}
