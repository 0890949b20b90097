#include "schemaupgrade.h"

#include "clock.h"
#include "connection.h"
#include "dbcopy.h"
#include "dberror.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>
#include <sqlite3.h>

// Generated at build time from schema/upgrade/*.sql.
namespace db::Schema::Builtin {
struct RawStep {
    int number;
    const char* sql;
};
extern const RawStep kSteps[];
extern const int kStepCount;
} // namespace db::Schema::Builtin

namespace db::Schema {

namespace {
std::optional<QList<Step>>& overridden() {
    static std::optional<QList<Step>> s;
    return s;
}
} // namespace

QList<Step> steps() {
    if (overridden())
        return *overridden();
    QList<Step> l;
    for (int i = 0; i < Builtin::kStepCount; ++i)
        l.append({Builtin::kSteps[i].number, QString::fromUtf8(Builtin::kSteps[i].sql)});
    return l;
}

int programVersion() {
    int v = 0;
    for (const Step& s : steps())
        v = std::max(v, s.number);
    return v;
}

void setSteps(const QList<Step>& s) {
    QList<Step> sorted = s;
    std::sort(sorted.begin(), sorted.end(), [](const Step& a, const Step& b) { return a.number < b.number; });
    overridden() = sorted;
}

void useBuiltinSteps() {
    overridden().reset();
}

int version(Connection& c) {
    sqlite3_stmt* st = nullptr;
    const char* sql = "pragma user_version";
    if (sqlite3_prepare_v2(c.handle(), sql, -1, &st, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(c.handle())), QLatin1String(sql));
    int v = 0;
    if (sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return v;
}

void setVersion(Connection& c, int v) {
    c.exec(QStringLiteral("pragma user_version = %1").arg(v));
}

int pendingSteps(Connection& c) {
    const int from = version(c);
    int n = 0;
    for (const Step& s : steps())
        n += s.number > from ? 1 : 0;
    return from > programVersion() ? 0 : n;
}

Result upgrade(Connection& c, const QString& key, const Progress& progress) {
    Result r;
    r.from = version(c);
    r.to = programVersion();
    if (r.from > r.to) {
        r.outcome = Outcome::Newer;
        return r;
    }
    QList<Step> pending;
    for (const Step& s : steps())
        if (s.number > r.from)
            pending.append(s);
    if (pending.isEmpty())
        return r;

    if (progress)
        progress(Stage::Copy, 0, int(pending.size()));
    const QFileInfo fi(c.path());
    r.safetyCopy =
        fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() +
        QStringLiteral(".v%1-%2.ivi").arg(r.from).arg(Clock::now().toString(QStringLiteral("yyyyMMddHHmmss")));
    // Never over an earlier copy (two starts within a second): the copy takes a free name.
    // It is proven whole and alike (key, pages, schema, version) without a second
    // pass over every page: its b-trees are those of the file it was copied from.
    r.safetyCopy = DbCopy::copyToKept(c, r.safetyCopy, key, DbCopy::Proof::Complete);

    try {
        c.exec(QStringLiteral("begin immediate"));
        // Another workstation that started at the same time may have upgraded the
        // file since the version was read: then this one starts over from what is there.
        if (version(c) != r.from) {
            c.exec(QStringLiteral("rollback"));
            if (QFile::remove(r.safetyCopy))
                DbCopy::syncPath(fi.absolutePath());
            return upgrade(c, key, progress);
        }
        int done = 0;
        for (const Step& s : pending) {
            if (progress)
                progress(Stage::Step, done++, int(pending.size()));
            c.exec(s.sql);
        }
        if (progress)
            progress(Stage::Commit, done, int(pending.size()));
        setVersion(c, r.to);
        c.exec(QStringLiteral("commit"));
    } catch (const std::exception& e) {
        sqlite3_exec(c.handle(), "rollback", nullptr, nullptr, nullptr);
        const auto* d = dynamic_cast<const DbError*>(&e);
        const DbError failed = d ? *d : DbError(QString::fromUtf8(e.what()));
        // Nothing changed: the copy of the unchanged file is no use to anyone and
        // takes as much room as the database. Only when the database does not
        // read back as it was does the copy stay (and the message names it).
        bool unchanged = false;
        try {
            unchanged = c.autocommit() && version(c) == r.from;
        } catch (const std::exception&) {
        }
        if (unchanged && QFile::remove(r.safetyCopy)) {
            DbCopy::syncPath(fi.absolutePath());
            throw UpgradeFailed(failed, QString());
        }
        throw UpgradeFailed(failed, r.safetyCopy);
    }
    r.outcome = Outcome::Upgraded;
    return r;
}

} // namespace db::Schema
