/*
 * Turns the shared guest editor into the window that changes an existing guest, by giving it the
 * update, the duplicate test and the list to reload.
 */
#include "xggb.h"

#include "core/dbware.h"

using namespace Qt::StringLiterals;

TFormxggb::TFormxggb(QWidget* owner) : GuestEditor(owner, Mode::Change, u"修改贵宾信息"_s) {
    writeSql(u"update cl_gbxxb set pyzjh= :pyzjh,Xm= :xm,Zw= :zw,Xb= :xb,Csrq= :csrq,Mz= :mz,Jg= :jg,Sfzh= :sfzh,"
             "Xl= :xl,byxx= :byxx,Tell= :tell,Sjhm= :sjhm,email= :email,Addr= :addr,Bz= :bz,Sfty= :sfty,"
             "rzrq= :rzrq,yzbm= :yzbm where iid= :iid "_s);
    changesRecordOf(u"cl_gbxxb"_s);
    // Excluding the guest's own iid lets a save with the name unchanged pass.
    duplicate(u"select count(*) as expr1001 from cl_gbxxb where xm= :xm and iid<> :iid "_s,
              u"存在相同姓名的，不能保存！"_s);
    reloadAfter(dbhouse->qgbcx);
}
