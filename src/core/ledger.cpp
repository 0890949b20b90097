/*
 * Keeps the cost and income lines of cl_xhmxb, each tied to its source record by riid, category
 * and owner table. Writers turn the Source into a table name through tableOf, and lookups add
 * ownerIs, so that records of different kinds with the same riid stay apart. Changes of several
 * steps run in a transaction, and the repair functions also find lines kept by document number.
 */
#include "ledger.h"

#include "dbware.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace Ledger {

namespace {
struct Kind {
    Source source;
    const char* table;
};
// Read in both directions, by SourceTable and SourceOfTable. A kind without an entry here gets an
// empty table name, and tableOf then refuses it.
const Kind kKinds[] = {{Source::Dispatch, "cl_ccdjb"},   {Source::Refuelling, "cl_jyjlb"},
                       {Source::Repair, "cl_wbjlb"},     {Source::Fee, "cl_gfglb"},
                       {Source::Inspection, "cl_yjjlb"}, {Source::Insurance, "cl_bxjlb"},
                       {Source::Violation, "cl_wzjlb"},  {Source::Income, "cl_srgl"}};

QString tableOf(Source s) {
    const QString t = SourceTable(s);
    // Throws before any statement runs, so a line without a known owner is neither written nor
    // used to pick rows.
    if (t.isEmpty())
        throw std::logic_error("a ledger line must name the kind of its source record");
    return t;
}

// The lines of one owner kind: those that carry it, and those written before the
// kind was kept whose category and flags name it.
QString ownerIs() {
    // A line with riid 7, no lyb and Fylb '加油费' counts as cl_jyjlb, so it is found for refuelling
    // 7 but not for dispatch 7. The text starts and ends with a space and needs a preceding "and";
    // the caller binds :lyb.
    return u" (lyb= :lyb or (coalesce(lyb,'')='' and "_s + OwnerTableSql() + u"= :lyb)) "_s;
}

const QString kRepairFee = u"维保费"_s;
} // namespace

QString SourceTable(Source s) {
    for (const Kind& k : kKinds)
        if (k.source == s)
            return QString::fromLatin1(k.table);
    return {};
}

Source SourceOfTable(const QString& table) {
    for (const Kind& k : kKinds)
        if (table.compare(QLatin1String(k.table), Qt::CaseInsensitive) == 0)
            return k.source;
    return Source::Unset;
}

QString OwnerTableSql(const QString& a) {
    const QString p = a.isEmpty() ? QString() : a + u"."_s;
    // The income register writes srbz "是" with an empty rsqdh; a return's
    // freight line leaves rsqdh unset.
    return u"(case when coalesce(%1lyb,'')<>'' then %1lyb"
           " when %1srbz='是' and %1rsqdh='' then 'cl_srgl'"
           " when %1Fylb in "
           "('公里补贴','差旅补贴','加班补贴','过路费','洗车费','停车费','加水费','其它费用','运费收入')"
           " then 'cl_ccdjb'"
           " when %1Fylb='加油费' then 'cl_jyjlb'"
           " when %1Fylb='维保费' then 'cl_wbjlb'"
           " when %1Fylb='规费费用' then 'cl_gfglb'"
           " when %1Fylb='年检费用' then 'cl_yjjlb'"
           " when %1Fylb='投保费用' then 'cl_bxjlb'"
           " when %1Fylb='违章罚款' then 'cl_wzjlb'"
           " else '' end)"_s.arg(p);
}

const QStringList& ReturnCategories() {
    static const QStringList c = {u"公里补贴"_s, u"差旅补贴"_s, u"加班补贴"_s, u"过路费"_s,  u"洗车费"_s,
                                  u"停车费"_s,   u"加水费"_s,   u"其它费用"_s, u"运费收入"_s};
    return c;
}

const QStringList& ReturnCostCategories() {
    // Takes the first eight names and so drops '运费收入', the one income category. It has to stay
    // last in ReturnCategories.
    static const QStringList c = ReturnCategories().mid(0, 8);
    return c;
}

