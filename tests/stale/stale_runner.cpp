#include "stale.h"

#include "support/registry.h"

#include "admin/user.h"
#include "upkeep/xznj.h"

#include "core/kit/editor.h"
#include "core/kit/listwindow.h"
#include "core/storedrecord.h"
#include "core/windowregistry.h"
#include "platform/db/clock.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/secrets.h"
#include "platform/ui/prompt.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace Stale {

std::vector<Case>& cases() {
    static std::vector<Case> v;
    return v;
}

std::vector<ChangeCase>& changeCases() {
    static std::vector<ChangeCase> v;
    return v;
}

Changed::Changed(const Add& of, const char* name, QStringList meanwhileSql, QString saved, QString refusal,
                 std::function<qint64(TestEnv&)> arrange) {
    Case c = of.c;
    if (arrange)
        c.arrange = std::move(arrange);
    changeCases().push_back({std::move(c), QString::fromUtf8(name), std::move(meanwhileSql), std::move(saved),
                             refusal.isEmpty() ? Stored::modifiedMessage() : std::move(refusal)});
}

std::vector<std::pair<QString, QString>>& noFormChange() {
    static std::vector<std::pair<QString, QString>> v;
    return v;
}

std::vector<std::tuple<QString, QString, QString>>& columnOwners() {
    static std::vector<std::tuple<QString, QString, QString>> v;
    return v;
}

std::vector<std::tuple<QString, QStringList, QString>>& copiedColumns() {
    static std::vector<std::tuple<QString, QStringList, QString>> v;
    return v;
}

std::vector<StaysOpenCase>& staysOpenCases() {
    static std::vector<StaysOpenCase> v;
    return v;
}

std::vector<std::pair<QString, QString>>& declared() {
    static std::vector<std::pair<QString, QString>> v;
    return v;
}

QString Snapshot(TestEnv& env, const QStringList& except) {
    db::Query tables;
    tables.OpenWith(u"select name from sqlite_master where type='table' and name not like 'sqlite_%' order by name"_s);
    QStringList names;
    for (tables.First(); !tables.Eof(); tables.Next())
        names << tables.Fields(0).AsString();
    QString out;
    for (const QString& t : names) {
        if (except.contains(t, Qt::CaseInsensitive))
            continue;
        out += u"## "_s + t + u'\n';
        db::Query q;
        q.OpenWith(u"select * from "_s + t + u" order by 1"_s);
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList cells;
            for (int c = 0; c < q.FieldCount(); ++c) {
                const db::Field f = q.Fields(c);
                cells << (f.IsNull() ? u"<null>"_s : QString::fromLatin1(f.AsBytes().toHex()));
            }
            out += cells.join(u'|') + u'\n';
        }
    }
    Q_UNUSED(env);
    return out;
}

void OtherProgram(TestEnv& env, const QStringList& statements, const QVariantMap& params) {
    db::Connection other;
    other.open(env.dbFile(), Secrets::databasePassword());
    other.exec(u"begin immediate"_s);
    for (const QString& sql : statements) {
        db::Query q(&other);
        QVariantMap used;
        for (auto it = params.begin(); it != params.end(); ++it)
            if (sql.contains(u':' + it.key(), Qt::CaseInsensitive))
                used.insert(it.key(), it.value());
        q.ExecWith(sql, used);
    }
    other.exec(u"commit"_s);
    other.close();
}

ListWindow* OpenList(const QString& cls) {
    WindowRegistry::open(cls);
    for (QWidget* t : QApplication::allWidgets())
        if (auto* l = qobject_cast<ListWindow*>(t); l && QString::fromLatin1(l->metaObject()->className()) == cls)
            return l;
    return nullptr;
}

Act DeleteFromList(const QString& cls) {
    return [cls](TestEnv& env, qint64, const std::function<void()>& meanwhile) {
        ListWindow* w = OpenList(cls);
        QVERIFY2(w, qPrintable(cls));
        w->DBGrid1->clickRow(0);
        meanwhile();
        env.prompts.answer(Prompt::mrYes);
        w->DeleteButton->click();
    };
}

