#pragma once
// The delete of a list's current record, as another workstation may have left
// it: the record is read again by its iid under the write lock, and one
// deleted meanwhile is refused ("该记录已不存在，不能删除！") instead of taking
// another record of the same name, code or licence number with it.
#include "core/storedrecord.h"

#include <QString>
#include <functional>

namespace db {
class Query;
}

// Asks the kit's delete question "您确定要删除<name>记录吗？" for the current row
// of `list`, deletes the record of `table` with that row's iid (plus what
// `alsoDelete` removes, from the stored values) and reopens the list, also
// after a refusal. True when deleted.
bool DeleteListedRecord(db::Query* list, const QString& table, const QString& nameColumn,
                        const std::function<void(Stored::Record&)>& alsoDelete = {});
// The same with a question of the window's own (no name to hold the record to).
bool DeleteListedRecordAsking(db::Query* list, const QString& table, const QString& question,
                              const std::function<void(Stored::Record&)>& alsoDelete = {});
// The same with a question that names the record by `nameColumn`: the delete is
// refused like a record that is gone when that is no longer the stored name.
bool DeleteAsked(db::Query* list, const QString& table, const QString& question, const QString& nameColumn,
                 const std::function<void(Stored::Record&)>& alsoDelete = {});
