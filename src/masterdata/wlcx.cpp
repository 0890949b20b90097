/*
 * Lists the partner companies with two search boxes and lets cells be edited in the grid. The
 * constructor describes the window to ListWindow: filters, buttons, columns, SQL and the windows
 * for adding and changing. A typed cell goes from the grid's model to writeCell, which checks it,
 * writes it through Stored::Change and reads the list again. Deleting goes through
 * DeleteListedRecord.
 */
#include "wlcx.h"

#include "core/dbware.h"
#include "masterdata/storedlist.h"
#include "masterdata/xgwldw.h"
#include "masterdata/xzwldw.h"
#include "platform/ui/prompt.h"
#include "platform/ui/seams.h"

using namespace Qt::StringLiterals;

TFormwlcx* Formwlcx = nullptr;

TFormwlcx::TFormwlcx() : ListWindow(u"往来单位信息查询"_s, dbhouse->qwlcx) {
    filter("Edit1", u"输入助记符或名称"_s);
    filter("Edit2", u"输入电话或传真"_s);
    buttons(Query | Add | Modify | Delete | Export, u"退出"_s);
    columns({{u"Pyzjh"_s, u"拼音助记符"_s, 90},
             {u"Gsmc"_s, u"单位名称"_s, 180},
             {u"Dwlx"_s, u"类型"_s, 80},
             {u"Yzbm"_s, u"邮编"_s, 70},
             {u"Tell"_s, u"电话"_s, 100},
             {u"Czhm"_s, u"传真号码"_s, 100},
             {u"Lxr"_s, u"联系人"_s, 80},
             {u"Gszh"_s, u"公司帐号"_s, 140},
             {u"Gskhh"_s, u"开户行"_s, 120},
             {u"Gswz"_s, u"公司网址"_s, 140},
             {u"Email"_s, u"邮箱"_s, 140},
             {u"Dwdz"_s, u"地址"_s, 180},
             {u"Sfty"_s, u"是否停用"_s, 60},
             {u"Bz"_s, u"备注"_s, 140}});
    startSql(u"select * from cl_wldwb  order by iid "_s);
    // The condition 1<>0 is true for every row; it is there so that each filter's text can begin
    // with "and". The parameters t0 to t3 are numbered across both filters, so their names do not
    // clash.
    searchSql(
        u"select * from cl_wldwb where 1<>0 "_s,
        {{"Edit1", u" and (pyzjh like :t0 or gsmc like :t1)"_s}, {"Edit2", u" and (tell like :t2 or czhm like :t3)"_s}},
        u" order by iid "_s);
    addOpens([this] {
        TFormxzwldw d(this);
        Modal::exec(&d);
    });
    modifyOpens([this] { return new TFormxgwldw(this); });
    wheelToKeys();

    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Lets editing start by double click, by the platform's edit key or simply by typing on a
    // cell.
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    DBGrid1->queryModel()->setCellWriter(
        [this](int row, const QString& field, const QVariant& value) { return writeCell(row, field, value); });
}

// A cell edit passes the modify window's checks before it is written.
bool TFormwlcx::writeCell(int row, const QString& field, const QVariant& value) {
    // Returns false when the value was not stored. Only the company name is required; other
    // columns may be emptied.
    const QString text = value.toString();
    if (field.compare(u"Gsmc"_s, Qt::CaseInsensitive) == 0 && text.trimmed().isEmpty()) {
        Prompt::ShowMessage(u"单位名称不能为空！"_s);
        return false;
    }
    // Grid rows count from 0 and record numbers from 1, so grid row 0 is record 1.
    q_->setRecNo(row + 1);
    const int iid = q_->FieldByName(u"iid"_s).AsInteger();
    // Leaving a cell unchanged counts as success, without a write or a reload.
    if (q_->FieldByName(field).AsString() == text)
        return true;
    // As the modify window: the partner as stored now, and a name no other
    // partner holds. The cell replaces only the value it showed: one another
    // workstation stored since the list was read is refused, not overwritten.
    Stored::Seen shown;
    shown.keepRow(*q_);
    Stored::Record partner(u"cl_wldwb"_s, iid, u"修改"_s);
    const bool written = Stored::Change(partner, shown, [&](Stored::Record& r) {
        if (field.compare(u"Gsmc"_s, Qt::CaseInsensitive) == 0) {
            db::Query q;
            // Leaving out the row's own iid keeps the partner from counting as its own duplicate.
            q.OpenWith(u"select count(*) from cl_wldwb where Gsmc= :gsmc and iid<> :iid "_s,
                       {{u"gsmc"_s, text}, {u"iid"_s, r.iid()}});
            if (q.Fields(0).AsInteger() > 0)
                Stored::refuse(u"存在相同单位名称，不能保存！"_s);
        }
        // The column name comes from the grid's own column list, never from input.
        dbhouse->qup->ExecWith(u"update cl_wldwb set "_s + field + u"= :v where iid= :iid "_s,
                               {{u"v"_s, text}, {u"iid"_s, r.iid()}});
    });
    // The list is read again after a refusal too, so the grid shows what is stored. Reopening
    // loses the position, so the row is found again by its iid.
    q_->Close();
    q_->Open();
    q_->Locate(u"iid"_s, iid);
    return written;
}

void TFormwlcx::DeleteClick() {
    DeleteListedRecord(q_, u"cl_wldwb"_s, u"Gsmc"_s);
    // The count is refreshed whatever the outcome, since the list may have been reopened even when
    // nothing was deleted.
    showCount();
}
