/*
 * Runs the annual inspection list and its add and change dialogs through button clicks, then reads
 * the tables behind them. One save reaches four places: the inspection in cl_yjjlb, a cost line in
 * cl_xhmxb, a reminder in cl_njdqb and the item name in cl_fzb. The two dependent rows point back
 * to the inspection by riid. Dates and numbers follow the clock, so tests that rely on them pin it
 * first. A handler for a modal dialog has to be registered before the click that opens the dialog.
 */
#include "fixtures.h"

#include "upkeep/njcx.h"
#include "upkeep/xgnj.h"
#include "upkeep/xznj.h"

using namespace Qt::StringLiterals;
using namespace InspectionFixture;

namespace {
// The registry opens the window by its class name, and the global Formnjcx is then the way to
// reach it. Closing the window clears that global again, so a pointer from here is of use only
// until close().
TFormnjcx* OpenList() {
    WindowRegistry::open(u"TFormnjcx"_s);
    return Formnjcx;
}

// Takes item, date, fee and expiry in that order, all as text, so bad dates and fees can be passed
// too. Unit, plate and number are left as they are; callers set those themselves.
void Fill(InspectionEditor* d, const QString& item, const QString& date, const QString& fee, const QString& expiry) {
    d->Edit9->setText(item);
    d->Edit3->setText(date);
    d->Edit4->setText(fee);
    d->Edit7->setText(expiry);
}

// The where text has to contain :i, which is bound to iid. It is compared with iid in cl_yjjlb but
// with riid in the ledger and due tables. Callers list every expected column in one condition, so
// a single wrong value turns the count from 1 to 0.
int Count(TestEnv& env, const QString& table, const QString& where, int iid) {
    return env.count(table, where, P({{u"i"_s, iid}}));
}
} // namespace

