#include "stale.h"

#include "support/registry.h"

#include "core/kit/editor.h"
#include "core/kit/listwindow.h"
#include "core/windowregistry.h"
#include "platform/db/clock.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/secrets.h"
#include "platform/ui/prompt.h"
#include "platform/ui/seams.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace Stale {

std::vector<Case>& cases() {
    static std::vector<Case> v;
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

    // Every window of the map either has its cases here or is declared to act
    // on no stored record.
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
    }
};

MARVOLT_TEST(StaleRecordTest)
#include "stale_runner.moc"
