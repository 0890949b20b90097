/*
 * Keeps the list of partner types in one small window: an entry field to add a type, a grid of the
 * existing ones and a delete button. Saving runs through Editor with the SQL given in the
 * constructor, while deleting goes through DeleteListedRecordAsking; both work with the shared
 * query dbhouse->qlx.
 */
#include "wlgl.h"

#include "core/dbware.h"
#include "core/kit/columns.h"
#include "core/kit/rows.h"
#include "masterdata/storedlist.h"
#include "platform/ui/widgets.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QString TypeList = u"select * from cl_wldwlxb order by iid "_s;
}

TFormwlgl::TFormwlgl(QWidget* owner) : Editor(owner, Mode::Add, u"单位类型设置"_s) {
    text("Edit1", u"往来单位类型"_s, "wldwlx").required(u"单位类型不能为空！"_s).keepFocusOnFail().enterDoesNothing();
    Edit1 = edit(u"Edit1"_s);
    enterMoves(false);
    DeleteButton = addButton("DeleteButton", u"删除"_s);
    connect(DeleteButton, &QPushButton::clicked, this, &TFormwlgl::DeleteClick);
    DBGrid1 = make<DBGrid>(this, "DBGrid1");
    DBGrid1->bind(dbhouse->qlx, GridColumns({{u"wldwlx"_s, u"单位类型"_s, 200}}));
    // Relies on Editor's layout being a QVBoxLayout; with another kind the unchecked cast would be
    // undefined behaviour.
    static_cast<QVBoxLayout*>(layout())->addWidget(DBGrid1, 1);
    // Supplies :t0 for the duplicate test below.
    param(u"t0"_s, [this] { return Edit1->text(); });
    duplicate(u"select count(*) as expr1001 from cl_wldwlxb where wldwlx= :t0 "_s, u"存在相同的记录！"_s);
    writeSql(u"insert into cl_wldwlxb(wldwlx) values(:wldwlx)"_s);
    reloadAfter(dbhouse->qlx, TypeList);
}

void TFormwlgl::showEvent(QShowEvent* e) {
    // The query is shared, so it is loaded with this window's own statement at each show.
    Reopen(dbhouse->qlx, TypeList);
    Editor::showEvent(e);
}

void TFormwlgl::DeleteClick() {
    db::Query* q = dbhouse->qlx;
    if (!q->Active() || q->IsEmpty())
        return;
    DeleteListedRecordAsking(q, u"cl_wldwlxb"_s, u"您确定要删除此条记录吗？"_s);
}
