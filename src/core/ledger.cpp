#include "ledger.h"

#include "dbware.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

using namespace Qt::StringLiterals;

namespace Ledger {

namespace {
void prepare(db::Query* q, const QString& sql) {
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(sql);
}
} // namespace

const QStringList& ReturnCategories() {
    static const QStringList c = {u"公里补贴"_s, u"差旅补贴"_s, u"加班补贴"_s, u"过路费"_s,  u"洗车费"_s,
                                  u"停车费"_s,   u"加水费"_s,   u"其它费用"_s, u"运费收入"_s};
    return c;
}

const QStringList& ReturnCostCategories() {
    static const QStringList c = ReturnCategories().mid(0, 8);
    return c;
}

void Post(const Line& l) {
    QString cols = u"riid,Cphm,Fsrq,Fylb,Je,Jsrxm,Czy,sscd"_s;
    QString vals = u":riid,:cphm,:fsrq,:fylb,:je,:jsrxm,:czy,:sscd"_s;
    if (l.emptyRsqdh) {
        cols += u",rsqdh"_s;
        vals += u",:rsqdh"_s;
    }
    if (!l.djh.isEmpty()) {
        cols += u",djh"_s;
        vals += u",:djh"_s;
    }
    // Only income, and the lines kept by document number, write the flag; the
    // others rely on the column default "否".
    const bool flag = l.income || !l.djh.isEmpty();
    if (flag) {
        cols += u",srbz"_s;
        vals += u",:srbz"_s;
    }
    db::Query* q = dbhouse->qins;
    prepare(q, u"insert into cl_xhmxb("_s + cols + u") values("_s + vals + u")"_s);
    q->ParamByName(u"riid"_s).setValue(l.riid);
    q->ParamByName(u"cphm"_s).setValue(l.cphm);
    q->ParamByName(u"fsrq"_s).setValue(l.fsrq.isValid() ? QVariant(l.fsrq) : QVariant());
    q->ParamByName(u"fylb"_s).setValue(l.fylb);
    q->ParamByName(u"je"_s).setValue(l.je);
    q->ParamByName(u"jsrxm"_s).setValue(l.jsrxm);
    q->ParamByName(u"czy"_s).setValue(l.czy);
    q->ParamByName(u"sscd"_s).setValue(l.sscd);
    if (l.emptyRsqdh)
        q->ParamByName(u"rsqdh"_s).setValue(QString(u""_s));
    if (!l.djh.isEmpty())
        q->ParamByName(u"djh"_s).setValue(l.djh);
    if (flag)
        q->ParamByName(u"srbz"_s).setValue(l.income ? u"是"_s : u"否"_s);
    q->ExecSQL();
}

void Upsert(const Line& l) {
    db::Transaction t;
    db::Query* q = dbhouse->qcx;
    prepare(q, u"select count(*) as expr1001 from cl_xhmxb where riid= :riid and fylb= :fylb "_s);
    q->ParamByName(u"riid"_s).setValue(l.riid);
    q->ParamByName(u"fylb"_s).setValue(l.fylb);
    q->Open();
    const int n = q->FieldByName(u"expr1001"_s).AsInteger();
    q->Close();
    if (n > 0) {
        db::Query* w = dbhouse->qins;
        prepare(w, u"update cl_xhmxb set je= :je where  riid= :riid and Fylb= :fylb "_s);
        w->ParamByName(u"je"_s).setValue(l.je);
        w->ParamByName(u"riid"_s).setValue(l.riid);
        w->ParamByName(u"fylb"_s).setValue(l.fylb);
        w->ExecSQL();
    } else {
        Post(l);
    }
    t.commit();
}

int Update(const Line& l, const QString& category) {
    db::Query* q = dbhouse->qup;
    prepare(q, u"update cl_xhmxb set Cphm= :cphm,Fsrq= :fsrq,Fylb= :newfylb,Je= :je,Jsrxm= :jsrxm,Czy= :czy,"
               "sscd= :sscd where riid= :riid and Fylb= :fylb "_s);
    q->ParamByName(u"cphm"_s).setValue(l.cphm);
    q->ParamByName(u"fsrq"_s).setValue(l.fsrq.isValid() ? QVariant(l.fsrq) : QVariant());
    q->ParamByName(u"newfylb"_s).setValue(l.fylb);
    q->ParamByName(u"je"_s).setValue(l.je);
    q->ParamByName(u"jsrxm"_s).setValue(l.jsrxm);
    q->ParamByName(u"czy"_s).setValue(l.czy);
    q->ParamByName(u"sscd"_s).setValue(l.sscd);
    q->ParamByName(u"riid"_s).setValue(l.riid);
    q->ParamByName(u"fylb"_s).setValue(category.isEmpty() ? l.fylb : category);
    return q->ExecSQL();
}

int SetAmount(int riid, const QString& fylb, double je) {
    db::Query* q = dbhouse->qup;
    prepare(q, u"update cl_xhmxb set je= :je where  riid= :riid and Fylb= :fylb "_s);
    q->ParamByName(u"je"_s).setValue(je);
    q->ParamByName(u"riid"_s).setValue(riid);
    q->ParamByName(u"fylb"_s).setValue(fylb);
    return q->ExecSQL();
}

void Replace(const Line& l) {
    db::Transaction t;
    Delete(l.riid, l.fylb);
    Post(l);
    t.commit();
}

void Delete(int riid, const QString& fylb) {
    db::Query* q = dbhouse->qup;
    prepare(q, u"delete from cl_xhmxb  where  riid= :riid and Fylb= :fylb "_s);
    q->ParamByName(u"riid"_s).setValue(riid);
    q->ParamByName(u"fylb"_s).setValue(fylb);
    q->ExecSQL();
}

void Delete(int riid, const QStringList& categories) {
    db::Transaction t;
    for (const QString& c : categories)
        Delete(riid, c);
    t.commit();
}

void DeleteZeroLines(int riid, const QStringList& categories) {
    db::Transaction t;
    for (const QString& c : categories) {
        db::Query* q = dbhouse->qup;
        prepare(q, u"delete from cl_xhmxb where riid= :riid and Fylb= :fylb and je=0 "_s);
        q->ParamByName(u"riid"_s).setValue(riid);
        q->ParamByName(u"fylb"_s).setValue(c);
        q->ExecSQL();
    }
    t.commit();
}

void DeleteByDocument(const QString& djh) {
    db::Query* q = dbhouse->qup;
    prepare(q, u"delete from cl_xhmxb where djh= :djh "_s);
    q->ParamByName(u"djh"_s).setValue(djh);
    q->ExecSQL();
}

namespace {
const QString kIncomeRecordLine = u" and srbz= '是' and rsqdh= '' "_s;
}

int UpdateIncomeRecordLine(const Line& l, const QString& category) {
    db::Query* q = dbhouse->qup;
    prepare(q, u"update cl_xhmxb set Cphm= :cphm,Fsrq= :fsrq,Fylb= :newfylb,Je= :je,Jsrxm= :jsrxm,Czy= :czy,"
               "sscd= :sscd where riid= :riid and Fylb= :fylb "_s +
                   kIncomeRecordLine);
    q->ParamByName(u"cphm"_s).setValue(l.cphm);
    q->ParamByName(u"fsrq"_s).setValue(l.fsrq.isValid() ? QVariant(l.fsrq) : QVariant());
    q->ParamByName(u"newfylb"_s).setValue(l.fylb);
    q->ParamByName(u"je"_s).setValue(l.je);
    q->ParamByName(u"jsrxm"_s).setValue(l.jsrxm);
    q->ParamByName(u"czy"_s).setValue(l.czy);
    q->ParamByName(u"sscd"_s).setValue(l.sscd);
    q->ParamByName(u"riid"_s).setValue(l.riid);
    q->ParamByName(u"fylb"_s).setValue(category);
    return q->ExecSQL();
}

void DeleteIncomeRecordLine(int riid, const QString& fylb) {
    db::Query* q = dbhouse->qup;
    prepare(q, u"delete from cl_xhmxb  where  riid= :riid and Fylb= :fylb "_s + kIncomeRecordLine);
    q->ParamByName(u"riid"_s).setValue(riid);
    q->ParamByName(u"fylb"_s).setValue(fylb);
    q->ExecSQL();
}

void Empty() {
    db::Query* q = dbhouse->qup;
    prepare(q, u"delete from cl_xhmxb"_s);
    q->ExecSQL();
}

int InsertedRowIid() {
    return int(db::Connection::main().lastInsertRowId());
}

} // namespace Ledger
