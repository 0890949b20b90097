/*
 * Shows the rows of cl_ebb in a searchable list and lets one be added, changed or deleted. The
 * constructor gives the ListWindow base its filters, buttons, columns and search statement; the
 * handlers then read the current row of q_, the query the base was built on. Adding and changing
 * go through a modal TFormxzeb on the stack, and deleting goes through a stored record that is
 * looked up by iid.
 */
#include "ebcx.h"

#include "core/dbware.h"
#include "core/duerows.h"
#include "core/kit/rows.h"
#include "core/storedrecord.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/ui/seams.h"
#include "records/xzeb.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFormebcx* Formebcx = nullptr;

TFormebcx::TFormebcx() : ListWindow(u"二保管理"_s, dbhouse->qebcx) {
    Edit1 = filter("Edit1", u"车牌号"_s);
    Edit2 = filter("Edit2", u"运营证号"_s);
    Edit3 = filter("Edit3", u"备注"_s);
    buttons(Query | Add | Modify | Delete | Export, u"返回"_s);
    const std::pair<QPushButton*&, QPushButton*> named[] = {{BitBtn1, QueryButton},  {BitBtn2, AddButton},
                                                            {BitBtn3, ModifyButton}, {BitBtn4, DeleteButton},
                                                            {BitBtn5, ExportButton}, {BitBtn6, CloseButton}};
    // The place in the table makes the object name: the first pair becomes BitBtn1 and the sixth
    // BitBtn6, so the order must follow the member numbers.
    int n = 1;
    for (const auto& [member, b] : named) {
        member = b;
        b->setObjectName(u"BitBtn"_s + QString::number(n++));
    }
    columns({{u"cphm"_s, u"车牌号"_s, 90},
             {u"yyzh"_s, u"运营证号"_s, 110},
             {u"fzrq"_s, u"发证日期"_s, 90},
             {u"ywrq1"_s, u"一维日期1"_s, 90},
             {u"ewrq1"_s, u"二维日期1"_s, 90},
             {u"dprq1"_s, u"等评日期1"_s, 90},
             {u"ywrq2"_s, u"一维日期2"_s, 90},
             {u"ewrq2"_s, u"二维日期2"_s, 90},
             {u"dprq2"_s, u"等评日期2"_s, 90},
             {u"ywrq3"_s, u"一维日期3"_s, 90},
             {u"ewrq3"_s, u"二维日期3"_s, 90},
             {u"dprq3"_s, u"等评日期3"_s, 90},
             {u"czy"_s, u"操作员"_s, 70},
             {u"bzsm"_s, u"备注"_s, 140},
             {u"dqrq"_s, u"到期日期"_s, 90}});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The plate condition has no leading "and" because it follows "where" directly. It must stay
    // first and be present even with Edit1 empty, or the later conditions would leave a broken
    // statement.
    searchSql(u"select * from cl_ebb where "_s,
              {{"Edit1", u" cphm like :cphm "_s, Match::PrefixAlways},
               {"Edit2", u" and yyzh= :yyzh "_s, Match::Exact},
               {"Edit3", u" and bzsm like :bzsm "_s, Match::Prefix}},
              u" order by cphm "_s);
    wheelToKeys();
}

void TFormebcx::FormShow() {
    for (QLineEdit* e : {Edit1, Edit2, Edit3})
        e->clear();
    QueryClick();
}

void TFormebcx::AddClick() {
    // Formxzeb points at this stack object, so it is emptied again before the object goes out of
    // scope.
    TFormxzeb d(this);
    Formxzeb = &d;
    d.iniClick();
    Modal::exec(&d);
    Formxzeb = nullptr;
}

void TFormebcx::ModifyClick() {
    if (!q_->Active() || q_->IsEmpty())
        return;
    TFormxzeb d(this);
    Formxzeb = &d;
    d.iniClick();
    d.edjh->setText(q_->FieldByName(u"djh"_s).AsString());
    d.setRowIid(q_->FieldByName(u"iid"_s).AsInteger());
    d.Edit1->setText(q_->FieldByName(u"cphm"_s).AsString());
    d.Edit2->setText(q_->FieldByName(u"yyzh"_s).AsString());
    d.Edit3->setText(q_->FieldByName(u"fzrq"_s).AsString());
    static const char* const cols[9] = {"ywrq1", "ewrq1", "dprq1", "ywrq2", "ewrq2",
                                        "dprq2", "ywrq3", "ewrq3", "dprq3"};
    // The column order must match d.dates: index 0 is ywrq1, index 5 is dprq2 and index 8 is
    // dprq3.
    for (int i = 0; i < 9; ++i)
        d.dates[i]->setText(q_->FieldByName(QLatin1String(cols[i])).AsString());
    d.Edit13->setText(q_->FieldByName(u"bzsm"_s).AsString());
    const db::Field due = q_->FieldByName(u"dqrq"_s);
    d.Edit14->setText(due.IsNull() ? QString() : DateTimeToStr(due.AsDateTime()));
    // The save replaces the whole record: every column it had is compared.
    d.rememberStored(*q_, ColumnsOf(*q_, {u"iid"_s}));
    Modal::exec(&d);
    Formxzeb = nullptr;
}

void TFormebcx::DeleteClick() {
    if (!q_->Active() || q_->IsEmpty())
        return;
    if (!AskToDelete(u"您确定要删除您选择的这条记录吗？"_s))
        return;
    Stored::Record rec(u"cl_ebb"_s, q_->FieldByName(u"iid"_s).AsInteger(), u"删除"_s);
    Stored::Act(rec, [](Stored::Record& r) { DueRows::deleteSecondMaintById(int(r.iid())); });
    // The requery does not depend on the result of the delete, so the list shows what is stored
    // either way.
    QueryClick();
}
