/*
 * Changes or deletes one line of cl_wbpjb from a repair-line grid. ChangeRepairLine opens a modal
 * editor filled from the grid's current row; on saving, extraChecks replaces blanks with defaults
 * before the update's parameters convert the edit texts. DeleteRepairLine does not use the editor:
 * it asks first, then deletes through a stored-record check against the row as displayed. Both
 * identify the line by its iid.
 */
#include "xgwxpj.h"

#include "core/dbware.h"
#include "core/storedrecord.h"
#include "platform/db/clock.h"
#include "platform/db/query.h"
#include "platform/db/textfmt.h"
#include "platform/ui/prompt.h"
#include "platform/ui/seams.h"
#include "upkeep/repairs.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

Tformxgwxpj::Tformxgwxpj(QWidget* owner) : Editor(owner, Mode::Change, u"修改取车配件"_s) {
    setObjectName(u"formxgwxpj"_s);
    buttonNames("saveHolder", "spSkinButton3");
    SaveButton->setObjectName(u"spSkinButton1"_s);
    changesRecordOf(u"cl_wbpjb"_s);
    enterMoves(false);
    text("Edit1", u"车牌号"_s, "cphm").readOnly();
    text("Edit9", u"维修项目"_s, "wxxm").required();
    text("Edit10", u"配件编码"_s, "pjbm");
    text("Edit11", u"配件名称"_s, "Pjmc").required();
    text("Edit12", u"型号规格"_s, "Xhgg");
    text("Edit13", u"单位"_s, "dw");
    const char* numbers[][2] = {
        {"Edit14", "单价"}, {"Edit15", "数量"}, {"Edit16", "材料费"}, {"Edit17", "工时费"}, {"Edit18", "合计金额"}};
    const char* params[] = {"dj", "sl", "clf", "gsf", "hjje"};
    for (int i = 0; i < 5; ++i) {
        text(numbers[i][0], QString::fromUtf8(numbers[i][1]));
        edit(QLatin1String(numbers[i][0]))->setText(u"0"_s);
        const QString name = QLatin1String(numbers[i][0]);
        // The lambda copies name and reads the edit when the value is asked for, so the save takes
        // the text present then. Both arrays share index i: at 2, Edit16 feeds :clf.
        param(QLatin1String(params[i]), [this, name] { return QVariant(StrToFloat(edit(name)->text())); });
    }
    text("Edit2", u"日期"_s).dateButton(nullptr, "BitBtn5").buttonStaysOnLeave();
    param(u"djrq"_s, [this] { return QVariant(StrToDateTime(edit(u"Edit2"_s)->text())); });
    InstallLineArithmetic(this);
    writeSql(u"update cl_wbpjb set cphm= :cphm,wxxm= :wxxm,pjbm= :pjbm,Pjmc= :pjmc,Xhgg= :xhgg,dw= :dw,Dj= :dj,"
             "Sl= :sl,Clf= :clf,Gsf= :gsf,Hjje= :hjje,djrq= :djrq where iid= :iid "_s);
    reloadAfter(dbhouse->qwbpj);
}

void Tformxgwxpj::fillFrom(const db::Query& row) {
    Editor::fillFrom(row);
    // These five edits were declared without a column, so they are filled here, like the date in
    // Edit2.
    const char* numbers[][2] = {
        {"Edit14", "dj"}, {"Edit15", "sl"}, {"Edit16", "clf"}, {"Edit17", "gsf"}, {"Edit18", "hjje"}};
    for (const auto& n : numbers)
        edit(QLatin1String(n[0]))->setText(NumberText(row, n[1]));
    edit(u"Edit2"_s)->setText(DateText(row, "djrq"));
}

bool Tformxgwxpj::extraChecks() {
    // The parameters run StrToFloat and StrToDateTime on these texts, so a blank becomes 0, or
    // today's date, before the update. Nothing is refused here.
    for (const char* n : {"Edit14", "Edit15", "Edit16", "Edit17", "Edit18"})
        if (edit(QLatin1String(n))->text().isEmpty())
            edit(QLatin1String(n))->setText(u"0"_s);
    if (edit(u"Edit2"_s)->text().isEmpty())
        edit(u"Edit2"_s)->setText(DateToStr(Clock::today()));
    return true;
}

void ChangeRepairLine(QWidget* owner, db::Query* lines) {
    if (!lines->Active() || lines->IsEmpty())
        return;
    // Taken before the dialog runs, because a save reloads qwbpj and the current row may then be
    // another one.
    const int iid = lines->FieldByName(u"iid"_s).AsInteger();
    {
        Tformxgwxpj d(owner);
        d.fillFrom(*lines);
        Modal::exec(&d);
    }
    if (lines->Active())
        lines->Locate(u"iid"_s, iid);
}

void DeleteRepairLine(db::Query* lines) {
    if (!lines->Active() || lines->IsEmpty())
        return;
    if (Prompt::Box(u"您确定要删除此条记录吗？"_s, u"询问"_s, Prompt::Buttons::YesNo, Prompt::Icon::Question) !=
        Prompt::mrYes)
        return;
    // The line as the grid shows it: one another desk corrected meanwhile is
    // not deleted unseen.
    Stored::Seen shown;
    QStringList columns;
    for (int c = 0; c < lines->FieldCount(); ++c)
        columns << lines->FieldName(c);
    // The snapshot covers every column of the query, not just the ones the editor can change.
    shown.take(*lines, columns);
    Stored::Record rec(u"cl_wbpjb"_s, lines->FieldByName(u"iid"_s).AsInteger(), u"删除"_s);
    Stored::Act(rec, [&shown](Stored::Record& r) {
        r.expectUnchanged(shown);
        dbhouse->qup->ExecWith(u"delete from cl_wbpjb where iid= :iid "_s, {{u"iid"_s, r.iid()}});
    });
    // Running the query again drops the deleted line from the grid.
    lines->Close();
    lines->Open();
}
