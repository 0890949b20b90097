/*
 * Drives the fee windows through their real widgets and then reads the database back to see what a
 * save, a change or a delete wrote. A payment lives in three tables: its row in cl_gfglb, a ledger
 * line in cl_xhmxb and, for a periodic payment, a due row in cl_gfdqb, the last two tied to it by
 * riid = iid. The tests pin the clock, open the list, register a handler for the next dialog and
 * then click the button that shows it. That order matters, because the handler runs inside the
 * click and the checks after it rely on the dialog being finished.
 */
#include "fixtures.h"

#include "core/windowregistry.h"
#include "upkeep/gfglcx.h"
#include "upkeep/xggf.h"
#include "upkeep/xzgf.h"

using namespace Qt::StringLiterals;
using namespace LeaveFeeFixture;

namespace {
// Opens the window by its class name and then reads the global pointer, so the pointer must not be
// fetched before the open call. The caller closes the window at the end of its test.
TFormgfglcx* OpenList() {
    WindowRegistry::open(u"TFormgfglcx"_s);
    return Formgfglcx;
}

// Binds iid as :i, so the statement must use that placeholder. A null value comes back as an empty
// string.
QString Text(TestEnv& env, const QString& sql, int iid) {
    return env.scalar(sql, P({{u"i"_s, iid}})).toString();
}

// Gives 0 on an empty table, since max() is null there and toInt() turns that into 0. Callers
// subtract 1 to reach the payment before the last, which relies on ids rising by one per insert.
int LastFee(TestEnv& env) {
    return env.scalar(u"select max(iid) from cl_gfglb"_s).toInt();
}

// The values are kept as typed text, so a test can also pass input the dialog must refuse, such as
// a cycle of "1.5". Road fills the members by position, so their order must match its initializer.
struct Payment {
    QString plate, unit, name, date, amount, body, mode, cycle, handler, remark;
};

// Overwrites the ten inputs, so whatever a refused save left in the dialog does not leak into the
// next payment. A mode that is not in the combo box leaves it with no selection.
void Fill(FeeEditor* w, const Payment& p) {
    w->Edit1->setText(p.plate);
    w->Edit20->setText(p.unit);
    w->Edit2->setText(p.name);
    w->Edit3->setText(p.date);
    w->Edit4->setText(p.amount);
    w->Edit5->setText(p.body);
    Choose(w->ComboBox1, p.mode);
    w->Edit6->setText(p.cycle);
    w->Edit7->setText(p.handler);
    w->Edit8->setText(p.remark);
}

// Adds payments through the add dialog of the fee list.
void AddThroughList(TFormgfglcx* list, const QList<Payment>& payments) {
    // One opening of the dialog takes the whole list, because the dialog stays open after a save
    // and after a refusal. The handler is registered before the click below, which runs it.
    OnDialog<TFormxzgf>("TFormxzgf", [payments](TFormxzgf* w) {
        for (const Payment& p : payments) {
            Fill(w, p);
            w->spSkinButton2->click();
        }
    });
    list->spSkinButton3->click();
}

// The base payment of these tests: 3 months from 2024-01-10 count as 3 * 30 = 90 days and fall due
// on 2024-04-09. Tests copy it and alter single members.
const Payment Road{u"京A1"_s,   u"第一车队"_s, u"养路费"_s, u"2024-01-10"_s, u"300.5"_s,
                   u"交通局"_s, u"周期付"_s,   u"3"_s,      u"张三"_s,       u"一季"_s};
} // namespace

