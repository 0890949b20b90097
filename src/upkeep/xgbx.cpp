/*
 * Edits a stored insurance row of cl_bxjlb and reopens the list over a tbrq range after saving.
 */
#include "xgbx.h"

#include "core/dbware.h"
#include "upkeep/recent.h"

using namespace Qt::StringLiterals;

TFormxgbx::TFormxgbx(QWidget* owner) : InsuranceEditor(owner, Mode::Change, u"修改保险"_s) {
    changesRecordOf(u"cl_bxjlb"_s);
}

void TFormxgbx::afterSave() {
    ReopenRecent(dbhouse->qbxcx, u"select * from cl_bxjlb where tbrq>= :rq0 and tbrq<= :rq1  order by iid "_s, 390);
}
