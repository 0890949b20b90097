#pragma once
// The table of actions on stored records. Each case opens a window as the
// operator would, lets a second program on the same file delete (or change)
// the record while the window holds it, then presses the button: the action
// must refuse with its message and write nothing at all.
//
// Areas add their cases with a static registrar:
//   static Stale::Add c({ .name = "...", .window = "TFormhcdjxg", ... });
// and declare the windows that act on no stored record:
//   static Stale::Declare d("TFormycsq", "adds a new request only");
// Every window of the window map is either in a case or declared, so a window
// added later without its case fails the completeness test.
#include "support/testenv.h"

#include <QString>
#include <QStringList>

class QDialog;
class ListWindow;
#include <QVariantMap>
#include <functional>
#include <tuple>
#include <vector>

namespace Stale {

struct Case {
    QString name;   // what is tried, in a few words
    QString window; // class of the window whose action it is
    // Seeds the records the window needs (in the test's database) and returns
    // the iid of the record the action is on.
    std::function<qint64(TestEnv&)> arrange;
    // The record's table; the second program deletes the row of that iid
    // unless `meanwhileSql` says what it does instead: statements run in one
    // transaction, ":iid" bound where it appears (e.g. the delete of the record
    // with its ledger lines, as the other desk's window does it, or a change of
    // the state the action depends on).
    QString table;
    QStringList meanwhileSql = {};
    // Opens the window, gets it to the point where the operator presses the
    // button, calls `meanwhile()` (the second program's write), then presses.
    std::function<void(TestEnv&, qint64 iid, const std::function<void()>& meanwhile)> act;
    // The refusal the operator must see (among the prompts shown after the
    // second program's write).
    QString expected;
    // Tables left out of the before/after comparison (a log the action keeps
    // whatever happens); normally empty.
    QStringList volatileTables = {};
};

std::vector<Case>& cases();
struct Add {
    explicit Add(Case c) : c(c) { cases().push_back(std::move(c)); }
    Case c;
};

// A change window's save after another workstation changed the record (a
// money column where it has one, else a text column, or a picture) once the
// form was filled: `of` is the window's case whose `act` fills the form, lets
// the other program write and saves; `meanwhileSql` is that other program's
// change (":iid" bound). The save must refuse with `refusal` and write
// nothing. Run again with nothing changed meanwhile, the same save must go
// through as it does today, with the message `saved`.
struct ChangeCase {
    Case of;
    QString name;
    QStringList meanwhileSql;
    QString saved;
    QString refusal;
};
std::vector<ChangeCase>& changeCases();
struct Changed {
    // `arrange`: the records to start from, where the case's own do not suit.
    Changed(const Add& of, const char* name, QStringList meanwhileSql, QString saved = QStringLiteral("修改成功！"),
            QString refusal = {}, std::function<qint64(TestEnv&)> arrange = {});
};

// Windows that act on stored records but save no change of one from a form
// (lists that delete, dialogs that approve or reverse), with the reason; a
// window that saves a change needs its Changed case instead.
std::vector<std::pair<QString, QString>>& noFormChange();
struct SavesNoChange {
    SavesNoChange(const char* window, const char* why) {
        noFormChange().emplace_back(QString::fromUtf8(window), QString::fromUtf8(why));
    }
};

// Columns a change save writes that another workstation may change meanwhile
// without the save being refused, with the reason (the owner that keeps them):
// every other written column, found from the statements the save runs, must
// refuse a change made after the form was filled.
std::vector<std::tuple<QString, QString, QString>>& columnOwners();
struct ColumnOwner {
    ColumnOwner(const char* window, const char* column, const char* why) {
        columnOwners().emplace_back(QString::fromUtf8(window), QString::fromUtf8(column).toLower(),
                                    QString::fromUtf8(why));
    }
};

// Columns of the case's record that a save copies into rows of its own (a
// repayment takes its debt's customer, telephone and ID) while it writes the
// record itself only relative to its stored values: the copies carry what the
// window showed, so each of these columns changed after the form was filled
// must refuse the save like a written column.
std::vector<std::tuple<QString, QStringList, QString>>& copiedColumns();
struct CopiedColumns {
    CopiedColumns(const char* window, const QStringList& columns, const char* why) {
        QStringList lower;
        for (const QString& c : columns)
            lower << c.toLower();
        copiedColumns().emplace_back(QString::fromUtf8(window), lower, QString::fromUtf8(why));
    }
};

// Windows that change, delete or reverse no stored record (add windows,
// queries, statistics, pick lists) with the reason.
std::vector<std::pair<QString, QString>>& declared();
struct Declare {
    Declare(const char* window, const char* why) {
        declared().emplace_back(QString::fromUtf8(window), QString::fromUtf8(why));
    }
};

// A window that stays open after a successful save takes its own next save:
// what it stored is what it has seen. The runner opens it on the record, saves,
// saves again, changes the watched field and saves, saves again (each goes
// through), then lets another desk change the record: that save is refused
// and writes nothing.
struct Driver {
    std::function<void()> save;   // presses the window's save, answering what it asks
    std::function<void()> change; // changes the watched field as the operator would
};
struct StaysOpenCase {
    QString window, name;
    std::function<qint64(TestEnv&)> arrange;
    // Opens the window on the record `arrange` returned (it stays open until the test ends).
    std::function<Driver(TestEnv&, qint64 iid)> open;
    QString storedSql; // the watched field as stored (":iid" bound), as text
    QString changed;   // what it holds once `change` is saved
    QStringList meanwhileSql;
    QString saved; // the confirmation of a save; empty: it shows none
    QString refusal = QStringLiteral("该记录已被其他工作站修改，请刷新后再操作！");
};
std::vector<StaysOpenCase>& staysOpenCases();
struct StaysOpen {
    explicit StaysOpen(StaysOpenCase c) { staysOpenCases().push_back(std::move(c)); }
};

// Every table's rows as text, in a fixed order: what "nothing written" compares.
QString Snapshot(TestEnv& env, const QStringList& except = {});

// Runs a statement on a second connection to the test's database file, as
// another workstation would.
void OtherProgram(TestEnv& env, const QStringList& statements, const QVariantMap& params = {});

// What a case's `act` is.
using Act = std::function<void(TestEnv&, qint64 iid, const std::function<void()>& meanwhile)>;

// The list window of this class, opened through the window registry; nullptr
// when none shows.
ListWindow* OpenList(const QString& cls);
// The list's delete of its first row, the question answered yes.
Act DeleteFromList(const QString& cls);
// The change window `editor` of the list's first row: `type` fills what the
// window needs, the other program writes, then the button `save` is pressed
// (empty: the kit's 保存).
Act ChangeFromList(const QString& cls, const QString& editor, const QString& save = {},
                   const std::function<void(QDialog*)>& type = {});

// Runs an insert and returns the iid of the row it made.
qint64 Seed(TestEnv& env, const QString& table, const QString& insert);
qint64 LastIid(TestEnv& env, const QString& table);

} // namespace Stale
