/*
 * Edits one part and inserts new ones into cl_pjb. PartEditor declares the fields for both modes;
 * on a save, extraChecks makes sure that the price reads as a number, and the converter for Dj
 * relies on that.
 */
#include "xzpj.h"

#include "core/dbware.h"
#include "masterdata/dcpub.h"
#include "platform/db/textfmt.h"
#include "platform/ui/prompt.h"

#include <QLineEdit>
#include <stdexcept>

using namespace Qt::StringLiterals;

PartEditor::PartEditor(QWidget* owner, Mode mode, const QString& caption) : Editor(owner, mode, caption) {
    const bool adding = mode == Mode::Add;
    // Applied to each field before the price, so when adding they keep the kit's usual Enter
    // handling.
    auto quiet = [adding](Editor::FieldRef f) {
        if (!adding) // the modify window moves on Enter only from the price
            f.enterDoesNothing();
    };
    quiet(text("Edit1", u"配件编码"_s, "pjbm").required());
    quiet(text("Edit2", u"配件名称"_s, "Pjmc").required().mnemonicTo("Edit3"));
    quiet(text("Edit3", u"助记符"_s, "Pyzjh"));
    quiet(text("Edit4", u"型号规格"_s, "Xhgg"));
    auto unit = text("Edit5", u"计量单位"_s, "Jldw").pick([this] { PickCodeName(this, edit(u"Edit5"_s)); });
    if (!adding)
        unit.buttonStaysOnLeave();
    quiet(unit);
    text("Edit6", u"价格"_s, "Dj").numeric().enterTo("Edit7");
    text("Edit7", u"备注"_s, "bz").enterDoesNothing();
    check("cb1", u"是否停用"_s, "Sfty").hidden();
    // extraChecks has already replaced an empty price by "0" and tried this same conversion.
    param(u"Dj"_s, [this] { return QVariant(StrToFloat(value(u"Edit6"_s).toString())); });
    // No field stands behind czy. The lambda reads the operator when it is called, not when the
    // window is built.
    param(u"czy"_s, [] { return QVariant(CurrentOperatorCode); });
}

// The conversion is only a trial and its result is dropped; a failure shows the error and returns
// the focus to the price.
bool PartEditor::extraChecks() {
    QLineEdit* price = edit(u"Edit6"_s);
    // The 0 is written into the field itself, so the user sees what is stored.
    if (price->text().isEmpty())
        price->setText(u"0"_s);
    try {
        StrToFloat(price->text());
    } catch (const std::invalid_argument& e) {
        // The key filter lets "-" or "1.2.3" through; nothing is written.
        Prompt::ErrorBox(QString::fromUtf8(e.what()));
        price->setFocus();
        return false;
    }
    return true;
}

TFormxzpj::TFormxzpj(QWidget* owner) : PartEditor(owner, Mode::Add, u"新增配件信息"_s) {
    writeSql(u"insert into cl_pjb(pjbm,Pjmc,Pyzjh,Xhgg,Jldw,Dj,czy,bz,sfty)"
             " values(:pjbm,:Pjmc,:Pyzjh,:Xhgg,:Jldw,:Dj,:czy,:bz,:sfty)"_s);
    // An open parts list shows every part.
    reloadAfter(dbhouse->qpjcx, u"select * from cl_pjb  order by iid "_s);
}
