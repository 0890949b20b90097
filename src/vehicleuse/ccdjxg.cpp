#include "ccdjxg.h"

#include "core/dbware.h"
#include "platform/db/textfmt.h"
#include "platform/ui/prompt.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

using namespace Qt::StringLiterals;

TFormccdjxg::TFormccdjxg(QWidget* owner) : DispatchEditor(owner, u"出车登记修改"_s, false) {
    connect(BitBtn1, &QPushButton::clicked, this, &TFormccdjxg::BitBtn1Click);
}

void TFormccdjxg::fillFrom(const db::Query& row) {
    setRowIid(row.FieldByName(u"iid"_s).AsInteger());
    auto put = [this, &row](const char* field, const char* column) {
        edit(QLatin1String(field))->setText(row.FieldByName(QLatin1String(column)).AsString());
    };
    put("Edit1", "cphm");
    put("Edit2", "sqdh");
    put("Edit3", "ycbm");
    QString date;
    if (!row.FieldByName(u"ccsj"_s).IsNull())
        SplitDateTime(row.FieldByName(u"ccsj"_s).AsDateTime(), &date, dtp1);
    edit(u"Edit4"_s)->setText(date);
    ComboBox1->setCurrentText(row.FieldByName(u"yclx"_s).AsString());
    put("Edit5", "ycrxm");
    put("Edit6", "sxry");
    put("Edit7", "jsrxm");
    put("Edit8", "toaddr");
    put("Edit9", "ccyy");
    put("Edit10", "cclc");
    date.clear();
    if (!row.FieldByName(u"yjhcsj"_s).IsNull())
        SplitDateTime(row.FieldByName(u"yjhcsj"_s).AsDateTime(), &date, dtp2);
    edit(u"Edit11"_s)->setText(date);
    put("Edit12", "ccbz");
    put("Edit13", "wldw");
}

void TFormccdjxg::BitBtn1Click() {
    auto empty = [this](const char* n) { return edit(QLatin1String(n))->text().isEmpty(); };
    if (empty("Edit1")) {
        refuse(u"车牌号不能为空！"_s, "Edit1");
        return;
    }
    if (empty("Edit4")) {
        refuse(u"出车时间不能为空！"_s, "Edit4");
        return;
    }
    if (empty("Edit7")) {
        refuse(u"驾驶员不能为空！"_s, "Edit7");
        return;
    }
    if (!dateFieldPasses("Edit4") || !dateFieldPasses("Edit11") || !numberFieldPasses("Edit10"))
        return;
    int sqdh = 0;
    const QString request = edit(u"Edit2"_s)->text();
    if (!request.isEmpty() && !TryStrToInt(request, &sqdh)) {
        refuse(u"申请单号格式不对！"_s, "Edit2");
        return;
    }
    db::Query* q = dbhouse->qup;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(u"update cl_ccdjb set sqdh= :sqdh,cphm= :cphm,Ycbm= :ycbm,Ccsj= :ccsj,Ycrxm= :ycrxm,Sxry= :sxry,"
               "Jsrxm= :jsrxm,Toaddr= :toaddr,Ccyy= :ccyy,Cclc= :cclc,Yjhcsj= :yjhcsj,Ccbz= :ccbz ,yclx= :yclx,"
               "wldw= :wldw  where iid= :iid "_s);
    const QVariantMap p = {{u"sqdh"_s, sqdh},
                           {u"cphm"_s, edit(u"Edit1"_s)->text()},
                           {u"ycbm"_s, edit(u"Edit3"_s)->text()},
                           {u"ccsj"_s, departure()},
                           {u"ycrxm"_s, edit(u"Edit5"_s)->text()},
                           {u"sxry"_s, edit(u"Edit6"_s)->text()},
                           {u"jsrxm"_s, edit(u"Edit7"_s)->text()},
                           {u"toaddr"_s, edit(u"Edit8"_s)->text()},
                           {u"ccyy"_s, edit(u"Edit9"_s)->text()},
                           {u"cclc"_s, StrToFloat(edit(u"Edit10"_s)->text())},
                           {u"yjhcsj"_s, expectedReturn()},
                           {u"ccbz"_s, edit(u"Edit12"_s)->text()},
                           {u"yclx"_s, ComboBox1->currentText()},
                           {u"wldw"_s, edit(u"Edit13"_s)->text()},
                           {u"iid"_s, rowIid()}};
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q->ParamByName(it.key()).setValue(it.value());
    q->ExecSQL();
    Reopen(dbhouse->qcjcx);
    Prompt::ShowMessage(u"修改成功！"_s);
    accept();
}