// Covers saving, refusing, changing and deleting, with the dependent rows checked after each step.
class InspectionEditorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A new inspection writes its row, its ledger line and its due row, learns
    // the item once, and the dialog stays open for the next one with a new
    // number; the same plate and date again is refused.
    void newInspectionWithLedgerAndDueRow() {
        TestEnv env;
        PinToday();
        env.loginAs(u"op1"_s);
        AddVehicle(env, u"京A1"_s, u"一队"_s, u"总公司"_s);
        TFormnjcx* w = OpenList();
        QVERIFY(w);
        // The handler works inside the open dialog, while the click on spSkinButton3 further down
        // is still running. The checks on the saved rows therefore come after that click.
        Modal::intercept(u"TFormxznj"_s, [&](QDialog* dlg) {
            auto* d = static_cast<TFormxznj*>(dlg);
            QCOMPARE(d->windowTitle(), u"新增年检"_s);
            // The pinned day 2024-05-20 appears in the number as 240520, so this value depends on
            // PinToday(). After one stored inspection the next number ends in 2.
            QCOMPARE(d->Edit2->text(), u"NJ24052000100001"_s);
            QCOMPARE(d->Edit3->text(), u"2024-05-20"_s);
            // Read-only stops typing but not setText(), which is how later steps put the unit in
            // directly.
            QVERIFY(d->Edit20->isReadOnly());
            d->BitBtn10->click(); // the one vehicle is taken at once
            QCOMPARE(d->Edit20->text(), u"一队"_s);
            QCOMPARE(d->Edit1->text(), u"京A1"_s);
            QCOMPARE(d->ezgbm->text(), u"总公司"_s);
            // The fee is left empty here, and the row, the ledger line and the due row are all
            // expected to hold 0 for it.
            Fill(d, u"车辆行驶证"_s, u"2024-05-01"_s, QString(), u"2025-05-01"_s);
            d->Edit5->setText(u"车管所甲"_s);
            d->Edit6->setText(u"张三"_s);
            d->Edit8->setText(u"按时"_s);
            d->spSkinButton2->click();
            QCOMPARE(env.count(u"cl_yjjlb"_s), 1);
            // Ready for the next: number drawn again, item and owning unit kept.
            QCOMPARE(d->Edit1->text(), QString());
            QCOMPARE(d->Edit20->text(), QString());
            QCOMPARE(d->Edit3->text(), u"2024-05-20"_s);
            QCOMPARE(d->Edit2->text(), u"NJ24052000100002"_s);
            QCOMPARE(d->Edit9->text(), u"车辆行驶证"_s);
            QCOMPARE(d->ezgbm->text(), u"总公司"_s);

            // Same plate and date, another number: refused.
            d->Edit20->setText(u"一队"_s);
            d->Edit1->setText(u"京A1"_s);
            Fill(d, u"车辆行驶证"_s, u"2024-05-01"_s, u"80"_s, u"2025-05-01"_s);
            d->spSkinButton2->click();
            QCOMPARE(env.prompts.last(), u"存在年检号相同记录，不能保存！"_s);
            QCOMPARE(env.count(u"cl_yjjlb"_s), 1);
            // Another date with the first number and no number at all: stored.
            d->Edit3->setText(u"2024-05-02"_s);
            d->Edit2->setText(u"NJ24052000100001"_s);
            d->spSkinButton2->click();
            QCOMPARE(env.count(u"cl_yjjlb"_s), 2);
            // The successful save emptied unit and plate, so both are needed again before the next
            // one.
            d->Edit20->setText(u"一队"_s);
            d->Edit1->setText(u"京A1"_s);
            Fill(d, u"车辆行驶证"_s, u"2024-05-03"_s, u"90"_s, u"2025-05-03"_s);
            d->Edit2->clear();
            d->spSkinButton2->click();
            QCOMPARE(env.count(u"cl_yjjlb"_s), 3);
            // Saving keeps this dialog open, so the test leaves it with its other button.
            d->spSkinButton1->click();
        });
        w->spSkinButton3->click();

        // The lowest iid belongs to the first save, the one made with the empty fee. Its number
        // alone would not identify it, because the second row carries the same one.
        const int first = env.scalar(u"select min(iid) from cl_yjjlb"_s).toInt();
        QCOMPARE(Count(env, u"cl_yjjlb"_s,
                       u"iid= :i and Cphm='京A1' and Njh='NJ24052000100001' and Njrq='2024-05-01 00:00:00' and "
                       "Njfy=0 and Cgsmc='车管所甲' and Jsr='张三' and Dqrq='2025-05-01 00:00:00' and Bz='按时' and "
                       "sscd='一队' and czy='op1' and xmmc='车辆行驶证' and zgbm='总公司'"_s,
                       first),
                 1);
        // The ledger line takes the handler, the due row the operator and the item.
        QCOMPARE(Count(env, u"cl_xhmxb"_s,
                       u"riid= :i and Fylb='年检费用' and Je=0 and Cphm='京A1' and Fsrq='2024-05-01 00:00:00' and "
                       "Jsrxm='张三' and Czy='op1' and sscd='一队' and rsqdh='' and srbz='否'"_s,
                       first),
                 1);
        QCOMPARE(Count(env, u"cl_njdqb"_s,
                       u"riid= :i and cphm='京A1' and Xcnjrq='2025-05-01 00:00:00' and cxXcnjrq='2025-05-01 00:00:00' "
                       "and Njh='NJ24052000100001' and njje=0 and Cgsmc='车管所甲' and Jsr='op1' and Sfcl='否' and "
                       "sscd='一队' and bz='车辆行驶证'"_s,
                       first),
                 1);
        // Three saves went through and one was refused, so a count of 3 also shows that the
        // refusal left no ledger line or due row behind.
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"Fylb='年检费用'"_s), 3);
        QCOMPARE(env.count(u"cl_njdqb"_s), 3);
        // The fee of 90 marks the third save, whose number had been cleared: it is stored empty
        // and not drawn anew.
        QCOMPARE(env.count(u"cl_njdqb"_s, u"Njh='' and njje=90"_s), 1);
        QCOMPARE(env.count(u"cl_fzb"_s, u"bz='项目名称' and nr='车辆行驶证'"_s), 1);
        // The list shows what the dialog saved, with its count.
        QCOMPARE(w->listQuery()->RecordCount(), 3);
        QCOMPARE(w->panelText(1), u"3"_s);
        QCOMPARE(env.unexpected(), QString());
        w->close();
        QVERIFY(!Formnjcx);
    }

    // The checks in their order; a fee that is no number stops the save with
    // nothing written anywhere.
    void refusedSaves() {
        TestEnv env;
        PinToday();
        env.loginAs(u"op1"_s);
        struct Case {
            const char *unit, *plate, *date, *expiry, *item, *fee, *message;
        };
        // Rows with several gaps fix the order of the checks. The third has no date, expiry or
        // item and must report the date; the fourth has no expiry or item and must report the
        // expiry. The last two are complete but name days that do not exist, month 13 and 30
        // February.
        const Case cases[] = {
            {"", "京A1", "2024-05-01", "2025-05-01", "车辆行驶证", "1", "单位名称不能为空！"},
            {"一队", "", "2024-05-01", "2025-05-01", "车辆行驶证", "1", "车牌号不能为空！"},
            {"一队", "京A1", "", "", "", "1", "年检日期不能为空！"},
            {"一队", "京A1", "2024-05-01", "", "", "1", "到期日期不能为空！"},
            {"一队", "京A1", "2024-05-01", "2025-05-01", "", "1", "项目名称不能为空！"},
            {"一队", "京A1", "2024-13-01", "2025-05-01", "车辆行驶证", "1", "年检日期格式不对！"},
            {"一队", "京A1", "2024-05-01", "2025-02-30", "车辆行驶证", "1", "到期日期格式不对！"},
        };
        TFormxznj d(nullptr);
        d.show();
        for (const Case& c : cases) {
            d.Edit20->setText(QString::fromUtf8(c.unit));
            d.Edit1->setText(QString::fromUtf8(c.plate));
            Fill(&d, QString::fromUtf8(c.item), QString::fromUtf8(c.date), QString::fromUtf8(c.fee),
                 QString::fromUtf8(c.expiry));
            d.spSkinButton2->click();
            QCOMPARE(env.prompts.last(), QString::fromUtf8(c.message));
        }
        // Everything is valid now except the fee, a lone point, so the error can come from nothing
        // else.
        d.Edit20->setText(u"一队"_s);
        d.Edit1->setText(u"京A1"_s);
        Fill(&d, u"车辆行驶证"_s, u"2024-05-01"_s, u"."_s, u"2025-05-01"_s);
        // Comparing with the earlier number of prompts proves that this click showed exactly one
        // message, not one left over from the loop.
        const int before = env.prompts.shown().size();
        d.spSkinButton2->click();
        QCOMPARE(env.prompts.shown().size(), before + 1);
        QCOMPARE(env.prompts.shown().last().kind, Prompt::Kind::Error);
        // Counts cannot be negative, so a sum of 0 means each table is empty. The item names are
        // included because a failed save must not learn the item either.
        QCOMPARE(env.count(u"cl_yjjlb"_s) + env.count(u"cl_xhmxb"_s) + env.count(u"cl_njdqb"_s) +
                     env.count(u"cl_fzb"_s, u"bz='项目名称'"_s),
                 0);
        QCOMPARE(env.unexpected(), QString());
    }

    // The change dialog is filled from the row, and a save keeps the ledger
    // line and the due row in step (a handled reminder is open again).
    // Deleting takes exactly the inspection's own line and due row.
    void changeAndDelete() {
        TestEnv env;
        PinToday();
        env.loginAs(u"op1"_s);
        TFormxznj add(nullptr);
        add.show();
        // Both inspections share date and item. The plates differ, so the check for the same plate
        // and date does not refuse the second.
        for (const char* plate : {"京A1", "京B2"}) {
            add.Edit20->setText(u"一队"_s);
            add.Edit1->setText(QString::fromUtf8(plate));
            Fill(&add, u"道路运输证"_s, u"2024-05-01"_s, u"150"_s, u"2025-05-01"_s);
            add.Edit6->setText(u"张三"_s);
            add.spSkinButton2->click();
        }
        const int a = env.scalar(u"select iid from cl_yjjlb where cphm='京A1'"_s).toInt();
        const int b = env.scalar(u"select iid from cl_yjjlb where cphm='京B2'"_s).toInt();
        // Marks the reminder as handled, so that finding '否' after the change proves the save
        // opened it again.
        env.exec(u"update cl_njdqb set Sfcl='是' where riid= :i"_s, P({{u"i"_s, a}}));
        // A line of another record that happens to carry the same riid.
        Invariants::skip(QStringLiteral("ledger-owner")); // seeded without its owner or history
        env.exec(u"insert into cl_xhmxb(riid,Cphm,Fylb,Je) values(:i,'京A1','维保费',9)"_s, P({{u"i"_s, a}}));

        // Another operator makes the change, which lets the checks tell rewritten operator fields
        // from those stored by op1.
        env.loginAs(u"op2"_s);
        TFormnjcx* w = OpenList();
        QCOMPARE(Rows(w->listQuery()), u"京A1/%1,京B2/%2"_s.arg(a).arg(b));
        w->Edit1->setText(u"京A"_s); // a filter that the save replaces by the last 360 days
        w->spSkinButton1->click();
        QCOMPARE(w->listQuery()->RecordCount(), 1);
        w->DBGrid1->clickRow(0);
        QCOMPARE(CurrentRowIid, a);
        Modal::intercept(u"TFormxgnj"_s, [&](QDialog* dlg) {
            auto* d = static_cast<TFormxgnj*>(dlg);
            QCOMPARE(d->windowTitle(), u"修改年检"_s);
            QCOMPARE(d->Edit1->text(), u"京A1"_s);
            QCOMPARE(d->Edit20->text(), u"一队"_s);
            QCOMPARE(d->Edit3->text(), u"2024-05-01"_s);
            QCOMPARE(d->Edit4->text(), u"150"_s);
            QCOMPARE(d->Edit9->text(), u"道路运输证"_s);
            d->Edit4->setText(u"200.5"_s);
            d->Edit3->setText(u"2024-05-05"_s);
            d->Edit7->setText(u"2025-05-05"_s);
            d->Edit9->setText(u"车辆行驶证"_s);
            d->spSkinButton2->click();
            QCOMPARE(env.prompts.last(), u"修改成功！"_s);
        });
        w->spSkinButton4->click();
        // The inspection itself takes the modifying operator, unlike an insurance policy, which
        // keeps the one who added it.
        QCOMPARE(Count(env, u"cl_yjjlb"_s, u"iid= :i and Njfy=200.5 and czy='op2' and xmmc='车辆行驶证'"_s, a), 1);
        QCOMPARE(Count(env, u"cl_xhmxb"_s,
                       u"riid= :i and Fylb='年检费用' and Je=200.5 and Fsrq='2024-05-05 00:00:00' and Czy='op2'"_s, a),
                 1);
        QCOMPARE(Count(env, u"cl_njdqb"_s,
                       u"riid= :i and Sfcl='否' and njje=200.5 and Xcnjrq='2025-05-05 00:00:00' and Jsr='op2' and "
                       "bz='车辆行驶证'"_s,
                       a),
                 1);
        // Still one due row per inspection: the change must not leave a second one beside the old.
        QCOMPARE(env.count(u"cl_njdqb"_s), 2);
        // Two names are known by now: 道路运输证 from the two added inspections, learned once, and
        // 车辆行驶证 from the change.
        QCOMPARE(env.count(u"cl_fzb"_s, u"bz='项目名称'"_s), 2);
        // Back to the last 360 days, standing on the changed row.
        QCOMPARE(w->listQuery()->RecordCount(), 2);
        QCOMPARE(w->listQuery()->FieldByName(u"iid"_s).AsInteger(), a);

        // The answer is set before the click because the question appears during it. With No, both
        // inspections must remain.
        env.prompts.answer(Prompt::mrNo);
        w->spSkinButton5->click();
        QCOMPARE(env.prompts.last(), u"您确定要删除京A1记录吗？"_s);
        QCOMPARE(env.count(u"cl_yjjlb"_s), 2);
        env.prompts.answer(Prompt::mrYes);
        w->spSkinButton5->click();
        QCOMPARE(Count(env, u"cl_yjjlb"_s, u"iid= :i"_s, a), 0);
        QCOMPARE(Count(env, u"cl_xhmxb"_s, u"riid= :i and Fylb='年检费用'"_s, a), 0);
        // This line shares the riid but has another Fylb, so a delete by riid alone would take it
        // as well.
        QCOMPARE(Count(env, u"cl_xhmxb"_s, u"riid= :i and Fylb='维保费'"_s, a), 1);
        QCOMPARE(Count(env, u"cl_njdqb"_s, u"riid= :i"_s, a), 0);
        QCOMPARE(Count(env, u"cl_njdqb"_s, u"riid= :i"_s, b), 1);
        QCOMPARE(Rows(w->listQuery()), u"京B2/%1"_s.arg(b));
        QCOMPARE(w->panelText(1), u"1"_s);
        QCOMPARE(env.unexpected(), QString());
        w->close();
    }
};

