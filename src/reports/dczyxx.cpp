/*
 * Keeps a list of reusable summary texts that can be looked up by prefix, picked, deleted and
 * added to. LookUpSummary opens qzy and shows the window only when several texts match; both work
 * on that one query, so the chosen text is read from its current row before it is closed.
 */
#include "dczyxx.h"

#include "core/dbware.h"
#include "core/kit/editor.h"
#include "core/kit/rows.h"
#include "core/kit/search.h"
#include "core/storedrecord.h"
#include "debts.h"
#include "platform/ui/seams.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFormdczyxx* Formdczyxx = nullptr;

namespace {
const QString SummarySql = u"select * from x_zyb where zymc like :zymc order by zymc "_s;
}

TFormdczyxx::TFormdczyxx(QWidget* owner)
    : PickList(owner, dbhouse->qzy, u"摘要信息查询"_s, {u"摘要名称"_s, u"(支持模糊查询)"_s}) {
    resize(420, 380);
    searchSql(SummarySql);
    columns({{u"zymc"_s, u"摘要名称"_s, 300}});
    chooseBy(Enter | DoubleClick);
    // The third button deletes here instead of adding.
    BitBtn3->setText(u"删除"_s);
    // Drops the handlers already tied to the button; otherwise a click would run them as well as
    // the delete.
    disconnect(BitBtn3, &QPushButton::clicked, nullptr, nullptr);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { Debts::Guarded([this] { DeleteClick(); }); });
}

void TFormdczyxx::DeleteClick() {
    if (!hasRows())
        return;
    // The iid comes from the current row, so the check for rows has to stand before this.
    Stored::Record summary(u"x_zyb"_s, q_->FieldByName(u"iid"_s).AsLargeInt(), u"删除"_s);
    Stored::Act(summary, [](Stored::Record& r) {
        dbhouse->qup->ExecWith(u"delete from x_zyb where iid= :iid "_s, {{u"iid"_s, r.iid()}});
    });
    Reopen(q_);
}

void LookUpSummary(QWidget* owner, QLineEdit* into) {
    db::Query* q = dbhouse->qzy;
    Search::openPrefix(q, SummarySql, into->text());
    if (q->IsEmpty()) {
        q->Close();
        return;
    }
    if (q->RecordCount() == 1) {
        into->setText(q->FieldByName(u"zymc"_s).AsString());
        q->Close();
        return;
    }
    auto* d = new TFormdczyxx(owner);
    Formdczyxx = d;
    // A choice needs a row: a list emptied by deletes picks nothing.
    if (Modal::exec(d) == 6 && d->hasRows())
        into->setText(q->FieldByName(u"zymc"_s).AsString());
    // The window works on q, so it is destroyed before q is closed.
    delete d;
    Formdczyxx = nullptr;
    q->Close();
}

void LearnSummary(const QString& text) {
    if (text.isEmpty())
        return;
    // Counting first keeps a text from being stored twice; the comparison is on the whole text,
    // not a prefix.
    if (Debts::Scalar(u"select count(*) as expr1001 from x_zyb where zymc= :zymc "_s, {{u"zymc"_s, text}}) == 0)
        dbhouse->qup->ExecWith(u"insert into x_zyb(zymc) values(:zymc)"_s, {{u"zymc"_s, text}});
}
