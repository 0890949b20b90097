/*
 * Works the driver windows as a user would, by filling fields and clicking buttons, and then reads
 * the outcome back from the database. A test that opens a window first makes a TestEnv, through
 * which it runs SQL, counts rows and reads the prompts shown. Answers for dialogs are set up
 * before the click that opens them: Modal::intercept for windows, FileDialogs::queueAnswer for
 * file choices. Drivers in cl_jsyb are tied to photos in cl_jsytpb and review reminders in
 * cl_jzdqb by licence number alone, so the tests of changes and deletes follow that number through
 * the tables. The list window and its query are reached through the globals Formjsycx and dbhouse.
 */
#include "core/dbware.h"
#include "core/pinyin.h"
#include "core/windowregistry.h"
#include "fixtures.h"
#include "masterdata/dcjsyxx.h"
#include "masterdata/jsycx.h"
#include "masterdata/jsytp.h"
#include "masterdata/jsyxg.h"
#include "masterdata/xzjsy.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {
// Finds a line edit by object name. Callers use the result at once without a null check, so the
// name must exist in the window.
QLineEdit* ed(QWidget* w, const char* name) {
    return child<QLineEdit>(w, name);
}

// A complete, valid driver in the add or modify window.
void fillValid(QWidget* w, const QString& licence = QStringLiteral("B1001")) {
    ed(w, "Edit1")->setText(QStringLiteral("王五"));
    // Deliberately not the initials of the name above, so that addWritesDriverAndLicenceDueRow can
    // tell the typed mnemonic from a computed one.
    ed(w, "Edit2")->setText(QStringLiteral("ZZZ"));
    ed(w, "Edit3")->setText(QStringLiteral("车队"));
    child<QComboBox>(w, "ComboBox1")->setCurrentText(QStringLiteral("男"));
    ed(w, "Edit13")->setText(QStringLiteral("13900000000"));
    ed(w, "Edit12")->setText(QStringLiteral("010-1234"));
    ed(w, "Edit17")->setText(QStringLiteral("2020-01-02"));
    // The licence number is the one value callers choose, because it must differ between drivers
    // and some tests pass it with blanks around it.
    ed(w, "Edit5")->setText(licence);
    ed(w, "Edit18")->setText(QStringLiteral("2015-03-04"));
    ed(w, "Edit19")->setText(QStringLiteral("6"));
    // A fraction, so that storing the years as a whole number would show up: 8.5 must read back as
    // 8.5.
    ed(w, "Edit22")->setText(QStringLiteral("8.5"));
    ed(w, "Edit23")->setText(QStringLiteral("2026-05-06"));
}

// Inserts a driver directly, past the add window and its checks, so a test can seed what the
// window refuses, such as two drivers with one licence number. No reminder or photo is written;
// tests that need them insert their own. The fixed values matter to later checks: the modify test
// expects sex 女, entry date 2020-01-01 and a validity of 6 in the window.
void addDriver(TestEnv& env, const QString& name, const QString& licence, const QString& phone = {}) {
    env.exec(QStringLiteral("insert into cl_jsyb(Pyzjh,Ygxm,Bmmc,Xb,Jsyzh,Rzrq,Fzrq,Nsdq,Yxqx,Jl,Sjhm,Tell,Sfty) "
                            "values('x',:n,'车队','女',:j,'2020-01-01 00:00:00','2015-01-01 00:00:00',"
                            "'2026-01-01 00:00:00',6,3,:p,'','否')"),
             {{QStringLiteral("n"), name}, {QStringLiteral("j"), licence}, {QStringLiteral("p"), phone}});
}

// Opens the list by class name and returns the global pointer to it. Seed the drivers before
// calling this, since queryFilters expects the count on the panel to be right as soon as the
// window is open.
TFormjsycx* openList() {
    WindowRegistry::open(QStringLiteral("TFormjsycx"));
    return Formjsycx;
}
} // namespace