// Covers the list window's filters and its unit chooser, with rows and vehicles seeded by SQL
// instead of through the dialogs.
class InspectionListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Opening shows the last 360 days; the filters combine; a date that is no
    // date ends the query with a message and an empty list.
    void filters() {
        TestEnv env;
        // Counting 360 days back from 2025-12-16 gives 2024-12-21. Row 1 lies one day before that
        // and is left out, row 2 on the first day and row 4 on the last are shown, and row 5 lies
        // one day after.
        Clock::pin(QDateTime(QDate(2025, 12, 16), QTime(8, 0)));
        auto add = [&](const char* plate, const char* date, const char* item, const char* unit) {
            env.exec(u"insert into cl_yjjlb(Cphm,Njrq,xmmc,sscd,Njfy) values(:p,:d,:x,:u,10)"_s,
                     P({{u"p"_s, QString::fromUtf8(plate)},
                        {u"d"_s, QString::fromUtf8(date) + u" 00:00:00"_s},
                        {u"x"_s, QString::fromUtf8(item)},
                        {u"u"_s, QString::fromUtf8(unit)}}));
        };
        // The expected lists name rows by iid, so the order of these calls matters: the first
        // becomes 1, the last 5.
        add("京A1", "2024-12-20", "车辆行驶证", "第一车队");
        add("京A1", "2024-12-21", "车辆行驶证", "第一车队"); // 2
        add("京A2", "2025-06-01", "道路运输证", "第二车队"); // 3
        add("沪A1", "2025-12-16", "", "一车队");             // 4
        add("京_1", "2025-12-17", "车辆行驶证", "队%");      // 5
        // Opening already runs the query, so the rows have to be there before it.
        TFormnjcx* w = OpenList();
        QCOMPARE(w->Edit2->text(), u"2024-12-21"_s);
        QCOMPARE(w->Edit3->text(), u"2025-12-16"_s);
        QCOMPARE(w->ComboBox1->currentText(), u"所有"_s);
        QCOMPARE(Rows(w->listQuery()), u"京A1/2,京A2/3,沪A1/4"_s);
        QCOMPARE(w->panelText(0), u"记录数："_s);
        QCOMPARE(w->panelText(1), u"3"_s);
        struct Case {
            const char *plate, *from, *to, *item, *unit, *rows;
        };
        // An empty date sets no bound, and 所有 switches the item filter off, while an empty item
        // finds the row without one. Items match whole, so 车辆 finds nothing; units match anywhere,
        // so 二车 finds 第二车队. The signs _ and % count as plain characters: 京_ finds 京_1 but not 京A1.
        const Case cases[] = {
            {"", "2024-12-21", "2025-12-16", "所有", "", "京A1/2,京A2/3,沪A1/4"},
            {"", "", "", "所有", "", "京A1/1,京A1/2,京A2/3,沪A1/4,京_1/5"},
            {"京A", "", "", "所有", "", "京A1/1,京A1/2,京A2/3"},
            {"京_", "", "", "所有", "", "京_1/5"},
            {"", "", "", "车辆行驶证", "", "京A1/1,京A1/2,京_1/5"},
            {"", "", "", "车辆", "", ""},
            {"", "", "", "", "", "沪A1/4"},
            {"", "", "", "所有", "车队", "京A1/1,京A1/2,京A2/3,沪A1/4"},
            {"", "", "", "所有", "二车", "京A2/3"},
            {"", "", "", "所有", "%", "京_1/5"},
            {"京", "2025-01-01", "", "所有", "", "京A2/3,京_1/5"},
        };
        // Each pass sets all five filters, so nothing carries over from the case before.
        for (const Case& c : cases) {
            w->Edit1->setText(QString::fromUtf8(c.plate));
            w->Edit2->setText(QString::fromUtf8(c.from));
            w->Edit3->setText(QString::fromUtf8(c.to));
            w->ComboBox1->setEditText(QString::fromUtf8(c.item));
            w->edwmc->setText(QString::fromUtf8(c.unit));
            w->spSkinButton1->click();
            QCOMPARE(Rows(w->listQuery()), QString::fromUtf8(c.rows));
            QCOMPARE(w->panelText(1), QString::number(w->listQuery()->RecordCount()));
        }
        w->ComboBox1->setEditText(u"所有"_s);
        w->Edit2->setText(u"2025-02-30"_s);
        w->spSkinButton1->click();
        QCOMPARE(env.prompts.shown().last().kind, Prompt::Kind::Error);
        // The query is closed, not merely empty, and the three clicks below must cope with that.
        QVERIFY(!w->listQuery()->Active());
        // Nothing to change, delete or export: nothing happens.
        w->spSkinButton4->click();
        w->spSkinButton5->click();
        w->spSkinButton6->click();
        QCOMPARE(env.unexpected(), QString());
        w->close();
    }

    // The unit ">>>" takes only the unit of the chosen vehicle.
    void unitChoice() {
        TestEnv env;
        AddVehicle(env, u"京A1"_s, u"第一车队"_s, u"总公司"_s);
        AddVehicle(env, u"京A2"_s, u"第二车队"_s, u"总公司"_s);
        TFormnjcx* w = OpenList();
        // One vehicle's unit contains 第一, so it is taken without a chooser. 车队 fits both vehicles,
        // and the chooser opens.
        w->edwmc->setText(u"第一"_s);
        w->BitBtn4->click();
        QCOMPARE(w->edwmc->text(), u"第一车队"_s);
        QCOMPARE(w->Edit1->text(), QString());
        w->edwmc->setText(u"车队"_s);
        Modal::intercept(u"TFormdcclkwt"_s, [](QDialog* d) {
            auto* grid = d->findChild<DBGrid*>(u"DBGrid1"_s);
            // Rows count from 0, so this picks the second vehicle, 京A2.
            grid->clickRow(1);
            d->done(Prompt::mrYes);
        });
        w->BitBtn4->click();
        QCOMPARE(w->edwmc->text(), u"第二车队"_s);
        QCOMPARE(env.unexpected(), QString());
        w->close();
    }
};

// These classes use Q_OBJECT inside a .cpp file, so the moc output has to be included below them.
MARVOLT_TEST(InspectionEditorTest)
MARVOLT_TEST(InspectionListTest)
#include "annualcheck_test.moc"
