#include "xgsr.h"

#include "core/dbware.h"
#include "core/ledger.h"
#include "core/storedrecord.h"
#include "platform/db/query.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

TFormxgsr* Formxgsr = nullptr;

TFormxgsr::TFormxgsr(QWidget* owner)
    : IncomeEditor(owner, Mode::Change, u"修改收入管理"_s, u"select * from cl_cldab  order by iid "_s) {
    changesRecordOf(u"cl_srgl"_s);
}

void TFormxgsr::fillFrom(const db::Query& row) {
    Editor::fillFrom(row);
    storedItem = row.FieldByName(u"srxm"_s).AsString();
}

// The line moves from the item stored now: another workstation may have
// changed it (and moved the line) since the list was read.
QString TFormxgsr::refusalUnderLock() {
    db::Query q;
    q.OpenWith(u"select srxm from cl_srgl where iid= :iid "_s, {{u"iid"_s, rowIid()}});
    if (q.IsEmpty())
        return Stored::goneMessage(u"修改"_s);
    storedItem = q.FieldByName(u"srxm"_s).AsString();
    return {};
}

// sscd and czy of the income keep the values of its add; the ledger line takes
// the current ones.
void TFormxgsr::afterWrite() {
    db::Query* q = dbhouse->qins;
    q->ExecWith(u"update cl_srgl set cphm= :cphm,srxm= :srxm,skrq= :skrq,skje= :skje,fkr= :fkr,jsr= :jsr,bz= :bz "
                " where iid = :iid "_s,
                {
                    {u"cphm"_s, Edit1->text()},
                    {u"srxm"_s, Edit2->text()},
                    {u"skrq"_s, date_},
                    {u"skje"_s, amount_},
                    {u"fkr"_s, Edit5->text()},
                    {u"jsr"_s, Edit6->text()},
                    {u"bz"_s, Edit7->text()},
                    {u"iid"_s, rowIid()},
                });

    Ledger::Line l;
    l.source = Ledger::Source::Income;
    l.riid = rowIid();
    l.cphm = Edit1->text();
    l.fsrq = date_.date();
    l.fylb = Edit2->text();
    l.je = amount_;
    l.jsrxm = Edit6->text();
    l.czy = CurrentOperatorCode;
    l.sscd = CurrentFleet;
    Ledger::Update(l, storedItem);
}