void Post(const Line& l) {
    const QString owner = tableOf(l.source);
    // Column and value lists grow in step, and each optional column needs its entry in values
    // under the same condition further down.
    QString cols = u"riid,Cphm,Fsrq,Fylb,Je,Jsrxm,Czy,sscd,lyb"_s;
    QString vals = u":riid,:cphm,:fsrq,:fylb,:je,:jsrxm,:czy,:sscd,:lyb"_s;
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
    // An invalid date is stored as NULL.
    QVariantMap values{
        {u"riid"_s, l.riid}, {u"cphm"_s, l.cphm}, {u"fsrq"_s, l.fsrq.isValid() ? QVariant(l.fsrq) : QVariant()},
        {u"fylb"_s, l.fylb}, {u"je"_s, l.je},     {u"jsrxm"_s, l.jsrxm},
        {u"czy"_s, l.czy},   {u"sscd"_s, l.sscd}, {u"lyb"_s, owner}};
    if (l.emptyRsqdh)
        values.insert(u"rsqdh"_s, QString(u""_s));
    if (!l.djh.isEmpty())
        values.insert(u"djh"_s, l.djh);
    if (flag)
        values.insert(u"srbz"_s, l.income ? u"是"_s : u"否"_s);
    dbhouse->qins->ExecWith(u"insert into cl_xhmxb("_s + cols + u") values("_s + vals + u")"_s, values);
}

// Sets the amount of a line, inserting the line when there is none. An existing line gets only je
// and lyb; the plate, date, names and other fields of l count only for an insert. If several lines
// match, each of them gets the amount.
void Upsert(const Line& l) {
    const QString owner = tableOf(l.source);
    db::Transaction t;
    db::Query* q = dbhouse->qcx;
    q->OpenWith(u"select count(*) as expr1001 from cl_xhmxb where riid= :riid and fylb= :fylb and"_s + ownerIs(),
                {
                    {u"riid"_s, l.riid},
                    {u"fylb"_s, l.fylb},
                    {u"lyb"_s, owner},
                });
    const int n = q->FieldByName(u"expr1001"_s).AsInteger();
    q->Close();
    if (n > 0) {
        db::Query* w = dbhouse->qins;
        // Writing lyb also stamps an older line that was found by its category, so later lookups
        // match it directly.
        w->ExecWith(u"update cl_xhmxb set je= :je, lyb= :lyb where  riid= :riid and Fylb= :fylb and"_s + ownerIs(),
                    {
                        {u"je"_s, l.je},
                        {u"riid"_s, l.riid},
                        {u"fylb"_s, l.fylb},
                        {u"lyb"_s, owner},
                    });
    } else {
        Post(l);
    }
    t.commit();
}

// Rewrites a line in place and keeps its iid. category is the one the line has now, l.fylb the one
// it gets: to turn '洗车费' into '停车费', pass l.fylb '停车费' and category '洗车费'. An empty category means
// it does not change. djh, srbz and rsqdh are not touched.
int Update(const Line& l, const QString& category) {
    const QString owner = tableOf(l.source);
    db::Query* q = dbhouse->qup;
    return q->ExecWith(u"update cl_xhmxb set Cphm= :cphm,Fsrq= :fsrq,Fylb= :newfylb,Je= :je,Jsrxm= :jsrxm,Czy= :czy,"
                       "sscd= :sscd,lyb= :lyb where riid= :riid and Fylb= :fylb and"_s +
                           ownerIs(),
                       {
                           {u"cphm"_s, l.cphm},
                           {u"fsrq"_s, l.fsrq.isValid() ? QVariant(l.fsrq) : QVariant()},
                           {u"newfylb"_s, l.fylb},
                           {u"je"_s, l.je},
                           {u"jsrxm"_s, l.jsrxm},
                           {u"czy"_s, l.czy},
                           {u"sscd"_s, l.sscd},
                           {u"riid"_s, l.riid},
                           {u"fylb"_s, category.isEmpty() ? l.fylb : category},
                           {u"lyb"_s, owner},
                       });
}

int SetPlate(Source source, int riid, const QString& cphm) {
    // There is no test on Fylb, so the plate changes on the lines of every category of this source
    // record.
    return dbhouse->qup->ExecWith(u"update cl_xhmxb set Cphm= :cphm where riid= :riid and"_s + ownerIs(),
                                  {{u"cphm"_s, cphm}, {u"riid"_s, riid}, {u"lyb"_s, tableOf(source)}});
}

// Unlike Upsert, this writes all fields of l and leaves a single line where duplicates stood, but
// the line is a new row.
void Replace(const Line& l) {
    db::Transaction t;
    Delete(l.source, l.riid, l.fylb);
    Post(l);
    t.commit();
}

