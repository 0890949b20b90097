// Employees through their windows: the list, the add window (also behind the
// employee pick list) and the modify window.
#include "people.h"

#include "core/dbware.h"
#include "core/windowregistry.h"
#include "masterdata/dcycr.h"
#include "masterdata/ygcx.h"
#include "platform/ui/seams.h"

#include <QCheckBox>

using namespace Qt::StringLiterals;

namespace {
// Writes a row straight into cl_ygb, so none of the add window's checks run and the caller
// supplies the mnemonic itself. Tests that look for iid 2 count on the order of these calls: the
// second employee inserted gets iid 2. Sfty starts as '否'.
void AddEmployee(TestEnv& env, const QString& py, const QString& name, const QString& dept = u"车队"_s,
                 const QString& tell = {}, const QString& sjhm = {}) {
    env.exec(u"insert into cl_ygb(pyzjh,Ygxm,Bmmc,Tell,Sjhm,Sfty) values(:p,:n,:b,:t,:s,'否')"_s,
             {{u"p"_s, py}, {u"n"_s, name}, {u"b"_s, dept}, {u"t"_s, tell}, {u"s"_s, sjhm}});
}
QLineEdit* E(QWidget* d, const char* name) {
    return child<QLineEdit>(d, name);
}
} // namespace