Act ChangeFromList(const QString& cls, const QString& editor, const QString& save,
                   const std::function<void(QDialog*)>& type) {
    return [cls, editor, save, type](TestEnv&, qint64, const std::function<void()>& meanwhile) {
        ListWindow* w = OpenList(cls);
        QVERIFY2(w, qPrintable(cls));
        w->DBGrid1->clickRow(0);
        Modal::intercept(editor, [&](QDialog* d) {
            if (type)
                type(d);
            meanwhile();
            QPushButton* b = save.isEmpty() ? static_cast<Editor*>(d)->SaveButton : d->findChild<QPushButton*>(save);
            QVERIFY(b);
            b->click();
            d->reject();
        });
        w->ModifyButton->click();
    };
}

qint64 LastIid(TestEnv& env, const QString& table) {
    return env.scalar(u"select max(iid) from "_s + table).toLongLong();
}

qint64 Seed(TestEnv& env, const QString& table, const QString& insert) {
    env.exec(insert);
    return LastIid(env, table);
}

} // namespace Stale

namespace {

// The classes of the window map (src/WINDOWS.md).
QStringList MappedWindows() {
    QFile f(QStringLiteral(MARVOLT_TEST_DATA) + u"/../../src/WINDOWS.md"_s);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    static const QRegularExpression row(uR"(^\| (T\w+) \|)"_s);
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const auto m = row.match(line);
        if (m.hasMatch())
            out << m.captured(1);
    }
    return out;
}

// The other workstation's change of one column of the record: a different value
// of the column's own kind.
QString ChangeOfColumn(const QString& table, const QString& column) {
    db::Query info;
    info.OpenWith(u"pragma table_info("_s + table + u")"_s);
    QString type;
    for (info.First(); !info.Eof(); info.Next())
        if (info.FieldByName(u"name"_s).AsString().compare(column, Qt::CaseInsensitive) == 0)
            type = info.FieldByName(u"type"_s).AsString().toUpper();
    QString value;
    if (type.contains(u"DATE"_s) || type.contains(u"TIME"_s))
        value = u"case when "_s + column + u" is null or "_s + column +
                u"='' then '2020-01-01 00:00:00' else datetime("_s + column + u", '+1 day') end"_s;
    else if (type.contains(u"REAL"_s) || type.contains(u"INT"_s) || type.contains(u"NUM"_s) ||
             type.contains(u"FLOAT"_s) || type.contains(u"DOUBLE"_s) || type.contains(u"MONEY"_s))
        value = u"coalesce("_s + column + u",0)+1"_s;
    else if (type.contains(u"BLOB"_s) || type.contains(u"IMAGE"_s))
        value = u"randomblob(16)"_s;
    else
        value = u"coalesce("_s + column + u",'')||'变'"_s;
    QString key = u"rowid"_s;
    for (info.First(); !info.Eof(); info.Next()) {
        const QString name = info.FieldByName(u"name"_s).AsString();
        if (name.compare(u"iid"_s, Qt::CaseInsensitive) == 0 || (key != u"iid"_s && name == u"ID"_s))
            key = name;
    }
    return u"update "_s + table + u" set "_s + column + u"="_s + value + u" where "_s + key + u"= :iid"_s;
}

// Another workstation saving the same key at the same moment: it takes the
// write lock, finds the key free (`freeSql` counts 0) and writes it, then holds
// the lock while this desk's save starts and waits for it. Its 400 ms only
// make the two saves overlap; a save that tests the key outside its lock lets
// both store it, whatever the timing.
class OtherDesk {
public:
    OtherDesk(TestEnv& env, QString freeSql, QStringList writeSql)
        : env_(env), freeSql_(std::move(freeSql)), writeSql_(std::move(writeSql)) {}
    ~OtherDesk() { finish(); }
    // Returns once the other desk holds the lock with its write done.
    void start() {
        thread_ = QThread::create([this] {
            db::Connection c;
            c.open(env_.dbFile(), Secrets::databasePassword());
            c.exec(u"begin immediate"_s);
            db::Query n(&c);
            n.OpenWith(freeSql_);
            if (n.Fields(0).AsInteger() == 0) {
                for (const QString& sql : writeSql_)
                    db::Query(&c).ExecWith(sql, {});
                stored_ = true;
            }
            locked_.release();
            QThread::msleep(400);
            c.exec(u"commit"_s);
            c.close();
        });
        thread_->start();
        locked_.acquire();
    }
    // Waits for the other desk's commit: whether it stored its write.
    bool finish() {
        if (thread_) {
            thread_->wait();
            delete thread_;
            thread_ = nullptr;
        }
        return stored_;
    }

private:
    TestEnv& env_;
    QString freeSql_;
    QStringList writeSql_;
    QThread* thread_ = nullptr;
    QSemaphore locked_;
    bool stored_ = false;
};

