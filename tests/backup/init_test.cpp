#include "admin/csh.h"
#include "fixture.h"
#include "support/registry.h"

#include <QMap>
#include <QProgressBar>
#include <QSet>

using namespace BackupFixture;

namespace {
const QString kQuestion = QStringLiteral("您确定要初始化吗？");
const QString kDone = QStringLiteral("系统初始化完毕!");

QStringList tables(TestEnv& env) {
    const QString all = env.scalar(QStringLiteral("select group_concat(name, ';') from (select name from sqlite_master "
                                                  "where type='table' and name not like 'sqlite_%' order by name)"))
                            .toString();
    return all.split(QLatin1Char(';'));
}

// Every table gets at least one row, so both the emptied and the kept ones show.
QMap<QString, int> fillEveryTable(TestEnv& env) {
    QMap<QString, int> counts;
    // One bare row per table: no row has the records it would belong to.
    for (const char* c : {"ledger-owner", "due-owner", "card-balance", "debt-balance"})
        Invariants::skip(QString::fromLatin1(c));
    for (const QString& t : tables(env)) {
        // Columns that must hold a value get one; the rest take their defaults.
        db::Query info;
        info.SQL.Add(QStringLiteral("pragma table_info(") + t + QStringLiteral(")"));
        info.Open();
        QStringList required;
        for (info.First(); !info.Eof(); info.Next())
            if (info.FieldByName(QStringLiteral("notnull")).AsInteger() &&
                info.FieldByName(QStringLiteral("dflt_value")).IsNull() &&
                !info.FieldByName(QStringLiteral("pk")).AsInteger())
                required << info.FieldByName(QStringLiteral("name")).AsString();
        if (required.isEmpty())
            env.exec(QStringLiteral("insert into ") + t + QStringLiteral(" default values"));
        else
            env.exec(QStringLiteral("insert into ") + t + QStringLiteral(" (") + required.join(QLatin1Char(',')) +
                     QStringLiteral(") values (") +
                     QStringList(required.size(), QStringLiteral("1")).join(QLatin1Char(',')) + QStringLiteral(")"));
        counts[t] = env.count(t);
    }
    return counts;
}

QMap<QString, int> countEveryTable(TestEnv& env) {
    QMap<QString, int> counts;
    for (const QString& t : tables(env))
        counts[t] = env.count(t);
    return counts;
}

TFormcsh* openInit() {
    WindowRegistry::open(QStringLiteral("TFormcsh"));
    return Formcsh;
}
} // namespace

