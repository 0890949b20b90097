/*
 * Checks the DueRows service by what ends up in the database: a test fills a struct, hands it to
 * the service and reads the table back through row and checkRow. TestEnv comes first in a test,
 * then the due-owner invariant is skipped, because these rows have no owner records, and a login
 * follows where the stored user name is compared. Most tests then mark the row handled with plain
 * SQL, save again to see it reopened, and finish by deleting and counting. The numbers returned by
 * update and delete calls are compared as affected rows, so a statement that reaches too many or
 * too few rows fails the test.
 */
#include "core/dbware.h"
#include "core/duerows.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QTest>

namespace {

// Midnight, so whole days can be added and the stored value compared as a bare date. The leap day
// matters: 365 days back is 2023-05-11, because 29 February 2024 lies between, while 365 days on
// is 2025-05-10.
const QDateTime kDay(QDate(2024, 5, 10), QTime(0, 0));

// One row of a table as column -> text, for comparing what was stored.
QVariantMap row(const QString &table, const QString &where, const QVariantMap &params = {}) {
    // Table and condition are pasted into the statement, so callers pass fixed text there and give
    // variable values through params, as with djh=:d. Parameters must be set before Open runs the
    // query.
    db::Query q;
    q.SQL.Add(QStringLiteral("select * from ") + table + QStringLiteral(" where ") + where);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.ParamByName(it.key()).setValue(it.value());
    q.Open();
    QVariantMap m;
    // Anything but exactly one match gives a map holding only "#rows". No expected column is in
    // it, so checkRow then fails with "missing", whether there were no rows or two.
    if (q.RecordCount() != 1) {
        m.insert(QStringLiteral("#rows"), q.RecordCount());
        return m;
    }
    // Names are lowered because the tests spell columns in mixed case. A null becomes an empty
    // QVariant while other values become text, so a test can tell null from an empty string.
    for (int c = 0; c < q.FieldCount(); ++c)
        m.insert(q.FieldName(c).toLower(), q.Fields(c).IsNull() ? QVariant() : QVariant(q.Fields(c).AsString()));
    return m;
}

// Compares only the columns named in want; others in the row may hold anything. The Qt macros
// normally return from this helper alone, so after a mismatch the test is marked failed but its
// remaining lines still run.
void checkRow(const QVariantMap &got, const QVariantMap &want) {
    for (auto it = want.begin(); it != want.end(); ++it) {
        const QString key = it.key().toLower();
        QVERIFY2(got.contains(key), qPrintable(key + " missing"));
        QCOMPARE(got.value(key), it.value());
    }
}

// The two values of the handled flag, Sfcl. Several SQL strings below spell them out again, so a
// change here has to be made there too.
const QString kOpen = QStringLiteral("否");
const QString kDone = QStringLiteral("是");

} // namespace

