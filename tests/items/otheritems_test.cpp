/*
 * Drives the list window and its modal dialog through their widgets, then checks what reaches two
 * tables: x_qttxb with the items and x_qtdqb with their due rows, linked by djh. A typical test
 * opens the list, registers a handler for the dialog and clicks the button that opens it; the
 * handler fills in fields and saves while that click is still running. Once the click returns, the
 * test compares tables, list and recorded prompts. So the handler must be registered before the
 * click, and a row selected before a change or a delete. The due date proposal is tested on a
 * dialog alone, without the list.
 */
#include "fixtures.h"

#include "core/dbware.h"
#include "platform/db/dberror.h"
#include "records/qtgl.h"
#include "records/xzqt.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {
// Opening goes by the registered name and yields no pointer here, so the window is picked up from
// the global Formqtgl, which the open call has to have set.
TFormqtgl* OpenList() {
    WindowRegistry::open(u"TFormqtgl"_s);
    return Formqtgl;
}
// A column name cannot be bound as a parameter, so it is joined into the statement and should be a
// literal from the test; the djh value is bound.
QVariant Due(TestEnv& env, const char* column, const QString& djh) {
    return env.scalar(u"select "_s + QLatin1String(column) + u" from x_qtdqb where djh= :d"_s, P({{u"d"_s, djh}}));
}
} // namespace