// Each test builds its own TestEnv, fills the tables by SQL and then works the real windows,
// checking both the list and the stored rows. Dialog steps sit in a handler given to
// Modal::intercept before the click that opens the dialog. A QCOMPARE that fails inside such a
// handler leaves only the handler: the failure is recorded, but the test body goes on after the
// click.
class EmployeeWindowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Refusals in their order, the department from its pick list, the Enter chain,
    // 性别 kept for the next employee, and the whole list shown after the add.
    void addRefusesInOrderAndKeepsTheSexForTheNext() {
        TestEnv env;
        // 张三 is the later twin and has no numbers; 李四 has telephone 0101, so the search for "01"
        // below lists one employee. That narrowed list is what the add must widen again.
        AddEmployee(env, u"zs"_s, u"张三"_s);
        AddEmployee(env, u"ls"_s, u"李四"_s, u"财务"_s, u"0101"_s);
        // The only department, so confirming the pick list without choosing a row can only give
        // 办公室.
        env.exec(u"insert into cl_bmb(pyzjh,bmmc) values('bgs','办公室')"_s);
        WindowRegistry::open(u"TFormygcx"_s);
        Type(Formygcx, "Edit2", u"01"_s);
        Formygcx->QueryButton->click();
        QCOMPARE(Formygcx->panelText(1), u"1"_s);

        // Registered before AddButton is clicked further down, because the whole dialog is played
        // through during that click.
        Modal::intercept(u"TFormxzyg"_s, [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), u"新增员工"_s);
            QCOMPARE(child<QPushButton>(d, "CloseButton")->text(), u"退出"_s);
            QVERIFY(child<QPushButton>(d, "BitBtn6")); // the hidden button that holds the saving code
            QVERIFY(child<QCheckBox>(d, "cb1")->isHidden());
            Activate(d);
            QCOMPARE(QApplication::focusWidget(), E(d, "Edit1"));
            Click(d, "SaveButton");
            QCOMPARE(env.prompts.last(), u"员工姓名不能为空！"_s);
            E(d, "Edit1")->setText(u"张三"_s);
            PressEnter(E(d, "Edit1"));
            QCOMPARE(TextOf(d, "Edit2"), u"zs"_s);
            // Month 13 and day 40 make this no date. Three faults are now pending: empty
            // department, bad date and a name already taken. Each save below reports only the
            // first one left, which pins the order department, date, twin.
            Type(d, "Edit17", u"2020-13-40"_s);
            Click(d, "SaveButton");
            QCOMPARE(env.prompts.last(), u"所属部门不能为空！"_s);
            QCOMPARE(QApplication::focusWidget(), E(d, "Edit3"));
            // The department from its pick list; the ">>>" stays in sight after use.
            auto* deptButton = child<QPushButton>(d, "Edit3Button");
            // The refusal put the focus into Edit3, which is what brings its button into sight.
            QVERIFY(deptButton->isVisible());
            // A second interception inside the first handler; it too must be in place before the
            // button is clicked.
            Modal::intercept(u"TFormdcbm"_s, [](QDialog* p) { Click(p, "BitBtn1"); });
            FocusOn(deptButton);
            deptButton->click();
            // The pick list was a window of its own, so the add window is activated again before
            // the focus steps that follow.
            Activate(d);
            QCOMPARE(TextOf(d, "Edit3"), u"办公室"_s);
            // The focus leaves from the button here, not from the field, and the button stays.
            // Only the later move from Edit3 to Edit9 hides it. The modify window behaves
            // differently and hides it in both cases.
            FocusOn(E(d, "Edit9"));
            QVERIFY(deptButton->isVisible());
            FocusOn(E(d, "Edit3"));
            FocusOn(E(d, "Edit9"));
            QVERIFY(deptButton->isHidden());
            Click(d, "SaveButton");
            QCOMPARE(env.prompts.last(), u"入职日期格式不对！"_s);
            // An empty entry date passes the check, so the save gets as far as the comparison of
            // names.
            Type(d, "Edit17", QString());
            Click(d, "SaveButton");
            QCOMPARE(env.prompts.last(), u"存在相同的员工姓名！"_s);
            // Still the two seeded rows: no refused save has written anything.
            QCOMPARE(env.count(u"cl_ygb"_s), 2);

            // A name of which an existing one is only a prefix is accepted.
            FocusOn(E(d, "Edit1"));
            // The name is set while Edit1 has the focus, so leaving the field replaces the
            // mnemonic "zs" with "z". The stored 张三 begins with 张, so a comparison by prefix would
            // wrongly refuse this name.
            E(d, "Edit1")->setText(u"张"_s);
            FocusOn(E(d, "Edit2"));
            QCOMPARE(TextOf(d, "Edit2"), u"z"_s);
            child<QComboBox>(d, "ComboBox1")->setCurrentText(u"女"_s);
            Type(d, "Edit6", u"七十年代"_s); // the date of birth is never checked
            // The chain does not follow the numbers of the fields: it runs from Edit14 to Edit17,
            // then Edit15, then Edit16.
            FocusOn(E(d, "Edit14"));
            PressEnter(E(d, "Edit14"));
            QCOMPARE(QApplication::focusWidget(), E(d, "Edit17"));
            // Month and day without leading zeros are accepted, and the row is later expected to
            // hold exactly this text.
            Type(d, "Edit17", u"2021-3-1"_s);
            PressEnter(E(d, "Edit17"));
            QCOMPARE(QApplication::focusWidget(), E(d, "Edit15"));
            PressEnter(E(d, "Edit15"));
            QCOMPARE(QApplication::focusWidget(), E(d, "Edit16"));
            PressEnter(E(d, "Edit16")); // Enter in 备注 does nothing
            QCOMPARE(QApplication::focusWidget(), E(d, "Edit16"));
            // The count proves that Enter in the last field did not save; the add windows for
            // departments and guests do save there.
            QCOMPARE(env.count(u"cl_ygb"_s), 2);
            Click(d, "SaveButton");
            QCOMPARE(env.count(u"cl_ygb"_s), 3);
            // ComboBox1 is left out of this list on purpose, since its value must survive the
            // save.
            for (const char* f : {"Edit1", "Edit2", "Edit3", "Edit6", "Edit16", "Edit17"})
                QVERIFY2(TextOf(d, f).isEmpty(), f);
            QCOMPARE(TextOf(d, "ComboBox1"), u"女"_s);
            QCOMPARE(QApplication::focusWidget(), E(d, "Edit1"));
            // An empty name leaves the mnemonic as it is.
            Type(d, "Edit2", u"abc"_s);
            // Edit1 is entered and left while empty. The department window clears the mnemonic in
            // this case; here the typed "abc" has to stay.
            FocusOn(E(d, "Edit1"));
            FocusOn(E(d, "Edit2"));
            QCOMPARE(TextOf(d, "Edit2"), u"abc"_s);
            Click(d, "CloseButton");
        });
        Formygcx->AddButton->click();
        // One condition covers the whole row, so a single wrong column gives 0. 办公室 came from the
        // pick list, and '否' goes with the check box that stays hidden in this window.
        QCOMPARE(env.count(u"cl_ygb"_s, u"Ygxm='张' and pyzjh='z' and Bmmc='办公室' and Xb='女' and Csrq='七十年代'"
                                        " and Rzrq='2021-3-1' and Sfty='否'"_s),
                 1);
        // The filtered list now shows every employee in iid order, and its count follows.
        QCOMPARE(ColumnOf(dbhouse->qygcx, u"ygxm"_s), (QStringList{u"张三"_s, u"李四"_s, u"张"_s}));
        QCOMPARE(Formygcx->panelText(1), u"3"_s);
        EXPECT_NOTHING_UNEXPECTED(env);
    }

    // The modify window: dates as typed, another's name refused, flag kept, the list's
    // filter kept; a delete removes the chosen employee only.
    void modifyTakesDatesAsTypedAndKeepsTheFilter() {
        TestEnv env;
        // The search for "010" matches 0101 and 0102 but not 0755, so 李四 with iid 2 is the second
        // row shown.
        AddEmployee(env, u"zs"_s, u"张三"_s, u"车队"_s, u"0101"_s);
        AddEmployee(env, u"ls"_s, u"李四"_s, u"财务"_s, u"0102"_s);
        AddEmployee(env, u"ww"_s, u"王五"_s, u"财务"_s, u"0755"_s);
        // Values the window must carry through unchanged: a sex that is not one of the usual two
        // words, a set flag and a school.
        env.exec(u"update cl_ygb set Xb='男性', Sfty='是', Byxx='北大' where Ygxm='李四'"_s);
        WindowRegistry::open(u"TFormygcx"_s);
        Type(Formygcx, "Edit2", u"010"_s);
        Formygcx->QueryButton->click();
        // Rows are counted from 0, so this chooses 李四; CurrentRowIid confirms it before the dialog
        // opens.
        Formygcx->DBGrid1->clickRow(1);
        QCOMPARE(CurrentRowIid, 2);
        Modal::intercept(u"TFormxgyg"_s, [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), u"修改员工信息"_s);
            auto* sex = child<QComboBox>(d, "ComboBox1");
            // The box offers no choices, yet shows the stored text. Filling it with fixed items
            // could lose a value such as 男性.
            QCOMPARE(sex->count(), 0);
            QCOMPARE(sex->currentText(), u"男性"_s);
            QCOMPARE(TextOf(d, "Edit11"), u"北大"_s);
            QVERIFY(child<QCheckBox>(d, "cb1")->isChecked());
            QVERIFY(!child<QPushButton>(d, "Edit6Button")); // no date pickers here
            Activate(d);
            // The ">>>" hides when the button itself loses the focus.
            FocusOn(E(d, "Edit4"));
            auto* job = child<QPushButton>(d, "Edit4Button");
            QVERIFY(job->isVisible());
            FocusOn(job);
            FocusOn(E(d, "Edit9"));
            QVERIFY(job->isHidden());
            E(d, "Edit3")->clear();
            Click(d, "SaveButton");
            QCOMPARE(env.prompts.last(), u"所属部门不能为空！"_s);
            Type(d, "Edit3", u"车队"_s);
            FocusOn(E(d, "Edit1"));
            Type(d, "Edit1", u"张三"_s);
            PressEnter(E(d, "Edit1"));
            QCOMPARE(QApplication::focusWidget(), E(d, "Edit1")); // Enter does not move
            FocusOn(E(d, "Edit9"));
            QCOMPARE(TextOf(d, "Edit2"), u"ls"_s); // nor is the mnemonic recomputed
            // Not a date, but the next save complains about the name and the last one stores this
            // text. The add window would refuse it.
            Type(d, "Edit17", u"去年春天"_s);
            Type(d, "Edit13", u"139"_s); // out of the list's filter
            Click(d, "SaveButton");
            QCOMPARE(env.prompts.last(), u"存在相同的员工姓名！"_s);
            QVERIFY(d->isVisible());
            // The new name begins with the existing 张三 and is accepted, so only an equal name
            // counts as a twin.
            Type(d, "Edit1", u"张三丰"_s);
            Click(d, "SaveButton");
            QCOMPARE(env.prompts.last(), u"修改成功！"_s);
            QVERIFY(!d->isVisible());
        });
        Formygcx->ModifyButton->click();
        QCOMPARE(env.count(u"cl_ygb"_s, u"iid=2 and Ygxm='张三丰' and Bmmc='车队' and Rzrq='去年春天' and Xb='男性'"
                                        " and Sfty='是' and Byxx='北大' and Sjhm='139'"_s),
                 1);
        // Employee 2 is still listed because the telephone 0102 matches "010", although the new
        // mobile number 139 does not. 王五 stays out.
        QCOMPARE(ColumnOf(dbhouse->qygcx, u"iid"_s), (QStringList{u"1"_s, u"2"_s})); // the filter stays
        // The list must be back on the changed row, since the delete below acts on the current row
        // without another click.
        QCOMPARE(dbhouse->qygcx->FieldByName(u"iid"_s).AsInteger(), 2);
        // The answer has to be queued first, because the question is asked during the click.
        env.prompts.answer(Prompt::mrYes);
        Formygcx->DeleteButton->click();
        QCOMPARE(env.prompts.last(), u"您确定要删除张三丰记录吗？"_s);
        QCOMPARE(ColumnOf(dbhouse->qygcx, u"ygxm"_s), QStringList{u"张三"_s});
        // Three rows less one: 王五, hidden by the filter, must survive the delete.
        QCOMPARE(env.count(u"cl_ygb"_s), 2);
        QCOMPARE(env.count(u"cl_ygb"_s, u"iid=2"_s), 0);
        QCOMPARE(Formygcx->panelText(1), u"1"_s);
        EXPECT_NOTHING_UNEXPECTED(env);
    }

    // Qt Test runs the search once for each row here. Both fields must match: 张 finds 张三 and 张四,
    // "13" finds 张三 and 李四, so together they find only 张三.
    void searchByNameAndTelephone_data() {
        QTest::addColumn<QString>("nameOrMnemonic");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("neither") << QString() << QString() << QStringList{u"张三"_s, u"张四"_s, u"李四"_s};
        QTest::newRow("mnemonic") << u"ZS"_s << QString() << QStringList{u"张三"_s, u"张四"_s};
        QTest::newRow("name") << u"李"_s << QString() << QStringList{u"李四"_s};
        QTest::newRow("telephone or mobile") << QString() << u"13"_s << QStringList{u"张三"_s, u"李四"_s};
        QTest::newRow("both") << u"张"_s << u"13"_s << QStringList{u"张三"_s};
        // In SQL LIKE an underscore stands for any one character, so unescaped it would match
        // every name here instead of none.
        QTest::newRow("underscore is text") << u"_"_s << QString() << QStringList{};
    }
    void searchByNameAndTelephone() {
        QFETCH(QString, nameOrMnemonic);
        QFETCH(QString, phone);
        QFETCH(QStringList, found);
        TestEnv env;
        // 张三 has "13" only in the telephone and 李四 only in the mobile number, so a search that
        // looked at just one column would lose one of them.
        AddEmployee(env, u"zs"_s, u"张三"_s, u"车队"_s, u"1301"_s);
        AddEmployee(env, u"zs"_s, u"张四"_s, u"车队"_s, u"0755"_s, u"1590"_s);
        AddEmployee(env, u"ls"_s, u"李四"_s, u"车队"_s, QString(), u"1380"_s);
        WindowRegistry::open(u"TFormygcx"_s);
        Type(Formygcx, "Edit1", nameOrMnemonic);
        Type(Formygcx, "Edit2", phone);
        Formygcx->QueryButton->click();
        QCOMPARE(ColumnOf(dbhouse->qygcx, u"ygxm"_s), found);
        QCOMPARE(Formygcx->panelText(1), QString::number(found.size()));
        EXPECT_NOTHING_UNEXPECTED(env);
    }

    // The employee pick list's "新增" opens the add window and lists every employee again.
    void pickListAddOpensTheAddWindowAndReloads() {
        TestEnv env;
        AddEmployee(env, u"zs"_s, u"张三"_s);
        QWidget owner;
        QLineEdit field(&owner);
        Modal::intercept(u"TFormdcycr"_s, [&](QDialog* d) {
            auto* pick = static_cast<TFormdcycr*>(d);
            // Nobody has this name, so the list is empty before the add. Seeing both employees
            // afterwards proves that the search was dropped and not merely run again.
            pick->Edit1->setText(u"无此人"_s);
            pick->spSkinButton1->click();
            QVERIFY(pick->shared()->IsEmpty());
            Modal::intercept(u"TFormxzyg"_s, [&](QDialog* a) {
                QCOMPARE(a->parentWidget(), d);
                Type(a, "Edit1", u"赵六"_s);
                Type(a, "Edit3", u"车队"_s);
                Click(a, "SaveButton");
                // Saving leaves the add window open for the next employee, so it has to be closed
                // before control returns to the pick list.
                Click(a, "CloseButton");
            });
            pick->BitBtn3->click();
            QCOMPARE(ColumnOf(pick->shared(), u"ygxm"_s), (QStringList{u"张三"_s, u"赵六"_s}));
            // The new employee comes last in the reloaded list; BitBtn1 then takes the current row
            // into the field.
            pick->shared()->Last();
            pick->BitBtn1->click();
        });
        QVERIFY(PickEmployee(&owner, &field));
        QCOMPARE(field.text(), u"赵六"_s);
        EXPECT_NOTHING_UNEXPECTED(env);
    }
};

MARVOLT_TEST(EmployeeWindowsTest)
#include "employees_test.moc"