// The columns of `table` the statements of one save write with a value of the
// window's: those an update sets (not relative to their stored value), and
// those an insert writes when the same save deleted from the table first (a
// record replaced under its number writes every column it inserts).
QStringList WrittenColumnsOf(const QStringList& run, const QString& table) {
    static const QRegularExpression deletes(uR"(^\s*delete\s+from\s+(\w+)\b)"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression inserts(uR"(^\s*insert\s+into\s+(\w+)\s*\(([^)]*)\))"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList columns;
    bool replaced = false;
    for (const QString& sql : run) {
        const Stored::Written w = Stored::WrittenColumns(sql);
        if (w.table == table)
            columns << w.compared;
        if (const auto d = deletes.match(sql); d.hasMatch() && d.captured(1).toLower() == table)
            replaced = true;
        if (const auto i = inserts.match(sql); replaced && i.hasMatch() && i.captured(1).toLower() == table)
            for (const QString& col : i.captured(2).split(u','))
                columns << col.trimmed().toLower();
    }
    columns.removeDuplicates();
    return columns;
}

} // namespace

class StaleRecordTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        Clock::unpin();
    }

    void actions_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(Stale::cases().size()); ++i) {
            const Stale::Case& c = Stale::cases()[size_t(i)];
            QTest::newRow(qPrintable(c.window + u": "_s + c.name)) << i;
        }
    }

    // The window refuses with its message and writes nothing; the data hold
    // together afterwards (TestEnv's check).
    void actions() {
        QFETCH(int, index);
        const Stale::Case& c = Stale::cases()[size_t(index)];
        TestEnv env;
        env.loginAs(u"op1"_s);
        Clock::pin(QDateTime(QDate(2024, 6, 3), QTime(9, 0)));
        const qint64 iid = c.arrange(env);
        QVERIFY2(iid > 0, "the case seeds no record");
        QString before;
        bool happened = false;
        auto meanwhile = [&] {
            QVERIFY2(!happened, "meanwhile called twice");
            happened = true;
            const QStringList sql = c.meanwhileSql.isEmpty()
                                        ? QStringList{u"delete from "_s + c.table + u" where iid= :iid"_s}
                                        : c.meanwhileSql;
            Stale::OtherProgram(env, sql, {{u"iid"_s, iid}});
            before = Stale::Snapshot(env, c.volatileTables);
            env.prompts.clear();
        };
        c.act(env, iid, meanwhile);
        QVERIFY2(happened, "the case never let the other program write");
        QVERIFY2(env.prompts.texts().contains(c.expected),
                 qPrintable(u"expected \""_s + c.expected + u"\", shown: "_s + env.prompts.texts().join(u" / "_s)));
        const QString after = Stale::Snapshot(env, c.volatileTables);
        if (after != before) {
            // Name the first table that differs.
            const QStringList b = before.split(u"## "_s), a = after.split(u"## "_s);
            for (int i = 0; i < std::min(a.size(), b.size()); ++i)
                if (a[i] != b[i])
                    QFAIL(qPrintable(u"written although refused: "_s + a[i].section(u'\n', 0, 0)));
            QFAIL("written although refused");
        }
        QCOMPARE(env.unexpected(), QString());
    }

    void changedMeanwhile_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("changed");
        for (int i = 0; i < int(Stale::changeCases().size()); ++i) {
            const Stale::ChangeCase& c = Stale::changeCases()[size_t(i)];
            QTest::newRow(qPrintable(c.of.window + u": "_s + c.name)) << i << true;
            QTest::newRow(qPrintable(c.of.window + u": "_s + c.name + u", nothing changed meanwhile"_s)) << i << false;
        }
    }

    // A change saved from a form never undoes what another workstation stored
    // after the form was filled: refused, nothing written. With nothing changed
    // meanwhile the save goes through as it always did.
    void changedMeanwhile() {
        QFETCH(int, index);
        QFETCH(bool, changed);
        const Stale::ChangeCase& c = Stale::changeCases()[size_t(index)];
        TestEnv env;
        env.loginAs(u"op1"_s);
        Clock::pin(QDateTime(QDate(2024, 6, 3), QTime(9, 0)));
        const qint64 iid = c.of.arrange(env);
        QVERIFY2(iid > 0, "the case seeds no record");
        QString before;
        bool happened = false;
        auto meanwhile = [&] {
            QVERIFY2(!happened, "meanwhile called twice");
            happened = true;
            if (changed)
                Stale::OtherProgram(env, c.meanwhileSql, {{u"iid"_s, iid}});
            before = Stale::Snapshot(env, c.of.volatileTables);
            env.prompts.clear();
        };
        c.of.act(env, iid, meanwhile);
        QVERIFY2(happened, "the case never let the other program write");
        const QStringList shown = env.prompts.texts();
        if (changed) {
            QVERIFY2(shown.contains(c.refusal),
                     qPrintable(u"expected \""_s + c.refusal + u"\", shown: "_s + shown.join(u" / "_s)));
            QVERIFY2(!shown.contains(c.saved), "saved although refused");
            QCOMPARE(Stale::Snapshot(env, c.of.volatileTables) == before, true);
        } else if (c.saved.isEmpty()) {
            // A save that confirms nothing: what it wrote shows it went through.
            QVERIFY2(!shown.contains(c.refusal), "refused although nothing changed");
            QVERIFY2(Stale::Snapshot(env, c.of.volatileTables) != before, "nothing written");
        } else {
            QVERIFY2(shown.contains(c.saved),
                     qPrintable(u"expected \""_s + c.saved + u"\", shown: "_s + shown.join(u" / "_s)));
            QVERIFY2(!shown.contains(c.refusal), "refused although nothing changed");
        }
        QCOMPARE(env.unexpected(), QString());
    }

    // Every column a change save writes, found from the statements it runs with
    // nothing changed meanwhile (fields, dates and times filled by hand, amounts,
    // pictures): another workstation's change of that one column after the form
    // was filled refuses the save, and nothing is written. A column another
    // action moves (a balance) is declared with its owner.
    // One row per window (its first case). ctest runs the rows apart from the
    // other tests of this program, in parts side by side: MARVOLT_WRITTEN_COLUMNS
    // is "apart" (the rows are left out) or "k/n" (every n-th window from the k-th).
    void everyWrittenColumnIsCompared_data() {
        const QString part = qEnvironmentVariable("MARVOLT_WRITTEN_COLUMNS");
        if (part == u"apart"_s)
            QSKIP("run as the tests stale_columns_*");
        int k = 1, n = 1;
        if (!part.isEmpty()) {
            k = part.section(u'/', 0, 0).toInt();
            n = part.section(u'/', 1, 1).toInt();
            QVERIFY2(n >= 1 && k >= 1 && k <= n, qPrintable(u"MARVOLT_WRITTEN_COLUMNS: "_s + part));
        }
        QTest::addColumn<int>("at");
        QStringList windows;
        columnRows_ = 0;
        for (int i = 0; i < int(Stale::changeCases().size()); ++i) {
            const QString& window = Stale::changeCases()[size_t(i)].of.window;
            if (windows.contains(window))
                continue;
            windows << window;
            if ((windows.size() - k) % n != 0)
                continue;
            QTest::newRow(qPrintable(window)) << i;
            lastColumnRow_ = i;
            ++columnRows_;
        }
        columnWindows_ = int(windows.size());
        columnRowsRun_ = 0;
        columnsTried_ = 0;
    }
    void everyWrittenColumnIsCompared() {
        QFETCH(int, at);
        QStringList failures;
        int tried = 0;
        {
            const Stale::ChangeCase& c = Stale::changeCases()[size_t(at)];
            const QString table = c.of.table.toLower();
            QStringList columns;
            {
                TestEnv env;
                env.loginAs(u"op1"_s);
                Clock::pin(QDateTime(QDate(2024, 6, 3), QTime(9, 0)));
                const qint64 iid = c.of.arrange(env);
                QStringList run;
                c.of.act(env, iid, [&] {
                    env.prompts.clear();
                    db::Query::setExecObserver([&run](const QString& sql) { run << sql; });
                });
                db::Query::setExecObserver({});
                for (const QString& col : WrittenColumnsOf(run, table))
                    if (!columns.contains(col))
                        columns << col;
                for (const auto& [w, copied, why] : Stale::copiedColumns())
                    if (w == c.of.window)
                        for (const QString& col : copied)
                            if (!columns.contains(col))
                                columns << col;
                cleanup();
                if (columns.isEmpty())
                    failures << c.of.window + u": the save wrote no column of "_s + table;
            }
            for (const QString& col : columns) {
                bool owned = false;
                for (const auto& [w, column, why] : Stale::columnOwners())
                    owned = owned || (w == c.of.window && column == col);
                if (owned)
                    continue;
                ++tried;
                TestEnv env;
                // The other program's change of one column may leave what that
                // column holds together broken (a due row's licence): the window
                // must refuse and write nothing, which the snapshot proves.
                for (const QString& check : Invariants::names())
                    if (check != u"unseen-written-column"_s)
                        Invariants::skip(check);
                env.loginAs(u"op1"_s);
                Clock::pin(QDateTime(QDate(2024, 6, 3), QTime(9, 0)));
                const qint64 iid = c.of.arrange(env);
                QString before;
                QString cannot;
                c.of.act(env, iid, [&] {
                    try {
                        Stale::OtherProgram(env, {ChangeOfColumn(table, col)}, {{u"iid"_s, iid}});
                    } catch (const std::exception& e) {
                        cannot = QString::fromStdString(e.what());
                    }
                    before = Stale::Snapshot(env, c.of.volatileTables);
                    env.prompts.clear();
                });
                if (!cannot.isEmpty()) {
                    failures << c.of.window + u": "_s + table + u"."_s + col + u" cannot be changed: "_s + cannot;
                    cleanup();
                    continue;
                }
                const QStringList shown = env.prompts.texts();
                // The case's own refusal, or the record found gone (in the
                // window's words) or changed.
                const bool refused = shown.contains(c.refusal) || shown.contains(c.of.expected) ||
                                     std::any_of(shown.begin(), shown.end(), [](const QString& t) {
                                         return t.startsWith(u"该记录已不存在"_s) || t.endsWith(u"请刷新后再操作！"_s);
                                     });
                if (!refused)
                    failures << c.of.window + u": "_s + table + u"."_s + col +
                                    u" changed meanwhile, not refused; shown: "_s + shown.join(u" / "_s);
                else if (Stale::Snapshot(env, c.of.volatileTables) != before)
                    failures << c.of.window + u": "_s + table + u"."_s + col + u" written although refused"_s;
                cleanup();
            }
        }
        columnsTried_ += tried;
        ++columnRowsRun_;
        // The whole table (or part) run: the columns were found from the
        // statements, more than a hundred over all windows.
        if (at == lastColumnRow_ && columnRowsRun_ == columnRows_)
            QVERIFY2(columnsTried_ * columnWindows_ > 100 * columnRows_,
                     qPrintable(u"only %1 columns tried in %2 windows"_s.arg(columnsTried_).arg(columnRows_)));
        for (const QString& f : failures)
            qWarning("%s", qPrintable(f));
        QVERIFY2(failures.isEmpty(),
                 qPrintable(u"%1 written columns not compared (listed above)"_s.arg(failures.size())));
    }

    // Two workstations save the same new name into two employees at once: the
    // other one holds the write lock with its name checked and written when this
    // window saves; the window's own test waits for the lock and then finds the
    // name taken. Exactly one of the two saves stores it.
    void oneNameSavedTwiceAtOnce() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        env.exec(u"insert into cl_ygb(pyzjh,Ygxm,Bmmc,Sfty) values('zs','张三','车队','否')"_s);
        env.exec(u"insert into cl_ygb(pyzjh,Ygxm,Bmmc,Sfty) values('ls','李四','车队','否')"_s);
        OtherDesk other(env, u"select count(*) from cl_ygb where Ygxm='王五'"_s,
                        {u"update cl_ygb set Ygxm='王五' where Ygxm='李四'"_s});
        ListWindow* w = Stale::OpenList(u"TFormygcx"_s);
        QVERIFY(w);
        w->DBGrid1->clickRow(0);
        Modal::intercept(u"TFormxgyg"_s, [&](QDialog* d) {
            auto* e = static_cast<Editor*>(d);
            e->edit(u"Edit1"_s)->setText(u"王五"_s);
            other.start();
            e->SaveButton->click();
            d->reject();
        });
        w->ModifyButton->click();
        QVERIFY(other.finish());
        QCOMPARE(env.scalar(u"select count(*) from cl_ygb where Ygxm='王五'"_s).toInt(), 1);
        QCOMPARE(env.scalar(u"select count(*) from cl_ygb where Ygxm='张三'"_s).toInt(), 1);
        QVERIFY2(env.prompts.texts().contains(u"存在相同的员工姓名！"_s),
                 qPrintable(env.prompts.texts().join(u" / "_s)));
        QCOMPARE(env.unexpected(), QString());
    }

    // Two desks saving the same key at once: the other desk holds the write
    // lock with the key tested and written when this window's test runs (the
    // operator ID before the password prompt, or while the password is typed;
    // the inspection of one plate and date). Exactly one of the two stores it.
    void oneKeySavedTwiceAtOnce_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("operator ID, the other desk saving when 保存 is pressed") << 0;
        QTest::newRow("operator ID, the other desk saving while the password is typed") << 1;
        QTest::newRow("inspection of one plate and date") << 2;
    }
    void oneKeySavedTwiceAtOnce() {
        QFETCH(int, kind);
        TestEnv env;
        env.loginAs(u"op1"_s);
        QString keyCount, refusal;
        if (kind < 2) {
            OtherDesk other(env, u"select count(*) from userk where userid='005'"_s,
                            {u"insert into userk(dm,loginuser,pd,userid) values('op6','赵六','x','005')"_s});
            WindowRegistry::open(u"Tuserfm"_s);
            Tuserfm* w = userfm;
            QVERIFY(w);
            w->DBEdit1->setText(u"op5"_s);
            w->DBEdit2->setText(u"王五"_s);
            w->DBEdit3->setText(u"005"_s);
            if (kind == 0) {
                // Refused before a password is asked for: no prompt comes.
                other.start();
            } else {
                Modal::intercept(u"TDialogfm"_s, [&](QDialog* d) {
                    other.start();
                    QTest::keyClicks(child<QLineEdit>(d, "Edit1"), u"1234"_s);
                    child<QPushButton>(d, "BitBtn1")->click();
                });
            }
            w->BitBtn5->click();
            QVERIFY(other.finish());
            keyCount = u"select count(*) from userk where userid='005'"_s;
            refusal = u"用户ID不能重复！"_s;
            // What was typed stays for the operator to correct.
            QCOMPARE(w->DBEdit1->text(), u"op5"_s);
            QCOMPARE(env.count(u"userk"_s, u"dm='op5'"_s), 0);
        } else {
            env.exec(u"insert into cl_cldab(Cphm,Sscd,dwmc,Dqzt) values('京N1','一车队','一车队','可用')"_s);
            OtherDesk other(env, u"select count(*) from cl_yjjlb where cphm='京N1' and njrq='2024-06-01 00:00:00'"_s,
                            {u"insert into cl_yjjlb(Cphm,Njh,Njrq,Njfy,Dqrq,sscd,xmmc) values('京N1','NJ9',"
                             "'2024-06-01 00:00:00',0,'2025-06-01 00:00:00','一车队','车辆行驶证')"_s});
            TFormxznj d(nullptr);
            d.show();
            d.Edit20->setText(u"一车队"_s);
            d.Edit1->setText(u"京N1"_s);
            d.Edit9->setText(u"车辆行驶证"_s);
            d.Edit3->setText(u"2024-06-01"_s);
            d.Edit7->setText(u"2025-06-01"_s);
            other.start();
            d.spSkinButton2->click();
            QVERIFY(other.finish());
            keyCount = u"select count(*) from cl_yjjlb where cphm='京N1' and njrq='2024-06-01 00:00:00'"_s;
            refusal = u"存在年检号相同记录，不能保存！"_s;
            // Nothing of this desk's inspection: no ledger line, no due row.
            QCOMPARE(env.count(u"cl_xhmxb"_s) + env.count(u"cl_njdqb"_s), 0);
        }
        QCOMPARE(env.scalar(keyCount).toInt(), 1);
        QVERIFY2(env.prompts.texts().contains(refusal), qPrintable(env.prompts.texts().join(u" / "_s)));
        QCOMPARE(env.unexpected(), QString());
    }

    void staysOpen_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(Stale::staysOpenCases().size()); ++i) {
            const Stale::StaysOpenCase& c = Stale::staysOpenCases()[size_t(i)];
            QTest::newRow(qPrintable(c.window + u": "_s + c.name)) << i;
        }
    }

    // A window that stays open after a save takes its own next save: saved,
    // saved again, a field changed and saved, saved again, each goes through
    // and stores what the window shows; a change another desk makes after that
    // is still refused, and nothing is written.
    void staysOpen() {
        QFETCH(int, index);
        const Stale::StaysOpenCase& c = Stale::staysOpenCases()[size_t(index)];
        TestEnv env;
        env.loginAs(u"op1"_s);
        Clock::pin(QDateTime(QDate(2024, 6, 3), QTime(9, 0)));
        const qint64 iid = c.arrange(env);
        QVERIFY2(iid > 0, "the case seeds no record");
        const Stale::Driver drive = c.open(env, iid);
        auto refusedAny = [](const QStringList& shown) {
            return std::any_of(shown.begin(), shown.end(), [](const QString& t) {
                return t.startsWith(u"该记录已不存在"_s) || t.endsWith(u"请刷新后再操作！"_s);
            });
        };
        const char* const steps[] = {"save", "save again", "changed and saved", "saved again"};
        for (int step = 0; step < 4; ++step) {
            if (step == 2)
                drive.change();
            env.prompts.clear();
            drive.save();
            const QStringList shown = env.prompts.texts();
            const QString where = QString::fromLatin1(steps[step]) + u": "_s + shown.join(u" / "_s);
            QVERIFY2(!refusedAny(shown), qPrintable(where));
            for (const Prompt::Shown& p : env.prompts.shown())
                QVERIFY2(p.kind != Prompt::Kind::Error, qPrintable(where));
            if (!c.saved.isEmpty())
                QVERIFY2(shown.contains(c.saved), qPrintable(where));
            if (step >= 2)
                QCOMPARE(env.scalar(c.storedSql, {{u"iid"_s, iid}}).toString(), c.changed);
        }
        Stale::OtherProgram(env, c.meanwhileSql, {{u"iid"_s, iid}});
        const QString before = Stale::Snapshot(env);
        env.prompts.clear();
        drive.save();
        QVERIFY2(env.prompts.texts().contains(c.refusal),
                 qPrintable(u"expected \""_s + c.refusal + u"\", shown: "_s + env.prompts.texts().join(u" / "_s)));
        QVERIFY2(Stale::Snapshot(env) == before, "written although refused");
        QCOMPARE(env.unexpected(), QString());
    }

    // Every window of the map either has its cases here or is declared to act
    // on no stored record; a window that acts on stored records has its
    // "changed meanwhile" case or is declared to save no change from a form.
    void everyWindowIsCovered() {
        const QStringList mapped = MappedWindows();
        QVERIFY2(mapped.size() > 50, "window map not found or empty");
        QSet<QString> known;
        for (const Stale::Case& c : Stale::cases())
            known.insert(c.window);
        for (const auto& [w, why] : Stale::declared())
            known.insert(w);
        QStringList missing;
        for (const QString& w : mapped)
            if (!known.contains(w))
                missing << w;
        QVERIFY2(missing.isEmpty(),
                 qPrintable(u"windows without a stored-record case or declaration: "_s + missing.join(u", "_s)));
        QSet<QString> settled;
        for (const Stale::ChangeCase& c : Stale::changeCases())
            settled.insert(c.of.window);
        for (const auto& [w, why] : Stale::noFormChange())
            settled.insert(w);
        for (const auto& [w, why] : Stale::declared())
            settled.insert(w);
        QStringList unsettled;
        for (const QString& w : mapped)
            if (!settled.contains(w))
                unsettled << w;
        QVERIFY2(unsettled.isEmpty(), qPrintable(u"windows acting on stored records without a \"changed meanwhile\" "
                                                 u"case or a declaration that they save no change: "_s +
                                                 unsettled.join(u", "_s)));
    }

private:
    int lastColumnRow_ = -1;
    int columnRows_ = 0;
    int columnWindows_ = 0;
    int columnRowsRun_ = 0;
    int columnsTried_ = 0;
};

MARVOLT_TEST(StaleRecordTest)
#include "stale_runner.moc"
