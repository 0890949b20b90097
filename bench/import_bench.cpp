// Import of 10,000 vehicle rows in the import's way (per row: a look-up by
// key, the delete by key, the insert of 24 columns, each through the query
// layer with its text set again), without the dialog's repaint, against the
// raw engine with the three statements prepared once.
//   build/bench/import_bench   (uses a copy of build/program/dat/derozir.ivi)
#include "benchutil.h"
#include "platform/db/query.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"

#include <QApplication>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {
constexpr int kRows = 10000;
// The order matters: insertSql lists columns and parameters in it, and the raw side binds by
// position from it. That loop has the length 24 written out, so adding or removing a field means
// changing it too.
const char* const kFields[] = {"Cphm", "Clpp", "Clxh",   "Clys",  "Cllx", "Zzd",  "Zws",   "Clyh",
                               "Cslc", "Fdjh", "Cjh",    "Gysmc", "Gmjg", "Gmrq", "Jsyxm", "Ssbm",
                               "Dqzt", "Sscz", "Czsjhm", "Sscd",  "Ykbh", "Bz",   "Sfty",  "sclc"};

// The values of one workbook row as the import converts them.
QVariantMap rowValues(int i) {
    QVariantMap v;
    for (const char* f : kFields) {
        const QString name = QLatin1String(f);
        // Row 1234 gets 234.5 in these six numeric fields, the plate 浙A01234 and texts such as
        // Clpp值1234. Dates repeat every 1,500 rows, and the five-digit plate keeps the key unique
        // across all 10,000.
        if (name == u"Zzd"_s || name == u"Zws"_s || name == u"Clyh"_s || name == u"Cslc"_s || name == u"Gmjg"_s ||
            name == u"sclc"_s)
            v.insert(name, double(i % 1000) + 0.5);
        else if (name == u"Gmrq"_s)
            v.insert(name, WallClock(QDate(2020, 1, 1).addDays(i % 1500)));
        else if (name == u"Cphm"_s)
            v.insert(name, u"浙A%1"_s.arg(i, 5, 10, QLatin1Char('0')));
        else
            v.insert(name, u"%1值%2"_s.arg(name).arg(i));
    }
    return v;
}

QString insertSql() {
    // Both lists grow in the same order, so SQLite numbers the parameters 1 to 24 in the order of
    // kFields.
    QStringList names, params;
    for (const char* f : kFields) {
        names << QLatin1String(f);
        params << u":"_s + QLatin1String(f);
    }
    return u"insert into cl_cldab(%1) values(%2)"_s.arg(names.join(QLatin1Char(',')), params.join(QLatin1Char(',')));
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    bench::openProgramCopy(tmp);
    // Built before any timing, so neither side is charged for making the values.
    QList<QVariantMap> rows;
    for (int i = 0; i < kRows; ++i)
        rows << rowValues(i);
    const QString lookSql = u"select iid from cl_cldab where cphm= :cphm "_s;
    const QString delSql = u"delete from cl_cldab  where cphm= :cphm   "_s;
    const QString insSql = insertSql();

    auto program = [&] {
        // One transaction spans all rows, matching the begin and commit of the raw side; a commit
        // per row on one side only would swamp the ratio.
        db::Transaction t;
        db::Query look, del, ins;
        for (const QVariantMap& v : rows) {
            look.Close();
            look.SQL.Clear();
            look.SQL.Add(lookSql);
            look.ParamByName(u"cphm"_s).setValue(v.value(u"Cphm"_s));
            look.Open();
            for (look.First(); !look.Eof(); look.Next())
                (void)look.FieldByName(u"iid"_s).AsInteger();
            look.Close();
            del.Close();
            del.SQL.Clear();
            del.SQL.Add(delSql);
            del.ParamByName(u"cphm"_s).setValue(v.value(u"Cphm"_s));
            del.ExecSQL();
            ins.Close();
            ins.SQL.Clear();
            ins.SQL.Add(insSql);
            // The map iterates in key order, not in the order of kFields, so the values have to be
            // bound by name here.
            for (auto it = v.cbegin(); it != v.cend(); ++it)
                ins.ParamByName(it.key()).setValue(it.value());
            ins.ExecSQL();
        }
        t.commit();
    };
    auto raw = [&] {
        bench::exec("begin");
        // Prepared once per round. Raw::run() resets its statement after the last step, which
        // SQLite requires before the next row's values can be bound.
        bench::Raw look(lookSql), del(delSql), ins(insSql);
        for (const QVariantMap& v : rows) {
            const QByteArray plate = v.value(u"Cphm"_s).toString().toUtf8();
            look.bind(":cphm", plate);
            look.run();
            del.bind(":cphm", plate);
            del.run();
            // SQLite counts parameters from 1, so kFields[0], the plate, goes to parameter 1.
            for (int i = 0; i < 24; ++i) {
                const QVariant& x = v.value(QLatin1String(kFields[i]));
                if (x.typeId() == QMetaType::Double)
                    sqlite3_bind_double(ins.stmt(), i + 1, x.toDouble());
                else {
                    // SQLite has no date type, so the date-time is turned into its storage text
                    // first; that conversion is part of the raw side's time.
                    const QByteArray b = x.typeId() == QMetaType::QDateTime
                                             ? StorageDateTime(x.toDateTime().date(), x.toDateTime().time()).toUtf8()
                                             : x.toString().toUtf8();
                    // SQLITE_TRANSIENT makes SQLite take its own copy; b is gone at the end of
                    // this block, before ins.run() uses the value.
                    sqlite3_bind_text(ins.stmt(), i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                }
            }
            ins.run();
        }
        bench::exec("commit");
    };
    // First round fills the table, the next ones replace every row (delete and insert).
    bench::report("import of 10,000 rows (look-up, delete, insert)", bench::bestOfPairs(5, program, raw), 1.5);
    // The reverse of openProgramCopy: the data module was created after the connection was opened,
    // so it goes before the connection is closed.
    delete dbhouse;
    db::Connection::main().close();
    return 0;
}
