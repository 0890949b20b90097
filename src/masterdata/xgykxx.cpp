#include "xgykxx.h"

#include "core/dbware.h"

using namespace Qt::StringLiterals;

TFormxgykxx::TFormxgykxx(QWidget* owner) : FuelCardEditor(owner, Mode::Change, u"修改油卡信息"_s) {
    // The balance belongs to top-ups and refuelling: writing back the value shown
    // when the window opened would undo a debit made meanwhile.
    writeSql(u"update cl_ykxxb set  Fkrq= :fkrq,Jsr= :jsr,Ykdw= :ykdw,Bz= :bz,sfty= :sfty   where iid= :iid "_s);
    changesRecordOf(u"cl_ykxxb"_s);
    reloadAfter(dbhouse->qykcx);
}
