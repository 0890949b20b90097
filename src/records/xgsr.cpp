#include "xgsr.h"

#include "core/dbware.h"
#include "core/ledger.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

TFormxgsr* Formxgsr = nullptr;

TFormxgsr::TFormxgsr(QWidget* owner)
    : IncomeEditor(owner, Mode::Change, u"修改收入管理"_s, u"select * from cl_cldab  order by iid "_s) {}

void TFormxgsr::fillFrom(const db::Query& row) {
    Editor::fillFrom(row);
    storedItem = row.FieldByName(u"srxm"_s).AsString();
}

// sscd and czy of the income keep the values of its add; the ledger line takes
// the current ones.
void TFormxgsr::afterWrite() {
    db::Query* q = dbhouse->qins;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(u"update cl_srgl set cphm= :cphm,srxm= :srxm,skrq= :skrq,skje= :skje,fkr= :fkr,jsr= :jsr,bz= :bz "
               " where iid = :iid "_s);
    q->ParamByName(u"cphm"_s).setValue(Edit1->text());
    q->ParamByName(u"srxm"_s).setValue(Edit2->text());
    q->ParamByName(u"skrq"_s).setValue(date_);
    q->ParamByName(u"skje"_s).setValue(amount_);
    q->ParamByName(u"fkr"_s).setValue(Edit5->text());
    q->ParamByName(u"jsr"_s).setValue(Edit6->text());
    q->ParamByName(u"bz"_s).setValue(Edit7->text());
    q->ParamByName(u"iid"_s).setValue(rowIid());
    q->ExecSQL();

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
