/*
 * Drives the violation list and its add and change dialogs through their widgets, then checks the
 * rows of cl_wzjlb and of the ledger cl_xhmxb. A violation and its fine line are tied by riid =
 * iid together with the category 违章罚款, and the tests check that both tables change together. Each
 * test builds its own TestEnv, seeds rows, opens the window and registers a dialog handler before
 * the click that needs it. Prompts are read back from env.prompts, and the list is read through
 * the window's own query.
 */
#include "incident_fixtures.h"

#include "records/wzjlcx.h"
#include "records/xgwzjl.h"
#include "records/xzwzjl.h"

using namespace Qt::StringLiterals;
using namespace IncidentFixture;

namespace {
// The registry opens the window by class name, and the result is read from the global Formwzjlcx,
// so a caller gets null if that global was not set.
TFormwzjlcx* OpenList() {
    WindowRegistry::open(u"TFormwzjlcx"_s);
    return Formwzjlcx;
}

// Seeds a violation with its fine line and returns the iid that links them. Item 闯红灯, 3 points,
// driver 张三 and operator op1 are fixed here; the change test relies on these values, so altering
// them means altering its expectations too.
int AddViolation(TestEnv& env, const QString& plate, const QString& date, double fine, const QString& unit) {
    env.exec(u"insert into cl_wzjlb(Cphm,Wzxm,Wzrq,Fkje,Kf,Jsrxm,sscd) values(:p,'闯红灯',:d,:f,3,'张三',:u)"_s,
             P({{u"p"_s, plate}, {u"d"_s, date + u" 00:00:00"_s}, {u"f"_s, fine}, {u"u"_s, unit}}));
    // The new iid is taken as the highest one, which holds as long as ids grow and nothing else
    // inserts between the two statements.
    const int iid = env.scalar(u"select max(iid) from cl_wzjlb"_s).toInt();
    Invariants::skip(QStringLiteral("ledger-owner")); // seeded without its owner or history
    env.exec(u"insert into cl_xhmxb(riid,Cphm,Fylb,Je,Czy) values(:i,:p,'违章罚款',:f,'op1')"_s,
             P({{u"i"_s, iid}, {u"p"_s, plate}, {u"f"_s, fine}}));
    return iid;
}

// Reads one column of the ledger line for a violation. The category is part of the condition
// because lines of other categories may carry the same riid. The column name is joined into the
// SQL, as a name cannot be a bound parameter, so pass literals.
QVariant Line(TestEnv& env, const QString& column, int riid, const QString& category = u"违章罚款"_s) {
    return env.scalar(u"select "_s + column + u" from cl_xhmxb where riid= :i and Fylb= :c"_s,
                      P({{u"i"_s, riid}, {u"c"_s, category}}));
}
} // namespace

class ViolationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after each test function, also after a failed one. A failed QCOMPARE
    // leaves the function early, so an unpin at the end of listFilters could be skipped and the
    // pinned time would reach the next test.
    void cleanup() { Clock::unpin(); }

    // Each new violation posts its fine (also 0) as one ledger line; the
    // window stays open, emptied; the list then shows every violation.
    void addPostsFineLine() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        AddVehicle(env, u"京A1"_s, u"第一车队"_s);
        const int old = AddViolation(env, u"京Z9"_s, u"2023-01-01"_s, 50, u"其它"_s);
        TFormwzjlcx* w = OpenList();
        QVERIFY(w);
        QCOMPARE(w->panelText(1), u"1"_s);
        // This filter matches 京Z9 but not the 京A1 violations added below. The final check for
        // three rows therefore shows that the reload after adding does not keep the filter.
        w->Edit1->setText(u"京Z"_s);
        // The from date starts out as today, which would shut out the seeded violation of
        // 2023-01-01. The to date can stay, since that day lies before it.
        w->Edit2->clear();
        w->QueryButton->click();
        QCOMPARE(Rows(w->listQuery(), u"iid"_s), QString::number(old));

        // A failed check inside the lambda returns from the lambda alone; the checks after the
        // click still run.
        OnDialog<TFormxzwzjl>("TFormxzwzjl", [&](TFormxzwzjl* d) {
            QVERIFY(d->Edit1->hasFocus() || d->Edit1->text().isEmpty());
            // One vehicle in the file: "选择" takes it at once.
            d->BitBtn10->click();
            // Picking the vehicle fills both the unit and the plate from the row AddVehicle
            // seeded. Edit5 is left untouched for this first save, which is how the points of 0
            // checked further down come about.
            QCOMPARE(d->Edit20->text(), u"第一车队"_s);
            QCOMPARE(d->Edit1->text(), u"京A1"_s);
            d->Edit2->setText(u"超速"_s);
            d->Edit3->setText(u"2024-05-01"_s);
            d->Edit4->setText(u"200"_s);
            d->Edit6->setText(u"李四"_s);
            d->Edit7->setText(u"长安街"_s);
            d->spSkinButton1->click();
            // A successful save empties plate and unit, so the vehicle has to be picked again
            // before the second save.
            QCOMPARE(d->Edit1->text(), QString());
            QCOMPARE(d->Edit20->text(), QString());
            QVERIFY(d->isVisible() || !d->result());
            // Fine 0 and points 1.5.
            d->BitBtn10->click();
            d->Edit2->setText(u"违停"_s);
            d->Edit3->setText(u"2024-05-02"_s);
            d->Edit4->setText(u"0"_s);
            d->Edit5->setText(u"1.5"_s);
            d->Edit6->setText(u"李四"_s);
            d->spSkinButton1->click();
            d->spSkinButton2->click();
        });
        w->spSkinButton3->click();

        // One seeded violation plus the two saved in the dialog.
        QCOMPARE(env.count(u"cl_wzjlb"_s), 3);
        // The iids are looked up by item text, which is unique among the three rows of this test.
        const int a = env.scalar(u"select iid from cl_wzjlb where Wzxm='超速'"_s).toInt();
        const int b = env.scalar(u"select iid from cl_wzjlb where Wzxm='违停'"_s).toInt();
        QCOMPARE(env.scalar(u"select Kf from cl_wzjlb where iid= :i"_s, P({{u"i"_s, a}})).toDouble(), 0.0);
        QCOMPARE(env.scalar(u"select Kf from cl_wzjlb where iid= :i"_s, P({{u"i"_s, b}})).toDouble(), 1.5);
        QCOMPARE(env.scalar(u"select sscd from cl_wzjlb where iid= :i"_s, P({{u"i"_s, a}})).toString(), u"第一车队"_s);
        QCOMPARE(Line(env, u"Je"_s, a).toDouble(), 200.0);
        // The ledger line is dated with the day of the violation at midnight, not with the time of
        // the save.
        QCOMPARE(Line(env, u"Fsrq"_s, a).toDateTime(), QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
        QCOMPARE(Line(env, u"Czy"_s, a).toString(), u"op1"_s);
        QCOMPARE(Line(env, u"Jsrxm"_s, a).toString(), u"李四"_s);
        QCOMPARE(Line(env, u"sscd"_s, a).toString(), u"第一车队"_s);
        QCOMPARE(Line(env, u"Cphm"_s, a).toString(), u"京A1"_s);
        QCOMPARE(Line(env, u"srbz"_s, a).toString(), u"否"_s);
        QCOMPARE(Line(env, u"rsqdh"_s, a).toString(), QString());
        // A null variant also turns into an empty string, so the comparison above would pass for
        // null. This check makes sure that an empty string was stored.
        QVERIFY(!Line(env, u"rsqdh"_s, a).isNull());
        QCOMPARE(Line(env, u"Je"_s, b).toDouble(), 0.0);
        QCOMPARE(env.count(u"cl_xhmxb"_s), 3);
        // Every violation in iid order, whatever the filter was; the count follows.
        QCOMPARE(Rows(w->listQuery(), u"iid"_s), u"%1,%2,%3"_s.arg(old).arg(a).arg(b));
        QCOMPARE(w->panelText(1), u"3"_s);
        QCOMPARE(env.unexpected(), QString());
        w->close();
        // Closing the window resets the global that OpenList returns.
        QVERIFY(!Formwzjlcx);
    }

    // The checks in their order with their messages; a figure that is no
    // number stops the save; nothing is written by a refused save.
    void refusedSaves() {
        TestEnv env;
        AddVehicle(env, u"京A1"_s, u"第一车队"_s);
        TFormxzwzjl d;
        d.show();
        QApplication::setActiveWindow(&d);
        struct Case {
            bool unit;
            const char *plate, *item, *date, *fine, *points, *driver, *message, *focus;
        };
        // Some rows leave several fields empty to fix the order of the checks. With date, fine and
        // driver all missing the date is reported; with fine and driver missing it is the driver,
        // so the fine comes after both.
        const Case cases[] = {
            {false, "京A1", "超速", "2024-05-01", "1", "", "张三", "单位名称不能为空！", "Edit1"},
            {true, "", "超速", "2024-05-01", "1", "", "张三", "车牌号码不能为空！", "Edit1"},
            {true, "京A1", "", "2024-05-01", "1", "", "张三", "违章项目不能为空！", "Edit2"},
            {true, "京A1", "超速", "", "", "", "", "违章日期不能为空！", "Edit3"},
            {true, "京A1", "超速", "2024-05-01", "", "", "", "驾驶员不能为空！", "Edit6"},
            {true, "京A1", "超速", "2024-05-01", "", "", "张三", "罚款金额不能为空！", "Edit4"},
            {true, "京A1", "超速", "2024-13-01", "1", "", "张三", "日期格式不对！", "Edit7"},
        };
        // One dialog serves all the cases, so each round sets every field named in the case and
        // nothing carries over from the round before.
        for (const Case& c : cases) {
            d.Edit20->setText(c.unit ? u"第一车队"_s : QString());
            d.Edit1->setText(QString::fromUtf8(c.plate));
            d.Edit2->setText(QString::fromUtf8(c.item));
            d.Edit3->setText(QString::fromUtf8(c.date));
            d.Edit4->setText(QString::fromUtf8(c.fine));
            d.Edit5->setText(QString::fromUtf8(c.points));
            d.Edit6->setText(QString::fromUtf8(c.driver));
            // Focus is parked on Edit7 so that a move to the faulty field can be seen. The badly
            // formed date leaves the focus alone, hence Edit7 as the expected widget in that row.
            d.Edit7->setFocus();
            d.spSkinButton1->click();
            QCOMPARE(env.prompts.last(), QString::fromUtf8(c.message));
            QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromUtf8(c.focus));
        }
        // A lone minus sign is no number: the conversion error, nothing written.
        d.Edit3->setText(u"2024-05-01"_s);
        // The other fields still hold the valid values of the last case, and the date was just
        // corrected, so the fine is the one thing left to refuse.
        d.Edit4->setText(u"-"_s);
        const int shown = env.prompts.texts().size();
        d.spSkinButton1->click();
        QCOMPARE(env.prompts.texts().size(), shown + 1);
        QVERIFY(env.prompts.last() != u"日期格式不对！"_s);
        QCOMPARE(env.count(u"cl_wzjlb"_s), 0);
        QCOMPARE(env.count(u"cl_xhmxb"_s), 0);
        // A refused save keeps what was typed, unlike a successful one, which empties the form.
        QCOMPARE(d.Edit1->text(), u"京A1"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    // A change rewrites the fine line of the same riid (operator: the one who
    // changed it); a delete removes the violation and its fine line; lines of
    // other categories with the same riid stay.
    void changeAndDeleteKeepLineInStep() {
        TestEnv env;
        const int a = AddViolation(env, u"京A1"_s, u"2024-05-01"_s, 100, u"第一车队"_s);
        const int b = AddViolation(env, u"京B2"_s, u"2024-05-02"_s, 80, u"第二车队"_s);
        Invariants::skip(QStringLiteral("ledger-owner")); // seeded without its owner or history
        // A second line with the riid of the first violation but another category. Code that
        // changed or deleted by riid alone would hit this one as well.
        env.exec(u"insert into cl_xhmxb(riid,Cphm,Fylb,Je) values(:i,'京A1','加油费',9)"_s, P({{u"i"_s, a}}));
        env.loginAs(u"op2"_s);
        TFormwzjlcx* w = OpenList();
        // The list is in iid order, so row 0 is the violation seeded first.
        w->DBGrid1->clickRow(0);
        QCOMPARE(CurrentRowIid, a);
        OnDialog<TFormxgwzjl>("TFormxgwzjl", [&](TFormxgwzjl* d) {
            QCOMPARE(d->Edit1->text(), u"京A1"_s);
            QCOMPARE(d->Edit20->text(), u"第一车队"_s);
            QCOMPARE(d->Edit2->text(), u"闯红灯"_s);
            // The row was stored with 00:00:00, yet the dialog shows the bare date.
            QCOMPARE(d->Edit3->text(), u"2024-05-01"_s);
            QCOMPARE(d->Edit4->text(), u"100"_s);
            QCOMPARE(d->Edit5->text(), u"3"_s);
            QCOMPARE(d->Edit6->text(), u"张三"_s);
            d->Edit3->setText(u"2024-04-30"_s);
            d->Edit4->setText(u"150.5"_s);
            // Cleared points are stored as 0, as the check of Kf after the save shows.
            d->Edit5->clear();
            d->spSkinButton1->click();
        });
        w->spSkinButton4->click();
        QCOMPARE(env.prompts.last(), u"修改成功！"_s);
        QCOMPARE(env.scalar(u"select Fkje from cl_wzjlb where iid= :i"_s, P({{u"i"_s, a}})).toDouble(), 150.5);
        QCOMPARE(env.scalar(u"select Kf from cl_wzjlb where iid= :i"_s, P({{u"i"_s, a}})).toDouble(), 0.0);
        QCOMPARE(Line(env, u"Je"_s, a).toDouble(), 150.5);
        QCOMPARE(Line(env, u"Fsrq"_s, a).toDateTime(), QDateTime(QDate(2024, 4, 30), QTime(0, 0)));
        QCOMPARE(Line(env, u"Czy"_s, a).toString(), u"op2"_s);
        QCOMPARE(Line(env, u"Je"_s, a, u"加油费"_s).toDouble(), 9.0);
        QCOMPARE(Line(env, u"Je"_s, b).toDouble(), 80.0);
        // After the save the list still stands on the changed record, so the next clicks on change
        // and delete act on it without another clickRow.
        QCOMPARE(w->listQuery()->FieldByName(u"iid"_s).AsInteger(), a);

        // A dialog closed without a save changes nothing.
        OnDialog<TFormxgwzjl>("TFormxgwzjl", [](TFormxgwzjl* d) {
            d->Edit4->setText(u"999"_s);
            d->spSkinButton2->click();
        });
        w->spSkinButton4->click();
        QCOMPARE(Line(env, u"Je"_s, a).toDouble(), 150.5);

        // The answer is set before the click because the question comes up while the click is
        // being handled. No leaves both violations in place; Yes, further down, removes the first.
        env.prompts.answer(Prompt::mrNo);
        w->spSkinButton5->click();
        QCOMPARE(env.prompts.last(), u"您确定要删除京A1记录吗？"_s);
        QCOMPARE(env.count(u"cl_wzjlb"_s), 2);
        env.prompts.answer(Prompt::mrYes);
        w->spSkinButton5->click();
        QCOMPARE(env.count(u"cl_wzjlb"_s, u"iid= :i"_s, P({{u"i"_s, a}})), 0);
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"riid= :i and Fylb='违章罚款'"_s, P({{u"i"_s, a}})), 0);
        QCOMPARE(Line(env, u"Je"_s, a, u"加油费"_s).toDouble(), 9.0);
        QCOMPARE(Line(env, u"Je"_s, b).toDouble(), 80.0);
        QCOMPARE(w->panelText(1), u"1"_s);
        QCOMPARE(env.unexpected(), QString());
        w->close();
    }

    // Opening shows every violation though the dates show today; the filters
    // combine; a date that is no date leaves the list closed.
    void listFilters() {
        TestEnv env;
        // The date fields start with the current day, so the clock must be pinned before the
        // window opens. The second and fourth violations fall on that same day.
        Clock::pin(QDateTime(Today, QTime(9, 30)));
        AddViolation(env, u"京A1"_s, u"2024-05-01"_s, 10, u"第一车队"_s);
        AddViolation(env, u"京A2"_s, u"2024-05-20"_s, 20, u"第二车队"_s);
        AddViolation(env, u"京B1"_s, u"2024-05-10"_s, 30, u"第一车队"_s);
        AddViolation(env, u"沪A1"_s, u"2024-05-20"_s, 40, u"三车_队"_s);
        TFormwzjlcx* w = OpenList();
        QCOMPARE(w->Edit2->text(), u"2024-05-20"_s);
        QCOMPARE(w->Edit3->text(), u"2024-05-20"_s);
        QCOMPARE(Rows(w->listQuery(), u"Cphm"_s), u"京A1,京A2,京B1,沪A1"_s);
        QCOMPARE(w->panelText(1), u"4"_s);
        struct Case {
            const char *plate, *from, *to, *unit, *rows;
        };
        // An empty field sets no limit, and both date limits are inclusive: up to 2024-05-10 still
        // finds 京B1 of that day. Plate and unit match literally: as a wildcard "车_" would also
        // find 第一车队 and 第二车队, and "京%" three plates instead of none.
        const Case cases[] = {
            {"", "2024-05-20", "2024-05-20", "", "京A2,沪A1"},
            {"京", "", "", "", "京A1,京A2,京B1"},
            {"京", "2024-05-05", "", "", "京A2,京B1"},
            {"", "", "2024-05-10", "", "京A1,京B1"},
            {"", "", "", "一车", "京A1,京B1"},
            {"", "", "", "车_", "沪A1"},
            {"京%", "", "", "", ""},
        };
        for (const Case& c : cases) {
            w->Edit1->setText(QString::fromUtf8(c.plate));
            w->Edit2->setText(QString::fromUtf8(c.from));
            w->Edit3->setText(QString::fromUtf8(c.to));
            w->edwmc->setText(QString::fromUtf8(c.unit));
            w->spSkinButton1->click();
            QCOMPARE(Rows(w->listQuery(), u"Cphm"_s), QString::fromUtf8(c.rows));
            // Splitting an empty string gives one empty part, so empty parts are skipped to make
            // the expected count 0 for the case without rows.
            QCOMPARE(w->panelText(1),
                     QString::number(QString::fromUtf8(c.rows).split(u',', Qt::SkipEmptyParts).size()));
        }
        w->Edit2->setText(u"五月"_s);
        w->spSkinButton1->click();
        QCOMPARE(Rows(w->listQuery(), u"Cphm"_s), u"<closed>"_s);
        // Exactly one prompt in the whole test so far, which also shows that none of the valid
        // filters above raised one.
        QCOMPARE(env.prompts.texts().size(), 1);
        // Nothing to change, delete or export: nothing happens.
        w->spSkinButton4->click();
        w->spSkinButton5->click();
        w->spSkinButton6->click();
        QCOMPARE(env.prompts.texts().size(), 1);
        QCOMPARE(env.unexpected(), QString());
        w->close();
    }
};

// The moc include has to follow the class, because Q_OBJECT is used in a .cpp file.
MARVOLT_TEST(ViolationTest)
#include "violations_test.moc"