class TestInitialisation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answeringNoDeletesNothing() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        const QMap<QString, int> before = fillEveryTable(env);
        TFormcsh* w = openInit();
        QCOMPARE(w->windowTitle(), QStringLiteral("系统初始化"));
        env.prompts.answer(Prompt::mrNo);
        click(w, "BitBtn1");
        QCOMPARE(env.prompts.texts(), QStringList{kQuestion});
        QCOMPARE(countEveryTable(env), before);
        QCOMPARE(w->pg1->value(), 0);
    }

    // Exactly the listed tables are emptied; operators, rights, the region tree,
    // institutions and the other kept tables keep their rows.
    void emptiesExactlyTheListedTables() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        const QMap<QString, int> before = fillEveryTable(env);
        const QStringList listed = TFormcsh::EmptiedTables();
        QCOMPARE(listed.size(), 42);
        QCOMPARE(listed.count(QStringLiteral("cl_bmb")), 2);
        TFormcsh* w = openInit();
        QList<int> progress;
        connect(w->pg1, &QProgressBar::valueChanged, this, [&](int v) { progress << v; });
        env.prompts.answer(Prompt::mrYes);
        click(w, "BitBtn1");
        QCOMPARE(env.prompts.texts(), (QStringList{kQuestion, kDone}));
        QCOMPARE(captions(env), (QStringList{QStringLiteral("提示"), QStringLiteral("系统提示")}));
        QCOMPARE(progress, (QList<int>{10, 30, 60, 70, 80, 95, 100, 0}));

        const QMap<QString, int> after = countEveryTable(env);
        QStringList wrong;
        for (auto it = before.begin(); it != before.end(); ++it) {
            const bool emptied = listed.contains(it.key(), Qt::CaseInsensitive);
            const int expected = emptied ? 0 : it.value();
            if (after.value(it.key()) != expected)
                wrong << it.key();
        }
        QCOMPARE(wrong, QStringList());
        // The kept tables the rest of the system starts from are among those kept.
        for (const char* kept : {"userk", "yhqxb", "fcd", "scd", "jf_qyb", "jf_dwmcb", "cl_fzb", "cl_wldwlxb"})
            QVERIFY2(after.value(QLatin1String(kept)) > 0, kept);
        // The next start finds no fleet and no organisation name.
        QCOMPARE(env.count(QStringLiteral("cl_sscdb")), 0);
        QCOMPARE(env.count(QStringLiteral("cl_sygsmcb")), 0);
        QCOMPARE(env.unexpected(), QString());
    }

    // The four debt tables go as a group: the first missing one ends the group,
    // and the initialisation still completes.
    void debtTablesGoTogether_data() {
        QTest::addColumn<bool>("withZy");
        QTest::newRow("without x_zyb") << false;
        QTest::newRow("with x_zyb") << true;
    }
    void debtTablesGoTogether() {
        QFETCH(bool, withZy);
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        QStringList debt{QStringLiteral("x_khqkmxb"), QStringLiteral("x_khqkb"), QStringLiteral("x_hkb")};
        if (withZy)
            debt.prepend(QStringLiteral("x_zyb"));
        // A database from before the debt register has none of its tables; the
        // stand-ins below are not the register the balance check reads.
        Invariants::skip(QStringLiteral("debt-balance"));
        for (const char* t : {"x_zyb", "x_khqkmxb", "x_khqkb", "x_hkb"})
            env.exec(QStringLiteral("drop table if exists ") + QLatin1String(t));
        for (const QString& t : debt) {
            env.exec(QStringLiteral("create table ") + t + QStringLiteral(" (iid integer primary key, bz text)"));
            env.exec(QStringLiteral("insert into ") + t + QStringLiteral(" (bz) values ('x')"));
        }
        Invariants::skip(QStringLiteral("card-balance")); // seeded without its owner or history
        env.exec(QStringLiteral("insert into cl_ykxxb default values"));
        TFormcsh* w = openInit();
        env.prompts.answer(Prompt::mrYes);
        click(w, "BitBtn1");
        QCOMPARE(env.prompts.texts(), (QStringList{kQuestion, kDone}));
        for (const QString& t : debt)
            QCOMPARE(env.count(t), withZy ? 0 : 1);
        QCOMPARE(env.count(QStringLiteral("cl_ykxxb")), 0); // the statement after the group runs
    }

    // A failing statement leaves every table as it was and shows the error.
    void aFailureEmptiesNothing() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        const QMap<QString, int> before = fillEveryTable(env);
        env.exec(QStringLiteral("create trigger keep_parts before delete on cl_pjb "
                                "begin select raise(abort, 'parts are locked'); end"));
        TFormcsh* w = openInit();
        env.prompts.answer(Prompt::mrYes);
        QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
        QCOMPARE(env.prompts.shown().size(), 2);
        QCOMPARE(env.prompts.shown().at(1).kind, Prompt::Kind::Error);
        QCOMPARE(env.prompts.shown().at(1).text, QStringLiteral("数据不符合数据库的约束条件，没有保存。"));
        QVERIFY(env.prompts.shown().at(1).details.contains(QStringLiteral("parts are locked")));
        QVERIFY(!env.prompts.texts().contains(kDone));
        QCOMPARE(countEveryTable(env), before);
        QCOMPARE(w->pg1->value(), 0);
    }

    // A database that refuses writes (a read-only file) is caught by the window
    // itself: the box says so in Chinese, the statement is in its details, no
    // table loses a row, and no error travels on into Qt.
    void aReadOnlyDatabaseIsReportedByTheWindow() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        const QMap<QString, int> before = fillEveryTable(env);
        env.exec(QStringLiteral("pragma query_only=1"));
        TFormcsh* w = openInit();
        env.prompts.answer(Prompt::mrYes);
        bool threw = false;
        try {
            w->BitBtn1Click();
        } catch (...) {
            threw = true;
        }
        env.exec(QStringLiteral("pragma query_only=0"));
        QVERIFY(!threw);
        QCOMPARE(env.prompts.shown().size(), 2);
        const Prompt::Shown box = env.prompts.shown().at(1);
        QCOMPARE(box.kind, Prompt::Kind::Error);
        QVERIFY2(box.text.startsWith(QStringLiteral("数据库文件是只读的")), qPrintable(box.text));
        QVERIFY2(box.details.contains(QStringLiteral("delete from")), qPrintable(box.details));
        QCOMPARE(countEveryTable(env), before);
        QCOMPARE(w->pg1->value(), 0);
    }
};

MARVOLT_TEST(TestInitialisation)
#include "init_test.moc"
