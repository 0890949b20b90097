/*
 * Changes one fee payment in cl_gfglb: fillFrom loads the row, extraChecks refuses incomplete
 * input, and afterWrite hands on to writeLines.
 */
#include "xggf.h"

#include "platform/db/query.h"
#include "vehicleuse/xzjyjl.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TFormxggf::TFormxggf(QWidget* owner) : FeeEditor(owner, Mode::Change, u"修改规费"_s) {
    changesRecordOf(u"cl_gfglb"_s);
    writeSql(u"update cl_gfglb set Cphm= :cphm,Fymc= :fymc,Jfrq= :jfrq,Jfje= :jfje,Sfdw= :sfdw,Jffs= :jffs,"
             "Zqsl= :zqsl,Jsr= :jsr,Bz= :bz,sscd= :sscd "_s +
             u"  where iid= :iid "_s);
}

// A stored mode that is neither item leaves the mode unchosen.
void TFormxggf::fillFrom(const db::Query& row) {
    Editor::fillFrom(row);
    const int i = ComboBox1->findText(row.FieldByName(u"jffs"_s).AsString());
    // The index was looked up before the surplus items go, so a match on one of them is still
    // recognised: 1 stays 1, while 3 becomes -1.
    while (ComboBox1->count() > 2)
        ComboBox1->removeItem(2);
    ComboBox1->setCurrentIndex(i < 2 ? i : -1);
}

bool TFormxggf::extraChecks() {
    const struct {
        QWidget* w;
        QString text, message;
    } required[] = {
        {Edit1, Edit20->text(), u"单位名称不能为空！"_s}, {Edit1, Edit1->text(), u"车牌号码不能为空！"_s},
        {Edit2, Edit2->text(), u"费用名称不能为空！"_s},  {Edit3, Edit3->text(), u"交费日期不能为空！"_s},
        {Edit4, Edit4->text(), u"交费金额不能为空！"_s},
    };
    // Stops at the first empty field in table order; blanks alone count as empty. The conversion
    // below runs only when all five have text.
    for (const auto& r : required)
        if (r.text.trimmed().isEmpty())
            return RefuseSave(r.message, r.w);
    return convert(u"交款日期格式不对！"_s);
}

void TFormxggf::afterWrite() {
    writeLines();
}
