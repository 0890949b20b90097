#include "xzetc.h"

#include "core/dbware.h"
#include "core/kit/editor.h"
#include "core/money.h"
#include "core/pickdate.h"
#include "core/storedrecord.h"
#include "core/temp.h"
#include "masterdata/dcclxx.h"
#include "masterdata/dcycr.h"
#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"
#include "vehicleuse/dcclkwt.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Tformxzetc::Tformxzetc(QWidget* owner) : QDialog(owner) {
    setObjectName(u"formxzetc"_s);
    setWindowTitle(u"编辑ETC"_s);
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    v->addLayout(g);
    int r = 0;
    auto line = [&](const char* name, const QString& label, QPushButton** button = nullptr,
                    const char* buttonName = nullptr, const QString& caption = u">>>"_s) {
        g->addWidget(new QLabel(label, this), r, 0);
        QLineEdit* e = make<QLineEdit>(this, name);
        g->addWidget(e, r, 1);
        if (button) {
            *button = make<QPushButton>(this, buttonName, caption);
            (*button)->setAutoDefault(false);
            g->addWidget(*button, r, 2);
        }
        ++r;
        return e;
    };
    Edit20 = line("Edit20", u"单位名称"_s, &BitBtn10, "BitBtn10", u"选择"_s);
    Edit20->setReadOnly(true);
    Edit1 = line("Edit1", u"ETC编号"_s);
    Edit2 = line("Edit2", u"车牌号"_s, &BitBtn1, "BitBtn1");
    Edit3 = line("Edit3", u"登记日期"_s, &BitBtn3, "BitBtn3");
    Edit4 = line("Edit4", u"经手人"_s, &BitBtn2, "BitBtn2");
    Edit5 = line("Edit5", u"当前余额"_s);
    InstallNumericKeyFilter(Edit5);
    edjh = make<QLineEdit>(this, "edjh");
    edjh->setReadOnly(true);
    edjh->hide();

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    BitBtn4 = make<QPushButton>(this, "BitBtn4", u"保存"_s);
    BitBtn6 = make<QPushButton>(this, "BitBtn6", u"重填"_s);
    BitBtn5 = make<QPushButton>(this, "BitBtn5", u"返回"_s);
    for (QPushButton* b : {BitBtn4, BitBtn6, BitBtn5}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    v->addLayout(row);

    connect(BitBtn1, &QPushButton::clicked, this, &Tformxzetc::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tformxzetc::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &Tformxzetc::BitBtn3Click);
    connect(BitBtn10, &QPushButton::clicked, this, &Tformxzetc::BitBtn10Click);
    connect(BitBtn4, &QPushButton::clicked, this, &Tformxzetc::BitBtn4Click);
    connect(BitBtn6, &QPushButton::clicked, this, &Tformxzetc::BitBtn6Click);
    connect(BitBtn5, &QPushButton::clicked, this, &QDialog::reject);
    FitFieldsToContent(this); // each field as wide as what it holds
}

void Tformxzetc::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_)
        return;
    shown_ = true;
    shownBalance_ = Edit5->text();
}

void Tformxzetc::BitBtn1Click() {
    PickVehicle(this, {{u"cphm"_s, Edit2}}, true);
}

void Tformxzetc::BitBtn2Click() {
    PickEmployee(this, Edit4);
}

void Tformxzetc::BitBtn3Click() {
    PickDateInto(Edit3, Edit4, nullptr);
}

void Tformxzetc::BitBtn10Click() {
    if (ChooseUnitAndVehicle(this, {Edit20, Edit2}))
        Edit2->setFocus();
}

void Tformxzetc::BitBtn6Click() {
    ShowNumberPreview(edjh, NextEtcCardNo());
    for (QLineEdit* e : {Edit1, Edit2, Edit4, Edit20, Edit5})
        e->clear();
    Edit3->setText(DateToStr(Clock::today()));
    shownBalance_.clear();
}

