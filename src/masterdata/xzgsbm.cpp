/*
 * Declares the department fields for adding or changing, and supplies the insert and its duplicate
 * test for the add window. Field columns feed the insert's placeholders, so a renamed column must
 * change in both places.
 */
#include "xzgsbm.h"

#include "core/dbware.h"

using namespace Qt::StringLiterals;

DepartmentEditor::DepartmentEditor(QWidget* owner, Mode mode, const QString& caption) : Editor(owner, mode, caption) {
    const bool adding = mode == Mode::Add;
    auto name = text("Edit1", u"部门名称"_s, "bmmc").required();
    if (adding)
        name.mnemonicTo("Edit2");
    text("Edit2", u"拼音助记符"_s, "pyzjh");
    text("Edit3", u"负责人"_s, "fzr");
    text("Edit4", u"部门电话"_s, "tell");
    auto remarks = text("Edit5", u"备注"_s, "bz");
    if (adding)
        remarks.enterSaves();
    enterMoves(adding);
}

TFormxzgsbm::TFormxzgsbm(QWidget* owner) : DepartmentEditor(owner, Mode::Add, u"新增部门信息"_s) {
    duplicate(u"select count(*) as expr1001 from cl_bmb where bmmc= :t0 "_s, u"存在相同部门名称的记录，不能保存！"_s);
    // No field has a column t0, so the duplicate test gets the department name through this extra
    // parameter.
    param(u"t0"_s, [this] { return value(u"Edit1"_s); });
    writeSql(u"insert into cl_bmb(pyzjh,bmmc,fzr,tell,bz) values(:pyzjh,:bmmc,:fzr,:tell,:bz )"_s);
    // An open department list shows every department.
    reloadAfter(dbhouse->qgsbmcx, u"select * from cl_bmb  order by iid "_s);
}
