/*
 * Lets a field be filled from the values stored for one kind in cl_fzb, and maintains those
 * values. PickAuxValue puts the kind in Edit1 and opens the list with KindList; AddClick hands
 * that same kind on to the add window. LearnAuxValue writes to the table directly, without a
 * dialog.
 */
#include "dcfzxx.h"

#include "core/dbware.h"
#include "core/kit/editor.h"
#include "core/kit/rows.h"
#include "masterdata/storedlist.h"
#include "masterdata/xzfz.h"
#include "platform/db/transaction.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
const QString KindList = u"select * from cl_fzb where bz= :bz order by nr "_s;
}

TFormdcfzxx::TFormdcfzxx(QWidget* owner) : PickList(owner, dbhouse->qfzcx, u"辅助查询"_s, {}) {
    columns({{u"bz"_s, u"类型"_s, 120}, {u"nr"_s, u"内容"_s, 220}});
    spSkinButton1->hide();
    BitBtn1->setText(u"确定"_s);
    BitBtn2->setText(u"取消"_s);
    BitBtn4 = make<QPushButton>(GroupBox1, "BitBtn4", u"删除"_s);
    BitBtn4->setAutoDefault(false);
    searchRow()->addWidget(BitBtn4);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormdcfzxx::DeleteClick);
    chooseBy(DoubleClick);
}

// The add window refreshes qfzcx itself.
void TFormdcfzxx::AddClick() {
    TFormxzfz d(this);
    d.Edit1->setText(Edit1->text());
    Modal::exec(&d);
}

void TFormdcfzxx::DeleteClick() {
    // With no rows there is no current record to delete, so the question is not asked.
    if (!hasRows())
        return;
    DeleteListedRecordAsking(q_, u"cl_fzb"_s, u"您确定要删除你选择的这条记录吗？"_s);
}

bool PickAuxValue(QWidget* owner, const QString& kind, QLineEdit* into) {
    auto* d = new TFormdcfzxx(owner);
    d->Edit1->setText(kind);
    return RunPickList(d, KindList, {{u"bz"_s, kind}}, {{u"nr"_s, into}});
}

void LearnAuxValue(const QString& kind, const QString& value) {
    if (value.isEmpty())
        return;
    db::Transaction t;
    // Deleting the pair first keeps it from being listed twice when it is already known. Both
    // statements share one transaction, so a failed insert does not lose the old entry.
    for (const QString& sql :
         {u"delete from cl_fzb where bz= :bz and nr= :nr "_s, u"insert into cl_fzb(bz,nr) values(:bz,:nr)"_s})
        dbhouse->qup->ExecWith(sql, {{u"bz"_s, kind}, {u"nr"_s, value}});
    t.commit();
}
