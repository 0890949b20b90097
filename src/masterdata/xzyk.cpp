#include "xzyk.h"

#include "core/dbware.h"
#include "core/money.h"
#include "masterdata/dcdwxx.h"
#include "masterdata/dcycr.h"
#include "masterdata/ykcz.h"
#include "platform/db/textfmt.h"

#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

using namespace Qt::StringLiterals;

FuelCardEditor::FuelCardEditor(QWidget* owner, Mode mode, const QString& caption) : Editor(owner, mode, caption) {
    // BitBtn1 is the date button here; the save holder takes another name.
    buttonNames("BitBtn4", "CloseButton", u"退出"_s);
    const bool adding = mode == Mode::Add;
    auto number = text("Edit1", u"油卡编号"_s, "ykbh").required().hint(u"(输入油卡编号后再回车)"_s);
    auto date = text("Edit2", u"发卡日期"_s, "Fkrq").required().mustBeDate().dateButton("Edit3", "BitBtn1");
    date.hint(u"格式:2006-08-23"_s);
    auto handler = text("Edit3", u"经手人"_s, "Jsr").pick([this] { BitBtn2Click(); }, "BitBtn2");
    text("Edit4", u"油卡单位"_s, "Ykdw").pick([this] { BitBtn3Click(); }, "BitBtn3");
    auto balance = text("Edit5", u"当前余额"_s, "Dqye").required().numeric(false);
    text("Edit6", u"备注"_s, "Bz").enterDoesNothing();
    if (!adding) {
        // Number and balance are shown, not changed; the date and handler
        // buttons keep their actions but nothing offers them.
        number.readOnly();
        balance.readOnly().shownOnly().hint(u"提示：金额不能修改"_s);
        date.field().button = nullptr;
        handler.field().button = nullptr;
        enterMoves(false);
    }
    check("cb1", u"是否停用"_s, "sfty").hidden();
    Edit1 = edit(u"Edit1"_s);
    Edit2 = edit(u"Edit2"_s);
    Edit3 = edit(u"Edit3"_s);
    Edit4 = edit(u"Edit4"_s);
    Edit5 = edit(u"Edit5"_s);
    Edit6 = edit(u"Edit6"_s);
    BitBtn1 = findChild<QPushButton*>(u"BitBtn1"_s);
    BitBtn2 = findChild<QPushButton*>(u"BitBtn2"_s);
    BitBtn3 = findChild<QPushButton*>(u"BitBtn3"_s);
    // Dates are stored as dates, amounts as numbers: a text that is neither
    // stops the save with the conversion error before anything is written.
    param(u"Fkrq"_s, [this] { return QVariant(StrToDateTime(Edit2->text())); });
    param(u"Dqye"_s, [this] { return QVariant(StrToFloat(Edit5->text())); });
}

void FuelCardEditor::BitBtn2Click() {
    PickEmployee(this, Edit3);
    BitBtn2->hide();
}

void FuelCardEditor::BitBtn3Click() {
    PickPartner(this, Edit4);
    Edit5->setFocus();
}

TFormxzyk::TFormxzyk(QWidget* owner) : FuelCardEditor(owner, Mode::Add, u"新增油卡"_s) {
    duplicate(u"select count(*) as expr1001 from cl_ykxxb where ykbh= :ykbh "_s, u"存在相同的油卡编号，不能保存！"_s);
    // A deleted card's refuellings stay, and deleting or changing one of them
    // refunds or debits its card by number: a new card under that number would
    // receive money it never paid.
    duplicate(u"select count(*) as expr1001 from cl_jyjlb where ykbh= :ykbh "_s,
              u"该油卡编号已有加油记录，不能用作新卡编号！"_s);
    writeSql(u"insert into cl_ykxxb(ykbh,Fkrq,Jsr,Ykdw,Dqye,Bz,sfty) values(:ykbh,:Fkrq,:Jsr,:Ykdw,:Dqye,:Bz,:sfty)"_s);
    reloadAfter(dbhouse->qykcx);
}

// The opening amount is the card's first credit, written with the card.
void TFormxzyk::afterWrite() {
    // An opening amount beyond any sum of money is refused before the card is kept.
    const QString tooLarge = Money::RangeMessage(StrToFloat(Edit5->text()), u"当前余额"_s);
    if (!tooLarge.isEmpty())
        throw std::invalid_argument(tooLarge.toStdString());
    WriteFuelCardCredit(Edit1->text(), Edit4->text(), 0, StrToFloat(Edit5->text()), Edit6->text(), u"新卡金额"_s);
}