// Tests of the add window, opened directly or from the pick list: what it refuses, what it writes
// and how it behaves at the keyboard.
class DriverAddTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row spoils one field of a form that is otherwise valid, so the expected message can
    // come only from the rule for that field.
    void refusals_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("name") << "Edit1"
                              << ""
                              << "驾驶员姓名不能为空！";
        // Blanks count as empty, so the name has to be trimmed before the check.
        QTest::newRow("name blank") << "Edit1"
                                    << "  "
                                    << "驾驶员姓名不能为空！";
        QTest::newRow("department") << "Edit3"
                                    << ""
                                    << "所属部门不能为空！";
        QTest::newRow("licence") << "Edit5"
                                 << ""
                                 << "驾驶员号码不能为空！";
        QTest::newRow("issue date") << "Edit18"
                                    << ""
                                    << "领证日期不能为空！";
        QTest::newRow("review date") << "Edit23"
                                     << ""
                                     << "年审到期不能为空！";
        QTest::newRow("years driving") << "Edit22"
                                       << ""
                                       << "驾龄不能为空！";
        QTest::newRow("validity") << "Edit19"
                                  << ""
                                  << "有效期限不能为空！";
        QTest::newRow("entry date") << "Edit17"
                                    << ""
                                    << "入职日期不能为空！";
        // Has the shape of a date but names month 13 and day 40, so checking the pattern alone
        // would let it through.
        QTest::newRow("entry date form") << "Edit17"
                                         << "2020-13-40"
                                         << "入职日期格式不对！";
        QTest::newRow("issue date form") << "Edit18"
                                         << "abc"
                                         << "领证日期格式不对！";
        QTest::newRow("review date form") << "Edit23"
                                          << "2026/99"
                                          << "年审到期格式不对！";
        QTest::newRow("years driving form") << "Edit22"
                                            << "1.2.3"
                                            << "驾龄格式不对！";
        // Made only of digits and dots, which the key filter of this field lets through (see
        // keysAndFocus), so the check on saving has to catch it.
        QTest::newRow("validity form") << "Edit19"
                                       << "6..0"
                                       << "有效期限格式不对！";
        // A001 belongs to the driver that refusals seeds before it opens the window.
        QTest::newRow("duplicate") << "Edit5"
                                   << "A001"
                                   << "存在相同的驾驶员号码，不能保存！";
        // The number must be trimmed before it is looked up; compared as typed, " A001 " would
        // differ from A001 and a second driver would get the same number.
        QTest::newRow("duplicate with blanks") << "Edit5"
                                               << " A001 "
                                               << "存在相同的驾驶员号码，不能保存！";
    }
    void refusals() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        TestEnv env;
        // Needed by the two duplicate rows. It also makes 1 the driver count that must still hold
        // after each refusal.
        addDriver(env, QStringLiteral("老司机"), QStringLiteral("A001"));
        TFormxzjsy w;
        w.show();
        fillValid(&w);
        // Set after fillValid, which would otherwise overwrite the bad value with a good one.
        ed(&w, field.toLatin1().constData())->setText(value);
        w.SaveButton->click();
        // The message as given; a new office without departments also learns where they are set up.
        QCOMPARE(env.prompts.texts().size(), 1);
        // Compares the first line only, because the department message goes on with a hint on
        // where to set departments up.
        QCOMPARE(env.prompts.texts().first().section(QLatin1Char('\n'), 0, 0), message);
        // Checked in both directions: the hint must appear for the department field and must be
        // absent for the others.
        QCOMPARE(env.prompts.texts().first().contains(QStringLiteral("“基础数据管理 → 部门信息设置”")),
                 field == QLatin1String("Edit3"));
        QCOMPARE(env.count(QStringLiteral("cl_jsyb")), 1);
        // Neither table may be touched by a refused save, so no reminder is left behind without
        // its driver.
        QCOMPARE(env.count(QStringLiteral("cl_jzdqb")), 0);
        QCOMPARE(ed(&w, field.toLatin1().constData())->text(), value); // kept as typed
        QCOMPARE(env.unexpected(), QString());
    }

    // Leaves three required fields empty at once to pin the order of the checks: the review date
    // is reported before the validity, and the validity before the entry date.
    void requiredOrder() {
        TestEnv env;
        TFormxzjsy w;
        w.show();
        fillValid(&w);
        ed(&w, "Edit17")->clear();
        ed(&w, "Edit23")->clear();
        ed(&w, "Edit19")->clear();
        w.SaveButton->click();
        QCOMPARE(env.prompts.last(), QStringLiteral("年审到期不能为空！"));
        // Only the review date is filled in. Validity and entry date are both still empty, so the
        // next message shows which of the two is checked first.
        ed(&w, "Edit23")->setText(QStringLiteral("2026-01-01"));
        w.SaveButton->click();
        QCOMPARE(env.prompts.last(), QStringLiteral("有效期限不能为空！"));
        QCOMPARE(env.count(QStringLiteral("cl_jsyb")), 0);
    }

    void addWritesDriverAndLicenceDueRow() {
        TestEnv env;
        // Opened before any driver exists, so the query starts out empty. The 2 rows found at the
        // end therefore show that saving made it read the table again.
        dbhouse->qjsycx->SQL.setText(QStringLiteral("select * from cl_jsyb where iid<0"));
        dbhouse->qjsycx->Open();
        addDriver(env, QStringLiteral("甲"), QStringLiteral("X1"));
        TFormxzjsy w;
        w.show();
        // The blanks must be gone in both tables, because photos and reminders are later found by
        // the exact number.
        fillValid(&w, QStringLiteral(" B1001 "));
        w.SaveButton->click();
        QCOMPARE(env.prompts.texts(), QStringList());
        QCOMPARE(env.count(QStringLiteral("cl_jsyb")), 2);
        db::Query q;
        q.SQL.Add(QStringLiteral("select * from cl_jsyb where Ygxm='王五'"));
        q.Open();
        QCOMPARE(q.RecordCount(), 1);
        QCOMPARE(q.FieldByName(QStringLiteral("Jsyzh")).AsString(), QStringLiteral("B1001"));
        QCOMPARE(q.FieldByName(QStringLiteral("Pyzjh")).AsString(), QStringLiteral("ZZZ"));
        QCOMPARE(q.FieldByName(QStringLiteral("Xb")).AsString(), QStringLiteral("男"));
        QCOMPARE(q.FieldByName(QStringLiteral("Sfty")).AsString(), QStringLiteral("否"));
        // A date typed without a time is stored as midnight of that day.
        QCOMPARE(q.FieldByName(QStringLiteral("Rzrq")).AsDateTime(), QDateTime(QDate(2020, 1, 2), QTime(0, 0)));
        QCOMPARE(q.FieldByName(QStringLiteral("Nsdq")).AsDateTime(), QDateTime(QDate(2026, 5, 6), QTime(0, 0)));
        QCOMPARE(q.FieldByName(QStringLiteral("Yxqx")).AsFloat(), 6.0);
        QCOMPARE(q.FieldByName(QStringLiteral("Jl")).AsFloat(), 8.5);
        // No picture was chosen, so no photo row may appear, not even an empty one.
        QCOMPARE(env.count(QStringLiteral("cl_jsytpb")), 0);

        db::Query due;
        due.SQL.Add(QStringLiteral("select * from cl_jzdqb"));
        due.Open();
        // Saving a driver also creates one reminder for the annual review, filled from the same
        // form.
        QCOMPARE(due.RecordCount(), 1);
        QCOMPARE(due.FieldByName(QStringLiteral("riid")).AsInteger(), 0);
        QCOMPARE(due.FieldByName(QStringLiteral("Jsybh")).AsString(), QStringLiteral("B1001"));
        // The initials of the name, not the mnemonic typed.
        QCOMPARE(due.FieldByName(QStringLiteral("Pyzjh")).AsString(), PinyinInitials(QStringLiteral("王五")));
        QVERIFY(due.FieldByName(QStringLiteral("Pyzjh")).AsString() != QStringLiteral("ZZZ"));
        QCOMPARE(due.FieldByName(QStringLiteral("Jsyxm")).AsString(), QStringLiteral("王五"));
        // Both date columns of a new reminder start as the review date typed in Edit23.
        QCOMPARE(due.FieldByName(QStringLiteral("Nsrq")).AsDateTime(), QDateTime(QDate(2026, 5, 6), QTime(0, 0)));
        QCOMPARE(due.FieldByName(QStringLiteral("cxNsrq")).AsDateTime(), QDateTime(QDate(2026, 5, 6), QTime(0, 0)));
        QCOMPARE(due.FieldByName(QStringLiteral("Sjhm")).AsString(), QStringLiteral("13900000000"));
        QCOMPARE(due.FieldByName(QStringLiteral("Sfcl")).AsString(), QStringLiteral("否"));
        QCOMPARE(env.scalar(QStringLiteral("select sscd from cl_jzdqb")).toString(), QString());
        // The line before passes for null as well as for empty text, since toString gives an empty
        // string for both. This one settles that the column holds empty text.
        QVERIFY(!env.scalar(QStringLiteral("select sscd from cl_jzdqb")).isNull());

        // Ready for the next driver: fields cleared, sex kept, first tab, list on the new row.
        QVERIFY(w.isVisible());
        QVERIFY(ed(&w, "Edit1")->text().isEmpty() && ed(&w, "Edit23")->text().isEmpty());
        QCOMPARE(child<QComboBox>(&w, "ComboBox1")->currentText(), QStringLiteral("男"));
        QCOMPARE(w.PageControl1->currentIndex(), 0);
        // Two rows: 甲, seeded behind the window's back, and the 王五 just saved.
        QCOMPARE(dbhouse->qjsycx->RecordCount(), 2);
        QCOMPARE(dbhouse->qjsycx->FieldByName(QStringLiteral("Ygxm")).AsString(), QStringLiteral("王五"));
        QCOMPARE(env.unexpected(), QString());
    }

    void photoStoredWithItsBytes() {
        TestEnv env;
        TFormxzjsy w;
        w.show();
        // The trailing blank must not reach the photo table either; the row is looked up below as
        // C9.
        fillValid(&w, QStringLiteral("C9 "));
        // Queued before the click, because the button asks for the file while the click is being
        // handled.
        FileDialogs::queueAnswer(fixture("drivers_photo.jpg"));
        w.BitBtn7->click();
        QCOMPARE(w.Edit25->text(), fixture("drivers_photo.jpg"));
        QVERIFY(!w.Image1->pixmap().isNull());
        w.SaveButton->click();
        QCOMPARE(env.count(QStringLiteral("cl_jsytpb"), QStringLiteral("jsyzh='C9'")), 1);
        // The file's own bytes are stored. Encoding the decoded picture again would give a similar
        // image but different bytes.
        QCOMPARE(env.scalar(QStringLiteral("select jsytp from cl_jsytpb")).toByteArray(),
                 readAll(fixture("drivers_photo.jpg")));
        QVERIFY(env.scalar(QStringLiteral("select tpmc from cl_jsytpb")).toString().isEmpty());
        // The path is cleared after saving, so the next driver does not start with this one's
        // photo.
        QVERIFY(w.Edit25->text().isEmpty());
        QCOMPARE(env.unexpected(), QString());
    }

    // A bad picture must be refused when it is chosen, before the save button is touched. The
    // expected texts are fragments, since the full message may say more.
    void badPictureRefusedAtChoice_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text renamed .jpg") << fixture("drivers_text.jpg") << QStringLiteral("不是可以使用的图片");
        QTest::newRow("truncated") << fixture("drivers_truncated.jpg") << QStringLiteral("已损坏");
        QTest::newRow("huge") << fixture("drivers_huge.png") << QStringLiteral("过大");
    }
    void badPictureRefusedAtChoice() {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        TestEnv env;
        TFormxzjsy w;
        w.show();
        fillValid(&w);
        FileDialogs::queueAnswer(file);
        w.BitBtn7->click();
        QVERIFY2(env.prompts.last().contains(expected), qPrintable(env.prompts.last()));
        // After the refusal the window holds neither a path nor a preview, as if no file had been
        // chosen.
        QVERIFY(w.Edit25->text().isEmpty());
        QVERIFY(w.Image1->pixmap().isNull());
        QCOMPARE(env.count(QStringLiteral("cl_jsyb")), 0);
        QCOMPARE(env.count(QStringLiteral("cl_jsytpb")), 0);
        QCOMPARE(env.unexpected(), QString());
    }

    void keysAndFocus() {
        TestEnv env;
        TFormxzjsy w;
        w.show();
        // Qt reports a focus widget only for the active window, so without this the focus checks
        // below could fail however the keys behave.
        QApplication::setActiveWindow(&w);
        QLineEdit* e19 = ed(&w, "Edit19");
        e19->setFocus();
        // Keys are sent one by one because setText would bypass a filter on key presses. Of the
        // six typed, the minus, a and x are dropped, which leaves 1.5.
        QTest::keyClicks(e19, QStringLiteral("1-a.5x"));
        QCOMPARE(e19->text(), QStringLiteral("1.5"));
        QTest::keyClick(e19, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), ed(&w, "Edit20"));
        // Return moves the focus on and must leave no text in the field it arrives at.
        QCOMPARE(ed(&w, "Edit20")->text(), QString());
        ed(&w, "Edit1")->setFocus();
        ed(&w, "Edit1")->setText(QStringLiteral("张三"));
        QTest::keyClick(ed(&w, "Edit1"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), ed(&w, "Edit2"));
        // Leaving the name with Return also fills in the mnemonic. The expected value comes from
        // PinyinInitials itself, so this checks that the window uses it, not that the initials are
        // right.
        QCOMPARE(ed(&w, "Edit2")->text(), PinyinInitials(QStringLiteral("张三")));
    }

    void pickListAddOpensAddWindow() {
        TestEnv env;
        bool ran = false;
        // Must be registered before the click that opens the add window. The lambda uses locals by
        // reference, which works because it runs while click() is still on the stack.
        Modal::intercept(QStringLiteral("TFormxzjsy"), [&](QDialog* d) {
            ran = true;
            fillValid(d, QStringLiteral("P1"));
            child<QPushButton>(d, "SaveButton")->click();
        });
        TFormdcjsyxx pick(nullptr);
        dbhouse->qty->SQL.setText(QStringLiteral("select * from cl_jsyb order by iid "));
        dbhouse->qty->Open();
        pick.show();
        pick.BitBtn3->click();
        // Without this flag, a window that never opened would show up only as missing rows further
        // down.
        QVERIFY(ran);
        QCOMPARE(env.count(QStringLiteral("cl_jsyb"), QStringLiteral("Jsyzh='P1'")), 1);
        // Adding by way of the pick list must create the reminder too, just as the add window does
        // when opened directly.
        QCOMPARE(env.count(QStringLiteral("cl_jzdqb"), QStringLiteral("Jsybh='P1'")), 1);
        QCOMPARE(env.unexpected(), QString());
    }
};

