/*
 * Sets up the partner pick list with an extra filter by unit type, and runs it for a name field
 * and an optional phone field. Each show event reloads the types, and a search combines the typed
 * text with the chosen type.
 */
#include "dcdwxx.h"

#include "core/dbware.h"
#include "core/kit/search.h"
#include "platform/ui/widgets.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TFormdcdwxx::TFormdcdwxx(QWidget *owner)
    : PickList(owner, dbhouse->qty, u"信息查询"_s, {u"输入部门拼音助记符"_s, u"或名称"_s}) {
    auto *l = new QLabel(u"单位类型"_s, GroupBox1);
    ComboBox1 = make<QComboBox>(GroupBox1, "ComboBox1");
    ComboBox1->setEditable(true); // the operator can empty the type filter again
    searchRow()->insertWidget(3, l);
    searchRow()->insertWidget(4, ComboBox1);
    columns({{u"Gsmc"_s, u"公司名称"_s, 180},
             {u"Dwlx"_s, u"单位类型"_s, 80},
             {u"Dwdz"_s, u"单位地址"_s, 180},
             {u"Tell"_s, u"电话"_s, 100},
             {u"Lxr"_s, u"联系人"_s, 80},
             {u"Email"_s, u"邮箱地址"_s, 140}});
    addOpens("TFormxzwldw", u"select * from cl_wldwb  order by iid "_s, true);
    chooseBy(Enter | DoubleClick);
}

void TFormdcdwxx::showEvent(QShowEvent *e) {
    // The types are read through a second query, so the partner rows in q_ are left alone.
    db::Query *q = dbhouse->qcx5;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(u"select * from cl_wldwlxb order by iid "_s);
    q->Open();
    ComboBox1->clear();
    for (q->First(); !q->Eof(); q->Next())
        ComboBox1->addItem(q->FieldByName(u"wldwlx"_s).AsString());
    q->Close();
    // Adding to an empty combo box selects its first entry; without this reset the first search
    // would be limited to that type.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setCurrentText(QString());
    PickList::showEvent(e);
}

void TFormdcdwxx::SearchClick() {
    // The brackets matter once the type is appended: "and" binds tighter than "or", so without
    // them a name match would be listed whatever its type.
    QString sql = u"select * from cl_wldwb where (gsmc like :gsmc or pyzjh like :pyzjh)  "_s;
    QVariantMap fixed;
    if (!ComboBox1->currentText().isEmpty()) {
        sql += u" and dwlx= :dwlx "_s;
        fixed.insert(u"dwlx"_s, ComboBox1->currentText());
    }
    Search::openPrefix(q_, sql + u" order by iid "_s, Edit1->text(), fixed);
}

bool PickPartner(QWidget *owner, QLineEdit *into, QLineEdit *telInto) {
    QList<PickTake> takes{{u"gsmc"_s, into}};
    if (telInto)
        takes.append({u"tell"_s, telInto});
    return RunPickList(new TFormdcdwxx(owner), u"select * from cl_wldwb   order by iid "_s, {}, takes);
}