// The tests share no data: each builds its own TestEnv and pins the clock before it creates a
// window, since the default dates of the windows come from that clock.
class FeeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A periodic payment: the payment, its ledger line and its due row 90 days
    // on; the dialog stays open, emptied, with today's date.
    void periodicPaymentPostsLineAndDueRow() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        env.loginAs(u"op1"_s);
        // The vehicle belongs to another unit than the one typed in Road, so the checks below can
        // tell which of the two a value was taken from.
        AddVehicle(env, u"京A1"_s, u"第九车队"_s);
        TFormgfglcx* list = OpenList();
        OnDialog<TFormxzgf>("TFormxzgf", [&env](TFormxzgf* w) {
            QCOMPARE(w->Edit3->text(), u"2024-05-20"_s);
            QCOMPARE(w->ComboBox1->currentIndex(), -1);
            Fill(w, Road);
            w->spSkinButton2->click();
            QVERIFY(env.prompts.shown().isEmpty());
            // Edit3 is left out because it is refilled with the pinned date instead of being
            // emptied.
            for (QLineEdit* e : {w->Edit1, w->Edit20, w->Edit2, w->Edit4, w->Edit5, w->Edit6, w->Edit7, w->Edit8})
                QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
            QCOMPARE(w->Edit3->text(), u"2024-05-20"_s);
            QCOMPARE(w->ComboBox1->currentIndex(), -1);
        });
        // The click returns once the handler has run and the dialog is closed, so the new id can
        // be read right after it.
        list->spSkinButton3->click();
        const int iid = LastFee(env);
        // The typed day is stored with a midnight time, and sscd holds the typed unit 第一车队, not
        // the 第九车队 of the vehicle file.
        QCOMPARE(env.count(u"cl_gfglb"_s, u"Cphm='京A1' and Fymc='养路费' and Jfrq='2024-01-10 00:00:00' and "
                                          "Jfje=300.5 and Sfdw='交通局' and Jffs='周期付' and Zqsl=3 and "
                                          "Jsr='张三' and Bz='一季' and sscd='第一车队'"_s),
                 1);
        // The ledger line keeps two people apart: Jsrxm is the handler typed in the dialog, Czy
        // the operator logged in. The date is compared by its day alone.
        QCOMPARE(env.count(u"cl_xhmxb"_s,
                           u"riid= :i and Fylb='规费费用' and Cphm='京A1' and Fsrq like '2024-01-10%' and Je=300.5 "
                           "and Jsrxm='张三' and Czy='op1' and sscd='第一车队' and rsqdh='' and srbz='否'"_s,
                           P({{u"i"_s, iid}})),
                 1);
        // Jsr is the operator op1 here, while the column of the same name in cl_gfglb holds the
        // typed handler 张三. Both due dates start out equal, 90 days after 2024-01-10.
        QCOMPARE(env.count(u"cl_gfdqb"_s,
                           u"riid= :i and cphm='京A1' and Fymc='养路费' and Fyje=300.5 and Jfzq=3 and Sfcl='否' "
                           "and Jsr='op1' and Xcjfrq='2024-04-09 00:00:00' and cxXcjfrq='2024-04-09 00:00:00' "
                           "and sscd='第一车队'"_s,
                           P({{u"i"_s, iid}})),
                 1);
        // The fleet of the login state follows the vehicle file.
        QCOMPARE(CurrentFleet, u"第九车队"_s);
        // The list shows every payment afterwards, whatever its date range.
        QCOMPARE(list->listQuery()->RecordCount(), 1);
        QCOMPARE(list->panelText(1), u"1"_s);
        QCOMPARE(env.unexpected(), QString());
        list->close();
    }

    // One-off and empty-cycle payments; a cycle that is no whole number of
    // months is refused before anything is written.
    void modesAndCycles() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        TFormgfglcx* list = OpenList();
        Payment once = Road;
        once.mode = u"一次付"_s;
        // A one-off payment keeps the cycle it was given, 6, but must not get a due row; both are
        // checked below.
        once.cycle = u"6"_s;
        Payment noCycle = Road;
        noCycle.cycle.clear();
        Payment fraction = Road;
        fraction.cycle = u"1.5"_s;
        Payment negative = Road;
        negative.cycle = u"-2"_s;
        // The two valid payments come first and the two refused ones last. The dialog stays open
        // over the refusals, so a single opening yields two rows and two prompts.
        AddThroughList(list, {once, noCycle, fraction, negative});
        QCOMPARE(env.prompts.texts(),
                 (QStringList{u"交费周期必须是不小于0的整数！"_s, u"交费周期必须是不小于0的整数！"_s}));
        QCOMPARE(env.count(u"cl_gfglb"_s), 2);
        QCOMPARE(env.count(u"cl_xhmxb"_s), 2);
        // Refused payments insert nothing, so the highest id belongs to noCycle and the one before
        // it to the one-off payment.
        const int first = LastFee(env) - 1;
        QCOMPARE(Text(env, u"select Zqsl from cl_gfglb where iid= :i"_s, first), u"6"_s);
        QCOMPARE(env.count(u"cl_gfdqb"_s, u"riid= :i"_s, P({{u"i"_s, first}})), 0);
        QCOMPARE(Text(env, u"select Zqsl from cl_gfglb where iid= :i"_s, first + 1), u"0"_s);
        // An empty cycle is stored as 0, and 0 * 30 days puts the due date on the payment date
        // itself. Appending '' makes the database return the date as text.
        QCOMPARE(Text(env, u"select Xcjfrq || '' from cl_gfdqb where riid= :i"_s, first + 1), u"2024-01-10 00:00:00"_s);
        QCOMPARE(env.unexpected(), QString());
        list->close();
    }

    // Checks of the add dialog in their order, with the focus on the field.
    void addRefusals() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        // An entry without "=" empties the field; one with "=" types the text after it, so
        // "Edit4=12a" puts 12a into Edit4. An empty focus means that the focus is not checked for
        // that case.
        const struct {
            const char* field;
            const char* message;
            const char* focus;
        } cases[] = {{"ComboBox1", "交费方式不能为空！", "ComboBox1"},
                     {"Edit1", "车牌号码不能为空！", "Edit1"},
                     {"Edit2", "费用名称不能为空！", "Edit2"},
                     {"Edit3", "交费日期不能为空！", "Edit3"},
                     {"Edit4", "交费金额不能为空！", "Edit4"},
                     {"Edit3=2024-02-30", "交费日期格式不对！", ""},
                     {"Edit4=12a", "“12a”不是有效的数字", ""}};
        TFormxzgf w;
        // The handler does nothing, so exec() returns without any input made and the test goes on
        // to drive w directly.
        Modal::intercept(u"TFormxzgf"_s, [](QDialog*) {});
        Modal::exec(&w);
        // QApplication::focusWidget() reports a widget of the active window, so without this the
        // focus checks below would have nothing to read.
        QApplication::setActiveWindow(&w);
        for (const auto& c : cases) {
            // Starting from a complete payment leaves one bad field per round, so the prompt can
            // be traced to that field.
            Fill(&w, Road);
            // value(1) yields an empty string when there was no "=", which is how the plain
            // entries clear their field. The combo box has no text to clear and is set to no
            // selection instead.
            const QStringList f = QString::fromUtf8(c.field).split(u'=');
            if (f[0] == u"ComboBox1"_s)
                w.ComboBox1->setCurrentIndex(-1);
            else
                w.findChild<QLineEdit*>(f[0])->setText(f.value(1));
            // Parks the focus on a field that no case expects, so a match below shows that the
            // refusal moved it.
            w.Edit8->setFocus();
            env.prompts.clear();
            w.spSkinButton2->click();
            QCOMPARE(env.prompts.last(), QString::fromUtf8(c.message));
            if (*c.focus)
                QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromUtf8(c.focus));
        }
        QCOMPARE(env.count(u"cl_gfglb"_s), 0);
        QCOMPARE(env.count(u"cl_xhmxb"_s), 0);
        // A one-off payment has no cycle to type.
        Choose(w.ComboBox1, u"一次付"_s);
        // The combo box change alone switches the field; no save is needed, and choosing 周期付 opens
        // it again.
        QVERIFY(w.Edit6->isReadOnly());
        Choose(w.ComboBox1, u"周期付"_s);
        QVERIFY(!w.Edit6->isReadOnly());
    }

    // The change keeps the line and the due row in step: amounts and dates
    // follow, a handled reminder is open again, and a change of mode makes or
    // removes the due row. A payment without a unit is refused.
    void changeKeepsLineAndDueRowInStep() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        env.loginAs(u"op1"_s);
        TFormgfglcx* list = OpenList();
        Payment noUnit = Road;
        noUnit.unit.clear();
        // Adding accepts a payment without a unit. The refusal comes later, when the payment is
        // changed.
        noUnit.mode = u"一次付"_s;
        AddThroughList(list, {Road, noUnit});
        // Road was added first, so it has iid and the payment without a unit has iid + 1.
        const int iid = LastFee(env) - 1;
        // Marks the reminder as handled, so that Sfcl='否' after the change proves it was reopened
        // and not merely left alone.
        env.exec(u"update cl_gfdqb set Sfcl='是' where riid= :i"_s, P({{u"i"_s, iid}}));
        Invariants::skip(QStringLiteral("ledger-owner")); // seeded without its owner or history
        // Another ledger line with the same riid but a different Fylb. It must still hold 99 after
        // the change, so an update by riid alone would fail the test.
        env.exec(u"insert into cl_xhmxb(riid,Cphm,Fylb,Je) values(:i,'京A1','维保费',99)"_s, P({{u"i"_s, iid}}));
        // A second operator makes the change, so the lines show op2 if the save stamps them anew
        // and op1 if it does not.
        env.loginAs(u"op2"_s);

        list->DBGrid1->clickRow(0);
        OnDialog<TFormxggf>("TFormxggf", [&env](TFormxggf* w) {
            QCOMPARE(w->Edit20->text(), u"第一车队"_s);
            QCOMPARE(w->Edit3->text(), u"2024-01-10"_s);
            QCOMPARE(w->Edit4->text(), u"300.5"_s);
            QCOMPARE(w->ComboBox1->currentText(), u"周期付"_s);
            QCOMPARE(w->Edit6->text(), u"3"_s);
            w->Edit3->setText(u"2024-02-01"_s);
            w->Edit4->setText(u"400"_s);
            w->Edit6->setText(u"2"_s);
            // Earlier prompts would otherwise be part of texts(), which is compared as a whole.
            env.prompts.clear();
            w->spSkinButton2->click();
            QCOMPARE(env.prompts.texts(), QStringList{u"修改成功！"_s});
        });
        list->spSkinButton4->click();
        const QVariantMap at{{u"i"_s, iid}};
        QCOMPARE(env.count(u"cl_gfglb"_s, u"iid= :i and Jfje=400 and Zqsl=2 and Jfrq='2024-02-01 00:00:00'"_s, at), 1);
        QCOMPARE(env.count(u"cl_xhmxb"_s,
                           u"riid= :i and Fylb='规费费用' and Je=400 and Fsrq like '2024-02-01%' and Czy='op2'"_s, at),
                 1);
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"riid= :i and Fylb='维保费' and Je=99"_s, at), 1);
        // The due date is worked out again from the new values: 2 * 30 = 60 days after 2024-02-01
        // is 2024-04-01.
        QCOMPARE(env.count(u"cl_gfdqb"_s,
                           u"riid= :i and Fyje=400 and Sfcl='否' and Jsr='op2' and Xcjfrq='2024-04-01 00:00:00'"_s, at),
                 1);
        // The list holds every payment and stands on the row last clicked.
        QCOMPARE(list->listQuery()->FieldByName(u"iid"_s).AsInteger(), iid);

        // Periodic -> one-off: the due row goes.
        OnDialog<TFormxggf>("TFormxggf", [](TFormxggf* w) {
            Choose(w->ComboBox1, u"一次付"_s);
            w->spSkinButton2->click();
        });
        list->spSkinButton4->click();
        // The whole table is empty, because the other payment is one-off too and never had a due
        // row.
        QCOMPARE(env.count(u"cl_gfdqb"_s), 0);

        // The payment without a unit is refused until one is chosen; made
        // periodic, it gets its due row.
        list->DBGrid1->clickRow(1);
        // The vehicle is added only now, with a unit not used before in this test, so the 第三车队
        // found in the dialog and the tables can have come from nowhere else.
        AddVehicle(env, u"京A1"_s, u"第三车队"_s);
        OnDialog<TFormxggf>("TFormxggf", [&env](TFormxggf* w) {
            env.prompts.clear();
            w->spSkinButton2->click();
            // The refused save leaves the dialog open, so the same handler can go on to pick the
            // unit and save again.
            QCOMPARE(env.prompts.texts(), QStringList{u"单位名称不能为空！"_s});
            w->BitBtn10->click(); // one vehicle matches: taken at once
            QCOMPARE(w->Edit20->text(), u"第三车队"_s);
            Choose(w->ComboBox1, u"周期付"_s);
            w->Edit6->setText(u"1"_s);
            w->spSkinButton2->click();
        });
        list->spSkinButton4->click();
        // One month counts as 30 days: 2024-01-10 plus 30 is 2024-02-09. The unit picked in the
        // dialog reaches the new due row as well.
        QCOMPARE(env.count(u"cl_gfdqb"_s, u"riid= :i and sscd='第三车队' and Xcjfrq='2024-02-09 00:00:00'"_s,
                           P({{u"i"_s, iid + 1}})),
                 1);
        // The ledger line written without a unit takes over the new one, in place and without a
        // second line.
        QCOMPARE(
            env.count(u"cl_xhmxb"_s, u"riid= :i and Fylb='规费费用' and sscd='第三车队'"_s, P({{u"i"_s, iid + 1}})), 1);
        QCOMPARE(env.unexpected(), QString());
        list->close();
    }

    // Deleting removes exactly the payment's line of "规费费用" and its due row.
    void deleteRemovesLineAndDueRow() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        TFormgfglcx* list = OpenList();
        Payment other = Road;
        other.plate = u"京B2"_s;
        AddThroughList(list, {Road, other});
        const int iid = LastFee(env) - 1;
        Invariants::skip(QStringLiteral("ledger-owner")); // seeded without its owner or history
        // A line that shares the riid but belongs to 年检费用. The delete must match Fylb as well as
        // riid, or this line would go too.
        env.exec(u"insert into cl_xhmxb(riid,Cphm,Fylb,Je) values(:i,'京C3','年检费用',50)"_s, P({{u"i"_s, iid}}));
        list->DBGrid1->clickRow(0);
        // The answer has to be set before the click, because the question is asked and answered
        // inside it.
        env.prompts.answer(Prompt::mrYes);
        list->spSkinButton5->click();
        QCOMPARE(env.prompts.last(), u"您确定要删除京A1记录吗？"_s);
        QCOMPARE(env.count(u"cl_gfglb"_s), 1);
        // The line left under this riid is the 年检费用 one seeded above; the next check shows that
        // the one 规费费用 line remaining is that of 京B2.
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"riid= :i"_s, P({{u"i"_s, iid}})), 1);
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"Fylb='规费费用'"_s), 1);
        QCOMPARE(env.count(u"cl_gfdqb"_s), 1);
        QCOMPARE(env.count(u"cl_gfdqb"_s, u"riid= :i"_s, P({{u"i"_s, iid}})), 0);
        QCOMPARE(list->panelText(1), u"1"_s);
        QCOMPARE(env.unexpected(), QString());
        list->close();
    }

    // Opening lists the last 360 days; "查询" by plate prefix, dates and a unit
    // contained in sscd.
    void listFilters() {
        TestEnv env;
        // 360 days before 2025-12-16 is 2024-12-21, as 365 days before is 2024-12-16. The rows
        // below sit on both sides of that edge.
        Clock::pin(QDateTime(QDate(2025, 12, 16), QTime(9, 0)));
        const struct {
            const char *plate, *date, *unit;
        } rows[] = {{"A1234", "2024-12-20 00:00:00", "城东车队"},
                    {"A1299", "2024-12-21 00:00:00", "城西车队"},
                    {"BA12", "2025-12-16 08:00:00", "城东车队"},
                    {"A1200", "2025-12-16 00:00:00", ""}};
        // Rows go straight into the table, because the dialog would store the day with a midnight
        // time and could not give BA12 its 08:00.
        for (const auto& r : rows)
            env.exec(u"insert into cl_gfglb(Cphm,Jfrq,sscd) values(:p,:d,:u)"_s,
                     P({{u"p"_s, QString::fromUtf8(r.plate)},
                        {u"d"_s, QString::fromUtf8(r.date)},
                        {u"u"_s, QString::fromUtf8(r.unit)}}));
        TFormgfglcx* list = OpenList();
        // 2024-12-21 to 2025-12-16 midnight: the payment of today at 08:00 is out.
        QCOMPARE(list->panelText(1), u"2"_s);
        // The opening range is applied without being written into the date field, so an empty
        // field does not mean that the list is unfiltered.
        QVERIFY(list->Edit2->text().isEmpty());
        // A12 finds three rows and not BA12, since the plate must start with the text. An end date
        // means midnight of that day, which drops BA12 at 08:00, while 东车 matches inside 城东车队. The
        // filters combine with "and": A12 with 城东 leaves A1234 alone.
        const struct {
            const char *plate, *from, *to, *unit;
            int rows;
        } cases[] = {{"", "", "", "", 4},           {"A12", "", "", "", 3},  {"", "", "2025-12-16", "", 3},
                     {"", "2024-12-21", "", "", 3}, {"", "", "", "东车", 2}, {"A12", "", "", "城东", 1}};
        for (const auto& c : cases) {
            list->Edit1->setText(QString::fromUtf8(c.plate));
            list->Edit2->setText(QString::fromUtf8(c.from));
            list->Edit3->setText(QString::fromUtf8(c.to));
            list->edwmc->setText(QString::fromUtf8(c.unit));
            list->spSkinButton1->click();
            QCOMPARE(list->listQuery()->RecordCount(), c.rows);
        }
        QCOMPARE(env.unexpected(), QString());
        list->close();
    }
};

MARVOLT_TEST(FeeTest)
#include "fee_test.moc"