// Tests of the list window and of what it starts: filtering, deleting, modifying and showing
// pictures. Much of it is about rows that share a licence number.
class DriverListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void queryFilters() {
        TestEnv env;
        addDriver(env, QStringLiteral("张三"), QStringLiteral("A1"), QStringLiteral("13911112222"));
        addDriver(env, QStringLiteral("张四"), QStringLiteral("A2"), QStringLiteral("13800000000"));
        addDriver(env, QStringLiteral("李五"), QStringLiteral("A3"), QStringLiteral("13912345678"));
        TFormjsycx* l = openList();
        QVERIFY(l);
        // Panel 1 shows the number of rows listed, here all three drivers before any filter is
        // set.
        QCOMPARE(l->panelText(1), QStringLiteral("3"));
        ed(l, "Edit1")->setText(QStringLiteral("张"));
        l->QueryButton->click();
        QCOMPARE(l->panelText(1), QStringLiteral("2"));
        // Both filters must hold together: 张 alone matches 张三 and 张四, but only 张三 has a number
        // with 139.
        ed(l, "Edit2")->setText(QStringLiteral("139"));
        l->QueryButton->click();
        QCOMPARE(l->panelText(1), QStringLiteral("1"));
        QCOMPARE(dbhouse->qjsycx->FieldByName(QStringLiteral("Ygxm")).AsString(), QStringLiteral("张三"));
        // An empty filter does not restrict. With the name cleared, 139 alone matches 张三 and 李五,
        // hence 2.
        ed(l, "Edit1")->clear();
        l->QueryButton->click();
        QCOMPARE(l->panelText(1), QStringLiteral("2"));
        l->close();
        // Closing the window must reset the global pointer, or later code would use a window that
        // is gone.
        QVERIFY(!Formjsycx);
    }

    void deleteTakesPhotosAndOpenReminder() {
        TestEnv env;
        addDriver(env, QStringLiteral("甲"), QStringLiteral("D1"));
        addDriver(env, QStringLiteral("乙"), QStringLiteral("D2"));
        const QByteArray jpg = readAll(fixture("drivers_photo.jpg"));
        // Two photos for D1 and one for D2, so the delete has to take several rows and still spare
        // the other driver's.
        for (const char* j : {"D1", "D1", "D2"})
            env.exec(QStringLiteral("insert into cl_jsytpb(jsyzh,jsytp) values(:j,:b)"),
                     {{QStringLiteral("j"), QLatin1String(j)}, {QStringLiteral("b"), jpg}});
        Invariants::skip(QStringLiteral("due-owner")); // seeded without its owner or history
        env.exec(
            QStringLiteral("insert into cl_jzdqb(Jsybh,Jsyxm,Nsrq,Sfcl) values('D1','甲','2026-01-01 00:00:00','是')"));
        env.exec(
            QStringLiteral("insert into cl_jzdqb(Jsybh,Jsyxm,Nsrq,Sfcl) values('D1','甲','2027-01-01 00:00:00','否')"));
        env.exec(
            QStringLiteral("insert into cl_jzdqb(Jsybh,Jsyxm,Nsrq,Sfcl) values('D2','乙','2027-01-01 00:00:00','否')"));
        TFormjsycx* l = openList();
        l->DBGrid1->clickRow(0);
        // The answer is set before the click, because the question is asked while the click is
        // being handled. A No must leave the driver in place.
        env.prompts.answer(Prompt::mrNo);
        l->DeleteButton->click();
        QCOMPARE(env.count(QStringLiteral("cl_jsyb")), 2);
        env.prompts.answer(Prompt::mrYes);
        l->DeleteButton->click();
        // The question names the driver, which also confirms that row 0 is 甲.
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("您确定要删除甲记录吗？"));
        QCOMPARE(env.count(QStringLiteral("cl_jsyb")), 1);
        QCOMPARE(env.count(QStringLiteral("cl_jsytpb"), QStringLiteral("jsyzh='D1'")), 0);
        QCOMPARE(env.count(QStringLiteral("cl_jsytpb"), QStringLiteral("jsyzh='D2'")), 1);
        // The open reminder goes with the driver; a handled one stays as history.
        QCOMPARE(env.count(QStringLiteral("cl_jzdqb"), QStringLiteral("Jsybh='D1'")), 1);
        // With the total of 1 checked just before, this shows that the row left over is the
        // handled one.
        QCOMPARE(env.count(QStringLiteral("cl_jzdqb"), QStringLiteral("Jsybh='D1' and Sfcl='是'")), 1);
        QCOMPARE(env.count(QStringLiteral("cl_jzdqb"), QStringLiteral("Jsybh='D2'")), 1);
        QCOMPARE(l->panelText(1), QStringLiteral("1"));
        QCOMPARE(env.unexpected(), QString());
    }

    // Two drivers stored with one licence number (before it was refused): the
    // delete takes the chosen driver only, and the photos and open reminder that
    // the number links may be the other's, so they stay.
    void deleteOfADriverSharingHisLicenceTakesOnlyHim() {
        TestEnv env;
        addDriver(env, QStringLiteral("甲"), QStringLiteral("S1"));
        addDriver(env, QStringLiteral("乙"), QStringLiteral("S1"));
        env.exec(QStringLiteral("insert into cl_jsytpb(jsyzh,jsytp) values('S1',:b)"),
                 {{QStringLiteral("b"), readAll(fixture("drivers_photo.jpg"))}});
        Invariants::skip(QStringLiteral("due-owner")); // seeded without its owner or history
        env.exec(
            QStringLiteral("insert into cl_jzdqb(Jsybh,Jsyxm,Nsrq,Sfcl) values('S1','乙','2027-01-01 00:00:00','否')"));
        TFormjsycx* l = openList();
        l->DBGrid1->clickRow(0);
        env.prompts.answer(Prompt::mrYes);
        l->DeleteButton->click();
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("您确定要删除甲记录吗？"));
        // group_concat joins the names of all remaining rows, so this one comparison shows both
        // that a single driver is left and that it is 乙.
        QCOMPARE(env.scalar(QStringLiteral("select group_concat(Ygxm) from cl_jsyb")).toString(), QStringLiteral("乙"));
        QCOMPARE(env.count(QStringLiteral("cl_jsytpb"), QStringLiteral("jsyzh='S1'")), 1);
        QCOMPARE(env.count(QStringLiteral("cl_jzdqb"), QStringLiteral("Jsybh='S1' and Sfcl='否'")), 1);
        // The last holder of the number takes them with him.
        l->DBGrid1->clickRow(0);
        // The second delete asks again and needs its own answer.
        env.prompts.answer(Prompt::mrYes);
        l->DeleteButton->click();
        QCOMPARE(env.count(QStringLiteral("cl_jsyb")), 0);
        // Nobody holds S1 any more, so the photo and the open reminder that were spared the first
        // time must now go.
        QCOMPARE(env.count(QStringLiteral("cl_jsytpb")), 0);
        QCOMPARE(env.count(QStringLiteral("cl_jzdqb")), 0);
        QCOMPARE(env.unexpected(), QString());
    }

    // Changing the licence number of one of two drivers stored with the same
    // number leaves the other's photos and reminder under it.
    void modifyOfADriverSharingHisLicenceLeavesTheOthersRows() {
        TestEnv env;
        addDriver(env, QStringLiteral("甲"), QStringLiteral("S1"));
        addDriver(env, QStringLiteral("乙"), QStringLiteral("S1"));
        env.exec(QStringLiteral("insert into cl_jsytpb(jsyzh,jsytp) values('S1',:b)"),
                 {{QStringLiteral("b"), readAll(fixture("drivers_photo.jpg"))}});
        Invariants::skip(QStringLiteral("due-owner")); // seeded without its owner or history
        env.exec(QStringLiteral("insert into cl_jzdqb(Jsybh,Jsyxm,Nsrq,cxNsrq,Sfcl) values('S1','乙','2027-01-01 "
                                "00:00:00','2027-01-01 00:00:00','否')"));
        TFormjsycx* l = openList();
        l->DBGrid1->clickRow(0);
        // Only the licence number is changed, so whatever happens to the photo and the reminder
        // follows from that change.
        Modal::intercept(QStringLiteral("TFormjsyxg"), [&](QDialog* d) {
            ed(d, "Edit5")->setText(QStringLiteral("S2"));
            child<QPushButton>(d, "SaveButton")->click();
        });
        l->ModifyButton->click();
        QCOMPARE(env.prompts.last(), QStringLiteral("修改成功！"));
        QCOMPARE(env.scalar(QStringLiteral("select Jsyzh from cl_jsyb where Ygxm='甲'")).toString(),
                 QStringLiteral("S2"));
        QCOMPARE(env.count(QStringLiteral("cl_jsytpb"), QStringLiteral("jsyzh='S1'")), 1);
        // The reminder under S1 names 乙, so it must not be moved to S2 with the driver being
        // changed.
        QCOMPARE(env.count(QStringLiteral("cl_jzdqb"), QStringLiteral("Jsybh='S1' and Jsyxm='乙' and Sfcl='否'")), 1);
        // 甲 had no reminder of his own to carry over, so saving has to create an open one under
        // his new number.
        QCOMPARE(env.count(QStringLiteral("cl_jzdqb"), QStringLiteral("Jsybh='S2' and Jsyxm='甲' and Sfcl='否'")), 1);
        QCOMPARE(env.unexpected(), QString());
    }

    // Follows one save through the three tables. The driver is the sole holder of his number, so
    // the photo and the open reminder must move with him from M1 to M2.
    void modifyUpdatesDriverReminderAndPhotos() {
        TestEnv env;
        addDriver(env, QStringLiteral("甲"), QStringLiteral("M1"));
        env.exec(QStringLiteral("insert into cl_jsytpb(jsyzh,tpmc,jsytp) values('M1','照片',:b)"),
                 {{QStringLiteral("b"), readAll(fixture("drivers_photo2.jpg"))}});
        Invariants::skip(QStringLiteral("due-owner")); // seeded without its owner or history
        env.exec(QStringLiteral("insert into cl_jzdqb(Jsybh,Jsyxm,Nsrq,cxNsrq,Sfcl) values('M1','甲','2026-01-01 "
                                "00:00:00','2026-01-01 00:00:00','否')"));
        TFormjsycx* l = openList();
        l->DBGrid1->clickRow(0);
        bool ran = false;
        Modal::intercept(QStringLiteral("TFormjsyxg"), [&](QDialog* d) {
            ran = true;
            // The cast is sound because the callback is registered for this class name.
            auto* w = static_cast<TFormjsyxg*>(d);
            // A failing QCOMPARE returns from the lambda only, not from the test. The failure is
            // still recorded, but the save below is then skipped and the checks after the click
            // also fail.
            QCOMPARE(ed(w, "Edit1")->text(), QStringLiteral("甲"));
            QCOMPARE(ed(w, "Edit5")->text(), QStringLiteral("M1"));
            // Stored with a time of midnight but shown as a bare date, the form in which the user
            // types it.
            QCOMPARE(ed(w, "Edit17")->text(), QStringLiteral("2020-01-01"));
            QCOMPARE(ed(w, "Edit19")->text(), QStringLiteral("6"));
            QCOMPARE(child<QComboBox>(w, "ComboBox1")->currentText(), QStringLiteral("女"));
            // The preview has the size of the stored photo, so it was read from the database and
            // decoded when the window opened.
            QCOMPARE(w->Image1->pixmap().size(), QSize(40, 60));
            ed(w, "Edit5")->setText(QStringLiteral("M2"));
            ed(w, "Edit23")->setText(QStringLiteral("2028-02-03"));
            ed(w, "Edit13")->setText(QStringLiteral("13700000000"));
            ed(w, "Edit22")->clear(); // not required here
            w->SaveButton->click();
        });
        l->ModifyButton->click();
        QVERIFY(ran);
        // Compares the whole list, so exactly one prompt may appear; clearing the years of driving
        // must not raise a message here, unlike in the add window.
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("修改成功！")});
        QCOMPARE(env.scalar(QStringLiteral("select Jsyzh from cl_jsyb")).toString(), QStringLiteral("M2"));
        QCOMPARE(env.scalar(QStringLiteral("select Xb from cl_jsyb")).toString(), QStringLiteral("女"));
        QCOMPARE(env.scalar(QStringLiteral("select Jl from cl_jsyb")).toDouble(), 0.0);
        // The photo row is moved to the new number and keeps its name, as no new picture was
        // chosen.
        QCOMPARE(env.count(QStringLiteral("cl_jsytpb"), QStringLiteral("jsyzh='M2' and tpmc='照片'")), 1);
        // Still one row: the open reminder is updated in place, not joined by a second one.
        QCOMPARE(env.count(QStringLiteral("cl_jzdqb")), 1);
        QCOMPARE(env.scalar(QStringLiteral("select Jsybh from cl_jzdqb")).toString(), QStringLiteral("M2"));
        QCOMPARE(env.scalar(QStringLiteral("select Nsrq from cl_jzdqb")).toDateTime(),
                 QDateTime(QDate(2028, 2, 3), QTime(0, 0)));
        // Both date columns must move to the new review date; changing only one would leave them
        // disagreeing.
        QCOMPARE(env.scalar(QStringLiteral("select cxNsrq from cl_jzdqb")).toDateTime(),
                 QDateTime(QDate(2028, 2, 3), QTime(0, 0)));
        QCOMPARE(env.scalar(QStringLiteral("select Sjhm from cl_jzdqb")).toString(), QStringLiteral("13700000000"));
        QCOMPARE(env.unexpected(), QString());
    }

    // Saves twice. The first save changes only the phone and must leave the reminder handled; the
    // second moves the review date from 2026-01-01 to 2027-01-01, which calls for a new reminder
    // and so sets Sfcl back to 否.
    void modifyKeepsHandledReminderUnlessDateChanges() {
        TestEnv env;
        addDriver(env, QStringLiteral("甲"), QStringLiteral("H1"));
        Invariants::skip(QStringLiteral("due-owner")); // seeded without its owner or history
        env.exec(QStringLiteral("insert into cl_jzdqb(Jsybh,Jsyxm,Nsrq,cxNsrq,Sfcl) values('H1','甲','2026-01-01 "
                                "00:00:00','2026-01-01 00:00:00','是')"));
        TFormjsycx* l = openList();
        l->DBGrid1->clickRow(0);
        Modal::intercept(QStringLiteral("TFormjsyxg"), [&](QDialog* d) {
            ed(d, "Edit13")->setText(QStringLiteral("1"));
            child<QPushButton>(d, "SaveButton")->click();
        });
        l->ModifyButton->click();
        QCOMPARE(env.scalar(QStringLiteral("select Sfcl from cl_jzdqb")).toString(), QStringLiteral("是"));
        // A new callback for the second opening of the window, this time changing the date.
        Modal::intercept(QStringLiteral("TFormjsyxg"), [&](QDialog* d) {
            ed(d, "Edit23")->setText(QStringLiteral("2027-01-01"));
            child<QPushButton>(d, "SaveButton")->click();
        });
        l->ModifyButton->click();
        QCOMPARE(env.scalar(QStringLiteral("select Sfcl from cl_jzdqb")).toString(), QStringLiteral("否"));
        QCOMPARE(env.scalar(QStringLiteral("select Nsrq from cl_jzdqb")).toDateTime(),
                 QDateTime(QDate(2027, 1, 1), QTime(0, 0)));
        QCOMPARE(env.unexpected(), QString());
    }

    void modifyChecksAndPhotoReplace() {
        TestEnv env;
        addDriver(env, QStringLiteral("甲"), QStringLiteral("R1"));
        addDriver(env, QStringLiteral("乙"), QStringLiteral("R2"));
        // Two photos under R1, so that replacing them can be told from adding a third or
        // overwriting just one.
        for (int i = 0; i < 2; ++i)
            env.exec(QStringLiteral("insert into cl_jsytpb(jsyzh,tpmc,jsytp) values('R1','p',:b)"),
                     {{QStringLiteral("b"), readAll(fixture("drivers_photo2.jpg"))}});
        TFormjsycx* l = openList();
        l->DBGrid1->clickRow(0);
        Modal::intercept(QStringLiteral("TFormjsyxg"), [&](QDialog* d) {
            auto* w = static_cast<TFormjsyxg*>(d);
            // A refused save keeps the window open, so this one callback can go through two
            // refusals and then a good save.
            ed(w, "Edit17")->setText(QStringLiteral("x"));
            w->SaveButton->click();
            QCOMPARE(env.prompts.last(), QStringLiteral("入职日期格式不对！"));
            ed(w, "Edit17")->setText(QStringLiteral("2021-01-01"));
            // Another driver's licence number is refused, as on adding: photos,
            // reminders and deletes go by it.
            ed(w, "Edit5")->setText(QStringLiteral("R2"));
            w->SaveButton->click();
            QCOMPARE(env.prompts.last(), QStringLiteral("存在相同的驾驶员号码，不能保存！"));
            QVERIFY(w->isVisible());
            // The driver's own number must not count as a duplicate, or no driver could be saved
            // without changing it.
            ed(w, "Edit5")->setText(QStringLiteral("R1"));
            FileDialogs::queueAnswer(fixture("drivers_photo.png"));
            w->BitBtn7->click();
            w->SaveButton->click();
        });
        l->ModifyButton->click();
        QCOMPARE(env.prompts.last(), QStringLiteral("修改成功！"));
        // One chosen picture takes the place of both old photos.
        QCOMPARE(env.count(QStringLiteral("cl_jsytpb"), QStringLiteral("jsyzh='R1'")), 1);
        // The old rows were named p, so a null name shows that the remaining row is the new one.
        QVERIFY(env.scalar(QStringLiteral("select tpmc from cl_jsytpb")).isNull());
        // The entry date corrected after the first refusal is the one that gets stored.
        QCOMPARE(env.scalar(QStringLiteral("select Rzrq from cl_jsyb where Ygxm='甲'")).toDateTime(),
                 QDateTime(QDate(2021, 1, 1), QTime(0, 0)));
        QCOMPARE(env.unexpected(), QString());
    }

    // A photo stored meanwhile on another workstation stops only a save that
    // would replace the photos; any other change of the driver goes through.
    void photoStoredMeanwhileStopsOnlyAPhotoReplace() {
        TestEnv env;
        addDriver(env, QStringLiteral("甲"), QStringLiteral("R1"));
        env.exec(QStringLiteral("insert into cl_jsytpb(jsyzh,tpmc,jsytp) values('R1','p',:b)"),
                 {{QStringLiteral("b"), readAll(fixture("drivers_photo2.jpg"))}});
        // Plays the part of the other workstation: run inside the callbacks, it adds a photo while
        // the modify window is already open.
        const QString storeOne = QStringLiteral("insert into cl_jsytpb(jsyzh,tpmc) values('R1','侧面')");
        TFormjsycx* l = openList();
        l->DBGrid1->clickRow(0);
        Modal::intercept(QStringLiteral("TFormjsyxg"), [&](QDialog* d) {
            env.exec(storeOne);
            ed(d, "Edit13")->setText(QStringLiteral("13800000001"));
            child<QPushButton>(d, "SaveButton")->click();
        });
        l->ModifyButton->click();
        QCOMPARE(env.prompts.last(), QStringLiteral("修改成功！"));
        // One seeded photo and one added meanwhile; a save that changes only the phone must leave
        // both alone.
        QCOMPARE(env.count(QStringLiteral("cl_jsytpb"), QStringLiteral("jsyzh='R1'")), 2);

        l->DBGrid1->clickRow(0);
        Modal::intercept(QStringLiteral("TFormjsyxg"), [&](QDialog* d) {
            env.exec(storeOne);
            ed(d, "Edit13")->setText(QStringLiteral("13800000002"));
            // Choosing a picture turns the save into a replacement of all photos, which would also
            // delete the one this window has never seen.
            FileDialogs::queueAnswer(fixture("drivers_photo.png"));
            child<QPushButton>(d, "BitBtn7")->click();
            child<QPushButton>(d, "SaveButton")->click();
            // The refused save must keep the window open with the typed phone number still in it,
            // so the user loses nothing.
            QVERIFY(d->isVisible());
            QCOMPARE(ed(d, "Edit13")->text(), QStringLiteral("13800000002"));
            // The window stays open after the refusal, so the callback closes it without saving.
            d->reject();
        });
        l->ModifyButton->click();
        QCOMPARE(env.prompts.last(), QStringLiteral("该记录已被其他工作站修改，请刷新后再操作！"));
        // Three photos: the two from before and the one just added. Nothing was deleted and the
        // chosen picture was not stored.
        QCOMPARE(env.count(QStringLiteral("cl_jsytpb"), QStringLiteral("jsyzh='R1'")), 3);
        // The phone is still the one from the first save, so the refusal covers the whole change
        // and not just the photos.
        QCOMPARE(env.scalar(QStringLiteral("select Sjhm from cl_jsyb")).toString(), QStringLiteral("13800000001"));
        QCOMPARE(env.unexpected(), QString());
    }

    void pictureButtonOpensPicturesOfCurrentDriver() {
        TestEnv env;
        addDriver(env, QStringLiteral("甲"), QStringLiteral("T1"));
        addDriver(env, QStringLiteral("乙"), QStringLiteral("T2"));
        TFormjsycx* l = openList();
        // The second row is chosen on purpose: with the first, a button that always used the top
        // row would pass as well.
        l->DBGrid1->clickRow(1);
        QString opened;
        Modal::intercept(QStringLiteral("TFormjsytp"),
                         [&](QDialog* d) { opened = static_cast<TFormjsytp*>(d)->editcp->text(); });
        l->PictureButton->click();
        // The picture window must receive the licence number of the selected row. The text would
        // still be empty if the window had not opened.
        QCOMPARE(opened, QStringLiteral("T2"));
        QCOMPARE(env.unexpected(), QString());
    }
};

// The .moc include at the end is needed because these Q_OBJECT classes are defined in a .cpp file,
// and it has to come after them.
MARVOLT_TEST(DriverAddTest)
MARVOLT_TEST(DriverListTest)
#include "drivers_test.moc"
