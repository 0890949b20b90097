/*
 * Edits one second-level maintenance record and stores it by deleting the row with its document
 * number and inserting a new one. iniClick prepares an empty form with a preview number.
 * BitBtn1Click checks the input, then takes one of two paths: a dialog opened on a row replaces
 * that row if it is still as shown, and otherwise a number is claimed and the record added in one
 * transaction. The outcome decides whether the dialog closes or stays open for the next record.
 */
#include "xzeb.h"

#include "core/dbware.h"
#include "core/duerows.h"
#include "core/storedrecord.h"
#include "core/temp.h"
#include "masterdata/dcclxx.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"

#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

using namespace Qt::StringLiterals;

TFormxzeb* Formxzeb = nullptr;

namespace {
// These tables run in parallel over nine fields: index i takes label i % 3 and set number i / 3 +
// 1. Index 4, for example, is Edit8 with button BitBtn10, labelled 二维日期2.
const char* const kDateEdits[9] = {"Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9", "Edit10", "Edit11", "Edit12"};
const char* const kDateButtons[9] = {"BitBtn6",  "BitBtn7",  "BitBtn8",  "BitBtn9", "BitBtn10",
                                     "BitBtn11", "BitBtn12", "BitBtn13", "BitBtn14"};
const char* const kDateLabels[3] = {"一维日期", "二维日期", "等评日期"};
} // namespace

// The dialog fills itself through ini (add) or from the list's row (修改);
// whether a save adds or replaces is decided by the document number.
TFormxzeb::TFormxzeb(QWidget* owner) : Editor(owner, Mode::Change, u"编辑二保"_s) {
    buttonNames("SaveHolder", "BitBtn2");
    BitBtn1 = SaveButton;
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn2 = CloseButton;
    // The base save is detached so that a click runs only BitBtn1Click. The Editor:: prefix is
    // needed because this class has its own member named BitBtn1, which hides the base one.
    disconnect(Editor::BitBtn1, &QPushButton::clicked, this, &Editor::save);
    connect(Editor::BitBtn1, &QPushButton::clicked, this, &TFormxzeb::BitBtn1Click);

    text("Edit1", u"车牌号"_s, "cphm").pick([this] { PickVehicle(this, {{u"cphm"_s, Edit1}}); }, "BitBtn3");
    text("Edit2", u"运营证号"_s, "yyzh");
    text("Edit3", u"发证日期"_s, "fzrq").dateButton(nullptr, "BitBtn5");
    for (int i = 0; i < 9; ++i)
        text(kDateEdits[i], QString::fromUtf8(kDateLabels[i % 3]) + QString::number(i / 3 + 1))
            .dateButton(nullptr, kDateButtons[i]);
    text("Edit13", u"备注"_s, "bzsm");
    text("Edit14", u"到期日期"_s, "dqrq").dateButton(nullptr, "BitBtn4");
    text("edjh", u"单据号"_s, "djh").readOnly().hidden();

    // The lookups go by object name, so they must follow the text() calls that create the fields.
    Edit1 = edit(u"Edit1"_s);
    Edit2 = edit(u"Edit2"_s);
    Edit3 = edit(u"Edit3"_s);
    for (int i = 0; i < 9; ++i)
        dates[i] = edit(QLatin1String(kDateEdits[i]));
    Edit13 = edit(u"Edit13"_s);
    Edit14 = edit(u"Edit14"_s);
    edjh = edit(u"edjh"_s);

    ini = addButton("ini", u"ini"_s);
    ini->hide();
    connect(ini, &QPushButton::clicked, this, &TFormxzeb::iniClick);
}

void TFormxzeb::iniClick() {
    // This number is only a preview; the save claims the real one.
    ShowNumberPreview(edjh, NextSecondMaintNo());
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit13, Edit14})
        e->clear();
    for (QLineEdit* e : dates)
        e->clear();
}

void TFormxzeb::BitBtn1Click() {
    if (Edit1->text().trimmed().isEmpty()) {
        Prompt::ShowMessage(u"车牌号不能为空！"_s);
        return;
    }
    if (Edit14->text().trimmed().isEmpty()) {
        Prompt::ShowMessage(u"二保到期日期不能为空！"_s);
        return;
    }
    DueRows::SecondMaintDue d;
    // Only the due date is converted and can be refused here. The issue date and the nine other
    // dates are passed on as typed.
    try {
        d.dqrq = StrToDateTime(Edit14->text());
    } catch (const std::invalid_argument& e) {
        Prompt::ErrorBox(QString::fromUtf8(e.what()));
        return;
    }
    d.djh = edjh->text();
    d.cphm = Edit1->text();
    d.yyzh = Edit2->text();
    d.fzrq = Edit3->text();
    for (int i = 0; i < 9; ++i)
        d.dates[i] = dates[i]->text();
    d.bzsm = Edit13->text();

    bool existed = false;
    if (rowIid() > 0) {
        // A change replaces the record the list showed, as stored now: one gone
        // meanwhile is not brought back.
        Stored::Record rec(u"cl_ebb"_s, rowIid(), u"修改"_s);
        rec.by(u"djh"_s, d.djh);
        if (!Stored::Act(rec, [&](Stored::Record& r) {
                // Must come before the delete, because the comparison needs the stored row. If it
                // refuses, the list is reread and the dialog stays open with the typed values.
                r.expectUnchanged(seenStored());
                DueRows::deleteSecondMaintByNo(d.djh);
                DueRows::insertSecondMaint(d);
            })) {
            Reopen(dbhouse->qebcx);
            return;
        }
        existed = true;
    } else {
        // Claiming, counting, deleting and inserting share one transaction, so no other save can
        // slip in between the count and the insert.
        db::Transaction t(db::Transaction::Immediate);
        // A new record claims its number here: one taken meanwhile is not replaced.
        d.djh = ClaimShownNumber(edjh);
        db::Query* q = dbhouse->qcx;
        q->OpenWith(u"select count(*) as expr1001 from cl_ebb where djh= :djh "_s, {{u"djh"_s, d.djh}});
        existed = q->FieldByName(u"expr1001"_s).AsInteger() > 0;
        q->Close();
        if (existed)
            DueRows::deleteSecondMaintByNo(d.djh);
        DueRows::insertSecondMaint(d);
        t.commit();
    }
    Reopen(dbhouse->qebcx);
    // A replacement closes the dialog, while an addition empties it and draws the next preview
    // number for another record.
    if (existed) {
        Prompt::ShowMessage(u"修改成功！"_s);
        accept();
        return;
    }
    Prompt::ShowMessage(u"新增成功！"_s);
    iniClick();
    Edit1->setFocus();
}