// The due-row service: the statements each source window relies on.
class TstDueRows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Insurance rows are found by riid: insert, update and delete all work on the row whose riid
    // matches the struct or argument.
    void insuranceByPolicy() {
        TestEnv env;
        Invariants::skip(QStringLiteral("due-owner")); // the service alone, without owner records
        env.loginAs(QStringLiteral("kwt"));
        DueRows::InsuranceDue d;
        d.riid = 7;
        d.cphm = QStringLiteral("京A1234");
        d.tbrq = kDay.addDays(-365);
        d.tbdh = QStringLiteral("P-01");
        d.bxzl = QStringLiteral("交强险");
        d.bxje = 950.5;
        d.bxgs = QStringLiteral("平安");
        d.dqrq = kDay;
        d.bz = QStringLiteral("备注");
        d.sscd = QStringLiteral("第一车队");
        DueRows::insertInsurance(d);
        // Jsr is not set in the struct; the expected "kwt" is the logged-in user. The one date
        // dqrq is expected in two columns, Dqrq and cxdqrq. Amounts are compared as text, hence
        // "950.5".
        checkRow(row("cl_bxdqb", "riid=7"), {{"cphm", "京A1234"},
                                             {"Tbrq", "2023-05-11"},
                                             {"Tbdh", "P-01"},
                                             {"Bxzl", "交强险"},
                                             {"bxje", "950.5"},
                                             {"Bxgs", "平安"},
                                             {"Sfcl", kOpen},
                                             {"Dqrq", "2024-05-10"},
                                             {"cxdqrq", "2024-05-10"},
                                             {"Jsr", "kwt"},
                                             {"bz", "备注"},
                                             {"sscd", "第一车队"}});
        // A handled row saved again is open again, with the new values.
        env.exec("update cl_bxdqb set Sfcl='是' where riid=7");
        // The new date has to reach both due columns, and the same update must turn Sfcl back to
        // open, or a renewed policy would stay marked as handled.
        d.dqrq = kDay.addDays(365);
        d.bxje = 1000;
        QCOMPARE(DueRows::updateInsurance(d), 1);
        checkRow(row("cl_bxdqb", "riid=7"),
                 {{"Sfcl", kOpen}, {"Dqrq", "2025-05-10"}, {"cxdqrq", "2025-05-10"}, {"bxje", "1000"}});
        // An update of a policy without a due row makes none.
        d.riid = 8;
        QCOMPARE(DueRows::updateInsurance(d), 0);
        QCOMPARE(env.count("cl_bxdqb"), 1);
        // Deleting a riid that has no row reports 0 and raises no error; the row of policy 7 must
        // survive it, which the 1 on the next call proves.
        QCOMPARE(DueRows::deleteInsurance(8), 0);
        QCOMPARE(DueRows::deleteInsurance(7), 1);
        QCOMPARE(env.count("cl_bxdqb"), 0);
    }

    // Maintenance rows are written in two ways that share one table: by vehicle, found by riid
    // with djh null, and by order, found by djh with riid 0. The test checks that neither way
    // disturbs the rows of the other.
    void maintenanceByVehicleAndByOrder() {
        TestEnv env;
        Invariants::skip(QStringLiteral("due-owner")); // the service alone, without owner records
        DueRows::MaintenanceDue d;
        d.riid = 3;
        d.cphm = QStringLiteral("京B1");
        d.byrq = kDay;
        d.bylb = QStringLiteral("保养");
        d.wbje = 320;
        d.xlc = 15000;
        d.xcbylc = 20000;
        d.bz = QStringLiteral("换机油");
        d.xcbyrq = kDay.addDays(90);
        d.sscd = QStringLiteral("第一车队");
        DueRows::saveMaintenanceByVehicle(d); // no row yet: inserted
        // The single xlc value fills both xlc and bylc. 90 days from 10 May is 8 August: 21 days
        // left in May, 30 in June, 31 in July and 8 more. There is no login in this test, and Jsr
        // is expected as empty text, whereas djh is null.
        checkRow(row("cl_bydqb", "riid=3"), {{"xlc", "15000"},
                                             {"bylc", "15000"},
                                             {"Xcbylc", "20000"},
                                             {"xcbyrq", "2024-08-08"},
                                             {"cxxcbyrq", "2024-08-08"},
                                             {"Jsr", ""},
                                             {"Sfcl", kOpen},
                                             {"djh", QVariant()}});
        env.exec("update cl_bydqb set Sfcl='是'");
        // A different date shows that the second save overwrites: 30 days from 10 May is 9 June.
        // The count of 1 rules out a second row for the same riid.
        d.xcbyrq = kDay.addDays(30);
        DueRows::saveMaintenanceByVehicle(d); // the row exists: updated in place
        QCOMPARE(env.count("cl_bydqb"), 1);
        checkRow(row("cl_bydqb", "riid=3"), {{"xcbyrq", "2024-06-09"}, {"Sfcl", kOpen}});

        // By order number: the order's rows are replaced, riid 0, carrying the number.
        const QString no = QStringLiteral("WB240510001000001");
        // Called twice on purpose: the second call must remove the first one's row, leaving one.
        // The struct still has riid 3, yet 0 is stored, so a lookup by riid=3 goes on finding only
        // the vehicle's row.
        DueRows::replaceMaintenanceByOrder(no, &d);
        DueRows::replaceMaintenanceByOrder(no, &d);
        QCOMPARE(env.count("cl_bydqb", "djh=:d", {{"d", no}}), 1);
        checkRow(row("cl_bydqb", "djh=:d", {{"d", no}}), {{"riid", "0"}, {"xcbyrq", "2024-06-09"}});
        // Saved again without a next date: the old row is gone, none is written.
        DueRows::replaceMaintenanceByOrder(no, nullptr);
        QCOMPARE(env.count("cl_bydqb", "djh=:d", {{"d", no}}), 0);
        // Deleting by number leaves the rows written by vehicle.
        DueRows::replaceMaintenanceByOrder(no, &d);
        // One order row goes, and the row left in the table is the one saved by vehicle.
        QCOMPARE(DueRows::deleteMaintenanceByOrder(no), 1);
        QCOMPARE(env.count("cl_bydqb"), 1);
    }

    // A failed insert must not leave the order's old due row deleted.
    void replaceByOrderIsOneUnit() {
        TestEnv env;
        Invariants::skip(QStringLiteral("due-owner")); // the service alone, without owner records
        const QString no = QStringLiteral("WB1");
        // The old row has to be in place before the trigger exists, since the trigger refuses any
        // insert into this table. Deletes still work, so the replacement fails exactly between its
        // delete and its insert.
        env.exec("insert into cl_bydqb(riid, djh, xcbyrq) values(0, 'WB1', '2024-06-01 00:00:00')");
        env.exec("create trigger refuse before insert on cl_bydqb begin select raise(abort, 'refused'); end");
        DueRows::MaintenanceDue d;
        d.xcbyrq = kDay;
        // The database error must reach the caller, and the delete already done must be rolled
        // back. Without one transaction around both steps the count below would be 0.
        QVERIFY_THROWS_EXCEPTION(db::DbError, DueRows::replaceMaintenanceByOrder(no, &d));
        QCOMPARE(env.count("cl_bydqb", "djh='WB1'"), 1);
        // The date tells the old row from a new one: 1 June was seeded, while the refused row
        // would have carried 10 May.
        QCOMPARE(env.scalar("select xcbyrq from cl_bydqb").toDate(), QDate(2024, 6, 1));
    }

    // The next date is the payment date plus 30 days for each whole cycle. One cycle gives 9 June;
    // 2.7 is cut to 2, so 60 days give 9 July, where rounding up to 3 would give 8 August. A cycle
    // of 0 leaves the payment date itself.
    void feeNextDateInWholeCycles_data() {
        QTest::addColumn<double>("cycle");
        QTest::addColumn<QString>("next");
        QTest::newRow("1") << 1.0 << "2024-06-09";
        QTest::newRow("12") << 12.0 << "2025-05-05"; // 360 days, not a calendar year
        QTest::newRow("2.7 taken as 2") << 2.7 << "2024-07-09";
        QTest::newRow("0") << 0.0 << "2024-05-10";
    }
    void feeNextDateInWholeCycles() {
        QFETCH(double, cycle);
        QFETCH(QString, next);
        TestEnv env;
        Invariants::skip(QStringLiteral("due-owner")); // the service alone, without owner records
        env.loginAs(QStringLiteral("kwt"));
        DueRows::FeeDue d;
        d.riid = 11;
        d.cphm = QStringLiteral("京C2");
        d.jfrq = kDay;
        d.fymc = QStringLiteral("养路费");
        d.fyje = 200;
        d.sfdw = QStringLiteral("交通局");
        d.jffs = QStringLiteral("周期付");
        d.jfzq = cycle;
        DueRows::insertFee(d);
        // The struct has no next date: the service works it out from jfrq and jfzq and stores it
        // in both Xcjfrq and cxXcjfrq.
        checkRow(row("cl_gfdqb", "riid=11"),
                 {{"Xcjfrq", next}, {"cxXcjfrq", next}, {"jfrq", "2024-05-10"}, {"Jsr", "kwt"}, {"Sfcl", kOpen}});
        env.exec("update cl_gfdqb set Sfcl='是'");
        d.jfrq = kDay.addDays(1);
        QCOMPARE(DueRows::updateFee(d), 1);
        // The key is written in lower case because row lowers column names and this line does not
        // go through checkRow, which would do the same for the expected name.
        QCOMPARE(row("cl_gfdqb", "riid=11").value("sfcl"), QVariant(kOpen));
        QCOMPARE(DueRows::deleteFee(11), 1);
    }

    // The driver windows: the licence-review row follows the driver by licence number.
    void licenceReview() {
        TestEnv env;
        Invariants::skip(QStringLiteral("due-owner")); // the service alone, without owner records
        DueRows::LicenceDue d{QStringLiteral("110101"), QStringLiteral("ZS"), QStringLiteral("张三"), kDay,
                              QStringLiteral("13900000000")};
        DueRows::insertLicence(d);
        // A second driver with the same date and riid, there to show that later updates and
        // deletes keep to one licence number.
        DueRows::insertLicence({QStringLiteral("220202"), QStringLiteral("LS"), QStringLiteral("李四"), kDay,
                                QStringLiteral("13800000000")});
        checkRow(row("cl_jzdqb", "Jsybh='110101'"), {{"riid", "0"},
                                                     {"Pyzjh", "ZS"},
                                                     {"Jsyxm", "张三"},
                                                     {"Nsrq", "2024-05-10"},
                                                     {"cxNsrq", "2024-05-10"},
                                                     {"Sjhm", "13900000000"},
                                                     {"Sfcl", kOpen},
                                                     {"sscd", ""}});
        // Changed driver, with a new licence number and review date: his row follows, open again.
        env.exec("update cl_jzdqb set Sfcl='是' where Jsybh='110101'");
        d.jsybh = QStringLiteral("110199");
        d.nsrq = kDay.addDays(365);
        // The first argument finds the row and d supplies what is written. Looking it up by
        // d.jsybh would find nothing, as 110199 is not stored yet.
        QCOMPARE(DueRows::updateLicence(QStringLiteral("110101"), d), 1);
        checkRow(row("cl_jzdqb", "Jsybh='110199'"),
                 {{"Nsrq", "2025-05-10"}, {"cxNsrq", "2025-05-10"}, {"Sfcl", kOpen}, {"riid", "0"}, {"sscd", ""}});
        QCOMPARE(env.count("cl_jzdqb", "Jsybh='110101'"), 0);
        checkRow(row("cl_jzdqb", "Jsybh='220202'"), {{"Nsrq", "2024-05-10"}}); // the other driver untouched
        QCOMPARE(DueRows::updateLicence(QStringLiteral("999"), d), 0);         // a driver without a row gets none

        // Deleted driver: his open row goes, a handled one stays.
        env.exec(
            "insert into cl_jzdqb(riid, Jsybh, Nsrq, Sfcl, sscd) values(0, '110199', '2023-05-10 00:00:00', '是', '')");
        // The driver now has two rows under one number, one open and one handled. The delete has
        // to look at Sfcl as well as the number, so it removes 1 and not 2.
        QCOMPARE(DueRows::deleteOpenLicence(QStringLiteral("110199")), 1);
        QCOMPARE(env.count("cl_jzdqb", "Jsybh='110199'"), 1);
        QCOMPARE(env.scalar("select Sfcl from cl_jzdqb where Jsybh='110199'").toString(), kDone);
        QCOMPARE(env.count("cl_jzdqb", "Jsybh='220202'"), 1);
        // Re-added and changed again: only the new row changes, the history stays handled.
        DueRows::insertLicence(d);
        d.sjhm = QStringLiteral("13700000000");
        // Old and new number are the same here, and again an open and a handled row share it. A
        // result of 1 shows that the update picks only the open row; matching on the number alone
        // would reopen the history.
        QCOMPARE(DueRows::updateLicence(d.jsybh, d), 1);
        QCOMPARE(env.count("cl_jzdqb", "Jsybh='110199' and Sfcl='是'"), 1);
        QCOMPARE(env.count("cl_jzdqb", "Jsybh='110199' and Sjhm='13700000000' and Sfcl='否'"), 1);
    }

    // Inspection rows follow the insurance pattern, keyed by riid. The next date is passed in
    // ready-made as xcnjrq, not computed as it is for fees.
    void inspectionByRecord() {
        TestEnv env;
        Invariants::skip(QStringLiteral("due-owner")); // the service alone, without owner records
        env.loginAs(QStringLiteral("kwt"));
        DueRows::InspectionDue d;
        d.riid = 5;
        d.cphm = QStringLiteral("京D3");
        d.njrq = kDay;
        d.xcnjrq = kDay.addDays(365);
        d.njh = QStringLiteral("NJ240510001000001");
        d.njje = 150;
        d.cgsmc = QStringLiteral("车管所");
        d.sscd = QStringLiteral("第二车队");
        d.bz = QStringLiteral("尾气");
        DueRows::insertInspection(d);
        checkRow(row("cl_njdqb", "riid=5"), {{"Xcnjrq", "2025-05-10"},
                                             {"cxXcnjrq", "2025-05-10"},
                                             {"Njrq", "2024-05-10"},
                                             {"njje", "150"},
                                             {"Jsr", "kwt"},
                                             {"Sfcl", kOpen},
                                             {"bz", "尾气"}});
        // No condition is needed, as this table holds a single row. The following update changes
        // only the remark, which shows that saving reopens the row even when its due date stays
        // the same.
        env.exec("update cl_njdqb set Sfcl='是'");
        d.bz = QStringLiteral("灯光");
        QCOMPARE(DueRows::updateInspection(d), 1);
        checkRow(row("cl_njdqb", "riid=5"), {{"Sfcl", kOpen}, {"bz", "灯光"}});
        QCOMPARE(DueRows::deleteInspection(5), 1);
        QCOMPARE(env.count("cl_njdqb"), 0);
    }

    // These records have no riid in use: they are removed either by their number djh or by the
    // table's own iid.
    void secondMaintenanceRecord() {
        TestEnv env;
        Invariants::skip(QStringLiteral("due-owner")); // the service alone, without owner records
        env.loginAs(QStringLiteral("kwt"));
        DueRows::SecondMaintDue d;
        d.djh = QStringLiteral("EB240510001000001");
        d.cphm = QStringLiteral("京E5");
        d.yyzh = QStringLiteral("YY-1");
        // Passed and stored as text, so "2020-1-5" must come back without padding zeros.
        d.fzrq = QStringLiteral("2020-1-5");
        // Fills the nine dates with different months, so a swapped column would show: index 0
        // gives 2024-01-01, expected in ywrq1, and index 8 gives 2024-09-01, expected in dprq3.
        for (int i = 0; i < 9; ++i)
            d.dates[i] = QStringLiteral("2024-0%1-01").arg(i + 1);
        d.dqrq = kDay;
        d.bzsm = QStringLiteral("说明");
        DueRows::insertSecondMaint(d);
        checkRow(row("cl_ebb", "djh=:d", {{"d", d.djh}}), {{"sfcl", kOpen}, // the column default
                                                           {"fzrq", "2020-1-5"},
                                                           {"ywrq1", "2024-01-01"},
                                                           {"dprq3", "2024-09-01"},
                                                           {"dqrq", "2024-05-10"},
                                                           {"czy", "kwt"},
                                                           {"bzsm", "说明"}});
        // A second insert with the same number is accepted, leaving two rows that differ in iid.
        DueRows::insertSecondMaint(d);
        const int iid = env.scalar("select max(iid) from cl_ebb").toInt();
        // The order matters: deleting by iid takes just one of the pair, so the delete by number
        // then finds 1. The other way round it would take both.
        QCOMPARE(DueRows::deleteSecondMaintById(iid), 1);
        QCOMPARE(DueRows::deleteSecondMaintByNo(d.djh), 1);
        QCOMPARE(env.count("cl_ebb"), 0);
    }

    void otherItems() {
        TestEnv env;
        Invariants::skip(QStringLiteral("due-owner")); // the service alone, without owner records
        // Filled by position: the last two dates are the handling date and the due date, the
        // latter left invalid at first. insertOther answers with a bool, so a caller can tell that
        // no row was written.
        DueRows::OtherDue d{
            QStringLiteral("道路运输证"),       QStringLiteral("京F6"), QStringLiteral("第一车队"), kDay, QDateTime(),
            QStringLiteral("QT240510001000001")};
        QVERIFY(!DueRows::insertOther(d)); // no due date: never reminded, no row
        QCOMPARE(env.count("x_qtdqb"), 0);
        d.dqrq = kDay.addDays(365);
        QVERIFY(DueRows::insertOther(d));
        checkRow(row("x_qtdqb", "djh=:d", {{"d", d.djh}}),
                 {{"xmmc", "道路运输证"}, {"blrq", "2024-05-10"}, {"dqrq", "2025-05-10"}, {"Sfcl", kOpen}});
        QCOMPARE(DueRows::deleteOther(d.djh), 1);
    }

    // A due date that is no date is stored as null, whoever writes it.
    void invalidDueDateIsNull() {
        TestEnv env;
        Invariants::skip(QStringLiteral("due-owner")); // the service alone, without owner records
        // Only riid is set, so the dates keep their invalid default. They must arrive as null,
        // neither as empty text nor as some substitute date.
        DueRows::InsuranceDue d;
        d.riid = 1;
        DueRows::insertInsurance(d);
        checkRow(row("cl_bxdqb", "riid=1"), {{"Dqrq", QVariant()}, {"cxdqrq", QVariant()}, {"Tbrq", QVariant()}});
        // This insert bypasses the service, so the empty strings have to be turned into null on
        // the database side.
        env.exec("insert into cl_njdqb(riid, Xcnjrq, cxXcnjrq) values(2, '', '')");
        checkRow(row("cl_njdqb", "riid=2"), {{"Xcnjrq", QVariant()}, {"cxXcnjrq", QVariant()}});
        // The row starts with a valid date, so the null read afterwards can only come from the
        // update. That covers updates as well as inserts.
        env.exec("insert into x_qtdqb(djh, dqrq) values('Q', '2024-01-01 00:00:00')");
        env.exec("update x_qtdqb set dqrq='' where djh='Q'");
        QVERIFY(env.scalar("select dqrq from x_qtdqb where djh='Q'").isNull());
    }

    // One data row for each kind the service lists, so a newly added kind is tested without
    // touching this code. The kind travels as an int and is cast back in the test.
    void handledFlagOfEveryTable_data() {
        QTest::addColumn<int>("kind");
        for (const DueKindInfo &k : DueRows::kinds())
            QTest::newRow(k.table) << int(k.kind);
    }
    void handledFlagOfEveryTable() {
        QFETCH(int, kind);
        const DueKindInfo &k = DueRows::info(DueKind(kind));
        TestEnv env;
        Invariants::skip(QStringLiteral("due-owner")); // the service alone, without owner records
        // Table and due column come from the kind's own description, so a wrong name there makes
        // the inserts below fail.
        const QString table = QLatin1String(k.table);
        env.exec(
            QStringLiteral("insert into %1(%2) values('2024-05-10 00:00:00')").arg(table, QLatin1String(k.dueColumn)));
        env.exec(
            QStringLiteral("insert into %1(%2) values('2024-05-10 00:00:00')").arg(table, QLatin1String(k.dueColumn)));
        // The inserts name only the due column, so the open flag comes from the table definition.
        // Two like rows are needed to show that setHandled changes one of them.
        QCOMPARE(env.count(table, "sfcl='否'"), 2); // the column default
        const int iid = env.scalar("select max(iid) from " + table).toInt();
        QCOMPARE(DueRows::setHandled(DueKind(kind), iid, true), 1);
        QCOMPARE(env.count(table, "sfcl='是'"), 1);
        // The count above shows that one row changed; this shows it was the row asked for.
        QCOMPARE(env.scalar(QStringLiteral("select sfcl from %1 where iid=%2").arg(table).arg(iid)).toString(), kDone);
        // The flag works both ways: false puts the row back to open, which makes two open rows
        // again.
        QCOMPARE(DueRows::setHandled(DueKind(kind), iid, false), 1);
        QCOMPARE(env.count(table, "sfcl='否'"), 2);
    }
};

MARVOLT_TEST(TstDueRows)
#include "test_duerows.moc"
