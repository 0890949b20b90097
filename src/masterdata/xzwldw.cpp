/*
 * Edits a partner company and inserts new ones into cl_wldwb. The type box starts with a built-in
 * list; after a visit to the type window, BitBtn2Click refills it from cl_wldwlxb.
 */
#include "xzwldw.h"

#include "core/dbware.h"
#include "masterdata/wlgl.h"
#include "platform/ui/seams.h"

#include <QComboBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

// A const at namespace scope is private to its file by default; the extern declaration in the
// header is what lets other files use it.
const QStringList PartnerTypesAsDesigned = {u"4S商家"_s, u"油气站"_s, u"车管所"_s, u"保险公司"_s, u"其它"_s};

PartnerEditor::PartnerEditor(QWidget *owner, Mode mode, const QString &caption) : Editor(owner, mode, caption) {
    const bool adding = mode == Mode::Add;
    auto name = text("Edit1", u"单位名称"_s, "Gsmc").required().keepFocusOnFail();
    if (adding)
        name.mnemonicTo("Edit2");
    text("Edit2", u"助记符"_s, "Pyzjh");
    combo("ComboBox1", u"类型"_s, "Dwlx", PartnerTypesAsDesigned).chooseOnly();
    text("Edit3", u"地址"_s, "Dwdz");
    text("Edit4", u"邮政号"_s, "Yzbm");
    text("Edit5", u"电话"_s, "Tell");
    text("Edit6", u"传真"_s, "Czhm");
    text("Edit7", u"联系人"_s, "Lxr");
    text("Edit8", u"帐号"_s, "Gszh");
    text("Edit9", u"开户行"_s, "Gskhh");
    text("Edit10", u"网站"_s, "Gswz");
    text("Edit11", u"邮箱"_s, "Email");
    text("Edit12", u"备注"_s, "Bz").enterDoesNothing();
    check("cb1", u"是否停用"_s, "Sfty").hidden();
    enterMoves(adding);
    // Looked up by object name, so this must come after the combo call that creates the box.
    ComboBox1 = findChild<QComboBox *>(u"ComboBox1"_s);
}

TFormxzwldw::TFormxzwldw(QWidget *owner) : PartnerEditor(owner, Mode::Add, u"新增往来单位"_s) {
    BitBtn2 = addButton("BitBtn2", u"类型管理"_s);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormxzwldw::BitBtn2Click);
    duplicate(u"select count(*) as expr1001 from cl_wldwb where Gsmc= :Gsmc "_s, u"存在相同单位名称，不能保存！"_s);
    writeSql(u"insert into cl_wldwb(Gsmc,Pyzjh,Dwlx,Dwdz,Yzbm,Tell,Czhm,Lxr,Gszh,Gskhh,Gswz,Email,Bz,Sfty)"
             " values(:Gsmc,:Pyzjh,:Dwlx,:Dwdz,:Yzbm,:Tell,:Czhm,:Lxr,:Gszh,:Gskhh,:Gswz,:Email,:Bz,:Sfty)"_s);
    // An open list shows every partner.
    reloadAfter(dbhouse->qwlcx, u"select * from cl_wldwb  order by iid "_s);
}

void TFormxzwldw::BitBtn2Click() {
    {
        // The inner block destroys the type window before the types are read again.
        TFormwlgl d(this);
        Modal::exec(&d);
    }
    // qcx is shared, so it is closed before its text is replaced and again once the rows are read.
    db::Query *q = dbhouse->qcx;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(u"select * from cl_wldwlxb order by iid "_s);
    q->Open();
    // The table's rows replace the built-in items entirely; an empty table leaves an empty box.
    ComboBox1->clear();
    for (q->First(); !q->Eof(); q->Next())
        ComboBox1->addItem(q->FieldByName(u"wldwlx"_s).AsString());
    q->Close();
    // Qt selects the first item added to an empty box. Resetting to -1 makes the user choose a
    // type, even if one was chosen before.
    ComboBox1->setCurrentIndex(-1);
}
