/*
 * Drives the income list window and its add and change dialogs as an operator would, then checks
 * the income table cl_srgl and the ledger table cl_xhmxb side by side. Each test builds its own
 * environment, pins the date and seeds rows before opening the list, because the default date
 * range and the first rows depend on them. A dialog opens inside the click that asks for it, so
 * its handler is registered with Modal::intercept beforehand, and a confirmation's answer is
 * likewise queued before the click.
 */
#include "fixtures.h"

#include "core/dbware.h"
#include "records/srcx.h"
#include "records/xgsr.h"
#include "records/xzsr.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
// The window is opened by class name and reached through its global pointer, which closing it
// resets to null.
TFormsrcx* OpenList() {
    WindowRegistry::open(u"TFormsrcx"_s);
    return Formsrcx;
}
// riid/category/amount/flag/unit of every ledger line, in iid order.
QString Ledger(TestEnv& env) {
    // Reads one line per offset. In SQL, joining with a NULL gives NULL, so the nullable unit is
    // wrapped in ifnull; without that, a line lacking a unit would come back as empty text.
    QStringList out;
    const int n = env.count(u"cl_xhmxb"_s);
    for (int i = 0; i < n; ++i)
        out << env.scalar(u"select riid||'/'||Fylb||'/'||Je||'/'||srbz||'/'||ifnull(sscd,'') from cl_xhmxb "
                          "order by iid limit 1 offset :o"_s,
                          P({{u"o"_s, i}}))
                   .toString();
    return out.join(u","_s);
}
} // namespace

class IncomeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Adding: the checks in their order, an amount that is no number writes
    // nothing, each income gets its ledger line with the vehicle's unit; the
    // window stays open, emptied with today as the date.
    void addIncome() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        PinToday(2024, 5, 6);
        AddVehicle(env, u"京A1"_s, u"一队"_s, u"某单位"_s);
        TFormsrcx* w = OpenList();
        QVERIFY(w);
        // The range starts 360 days before the pinned day: 2023-05-06 is 366 days back because
        // 2024-02-29 lies between, and six days later is 2023-05-12.
        QCOMPARE(w->Edit2->text(), u"2023-05-12"_s);
        // With no rows on opening the total is blank, whereas a search that finds nothing shows
        // "0" (see queryAndTotal).
        QCOMPARE(w->panelText(3), QString());
        Modal::intercept(u"TFormxzsr"_s, [&](QDialog* d) {
            auto* x = static_cast<TFormxzsr*>(d);
            QCOMPARE(x->Edit3->text(), u"2024-05-06"_s);
            // The dialog fills in today, so the date is emptied to make its "must not be empty"
            // check reachable.
            x->Edit3->clear();
            const std::pair<const char*, const char*> steps[] = {
                {"Edit1", "车牌号码不能为空！"}, {"Edit2", "收入项目不能为空！"}, {"Edit3", "收款日期不能为空！"}};
            // The last value looks like a date but names no real day: it passes the empty check in
            // the loop and trips the format check after it.
            const QString values[] = {u"京A1"_s, u"运费收入"_s, u"2024-02-30"_s};
            int i = 0;
            // Each pass clicks while its field is still empty, then fills it, so the next click
            // gets one check further. This proves the order of the checks as well as their
            // messages.
            for (const auto& [field, message] : steps) {
                x->BitBtn1->click();
                QCOMPARE(env.prompts.last(), QString::fromUtf8(message));
                x->findChild<QLineEdit*>(QLatin1String(field))->setText(values[i++]);
            }
            x->spSkinButton2->click();
            QCOMPARE(env.prompts.last(), u"收款日期格式不对！"_s);
            x->Edit3->setText(u"2024-05-01"_s);
            // A wrong unit is planted in the shared global. The save then fails on the amount, yet
            // the global already holds 一队, so the unit is looked up from the plate before the
            // amount is converted.
            CurrentFleet = u"别的"_s;
            x->spSkinButton2->click(); // empty amount
            QVERIFY(env.prompts.last().contains(u"不是有效的数字"_s));
            QCOMPARE(CurrentFleet, u"一队"_s);
            QCOMPARE(env.count(u"cl_srgl"_s), 0);
            x->Edit4->setText(u"300"_s);
            x->Edit5->setText(u"某公司"_s);
            x->Edit6->setText(u"王五"_s);
            // A successful save is silent, and last() would still return the earlier error, so the
            // number of prompts is compared instead.
            const int shown = int(env.prompts.shown().size());
            x->spSkinButton2->click();
            QCOMPARE(int(env.prompts.shown().size()), shown); // no message
            QVERIFY(x->Edit1->text().isEmpty() && x->Edit4->text().isEmpty() && x->Edit6->text().isEmpty());
            QCOMPARE(x->Edit3->text(), u"2024-05-06"_s);
            // No vehicle has this plate, so the ledger line must end with an empty unit and not
            // inherit 一队 from the save before.
            x->Edit1->setText(u"外A9"_s);
            x->Edit2->setText(u"其它收入"_s);
            x->Edit4->setText(u"50.5"_s);
            x->spSkinButton2->click();
            x->reject();
        });
        w->spSkinButton3->click();
        QCOMPARE(env.count(u"cl_srgl"_s), 2);
        QCOMPARE(env.count(u"cl_srgl"_s, u"Cphm='京A1' and Srxm='运费收入' and Skrq='2024-05-01 00:00:00' and "
                                         "Skje=300 and Fkr='某公司' and Jsr='王五' and sscd='一队' and czy='op1'"_s),
                 1);
        QCOMPARE(Ledger(env), u"1/运费收入/300.0/是/一队,2/其它收入/50.5/是/"_s);
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"riid=1 and Fsrq='2024-05-01 00:00:00' and Jsrxm='王五' and Czy='op1'"_s),
                 1);
        // The list keeps its statement: both fall in its date range.
        QCOMPARE(Column(w->listQuery(), u"Cphm"_s), u"京A1,外A9"_s);
        QCOMPARE(env.unexpected(), QString());
        w->close();
        QVERIFY(!Formsrcx);
    }

    // Changing moves the income's own ledger line (found under the old item);
    // deleting removes it. A return's freight line with the same riid and
    // item, and lines of other items or costs, stay untouched.
    void changeAndDelete() {
        TestEnv env;
        env.loginAs(u"op2"_s);
        PinToday(2024, 5, 6);
        AddVehicle(env, u"京A1"_s, u"一队"_s, u"某单位"_s);
        AddVehicle(env, u"京B2"_s, u"二队"_s, u"某单位"_s);
        // The first row of the empty table gets iid 1, which the riid of the ledger lines below
        // refers to.
        env.exec(
            u"insert into cl_srgl(Cphm,Srxm,Skrq,Skje,Jsr,sscd,czy) values('京A1','运费收入','2024-05-01 00:00:00',"
            "300,'王五','一队','op1')"_s);
        Invariants::skip(QStringLiteral("ledger-owner")); // seeded without its owner or history
        env.exec(
            u"insert into cl_xhmxb(riid,Cphm,Fylb,Je,srbz,sscd,rsqdh) values(1,'京A1','运费收入',300,'是','一队','')"_s);
        // A return's freight income of dispatch 1 and two more lines of riid 1.
        env.exec(u"insert into cl_xhmxb(riid,Cphm,Fylb,Je,srbz) values(1,'京C3','运费收入',999,'是')"_s);
        // Without srbz the line is stored as 否, so it shares riid and item with the income but is
        // not flagged as one.
        env.exec(u"insert into cl_xhmxb(riid,Cphm,Fylb,Je) values(1,'京C3','运费收入',7)"_s);
        // Already carries the item the income is about to be changed to, so a delete matching only
        // riid, item and flag would take this line too.
        env.exec(u"insert into cl_xhmxb(riid,Cphm,Fylb,Je,srbz) values(1,'京C3','包车收入',8,'是')"_s);
        TFormsrcx* w = OpenList();
        w->DBGrid1->clickRow(0);
        Modal::intercept(u"TFormxgsr"_s, [&](QDialog* d) {
            auto* x = static_cast<TFormxgsr*>(d);
            QCOMPARE(x->Edit1->text(), u"京A1"_s);
            QCOMPARE(x->Edit2->text(), u"运费收入"_s);
            QCOMPARE(x->Edit3->text(), u"2024-05-01"_s);
            QCOMPARE(x->Edit4->text(), u"300"_s);
            x->Edit1->setText(u"京B2"_s);
            x->Edit2->setText(u"包车收入"_s);
            x->Edit3->setText(u"2024-05-02"_s);
            x->Edit4->setText(u"320"_s);
            x->spSkinButton2->click();
            QCOMPARE(env.prompts.last(), u"修改成功！"_s);
        });
        w->spSkinButton4->click();
        // The income row keeps the unit 一队 and operator op1 from its entry, while its ledger line
        // takes 二队 from the new plate and op2 from the current login.
        QCOMPARE(
            env.count(u"cl_srgl"_s, u"Cphm='京B2' and Srxm='包车收入' and Skje=320 and sscd='一队' and czy='op1'"_s),
            1);
        QCOMPARE(Ledger(env), u"1/包车收入/320.0/是/二队,1/运费收入/999.0/是/,1/运费收入/7.0/否/,1/包车收入/8.0/是/"_s);
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"Cphm='京B2' and Fsrq='2024-05-02 00:00:00' and Czy='op2'"_s), 1);

        w->DBGrid1->clickRow(0);
        env.prompts.answer(Prompt::mrYes);
        w->spSkinButton5->click();
        QCOMPARE(env.prompts.last(), u"您确定要删除京B2记录吗？"_s);
        QCOMPARE(env.count(u"cl_srgl"_s), 0);
        // Only the 320 line is gone; the 8.0 line survives although its riid, item and flag are
        // the same.
        QCOMPARE(Ledger(env), u"1/运费收入/999.0/是/,1/运费收入/7.0/否/,1/包车收入/8.0/是/"_s);
        // The count panel follows the delete without a new search.
        QCOMPARE(w->panelText(1), u"0"_s);
        QCOMPARE(env.unexpected(), QString());
        w->close();
    }

    // Filters on plate and payer by prefix and the date range; the total
    // follows the rows, "0" when nothing matches.
    void queryAndTotal() {
        TestEnv env;
        PinToday(2024, 5, 6);
        struct Row {
            const char *plate, *payer, *date;
            double amount;
        };
        const Row rows[] = {{"京A1", "甲公司", "2024-05-01", 100},
                            {"京A2", "乙公司", "2024-04-01", 200.5},
                            {"京B1", "甲厂", "2023-01-01", 40}};
        for (const Row& r : rows)
            env.exec(u"insert into cl_srgl(Cphm,Srxm,Skrq,Skje,Fkr) values(:c,'运费收入',:d,:j,:f)"_s,
                     P({{u"c"_s, QString::fromUtf8(r.plate)},
                        {u"d"_s, QDate::fromString(QString::fromUtf8(r.date), Qt::ISODate)},
                        {u"j"_s, r.amount},
                        {u"f"_s, QString::fromUtf8(r.payer)}}));
        TFormsrcx* w = OpenList();
        // With today pinned to 2024-05-06 the default range starts on 2023-05-12, which leaves out
        // 京B1 of 2023-01-01.
        QCOMPARE(Column(w->listQuery(), u"Cphm"_s), u"京A1,京A2"_s);
        QCOMPARE(w->panelText(1), u"2"_s);
        struct Case {
            const char *plate, *from, *to, *payer, *rows, *count, *total;
        };
        // Empty dates lift the range altogether, so the first case finds all three rows: 100 +
        // 200.5 + 40 = 340.5. The payer prefix 甲 matches 甲公司 and 甲厂, giving 100 + 40 = 140.
        const Case cases[] = {{"", "", "", "", "京A1,京A2,京B1", "3", "340.5"},
                              {"京A", "", "", "", "京A1,京A2", "2", "300.5"},
                              {"", "", "", "甲", "京A1,京B1", "2", "140"},
                              {"", "2024-04-01", "2024-04-30", "", "京A2", "1", "200.5"},
                              {"京C", "", "", "", "", "0", "0"}};
        // The cases share one window, so all four fields are set every time; a filter left from
        // the case before would narrow the next result.
        for (const Case& c : cases) {
            w->Edit1->setText(QString::fromUtf8(c.plate));
            w->Edit2->setText(QString::fromUtf8(c.from));
            w->Edit3->setText(QString::fromUtf8(c.to));
            w->Edit4->setText(QString::fromUtf8(c.payer));
            w->spSkinButton1->click();
            QCOMPARE(Column(w->listQuery(), u"Cphm"_s), QString::fromUtf8(c.rows));
            QCOMPARE(w->panelText(1), QString::fromUtf8(c.count));
            QCOMPARE(w->panelText(3), QString::fromUtf8(c.total));
        }
        QCOMPARE(env.unexpected(), QString());
        w->close();
    }
};

// The class with Q_OBJECT is declared in this source file, so its generated moc code has to be
// included here, after the class.
MARVOLT_TEST(IncomeTest)
#include "income_test.moc"
