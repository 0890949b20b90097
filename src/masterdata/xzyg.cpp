/*
 * Edits an employee and inserts new ones into cl_ygb. EmployeeEditor declares the fields once and
 * lets the mode decide on date buttons, mnemonic and Enter handling; TFormxzyg adds the duplicate
 * check, the insert and the reload of the list.
 */
#include "xzyg.h"

#include "core/dbware.h"
#include "masterdata/dcbm.h"
#include "masterdata/dcpub.h"

using namespace Qt::StringLiterals;

EmployeeEditor::EmployeeEditor(QWidget* owner, Mode mode, const QString& caption) : Editor(owner, mode, caption) {
    const bool adding = mode == Mode::Add;
    // The add window's pick buttons stay in sight after use, until their field
    // is entered and left again.
    auto pick = [this, adding](Editor::FieldRef f, std::function<void()> action) {
        f.pick(std::move(action));
        if (adding)
            f.buttonStaysOnLeave();
    };
    // The action runs on a later click and holds only the pointer to the field name, so it needs a
    // string literal.
    auto codeName = [this](const char* field) {
        return [this, field] { PickCodeName(this, edit(QLatin1String(field))); };
    };
    buttonNames("BitBtn6", "CloseButton", u"退出"_s);

    auto name = text("Edit1", u"员工姓名"_s, "Ygxm").required();
    if (adding)
        name.mnemonicTo("Edit2", false); // an empty name leaves the mnemonic as it is
    text("Edit2", u"拼音助记符"_s, "pyzjh");
    pick(text("Edit3", u"所属部门"_s, "Bmmc").required(), [this] { PickDepartment(this, edit(u"Edit3"_s)); });
    pick(text("Edit4", u"职务"_s, "zw"), codeName("Edit4"));
    // The modify window's box gets no items here; the two choices are given only when adding.
    auto sex = combo("ComboBox1", u"性别"_s, "Xb", adding ? QStringList{u"男"_s, u"女"_s} : QStringList());
    if (adding)
        sex.keepOnClear();
    auto born = text("Edit6", u"出生日期"_s, "Csrq");
    if (adding)
        born.dateButton("Edit7");
    pick(text("Edit7", u"民族"_s, "Mz"), codeName("Edit7"));
    pick(text("Edit8", u"籍贯"_s, "jg"), codeName("Edit8"));
    text("Edit9", u"身份证号"_s, "Sfzh");
    pick(text("Edit10", u"学历"_s, "Xl"), codeName("Edit10"));
    text("Edit11", u"院校"_s, "Byxx");
    text("Edit12", u"联系电话"_s, "Tell");
    text("Edit13", u"手机"_s, "Sjhm");
    text("Edit14", u"邮箱"_s, "Email");
    auto entry = text("Edit17", u"入职日期"_s, "Rzrq");
    // Only the add window checks the form of the entry date and offers a date button for it.
    if (adding)
        entry.mustBeDate().dateButton("Edit15");
    text("Edit15", u"住址"_s, "Addr");
    text("Edit16", u"备注"_s, "bz").enterDoesNothing();
    check("cb1", u"是否停用"_s, "Sfty").hidden();
    enterMoves(adding);
}

TFormxzyg::TFormxzyg(QWidget* owner) : EmployeeEditor(owner, Mode::Add, u"新增员工"_s) {
    // The name alone decides: a second employee of the same name is refused even with a different
    // identity number.
    duplicate(u"select count(*) as expr1001 from cl_ygb where ygxm= :ygxm "_s, u"存在相同的员工姓名！"_s);
    // The 18 placeholders match the names the fields were given above, so a new field needs a
    // column and a placeholder here too.
    writeSql(
        u"insert into cl_ygb(pyzjh,Ygxm,Bmmc,zw,Xb,Csrq,Mz,jg,Sfzh,Xl,Byxx,Tell,Sjhm,Email,Addr,Rzrq,bz,Sfty )"
        " values(:pyzjh,:Ygxm,:Bmmc,:zw,:Xb,:Csrq,:Mz,:jg,:Sfzh,:Xl,:Byxx,:Tell,:Sjhm,:Email,:Addr,:Rzrq,:bz,:Sfty)"_s);
    // An open employee list shows every employee.
    reloadAfter(dbhouse->qygcx, u"select * from cl_ygb  order by iid "_s);
}
