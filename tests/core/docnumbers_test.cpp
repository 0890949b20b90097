/*
 * Checks the functions that hand out the next document number, from an empty table up to the last
 * serial. A number is made of a two-letter prefix, the date as yymmdd, the three-digit user ID and
 * a five-digit serial, as in SQ 240305 001 00001. The tests pin the clock, log in as a user,
 * insert numbers directly and ask for the next one, which must be one above the highest with the
 * same prefix, date and user.
 */
#include "core/dbware.h"
#include "core/temp.h"
#include "platform/db/clock.h"
#include "platform/db/dberror.h"
#include "support/invariants.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QTest>
#include <stdexcept>

namespace {
struct Generator {
    const char *name;
    QString (*next)();
    const char *prefix;
    const char *table;
    const char *column;
};
// The position of a row matters: the tests take other items as index 1 and dispatch as index 8.
// New kinds belong at the end unless those places are changed too.
const Generator generators[] = {
    {"institution", NextInstitutionNo, "DW", "jf_dwmcb", "dwdjh"},
    {"other item", NextOtherItemNo, "QT", "x_qttxb", "djh"},
    {"repair order", NextRepairOrderNo, "WB", "cl_wbjlb", "djh"},
    {"etc card", NextEtcCardNo, "ET", "x_etcb", "djh"},
    {"second maintenance", NextSecondMaintNo, "EB", "cl_ebb", "djh"},
    {"inspection", NextInspectionNo, "NJ", "cl_yjjlb", "njh"},
    {"repayment", NextRepaymentNo, "HK", "x_hkb", "zddh"},
    {"debt", NextDebtNo, "QK", "x_khqkmxb", "zddh"},
    {"dispatch", NextDispatchNo, "SQ", "cl_ccdjb", "rsqdh"},
};

// The tables of later areas may not be in the shipped database yet: each test
// makes the numbered column it needs when it is missing.
void ensureTable(TestEnv &env, const Generator &g) {
    // The table name can be bound as a value in this query, but not in the create statement below,
    // where the names from the fixed list are put into the text.
    const bool exists =
        env.scalar(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = :t"),
                   {{QStringLiteral("t"), QString::fromLatin1(g.table)}})
            .toInt() > 0;
    if (!exists)
        env.exec(QStringLiteral("create table %1 (iid integer primary key autoincrement, %2 text collate nocase)")
                     .arg(QLatin1String(g.table), QLatin1String(g.column)));
}

// The other-items kind on 2024-03-05 for user ID 001.
const Generator &otherItemsOn5March(TestEnv &env) {
    ensureTable(env, generators[1]);
    Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    return generators[1];
}

// Stores a number directly, without asking a generator, so tests can leave gaps, use other users
// or days, and store malformed serials.
void insertNo(TestEnv &env, const Generator &g, const QString &no) {
    // A repayment number alone has no debt behind it.
    if (QLatin1String(g.table) == QLatin1String("x_hkb")) Invariants::skip(QStringLiteral("debt-balance"));
    env.exec(QStringLiteral("insert into %1 (%2) values (:n)").arg(QLatin1String(g.table), QLatin1String(g.column)),
             {{QStringLiteral("n"), no}});
}
} // namespace

class DocumentNumbersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dispatchNumbersFollowTheStem() {
        TestEnv env;
        const Generator &g = generators[8];
        ensureTable(env, g);
        // Two seconds before midnight the number must still carry this day's date, 240305.
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 58)));
        QCOMPARE(CurrentUserId, QStringLiteral("001")); // before any login
        QCOMPARE(NextDispatchNo(), QStringLiteral("SQ24030500100001"));

        // Of these four rows just the first shares prefix, date and user, so 9 leads to 10. The
        // serials 42, 77 and 500 are higher and would show at once if a part of the stem were
        // ignored.
        insertNo(env, g, QStringLiteral("SQ24030500100009"));
        insertNo(env, g, QStringLiteral("SQ24030500200042")); // another user ID
        insertNo(env, g, QStringLiteral("SQ24030400100077")); // another day
        insertNo(env, g, QStringLiteral("WB24030500100500")); // another prefix
        QCOMPARE(NextDispatchNo(), QStringLiteral("SQ24030500100010"));
        // Not reserved: drawn again before saving, the same number comes back.
        QCOMPARE(NextDispatchNo(), QStringLiteral("SQ24030500100010"));

        env.loginAs(QStringLiteral("zhang"), QStringLiteral("002"));
        QCOMPARE(NextDispatchNo(), QStringLiteral("SQ24030500200043"));
        env.loginAs(QStringLiteral("li"), QStringLiteral("003"));
        QCOMPARE(NextDispatchNo(), QStringLiteral("SQ24030500300001"));

        // With the clock set back a day, the row with serial 77 that was ignored before now counts
        // and gives 78.
        Clock::pin(QDateTime(QDate(2024, 3, 4), QTime(8, 0)));
        env.loginAs(QStringLiteral("admin"), QStringLiteral("001"));
        QCOMPARE(NextDispatchNo(), QStringLiteral("SQ24030400100078"));
        Clock::pin(QDateTime(QDate(2031, 12, 9), QTime(0, 0)));
        QCOMPARE(NextDispatchNo(), QStringLiteral("SQ31120900100001"));
        QVERIFY(!dbhouse->qlsh->Active());
    }

    void everyKindCountsItsOwnNumbers_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(generators)); ++i)
            QTest::newRow(generators[i].name) << i;
    }
    void everyKindCountsItsOwnNumbers() {
        QFETCH(int, index);
        const Generator &g = generators[index];
        TestEnv env;
        ensureTable(env, g);
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        env.loginAs(QStringLiteral("wang"), QStringLiteral("007"));
        const QString stem = QLatin1String(g.prefix) + QStringLiteral("240305007");
        QCOMPARE(g.next(), stem + QStringLiteral("00001"));
        // The rows go in out of order, with 98 last, so the result 101 shows that the highest
        // serial counts and not the latest row.
        insertNo(env, g, stem + QStringLiteral("00099"));
        insertNo(env, g, stem + QStringLiteral("00100"));
        insertNo(env, g, stem + QStringLiteral("00098"));
        QCOMPARE(g.next(), stem + QStringLiteral("00101"));
        // Another kind's number with the same digits does not count.
        const char *other = index == 0 ? "QT" : "DW";
        insertNo(env, g, QLatin1String(other) + QStringLiteral("24030500700500"));
        QCOMPARE(g.next(), stem + QStringLiteral("00101"));
    }

    void serialCarriesOverTens() {
        TestEnv env;
        const Generator &g = otherItemsOn5March(env);
        // The serial keeps its five digits: 09999 becomes 10000. After 99998 comes 99999, the last
        // number that fits.
        insertNo(env, g, QStringLiteral("QT24030500109999"));
        QCOMPARE(NextOtherItemNo(), QStringLiteral("QT24030500110000"));
        insertNo(env, g, QStringLiteral("QT24030500199998"));
        QCOMPARE(NextOtherItemNo(), QStringLiteral("QT24030500199999"));
    }

    void badHighestNumberRaisesAndProducesNothing() {
        TestEnv env;
        const Generator &g = otherItemsOn5March(env);
        // The serial part here is "0000A". It has to raise an error, since treating it as 0 would
        // hand out a number as if the table were in order.
        insertNo(env, g, QStringLiteral("QT2403050010000A"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, NextOtherItemNo());
    }

    void exhaustedSerialIsRefusedNotRepeated() {
        TestEnv env;
        const Generator &g = otherItemsOn5March(env);
        insertNo(env, g, QStringLiteral("QT24030500199999"));
        try {
            // The next serial after 99999 would need a sixth digit. Getting any number back fails
            // the test, and so does a database error; the refusal must be a runtime_error whose
            // text names the stem QT240305001.
            const QString no = NextOtherItemNo();
            QFAIL(qPrintable(QStringLiteral("a number was handed out: ") + no));
        } catch (const db::DbError &e) {
            QFAIL(e.what());
        } catch (const std::runtime_error &e) {
            QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("QT240305001")));
        }
    }

    void missingTableRaisesDatabaseError() {
        TestEnv env;
        // "if exists" lets the test run whether or not the database already has this table. The
        // failure must reach the caller as a DbError and not be taken for an empty table, which
        // would give serial 00001.
        env.exec(QStringLiteral("drop table if exists x_hkb"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, NextRepaymentNo());
    }
};

MARVOLT_TEST(DocumentNumbersTest)
#include "docnumbers_test.moc"
