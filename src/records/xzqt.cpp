/*
 * Edits a reminder for some other periodic item of a vehicle and keeps its due row in step.
 * Changing the item or the handling date makes proposeDueDate fill in a due date from the item's
 * period. BitBtn4Click validates the fields, gathers them in one structure and writes the item and
 * its due row together, either replacing the row the dialog was opened on or adding one under a
 * newly claimed number. iniClick resets the form, both through the hidden button and after each
 * addition.
 */
#include "xzqt.h"

#include "core/dbware.h"
#include "core/duerows.h"
#include "core/storedrecord.h"
#include "core/temp.h"
#include "masterdata/dcclxx.h"
#include "masterdata/dcycr.h"
#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"
#include "vehicleuse/dcclkwt.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

using namespace Qt::StringLiterals;

TFormxzqt* Formxzqt = nullptr;

// The name must match exactly. Zero means that the item has no known period, and proposeDueDate
// then makes no proposal; a new item with a fixed period needs an entry here.
int OtherItemPeriodDays(const QString& item) {
    static const std::pair<const char*, int> periods[] = {
        {"二级维护", 120}, {"一级评定", 365}, {"道路运输证", 365}, {"车辆行驶证", 365}, {"罐体检测", 365}};
    for (const auto& [name, days] : periods)
        if (item == QString::fromUtf8(name))
            return days;
    return 0;
}

TFormxzqt::TFormxzqt(QWidget* owner) : Editor(owner, Mode::Change, u"编辑其它项目提醒"_s) {
    buttonNames("SaveHolder", "BitBtn5");
    BitBtn4 = SaveButton;
    BitBtn4->setObjectName(u"BitBtn4"_s);
    BitBtn5 = CloseButton;
    // Without this, a click would run the base save as well as BitBtn4Click.
    disconnect(Editor::BitBtn1, &QPushButton::clicked, this, &Editor::save);
    connect(Editor::BitBtn1, &QPushButton::clicked, this, &TFormxzqt::BitBtn4Click);

    text("Edit20", u"单位名称"_s, "sscd").readOnly().choose([this] { BitBtn10Click(); }, "BitBtn10");
    text("Edit1", u"车牌号码"_s, "cphm").pick([this] { PickVehicle(this, {{u"cphm"_s, Edit1}}); }, "BitBtn2");
    combo("ComboBox1", u"项目名称"_s, "xmmc", {u"二级维护"_s, u"一级评定"_s, u"罐体检测"_s, QString()})
        .hint(u"(没有的可以直接输入)"_s);
    text("Edit3", u"办理日期"_s, "blrq").dateButton("Edit7", "BitBtn3");
    text("Edit7", u"经手人"_s, "jsr")
        .pick(
            [this] {
                if (PickEmployee(this, Edit7))
                    Edit2->setFocus();
            },
            "BitBtn6");
    text("Edit2", u"到期日期"_s, "dqrq").dateButton("Edit9", "BitBtn1");
    text("Edit9", u"备注"_s, "bzsm");
    text("edjh", u"单据号"_s, "djh").readOnly().hidden();

    Edit20 = edit(u"Edit20"_s);
    Edit1 = edit(u"Edit1"_s);
    ComboBox1 = findChild<QComboBox*>(u"ComboBox1"_s);
    // Typed names are accepted too, so items that have a period but are missing from the
    // drop-down, such as 道路运输证, still get a proposed date.
    ComboBox1->setEditable(true);
    Edit3 = edit(u"Edit3"_s);
    Edit7 = edit(u"Edit7"_s);
    Edit2 = edit(u"Edit2"_s);
    Edit9 = edit(u"Edit9"_s);
    edjh = edit(u"edjh"_s);

    BitBtn10 = findChild<QPushButton*>(u"BitBtn10"_s);
    ini = addButton("ini", u"ini"_s);
    ini->hide();
    connect(ini, &QPushButton::clicked, this, &TFormxzqt::iniClick);

    connect(ComboBox1, &QComboBox::currentTextChanged, this, &TFormxzqt::proposeDueDate);
    connect(Edit3, &QLineEdit::textChanged, this, &TFormxzqt::proposeDueDate);
}

// Runs on each change of the item or the handling date and overwrites a due date entered by hand.
// For 二级维护 handled on 2023-01-01, adding 120 days gives 2023-05-01.
void TFormxzqt::proposeDueDate() {
    const QString item = ComboBox1->currentText();
    const int days = OtherItemPeriodDays(item);
    // With nothing to calculate from, the due date stays as it is, so one typed for an item
    // without a period survives.
    if (Edit3->text().isEmpty() || item.isEmpty() || days == 0)
        return;
    // While a date is still being typed it may not be valid yet; the old proposal is cleared
    // because it no longer belongs to the text.
    if (!IsValidDateText(Edit3->text())) {
        Edit2->clear();
        return;
    }
    Edit2->setText(DateToStr(StrToDateTime(Edit3->text()).date().addDays(days)));
}

