/*
 * Keeps a list of named checks on the database and runs them on demand, gathering what they find
 * as texts. The built-in ones look for ledger lines and due rows that lack their owner or occur
 * twice, card balances that disagree with their movements, and REAL columns with unusable values.
 * They enter the list during static initialisation, and Register takes further ones. run() passes
 * over the names in the skip set, which stays filled until resetSkips() empties it.
 */
#include "invariants.h"

#include "core/ledger.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"

#include <QSet>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace Invariants {

namespace {

// A function-local static is built on first use, so Register can be called from static
// initialisers of any source file, whatever their order. A plain global might not be constructed
// yet at that point.
std::vector<std::pair<QString, Check>>& registry() {
    static std::vector<std::pair<QString, Check>> r;
    return r;
}

QSet<QString>& skipped() {
    static QSet<QString> s;
    return s;
}

// Rows of a statement as lists of texts (the checks only describe what they find).
QList<QStringList> rows(const QString& sql) {
    db::Query q;
    q.SQL.Add(sql);
    q.Open();
    QList<QStringList> out;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList r;
        for (int i = 0; i < q.FieldCount(); ++i)
            r << q.Fields(i).AsString();
        out << r;
    }
    return out;
}

bool hasTable(const QString& table) {
    db::Query q;
    q.SQL.Add(u"select count(*) from sqlite_master where type='table' and name= :n"_s);
    q.ParamByName(u"n"_s).setValue(table);
    q.Open();
    return q.Fields(0).AsInteger() > 0;
}