void Delete(Source source, int riid, const QString& fylb) {
    const QString owner = tableOf(source);
    db::Query* q = dbhouse->qup;
    q->ExecWith(u"delete from cl_xhmxb  where  riid= :riid and Fylb= :fylb and"_s + ownerIs(), {
                                                                                                   {u"riid"_s, riid},
                                                                                                   {u"fylb"_s, fylb},
                                                                                                   {u"lyb"_s, owner},
                                                                                               });
}

void Delete(Source source, int riid, const QStringList& categories) {
    db::Transaction t;
    for (const QString& c : categories)
        Delete(source, riid, c);
    t.commit();
}

void DeleteZeroLines(Source source, int riid, const QStringList& categories) {
    const QString owner = tableOf(source);
    db::Transaction t;
    for (const QString& c : categories) {
        db::Query* q = dbhouse->qup;
        // A line whose je is NULL stays, since NULL is not equal to 0.
        q->ExecWith(u"delete from cl_xhmxb where riid= :riid and Fylb= :fylb and je=0 and"_s + ownerIs(),
                    {
                        {u"riid"_s, riid},
                        {u"fylb"_s, c},
                        {u"lyb"_s, owner},
                    });
    }
    t.commit();
}

namespace {
// The order's line in either form: by its iid, or by its number with riid 0.
const QString kRepairLineOf = u" Fylb= :fylb and ((riid= :riid and :riid<>0) or (riid=0 and :djh<>'' and djh= :djh))"
                              " and"_s;

QVariantMap repairValues(int orderIid, const QString& djh) {
    return {{u"fylb"_s, kRepairFee}, {u"riid"_s, orderIid}, {u"djh"_s, djh}, {u"lyb"_s, SourceTable(Source::Repair)}};
}
} // namespace

void DeleteRepairCost(int orderIid, const QString& djh) {
    db::Query* q = dbhouse->qup;
    q->ExecWith(u"delete from cl_xhmxb where"_s + kRepairLineOf + ownerIs(), repairValues(orderIid, djh));
}

// Removes the order's line in either form and writes the new one, so a line kept by number does
// not remain beside one kept by iid. orderIid and djh only choose what is deleted; the new line
// takes riid and djh from line, which the caller must have filled.
void SetRepairCost(int orderIid, const QString& djh, const Line& line) {
    db::Transaction t;
    DeleteRepairCost(orderIid, djh);
    // An amount of zero leaves the order without a line.
    if (line.je != 0) {
        Line l = line;
        l.source = Source::Repair;
        l.fylb = kRepairFee;
        Post(l);
    }
    t.commit();
}

// Reads the matching line with the lowest iid. line may be null when only its existence matters,
// and it stays unchanged when nothing is found.
bool RepairCostLine(int orderIid, const QString& djh, Line* line) {
    db::Query* q = dbhouse->qcx;
    q->OpenWith(u"select * from cl_xhmxb where"_s + kRepairLineOf + ownerIs() + u" order by iid"_s,
                repairValues(orderIid, djh));
    const bool found = !q->IsEmpty();
    if (found && line) {
        line->source = Source::Repair;
        line->riid = q->FieldByName(u"riid"_s).AsInteger();
        line->cphm = q->FieldByName(u"Cphm"_s).AsString();
        line->fsrq = q->FieldByName(u"Fsrq"_s).AsDateTime().date();
        line->fylb = kRepairFee;
        line->je = q->FieldByName(u"Je"_s).AsFloat();
        line->jsrxm = q->FieldByName(u"Jsrxm"_s).AsString();
        line->czy = q->FieldByName(u"Czy"_s).AsString();
        line->sscd = q->FieldByName(u"sscd"_s).AsString();
        line->djh = q->FieldByName(u"djh"_s).AsString();
        // Set without looking at the row, so a line read here and given to SetRepairCost is
        // inserted with its rsqdh column written.
        line->emptyRsqdh = true;
    }
    q->Close();
    return found;
}

void Empty() {
    db::Query* q = dbhouse->qup;
    // Has no condition: the lines of every source go, and the source records themselves stay.
    q->ExecWith(u"delete from cl_xhmxb"_s);
}

int InsertedRowIid() {
    // Holds for the latest insert on the main connection, so ask before another insert runs there.
    return int(db::Connection::main().lastInsertRowId());
}

} // namespace Ledger
