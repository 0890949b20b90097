/*
 * Deletes the current row of an open list after asking the operator. The two shorter entry points
 * only prepare the question and hand over to DeleteAsked, which asks, deletes under Stored::Act
 * and reopens the list. Answering no leaves the list as it was, without a reopen.
 */
#include "storedlist.h"

#include "core/dbware.h"
#include "core/kit/editor.h"
#include "core/kit/rows.h"
#include "platform/db/query.h"

using namespace Qt::StringLiterals;

bool DeleteListedRecord(db::Query* list, const QString& table, const QString& nameColumn,
                        const std::function<void(Stored::Record&)>& alsoDelete) {
    if (!list->Active() || list->IsEmpty())
        return false;
    // The name goes into the question, so a current row must exist before it is read.
    const QString name = list->FieldByName(nameColumn).AsString();
    return DeleteAsked(list, table, u"您确定要删除"_s + name + u"记录吗？"_s, nameColumn, alsoDelete);
}

bool DeleteListedRecordAsking(db::Query* list, const QString& table, const QString& question,
                              const std::function<void(Stored::Record&)>& alsoDelete) {
    // The empty column name switches off the stored-name condition in DeleteAsked.
    return DeleteAsked(list, table, question, {}, alsoDelete);
}

bool DeleteAsked(db::Query* list, const QString& table, const QString& question, const QString& nameColumn,
                 const std::function<void(Stored::Record&)>& alsoDelete) {
    if (!list->Active() || list->IsEmpty())
        return false;
    if (!AskToDelete(question))
        return false;
    Stored::Record rec(table, list->FieldByName(u"iid"_s).AsLargeInt(), u"删除"_s);
    // The operator confirmed this name: renamed elsewhere meanwhile, it is not the record asked about.
    if (!nameColumn.isEmpty())
        rec.by(nameColumn, list->FieldByName(nameColumn).Value());
    const bool deleted = Stored::Act(rec, [&](Stored::Record& r) {
        // The default is an empty std::function, and calling one throws. The dependent deletes run
        // before the record's own row goes.
        if (alsoDelete)
            alsoDelete(r);
        dbhouse->qup->ExecWith(u"delete from "_s + table + u" where iid= :iid "_s, {{u"iid"_s, r.iid()}});
    });
    Reopen(list);
    return deleted;
}