// Qt Test runs each private slot as a test of its own. Each one builds its own TestEnv, and the
// row counts hold only if the tables start empty.
class OtherItemsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Five items propose a due date from the date done (days, not calendar
    // years); others leave the due date alone; a date done that is no date
    // empties it.
    void dueDateProposal() {
        TestEnv env;
        TFormxzqt x(nullptr);
        struct Case {
            const char *item, *done, *before, *after;
        };
        // 二级维护 adds 120 days: 2024-03-01 gives 2024-06-29. The other four proposing items add 365
        // days, so from 2024-02-01 the leap day makes it 2025-01-31, and 2023-03-01 lands on
        // 2024-02-29. 洗车 and the empty item keep the 2030 date already entered, while 2024-02-30
        // clears it.
        const Case cases[] = {
            {"二级维护", "2024-03-01", "", "2024-06-29"},       {"二级维护", "2024-03-02", "", "2024-06-30"},
            {"一级评定", "2024-02-01", "", "2025-01-31"},       {"车辆行驶证", "2024-02-01", "", "2025-01-31"},
            {"道路运输证", "2024-02-01", "", "2025-01-31"},     {"罐体检测", "2023-03-01", "", "2024-02-29"},
            {"洗车", "2024-03-01", "2030-01-01", "2030-01-01"}, {"二级维护", "2024-02-30", "2030-01-01", ""},
            {"", "2024-03-01", "2030-01-01", "2030-01-01"},
        };
        for (const Case& c : cases) {
            // Item and date done are emptied before the starting due date is set, so that
            // leftovers of the previous case cannot propose over it.
            x.ComboBox1->setCurrentText(QString());
            x.Edit3->clear();
            x.Edit2->setText(QString::fromUtf8(c.before));
            x.ComboBox1->setCurrentText(QString::fromUtf8(c.item));
            x.Edit3->setText(QString::fromUtf8(c.done));
            QCOMPARE(x.Edit2->text(), QString::fromUtf8(c.after));
        }
        // Changing the date done afterwards proposes again.
        x.Edit3->setText(u"2024-03-01"_s);
        // Here the date is already in place when the item is chosen, the reverse of the loop
        // above, so either field has to trigger the proposal.
        x.ComboBox1->setCurrentText(u"二级维护"_s);
        QCOMPARE(x.Edit2->text(), u"2024-06-29"_s);
        x.Edit3->setText(u"2024-03-02"_s);
        QCOMPARE(x.Edit2->text(), u"2024-06-30"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    // Items with and without a due date; 修改 replaces item and due row (open
    // again), keeps an item without a due date without one, and drops the due
    // row when the date is erased; 删除 takes the due row along.
    void itemsAndDueRows() {
        TestEnv env;
        env.loginAs(u"op1"_s, u"001"_s, u"张三"_s);
        PinToday(2024, 5, 6);
        AddVehicle(env, u"京A1"_s, u"一队"_s, u"某单位"_s);
        TFormqtgl* w = OpenList();
        QVERIFY(w);
        QStringList numbers;
        // The lambda runs inside the button click further down. A failing QCOMPARE returns from
        // the lambda only, not from the test, so the checks after the click still run.
        Modal::intercept(u"TFormxzqt"_s, [&](QDialog* d) {
            auto* x = static_cast<TFormxzqt*>(d);
            QCOMPARE(x->Edit3->text(), u"2024-05-06"_s);
            QVERIFY(x->Edit2->text().isEmpty());
            x->BitBtn4->click();
            QCOMPARE(env.prompts.last(), u"单位名称不能为空！"_s);
            x->BitBtn10->click(); // one vehicle: taken at once
            QCOMPARE(x->Edit20->text(), u"一队"_s);
            QCOMPARE(x->Edit1->text(), u"京A1"_s);
            x->BitBtn4->click();
            QCOMPARE(env.prompts.last(), u"项目名称不能为空！"_s);
            x->ComboBox1->setCurrentText(u"二级维护"_s);
            // 2024-05-06, the pinned day, plus 120 days.
            QCOMPARE(x->Edit2->text(), u"2024-09-03"_s);
            x->Edit7->setText(u"李四"_s);
            x->Edit9->setText(u"一"_s);
            numbers << x->edjh->text();
            x->BitBtn4->click();
            QCOMPARE(env.prompts.last(), u"新增保存成功"_s);
            QCOMPARE(x->Edit3->text(), u"2024-05-06"_s);
            QVERIFY(x->Edit1->text().isEmpty() && x->Edit20->text().isEmpty() && x->Edit2->text().isEmpty());
            x->BitBtn10->click();
            x->ComboBox1->setCurrentText(u"洗车"_s);
            numbers << x->edjh->text();
            x->BitBtn4->click();
            x->reject();
        });
        w->spSkinButton3->click();
        // A number is QT, the day as yymmdd, the 001 given at login and a five-digit counter: QT
        // 240506 001 00001. The second save in the same dialog takes 00002.
        QCOMPARE(numbers, QStringList({u"QT24050600100001"_s, u"QT24050600100002"_s}));
        QCOMPARE(env.count(u"x_qttxb"_s), 2);
        QCOMPARE(env.count(u"x_qttxb"_s, u"czy='张三' and jsr='李四' and sscd='一队'"_s), 1);
        QCOMPARE(env.count(u"x_qtdqb"_s), 1);
        QCOMPARE(Text(Due(env, "dqrq", numbers[0])), u"2024-09-03 00:00:00"_s);
        QCOMPARE(Text(Due(env, "blrq", numbers[0])), u"2024-05-06 00:00:00"_s);
        QCOMPARE(Due(env, "Sfcl", numbers[0]).toString(), u"否"_s);
        QCOMPARE(Column(w->listQuery(), u"xmmc"_s), u"二级维护,洗车"_s);

        // Handled, then changed: open again under a new iid.
        env.exec(u"update x_qtdqb set Sfcl='是'"_s);
        // The row's iid is noted while Sfcl is 是. A different iid and 否 after the change prove
        // that the due row was replaced, not updated in place.
        const int oldDue = Due(env, "iid", numbers[0]).toInt();
        // Selects a row, lets the caller's edit run in the opened dialog, then saves. The edit may
        // be captured by reference because the dialog is handled before click() returns.
        auto change = [&](int row, const std::function<void(TFormxzqt*)>& edit) {
            w->DBGrid1->clickRow(row);
            Modal::intercept(u"TFormxzqt"_s, [&](QDialog* d) {
                auto* x = static_cast<TFormxzqt*>(d);
                edit(x);
                x->BitBtn4->click();
                QCOMPARE(env.prompts.last(), u"修改成功"_s);
            });
            w->spSkinButton4->click();
        };
        change(0, [&](TFormxzqt* x) {
            QCOMPARE(x->edjh->text(), numbers[0]);
            QCOMPARE(x->ComboBox1->currentText(), u"二级维护"_s);
            QCOMPARE(x->Edit2->text(), u"2024-09-03"_s);
            QCOMPARE(x->Edit7->text(), u"李四"_s);
            x->Edit2->setText(u"2024-10-01"_s);
        });
        QCOMPARE(env.count(u"x_qttxb"_s, u"djh= :d"_s, P({{u"d"_s, numbers[0]}})), 1);
        QCOMPARE(env.count(u"x_qtdqb"_s), 1);
        QCOMPARE(Due(env, "Sfcl", numbers[0]).toString(), u"否"_s);
        QCOMPARE(Text(Due(env, "dqrq", numbers[0])), u"2024-10-01 00:00:00"_s);
        QVERIFY(Due(env, "iid", numbers[0]).toInt() != oldDue);
        change(1, [&](TFormxzqt* x) { QVERIFY(x->Edit2->text().isEmpty()); });
        QCOMPARE(env.count(u"x_qtdqb"_s), 1);
        // With the only due date erased, no due row may remain, and dqrq is null for both items.
        change(0, [&](TFormxzqt* x) { x->Edit2->clear(); });
        QCOMPARE(env.count(u"x_qtdqb"_s), 0);
        QCOMPARE(env.count(u"x_qttxb"_s, u"dqrq is null"_s), 2);

        // Delete takes the item's due row along, not another's.
        change(0, [&](TFormxzqt* x) { x->Edit2->setText(u"2024-12-01"_s); });
        Invariants::skip(QStringLiteral("due-owner")); // seeded without its owner or history
        // A due row without an item, under another djh: it must survive the deletion below, which
        // a delete not limited by djh would fail.
        env.exec(u"insert into x_qtdqb(djh,cphm,dqrq) values('QT-other','京B1','2024-01-01 00:00:00')"_s);
        w->DBGrid1->clickRow(0);
        // The answer is queued before the click, since the question is asked while the click runs.
        env.prompts.answer(Prompt::mrYes);
        w->spSkinButton5->click();
        QCOMPARE(env.prompts.last(), u"您确定要删除京A1记录吗？"_s);
        QCOMPARE(env.count(u"x_qttxb"_s), 1);
        QCOMPARE(env.count(u"x_qtdqb"_s), 1);
        QCOMPARE(env.count(u"x_qtdqb"_s, u"djh='QT-other'"_s), 1);
        QCOMPARE(w->panelText(1), u"1"_s);
        QCOMPARE(env.unexpected(), QString());
        w->close();
    }

    // A failing insert of a change leaves the old item and its due row; a date
    // that is no date writes nothing.
    void failedChangeKeepsItem() {
        TestEnv env;
        PinToday(2024, 5, 6);
        env.exec(u"insert into x_qttxb(djh,xmmc,cphm,sscd,blrq,dqrq,bzsm) values('QT1','一级评定','京A1','一队',"
                 "'2024-05-01 00:00:00','2025-05-01 00:00:00','旧')"_s);
        Invariants::skip(QStringLiteral("due-owner")); // seeded without its owner or history
        // Sfcl starts as 是 because a saved change writes 否; finding 是 afterwards shows that the
        // due row was never rewritten.
        env.exec(
            u"insert into x_qtdqb(djh,xmmc,cphm,dqrq,Sfcl) values('QT1','一级评定','京A1','2025-05-01 00:00:00','是')"_s);
        // In SQLite raise(abort) undoes just the refused insert. If the old item was deleted
        // earlier in the same change, that deletion has to be rolled back for the final checks to
        // pass.
        env.exec(u"create trigger refuse_bad before insert on x_qttxb when new.bzsm='坏' "
                 "begin select raise(abort, 'refused'); end"_s);
        TFormqtgl* w = OpenList();
        w->DBGrid1->clickRow(0);
        Modal::intercept(u"TFormxzqt"_s, [&](QDialog* d) {
            auto* x = static_cast<TFormxzqt*>(d);
            x->Edit2->setText(u"2025-02-30"_s);
            x->BitBtn4->click();
            QVERIFY(env.prompts.last().contains(u"2025-02-30"_s));
            // The date is made valid again so that the trigger is the only thing left to refuse
            // the save.
            x->Edit2->setText(u"2025-06-01"_s);
            x->Edit9->setText(u"坏"_s);
            x->BitBtn4Click(); // the error box, the old record kept
            QCOMPARE(env.prompts.shown().last().kind, Prompt::Kind::Error);
            QVERIFY(env.prompts.shown().last().details.contains(u"refused"_s));
            x->reject();
        });
        w->spSkinButton4->click();
        QCOMPARE(env.count(u"x_qttxb"_s, u"djh='QT1' and bzsm='旧'"_s), 1);
        QCOMPARE(env.count(u"x_qtdqb"_s, u"djh='QT1' and Sfcl='是' and dqrq='2025-05-01 00:00:00'"_s), 1);
        w->close();
    }

    // The list opens on the last 360 days; item exactly ("所有" lifts it, an
    // erased item lists nothing), unit contained, plate by prefix.
    void listFilters() {
        TestEnv env;
        PinToday(2024, 5, 6);
        struct Row {
            const char *djh, *item, *plate, *unit, *done;
        };
        // Dates sit on the edges: 360 days before 2024-05-06 is 2023-05-12, so QT3 misses the
        // opening window by one day and QT4 by two.
        const Row rows[] = {{"QT1", "二级维护", "京A1", "第二车队", "2024-05-01"},
                            {"QT2", "一级评定", "京A2", "第一车队", "2024-01-01"},
                            {"QT3", "二级维护", "京B1", "第一车队", "2023-05-11"},
                            {"QT4", "罐体检测", "京B2", "二队", "2023-05-10"}};
        for (const Row& r : rows)
            env.exec(u"insert into x_qttxb(djh,xmmc,cphm,sscd,blrq) values(:d,:x,:c,:s,:b)"_s,
                     P({{u"d"_s, QString::fromUtf8(r.djh)},
                        {u"x"_s, QString::fromUtf8(r.item)},
                        {u"c"_s, QString::fromUtf8(r.plate)},
                        {u"s"_s, QString::fromUtf8(r.unit)},
                        {u"b"_s, QDate::fromString(QString::fromUtf8(r.done), Qt::ISODate)}}));
        TFormqtgl* w = OpenList();
        QCOMPARE(w->Edit2->text(), u"2023-05-12"_s);
        QCOMPARE(Column(w->listQuery(), u"djh"_s), u"QT1,QT2"_s);
        QCOMPARE(w->panelText(1), u"2"_s);
        struct Case {
            const char *plate, *from, *to, *item, *unit, *rows;
        };
        // Empty dates lift the limits, which brings back QT3 and QT4. Both date limits are
        // inclusive: 2023-05-11 to 2024-01-01 keeps QT3 and QT2 but not QT4. Unit 二 matches inside
        // 第二车队 and 二队. A typed % finds nothing, so it must be taken literally and not as a
        // wildcard.
        const Case cases[] = {
            {"", "", "", "所有", "", "QT1,QT2,QT3,QT4"},
            {"", "", "", "二级维护", "", "QT1,QT3"},
            {"", "", "", "", "", ""},
            {"", "", "", "所有", "二", "QT1,QT4"},
            {"京B", "", "", "所有", "", "QT3,QT4"},
            {"", "2023-05-11", "2024-01-01", "所有", "", "QT2,QT3"},
            {"", "", "", "所有", "%", ""},
        };
        for (const Case& c : cases) {
            w->Edit1->setText(QString::fromUtf8(c.plate));
            w->Edit2->setText(QString::fromUtf8(c.from));
            w->Edit3->setText(QString::fromUtf8(c.to));
            w->ComboBox1->setCurrentText(QString::fromUtf8(c.item));
            w->edwmc->setText(QString::fromUtf8(c.unit));
            w->spSkinButton1->click();
            QCOMPARE(Column(w->listQuery(), u"djh"_s), QString::fromUtf8(c.rows));
            QCOMPARE(w->panelText(1), QString::number(w->listQuery()->RecordCount()));
        }
        w->Edit2->setText(u"2024-13-01"_s);
        // The handler is called directly so that the exception reaches the macro without passing
        // through the button's signal.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, w->BitBtn3Click());
        QCOMPARE(env.unexpected(), QString());
        w->close();
    }
};

// The moc include after this is needed because the Q_OBJECT class is defined in a .cpp file.
MARVOLT_TEST(OtherItemsTest)
#include "otheritems_test.moc"