// Field 1 of a table_info row is the column name. A table that does not exist gives no rows and so
// false. The table name is pasted into the statement, so it must be a plain identifier.
bool hasColumn(const QString& table, const QString& column) {
    for (const QStringList& r : rows(u"pragma table_info("_s + table + u")"_s))
        if (r.value(1).compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The table whose row a ledger line belongs to: its owner kind, or for lines
// written before the kind was kept, the table its category and flags name.
const QString kOwnerTableSql = Ledger::OwnerTableSql(QStringLiteral("x"));

// Three passes: lines whose owner is missing, lines that repeat an owner and category, and repair
// orders with several lines. The second groups by djh only when riid is 0. It therefore misses an
// order with iid 12 and number W7 that has one line with riid 12 and another with riid 0 and djh
// W7: these fall into different groups. The third pass matches both to the order and reports 2.
QStringList ledgerOwners() {
    QStringList v;
    if (!hasTable(u"cl_xhmxb"_s) || !hasColumn(u"cl_xhmxb"_s, u"lyb"_s))
        return v;
    static const QStringList owners = {u"cl_ccdjb"_s, u"cl_jyjlb"_s, u"cl_wbjlb"_s, u"cl_gfglb"_s,
                                       u"cl_yjjlb"_s, u"cl_bxjlb"_s, u"cl_wzjlb"_s, u"cl_srgl"_s};
    const QString lines =
        u"select x.iid, x.riid, x.djh, x.Fylb, x.Je, "_s + kOwnerTableSql + u" as owner from cl_xhmxb x"_s;
    for (const QStringList& r : rows(lines)) {
        const QString owner = r[5];
        // The owner becomes a table name in the statement below, so a value outside the list must
        // not get past this point.
        if (!owners.contains(owner)) {
            v << u"ledger line %1 (%2 %3) has no known owner kind \"%4\""_s.arg(r[0], r[3], r[4], owner);
            continue;
        }
        // A repair order's line with riid 0 and a number is looked up by that number. Every other
        // line is looked up by iid, so riid 0 with an empty djh searches for iid 0.
        const bool byDocument = r[1].toInt() == 0 && !r[2].isEmpty() && owner == u"cl_wbjlb"_s;
        db::Query q;
        q.SQL.Add(byDocument ? u"select count(*) from cl_wbjlb where djh= :k"_s
                             : u"select count(*) from "_s + owner + u" where iid= :k"_s);
        q.ParamByName(u"k"_s).setValue(byDocument ? QVariant(r[2]) : QVariant(r[1].toInt()));
        q.Open();
        if (q.Fields(0).AsInteger() == 0)
            v << u"ledger line %1 (%2 %3) belongs to %4 %5, which does not exist"_s.arg(r[0], r[3], r[4], owner,
                                                                                        byDocument ? r[2] : r[1]);
    }
    // One owner, one line per category.
    for (const QStringList& r :
         rows(u"select owner, riid, coalesce(djh,''), Fylb, count(*) from (select x.*, "_s + kOwnerTableSql +
              u" as owner from cl_xhmxb x) group by owner, riid, case when riid=0 then coalesce(djh,'') else '' end,"
              " Fylb having count(*)>1"_s))
        v << u"%1 %2 %3 has %4 ledger lines of %5"_s.arg(r[0], r[1], r[2], r[4], r[3]);
    // A repair order's cost is one line, whether linked by its iid or by its number.
    if (hasTable(u"cl_wbjlb"_s))
        for (const QStringList& r :
             rows(u"select w.iid, w.djh, (select count(*) from cl_xhmxb x where "_s + kOwnerTableSql +
                  u"='cl_wbjlb' and (x.riid=w.iid or (x.riid=0 and coalesce(w.djh,'')<>'' and x.djh=w.djh)))"
                  " as n from cl_wbjlb w where n>1"_s))
            v << u"repair order %1 (%2) has %3 ledger lines"_s.arg(r[0], r[1], r[2]);
    return v;
}

// Each due row must have its owner, and the four tables linked by riid may hold only one row per
// owner. The licence and item tables are checked for the owner alone.
QStringList dueOwners() {
    QStringList v;
    struct ByIid {
        const char* due;
        const char* owner;
    };
    static const ByIid byIid[] = {
        {"cl_bxdqb", "cl_bxjlb"}, {"cl_gfdqb", "cl_gfglb"}, {"cl_njdqb", "cl_yjjlb"}, {"cl_bydqb", "cl_wbjlb"}};
    for (const ByIid& b : byIid) {
        const QString due = QString::fromLatin1(b.due), owner = QString::fromLatin1(b.owner);
        if (!hasTable(due) || !hasTable(owner))
            continue;
        // Only cl_bydqb can name its owner by number instead of iid, so it needs its own
        // statements for both searches.
        const bool maint = due == u"cl_bydqb"_s;
        const QString orphan =
            maint ? u"select d.iid, d.riid, d.djh from cl_bydqb d where (d.riid<>0 and not exists(select 1 from "
                    u"cl_wbjlb o"
                    " where o.iid=d.riid)) or (d.riid=0 and not exists(select 1 from cl_wbjlb o where o.djh=d.djh))"_s
                  : u"select d.iid, d.riid, '' from "_s + due + u" d where not exists(select 1 from "_s + owner +
                        u" o where o.iid=d.riid)"_s;
        for (const QStringList& r : rows(orphan))
            v << u"%1 row %2 belongs to %3 %4, which does not exist"_s.arg(due, r[0], owner,
                                                                           r[1].toInt() ? r[1] : r[2]);
        // With riid 0 the number tells the owners apart: rows for W7 and W8 form two groups and
        // pass. With riid 12 the number is ignored, so two such rows are one group with a count of
        // 2.
        const QString twice = maint
                                  ? u"select riid, coalesce(djh,''), count(*) from cl_bydqb group by riid, "
                                    "case when riid=0 then coalesce(djh,'') else '' end having count(*)>1"_s
                                  : u"select riid, '', count(*) from "_s + due + u" group by riid having count(*)>1"_s;
        for (const QStringList& r : rows(twice))
            v << u"%1 %2 %3 has %4 rows in %5"_s.arg(owner, r[0], r[1], r[2], due);
    }
    // A deleted driver's handled rows stay as history; open rows need the driver.
    if (hasTable(u"cl_jzdqb"_s) && hasTable(u"cl_jsyb"_s))
        for (const QStringList& r : rows(u"select d.iid, d.Jsybh from cl_jzdqb d where d.Sfcl='否' and not exists("
                                         "select 1 from cl_jsyb j where j.Jsyzh=d.Jsybh)"_s))
            v << u"cl_jzdqb row %1 is open for licence %2, which no driver holds"_s.arg(r[0], r[1]);
    if (hasTable(u"x_qtdqb"_s) && hasTable(u"x_qttxb"_s))
        for (const QStringList& r : rows(u"select d.iid, d.djh from x_qtdqb d where not exists(select 1 from x_qttxb o"
                                         " where o.djh=d.djh)"_s))
            v << u"x_qtdqb row %1 belongs to item %2, which does not exist"_s.arg(r[0], r[1]);
    return v;
}

// Recomputes each balance from its movements. Fuel credits of 500 less card refuellings of 120
// expect 380, so a stored 400 is reported; refuellings with another Fkfs do not count. An ETC card
// also starts from jcye. The coalesce calls matter: a sum over no rows is NULL, the comparison
// would be NULL too, and a card without movements would never be reported.
QStringList cardBalances() {
    QStringList v;
    if (hasTable(u"cl_ykxxb"_s) && hasTable(u"cl_ykczb"_s) && hasTable(u"cl_jyjlb"_s))
        for (const QStringList& r :
             rows(u"select k.ykbh, k.Dqye, (select coalesce(sum(c.czje),0) from cl_ykczb c where c.Ykbh=k.ykbh) -"
                  " (select coalesce(sum(j.Je),0) from cl_jyjlb j where j.Ykbh=k.ykbh and j.Fkfs='油卡') as expected"
                  " from cl_ykxxb k where k.Dqye is null or abs(k.Dqye - expected) > 0.005"_s))
            v << u"fuel card %1 holds %2, its credits less its card refuellings are %3"_s.arg(r[0], r[1], r[2]);
    if (hasTable(u"x_etcb"_s) && hasColumn(u"x_etcb"_s, u"jcye"_s))
        for (const QStringList& r :
             rows(u"select e.djh, e.ye, coalesce(e.jcye,0) + (select coalesce(sum(c.czje),0) from x_etcczb c where"
                  " c.djh=e.djh) - (select coalesce(sum(x.xhje),0) from x_etcxhb x where x.djh=e.djh) as expected"
                  " from x_etcb e where e.ye is null or abs(e.ye - expected) > 0.005"_s))
            v << u"ETC card %1 holds %2, its set balance plus its movements is %3"_s.arg(r[0], r[1], r[2]);
    return v;
}

// Tables a window rebuilds for its own display or print; their cells may be empty.
const QSet<QString>& workingTables() {
    static const QSet<QString> s = {u"cl_wbpjbls"_s, u"cl_tmpxhmxb"_s, u"x_clfyhb"_s,       u"cl_zhqkb"_s,
                                    u"cl_fylbb"_s,   u"x_ccdyb"_s,     u"sqlite_sequence"_s};
    return s;
}

// Walks the schema itself, so a new table is covered without being listed here. The statement
// selects rowid and would fail on a table declared WITHOUT ROWID.
QStringList numbers() {
    QStringList v;
    for (const QStringList& t : rows(u"select name from sqlite_master where type='table' order by name"_s)) {
        const QString table = t[0];
        if (workingTables().contains(table))
            continue;
        for (const QStringList& c : rows(u"pragma table_info("_s + table + u")"_s)) {
            if (c.value(2).compare(u"real"_s, Qt::CaseInsensitive) != 0)
                continue;
            const QString col = c[1];
            // A column without a default is empty until its record is completed
            // (a repair order's cost before its pick-up).
            const bool nullAllowed = c.value(4).isEmpty();
            // SQLite keeps text that is not a number as text even in a REAL column, so typeof
            // finds an empty string there. The two bounds catch infinities. NULL passes this part
            // and is left to the next condition.
            QString where = u"typeof("_s + col + u") not in ('real','integer','null') or "_s + col + u">1e308 or "_s +
                            col + u"<-1e308"_s;
            if (!nullAllowed)
                where += u" or "_s + col + u" is null"_s;
            for (const QStringList& r :
                 rows(u"select rowid, quote("_s + col + u") from "_s + table + u" where "_s + where))
                v << u"%1.%2 of row %3 holds %4"_s.arg(table, col, r[0], r[1]);
        }
    }
    return v;
}

// The initialiser is run for its Register calls; they only store the functions and do not touch
// the database.
const bool builtIn = [] {
    Register(u"ledger-owner"_s, ledgerOwners);
    Register(u"due-owner"_s, dueOwners);
    Register(u"card-balance"_s, cardBalances);
    Register(u"numbers"_s, numbers);
    return true;
}();

} // namespace

// Names are not checked for duplicates: two checks under one name both run, and skipping that name
// leaves out both.
void Register(const QString& name, Check check) {
    registry().emplace_back(name, std::move(check));
}

void skip(const QString& name) {
    skipped().insert(name);
}

void resetSkips() {
    skipped().clear();
}

QStringList names() {
    QStringList n;
    for (const auto& r : registry())
        n << r.first;
    return n;
}

// An empty list means no violation was found or the main connection is closed. Checks must not
// call Register while this loop runs, since growing the vector can invalidate the reference to the
// current entry.
QStringList run() {
    QStringList out;
    if (!db::Connection::main().isOpen())
        return out;
    for (const auto& [name, check] : registry()) {
        if (skipped().contains(name))
            continue;
        // A check that throws yields one text and the remaining checks still run. Its list is
        // complete before the inner loop starts, so no partial findings appear.
        try {
            for (const QString& s : check())
                out << name + u": "_s + s;
        } catch (const std::exception& e) {
            out << name + u": the check could not run: "_s + QString::fromUtf8(e.what());
        }
    }
    return out;
}

} // namespace Invariants