void TFormxzqt::iniClick() {
    ShowNumberPreview(edjh, NextOtherItemNo());
    Edit1->clear();
    // The item has to be emptied before today's date is set below. That assignment triggers
    // proposeDueDate, which would otherwise put a due date back into the field just cleared.
    ComboBox1->setCurrentText(QString());
    for (QLineEdit* e : {Edit2, Edit9, Edit20, Edit7})
        e->clear();
    Edit3->setText(DateToStr(Clock::today()));
}

void TFormxzqt::BitBtn10Click() {
    ChooseUnitAndVehicle(this, {Edit20, Edit1});
}

void TFormxzqt::BitBtn4Click() {
    // Checked in this order, and only the first missing field is reported. The due date is not
    // among them, as it may be left empty.
    const std::pair<QString, QString> required[] = {{Edit20->text(), u"单位名称不能为空！"_s},
                                                    {Edit1->text(), u"车牌号码不能为空！"_s},
                                                    {ComboBox1->currentText(), u"项目名称不能为空！"_s},
                                                    {Edit3->text(), u"办理日期不能为空！"_s}};
    for (const auto& [text, message] : required)
        if (text.trimmed().isEmpty()) {
            Prompt::ShowMessage(message);
            return;
        }
    DueRows::OtherDue d;
    try {
        d.blrq = StrToDateTime(Edit3->text());
        // An empty field leaves dqrq invalid, which store writes as a null value.
        if (!Edit2->text().isEmpty())
            d.dqrq = StrToDateTime(Edit2->text());
    } catch (const std::invalid_argument& e) {
        Prompt::ErrorBox(QString::fromUtf8(e.what()));
        return;
    }
    d.xmmc = ComboBox1->currentText();
    d.cphm = Edit1->text();
    d.sscd = Edit20->text();
    d.djh = edjh->text();

    // Captures d by reference, so the number claimed further down, after this lambda is defined,
    // is the one written to both the item and its due row.
    auto store = [&] {
        db::Query* ins = dbhouse->qins;
        ins->ExecWith(u"insert into x_qttxb(xmmc,cphm,sscd,blrq,dqrq,czy,bzsm,djh,jsr)"
                      " values(:xmmc,:cphm,:sscd,:blrq,:dqrq,:czy,:bzsm,:djh,:jsr) "_s,
                      {
                          {u"xmmc"_s, d.xmmc},
                          {u"cphm"_s, d.cphm},
                          {u"sscd"_s, d.sscd},
                          {u"blrq"_s, d.blrq},
                          {u"dqrq"_s, d.dqrq.isValid() ? QVariant(d.dqrq) : QVariant()},
                          {u"czy"_s, CurrentOperatorName},
                          {u"bzsm"_s, Edit9->text()},
                          {u"djh"_s, d.djh},
                          {u"jsr"_s, Edit7->text()},
                      });
        DueRows::insertOther(d); // none without a due date
    };
    // Has to run before store: both work on the same document number, so deleting afterwards would
    // remove the new rows.
    auto replace = [&] {
        db::Query* up = dbhouse->qup;
        up->ExecWith(u"delete from x_qttxb where djh= :djh "_s, {{u"djh"_s, d.djh}});
        DueRows::deleteOther(d.djh);
    };
    bool existed = false;
    if (rowIid() > 0) {
        // A change replaces the item the list showed, as stored now: one gone
        // meanwhile is not brought back.
        Stored::Record rec(u"x_qttxb"_s, rowIid(), u"修改"_s);
        rec.by(u"djh"_s, d.djh);
        if (!Stored::Act(rec, [&](Stored::Record& r) {
                // Compares the stored row with the one the list showed, and so must precede
                // replace, which deletes that row.
                r.expectUnchanged(seenStored());
                replace();
                store();
            })) {
            // After a refusal the list shows the current data, and the dialog stays open with what
            // was typed.
            Reopen(dbhouse->qtcx);
            return;
        }
        existed = true;
    } else {
        // The old item and its due row go only together with the new ones landing.
        db::Transaction t(db::Transaction::Immediate);
        // A new item claims its number here: one taken meanwhile is not replaced.
        d.djh = ClaimShownNumber(edjh);
        db::Query* q = dbhouse->qcx;
        q->OpenWith(u"select count(*) as expr1001 from x_qttxb where djh= :djh "_s, {{u"djh"_s, d.djh}});
        existed = q->FieldByName(u"expr1001"_s).AsInteger() > 0;
        q->Close();
        // Decides the ending too: if the number was already stored, the save counts as a change
        // and the dialog closes.
        if (existed)
            replace();
        store();
        t.commit();
    }
    Reopen(dbhouse->qtcx);
    if (existed) {
        Prompt::ShowMessage(u"修改成功"_s);
        accept();
        return;
    }
    // Draws the next preview number and sets today's date, so the dialog is ready for another
    // item.
    iniClick();
    Prompt::ShowMessage(u"新增保存成功"_s);
    Edit1->setFocus();
}
