// The built-in upgrade steps: a database made by the last program without schema
// versions (its schema kept in tests/data) comes out of the upgrade with the
// tables, columns and indexes of a freshly built database, its rows intact and
// its ETC balances consistent with their movements.
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/schemaupgrade.h"
#include "platform/db/secrets.h"
#include "support/invariants.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QFile>
#include <QMap>
#include <QSet>
#include <QTest>

namespace {

// Columns (name → type, not null, default, key) of every table, and the index names.
struct Shape {
    QMap<QString, QMap<QString, QString>> columns;
    QMap<QString, QString> indexes; // name → table and columns
};

Shape shapeOf(db::Connection& c) {
    Shape s;
    db::Query tables(&c);
    tables.SQL.Add(QStringLiteral("select type, name from sqlite_master where name not like 'sqlite_%' order by name"));
    tables.Open();
    for (tables.First(); !tables.Eof(); tables.Next()) {
        const QString name = tables.FieldByName(QStringLiteral("name")).AsString();
        if (tables.FieldByName(QStringLiteral("type")).AsString() == QLatin1String("index")) {
            db::Query cols(&c);
            cols.SQL.Add(QStringLiteral("pragma index_info(") + name + QStringLiteral(")"));
            cols.Open();
            QStringList l;
            for (cols.First(); !cols.Eof(); cols.Next()) l << cols.FieldByName(QStringLiteral("name")).AsString().toLower();
            s.indexes[name] = l.join(QLatin1Char(','));
            continue;
        }
        if (tables.FieldByName(QStringLiteral("type")).AsString() != QLatin1String("table")) continue;
        db::Query info(&c);
        info.SQL.Add(QStringLiteral("pragma table_info(") + name + QStringLiteral(")"));
        info.Open();
        for (info.First(); !info.Eof(); info.Next())
            s.columns[name][info.FieldByName(QStringLiteral("name")).AsString().toLower()] =
                QStringList{info.FieldByName(QStringLiteral("type")).AsString().toLower(),
                            info.FieldByName(QStringLiteral("notnull")).AsString(),
                            info.FieldByName(QStringLiteral("dflt_value")).AsString(),
                            info.FieldByName(QStringLiteral("pk")).AsString()}
                    .join(QLatin1Char('|'));
    }
    return s;
}

} // namespace

class TestUpgradeSteps : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void databaseBeforeVersionsBecomesTheCurrentSchema() {
        TestEnv env(false);
        const QString key = Secrets::databasePassword();
        Shape fresh;
        {
            db::Connection built;
            built.open(env.dbFile(), key);
            fresh = shapeOf(built);
        }
        // The old database, with an ETC card that has moved since it was set.
        QFile sql(QStringLiteral(MARVOLT_TEST_DATA "/schema_before_versions.sql"));
        QVERIFY(sql.open(QIODevice::ReadOnly));
        QString script = QString::fromUtf8(sql.readAll());
        script.replace(QLatin1String("{{ADMIN_PASSWORD_HASH}}"), PasswordHash::hash(QStringLiteral("1")));
        QFile::remove(env.dbFile());
        {
            db::Connection old;
            old.open(env.dbFile(), key, true);
            old.exec(script);
            old.exec(QStringLiteral(
                "insert into x_etcb (djh, etcbh, cphm, ye) values ('E1', '1001', '京A1', 120);"
                "insert into x_etcczb (djh, czje) values ('E1', 50);"
                "insert into x_etcxhb (djh, xhje) values ('E1', 30);"
                "insert into cl_xhmxb (riid, cphm, fylb, je) values (1, '京A1', '路桥费', 12);"));
            QCOMPARE(db::Schema::version(old), 0);
        }
        Invariants::skip(QStringLiteral("ledger-owner")); // the line's dispatch is not part of the seed
        env.connect();
        db::Connection& c = db::Connection::main();
        const db::Schema::Result r = db::Schema::upgrade(c, key);
        QCOMPARE(int(r.outcome), int(db::Schema::Outcome::Upgraded));
        QCOMPARE(r.to, db::Schema::programVersion());
        QCOMPARE(db::Schema::version(c), db::Schema::programVersion());

        const Shape upgraded = shapeOf(c);
        QCOMPARE(upgraded.columns.keys(), fresh.columns.keys());
        for (auto it = fresh.columns.cbegin(); it != fresh.columns.cend(); ++it)
            QCOMPARE(upgraded.columns.value(it.key()), it.value());
        QCOMPARE(upgraded.indexes, fresh.indexes);

        // Rows kept; the card's set balance makes its movements add up.
        QCOMPARE(env.scalar(QStringLiteral("select je from cl_xhmxb where riid=1")).toDouble(), 12.0);
        QCOMPARE(env.scalar(QStringLiteral("select jcye from x_etcb where djh='E1'")).toDouble(), 100.0);
        QCOMPARE(env.scalar(QStringLiteral("select lyb from cl_xhmxb where riid=1")).toString(), QString());
    }
};
MARVOLT_TEST(TestUpgradeSteps)
#include "upgrade_steps_test.moc"
