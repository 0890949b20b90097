/*
 * Lays out one guest form for two modes and adds the insert for new guests. The base constructor
 * declares the fields with their columns, and those column names supply the placeholders of the
 * derived class's SQL. Adding also derives the mnemonic from the name and lets Enter in the
 * remarks save.
 */
#include "xzgb.h"

#include "core/dbware.h"
#include "masterdata/dcpub.h"

using namespace Qt::StringLiterals;

GuestEditor::GuestEditor(QWidget* owner, Mode mode, const QString& caption) : Editor(owner, mode, caption) {
    const bool adding = mode == Mode::Add;
    // Looks the editor up by name at the click; the captured pointer must be a string literal.
    auto codeName = [this](const char* field) {
        return [this, field] { PickCodeName(this, edit(QLatin1String(field))); };
    };
    auto name = text("Edit1", u"姓名"_s, "Xm").required();
    if (adding)
        name.mnemonicTo("Edit2");
    text("Edit2", u"拼音助记符"_s, "pyzjh");
    text("Edit3", u"职务"_s, "Zw").pick(codeName("Edit3"));
    combo("ComboBox1", u"性别"_s, "Xb", {u"男"_s, u"女"_s});
    text("Edit5", u"出生日期"_s, "Csrq").dateButton("Edit6");
    text("Edit6", u"民族"_s, "Mz").pick(codeName("Edit6"));
    text("Edit7", u"籍贯"_s, "Jg").pick(codeName("Edit7"));
    text("Edit8", u"身份证号"_s, "Sfzh");
    text("Edit9", u"学历"_s, "Xl").pick(codeName("Edit9"));
    text("Edit10", u"院校"_s, "byxx");
    text("Edit11", u"联系电话"_s, "Tell");
    text("Edit12", u"手机"_s, "Sjhm");
    text("Edit13", u"邮箱"_s, "email");
    text("Edit14", u"家庭住址"_s, "Addr");
    text("Edit15", u"邮编"_s, "yzbm");
    text("Edit16", u"入职日期"_s, "rzrq").mustBeDate().dateButton("Edit17");
    auto remarks = text("Edit17", u"备注"_s, "Bz");
    if (adding)
        remarks.enterSaves();
    check("cb1", u"是否停用"_s, "Sfty").hidden();
    enterMoves(adding);
}

TFormxzgb::TFormxzgb(QWidget* owner) : GuestEditor(owner, Mode::Add, u"新增贵宾"_s) {
    // Only the name is compared, so a second guest of the same name is refused even when the other
    // details differ.
    duplicate(u"select count(*) as expr1001 from cl_gbxxb where xm= :xm "_s, u"存在相同姓名的，不能保存！"_s);
    writeSql(
        u"insert into cl_gbxxb(pyzjh,Xm,Zw,Xb,Csrq,Mz,Jg,Sfzh,Xl,byxx,Tell,Sjhm,email,Addr,Bz,Sfty,rzrq,yzbm)"
        " values(:pyzjh,:Xm,:Zw,:Xb,:Csrq,:Mz,:Jg,:Sfzh,:Xl,:byxx,:Tell,:Sjhm,:email,:Addr,:Bz,:Sfty,:rzrq,:yzbm)"_s);
    // The VIP list keeps its filter: a new guest shows when the filter admits it.
    reloadAfter(dbhouse->qgbcx);
}