void Tformxzetc::BitBtn4Click() {
    const struct {
        QLineEdit* edit;
        const char16_t* message;
    } required[] = {{Edit20, u"单位名称不能为空！"}, {Edit2, u"车牌号不能为空！"}, {Edit3, u"登记日期不能为空！"}};
    for (const auto& c : required) {
        if (c.edit->text().isEmpty()) {
            Prompt::ShowMessage(QString::fromUtf16(c.message));
            return;
        }
    }
    if (Edit5->text().isEmpty())
        Edit5->setText(u"0"_s);
    // A date or balance that does not convert stops here, before anything is written.
    const QDateTime date = StrToDateTime(Edit3->text());
    const double balance = StrToFloat(Edit5->text());

    if (!Money::CheckAmount(balance, u"当前余额"_s))
        return;

    bool exists = cardIid > 0;
    auto write = [&] {
        // A change that leaves the balance as shown keeps the stored one: top-ups
        // and consumption saved since the window opened are not undone.
        double shown = 0;
        const bool balanceTyped =
            !exists || !TryStrToFloat(shownBalance_.isEmpty() ? u"0"_s : shownBalance_, &shown) || shown != balance;
        // A balance typed here is the operator's correction: the card's base
        // (jcye) becomes what it means before the movements saved so far.
        QString sql;
        if (exists && balanceTyped)
            sql = u"update x_etcb set etcbh= :etcbh,cphm= :cphm,drq= :drq,jsr= :jsr,ye= :ye,sscd= :sscd,"
                  "jcye= :ye - (select coalesce(sum(czje),0) from x_etcczb where djh= :djh)"
                  " + (select coalesce(sum(xhje),0) from x_etcxhb where djh= :djh) where djh= :djh "_s;
        else if (exists)
            sql = u"update x_etcb set etcbh= :etcbh,cphm= :cphm,drq= :drq,jsr= :jsr,sscd= :sscd where djh= :djh "_s;
        else
            sql = u"insert into x_etcb(etcbh,cphm,drq,jsr,ye,djh,sscd,jcye)"
                  " values(:etcbh,:cphm,:drq,:jsr,:ye,:djh,:sscd,:ye)"_s;
        QVariantMap values{{u"etcbh"_s, Edit1->text()}, {u"cphm"_s, Edit2->text()},  {u"drq"_s, date},
                           {u"jsr"_s, Edit4->text()},   {u"sscd"_s, Edit20->text()}, {u"djh"_s, edjh->text()}};
        if (balanceTyped)
            values.insert(u"ye"_s, balance);
        dbhouse->qins->ExecWith(sql, values);
    };
    if (cardIid > 0) {
        // Every column the change writes is held to the card as the list showed
        // it: a balance typed over one that a top-up or consumption has moved
        // since is refused, never stored over the movement.
        Stored::Record rec(u"x_etcb"_s, cardIid, u"修改"_s);
        rec.by(u"djh"_s, edjh->text());
        if (!Stored::Change(rec, seen, [&](Stored::Record&) { write(); })) {
            if (dbhouse->qetcfk->Active())
                Reopen(dbhouse->qetcfk);
            return;
        }
    } else {
        // A new card claims its number under the write lock: a number taken
        // meanwhile is not changed, and no deleted card's number comes back.
        db::Transaction t(db::Transaction::Immediate);
        ClaimShownNumber(edjh);
        db::Query* cx = dbhouse->qcx;
        cx->OpenWith(u"select count(*) as expr1001 from x_etcb where djh= :djh "_s, {{u"djh"_s, edjh->text()}});
        exists = cx->FieldByName(u"expr1001"_s).AsInteger() > 0;
        cx->Close();
        write();
        t.commit();
    }

    if (exists) {
        Prompt::ShowMessage(u"修改成功！"_s);
        accept();
        return;
    }
    if (dbhouse->qetcfk->Active())
        Reopen(dbhouse->qetcfk);
    BitBtn6Click();
    Prompt::ShowMessage(u"新增成功！"_s);
}
