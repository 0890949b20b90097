#include "xggb.h"

#include "core/dbware.h"

using namespace Qt::StringLiterals;

TFormxggb::TFormxggb(QWidget* owner) : GuestEditor(owner, Mode::Change, u"修改贵宾信息"_s) {
    writeSql(u"update cl_gbxxb set pyzjh= :pyzjh,Xm= :xm,Zw= :zw,Xb= :xb,Csrq= :csrq,Mz= :mz,Jg= :jg,Sfzh= :sfzh,"
             "Xl= :xl,byxx= :byxx,Tell= :tell,Sjhm= :sjhm,email= :email,Addr= :addr,Bz= :bz,Sfty= :sfty,"
             "rzrq= :rzrq,yzbm= :yzbm where iid= :iid "_s);
    reloadAfter(dbhouse->qgbcx);
}
