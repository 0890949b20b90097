// Departments through their windows: the list, the add window (also behind the
// department pick list) and the modify window.
#include "people.h"

#include "app/mainform.h"
#include "core/dbware.h"
#include "core/forms.h"
#include "core/windowregistry.h"
#include "masterdata/dcbm.h"
#include "masterdata/gbcx.h"
#include "masterdata/gsbmcx.h"
#include "masterdata/pjcx.h"
#include "masterdata/ygcx.h"
#include "platform/ui/seams.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
void AddDepartment(TestEnv& env, const QString& py, const QString& name, const QString& fzr = {}) {
    env.exec(u"insert into cl_bmb(pyzjh,bmmc,fzr,tell,bz) values(:p,:n,:f,'','')"_s,
             {{u"p"_s, py}, {u"n"_s, name}, {u"f"_s, fzr}});
}
} // namespace

class DepartmentWindowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The four menu items open their list windows, each with its caption, count label and columns.
    void menuItemsOpenTheListWindows_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("countLabel");
        QTest::addColumn<QString>("closeCaption");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("departments") << u"s_bmxxsz"_s << u"部门信息管理"_s << u"总记录数："_s << u"退出"_s
                                     << QStringList{u"拼音助记符"_s, u"部门名称"_s, u"负责人"_s, u"电话"_s, u"备注"_s};
        QTest::newRow("guests") << u"s_gbxxsz"_s << u"贵宾信息管理"_s << u"记录数："_s << u"返回"_s
                                << QStringList{u"拼音助记符"_s, u"姓名"_s,     u"职务"_s,     u"性别"_s,
                                               u"出生日期"_s,   u"民族"_s,     u"籍贯"_s,     u"身份证号"_s,
                                               u"学历"_s,       u"电话"_s,     u"手机号码"_s, u"邮箱"_s,
                                               u"地址"_s,       u"入职日期"_s, u"备注"_s,     u"是否停用"_s};
        QTest::newRow("employees") << u"s_ygxx"_s << u"员工查询"_s << u"记录数："_s << u"退出"_s
                                   << QStringList{u"拼音助记符"_s, u"员工姓名"_s, u"部门名称"_s, u"职务"_s,
                                                  u"性别"_s,       u"出生日期"_s, u"民族"_s,     u"籍贯"_s,
                                                  u"身份证号"_s,   u"学历"_s,     u"毕业院校"_s, u"电话"_s,
                                                  u"手机号码"_s,   u"邮箱"_s,     u"地址"_s,     u"入职日期"_s,
                                                  u"备注"_s,       u"是否停用"_s};
        QTest::newRow("parts") << u"s_pjxx"_s << u"配件信息查询"_s << u"记录数："_s << u"退出"_s
                               << QStringList{u"配件编码"_s, u"拼音助记符"_s, u"配件名称"_s,
                                              u"型号规格"_s, u"单位"_s,       u"单价"_s};
    }
    void menuItemsOpenTheListWindows() {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        QFETCH(QString, countLabel);
        QFETCH(QString, closeCaption);
        QFETCH(QStringList, titles);
        TestEnv env;
        AddDepartment(env, u"bgs"_s, u"办公室"_s);
        env.exec(u"insert into cl_ygb(Ygxm,Bmmc) values('张三','办公室')"_s);
        TFormmain main;
        main.show();
        child<QTimer>(&main, "Timer1")->stop(); // no login dialog: the test acts as the operator
        main.menuItem(item)->setEnabled(true);  // as the rights of an operator who may open it
        main.menuItem(item)->trigger();
        QMdiArea* area = MdiHost::area();
        QVERIFY(area);
        QCOMPARE(area->subWindowList().size(), 1);
        auto* list = qobject_cast<ListWindow*>(area->subWindowList().first()->widget());
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), caption);
        QCOMPARE(list->panelText(0), countLabel);
        QCOMPARE(list->CloseButton->text(), closeCaption);
        QCOMPARE(GridTitles(list->DBGrid1), titles);
        QCOMPARE(list->panelText(1), QString::number(list->listQuery()->RecordCount()));
        // The menu again: the open window is closed and a fresh one made, filter empty.
        child<QLineEdit>(list, "Edit1")->setText(u"x"_s);
        main.menuItem(item)->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(area->subWindowList().size(), 1);
        list = qobject_cast<ListWindow*>(area->subWindowList().first()->widget());
        QVERIFY(child<QLineEdit>(list, "Edit1")->text().isEmpty());
        EXPECT_NOTHING_UNEXPECTED(env);
    }

    // Adding: mnemonic from the name, Enter chain, Enter in 备注 saves, twins refused,
    // a name that merely begins like another accepted, the whole list shown after it.
    void addRefusesTwinsAndShowsTheWholeList() {
        TestEnv env;
        AddDepartment(env, u"bgs"_s, u"办公室"_s);
        AddDepartment(env, u"cd"_s, u"车队"_s);
        WindowRegistry::open(u"TFormgsbmcx"_s);
        QVERIFY(Formgsbmcx);
        Type(Formgsbmcx, "Edit2", u"车"_s);
        Formgsbmcx->QueryButton->click();
        QCOMPARE(Formgsbmcx->panelText(1), u"1"_s);

        Modal::intercept(u"TFormxzgsbm"_s, [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), u"新增部门信息"_s);
            auto* e1 = child<QLineEdit>(d, "Edit1");
            auto* e2 = child<QLineEdit>(d, "Edit2");
            Activate(d);
            QCOMPARE(QApplication::focusWidget(), e1);
            // Refusals first; each leaves the fields as typed and writes nothing.
            Click(d, "SaveButton");
            QCOMPARE(env.prompts.last(), u"部门名称不能为空！"_s);
            QCOMPARE(QApplication::focusWidget(), e1);
            e1->setText(u"办公室"_s);
            Type(d, "Edit3", u"李四"_s);
            Click(d, "SaveButton");
            QCOMPARE(env.prompts.last(), u"存在相同部门名称的记录，不能保存！"_s);
            QCOMPARE(TextOf(d, "Edit3"), u"李四"_s);
            QCOMPARE(env.count(u"cl_bmb"_s), 2);
            // The name of which an existing one is a prefix is accepted; Enter moves on, 备注 saves.
            e1->setText(u"办公"_s);
            PressEnter(e1);
            QCOMPARE(QApplication::focusWidget(), e2);
            QCOMPARE(e2->text(), u"bg"_s);
            PressEnter(e2);
            Type(d, "Edit4", u"010-1"_s);
            FocusOn(child<QLineEdit>(d, "Edit5"));
            Type(d, "Edit5", u"新设"_s);
            PressEnter(child<QLineEdit>(d, "Edit5"));
            QVERIFY(d->isVisible());
            for (const char* f : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5"})
                QVERIFY2(TextOf(d, f).isEmpty(), f);
            QCOMPARE(QApplication::focusWidget(), e1);
            // An empty name empties the mnemonic when left; the department is stored with an empty one.
            e1->setText(u"后勤"_s);
            FocusOn(e2);
            QCOMPARE(e2->text(), u"hq"_s);
            e2->clear();
            Click(d, "SaveButton");
            e2->setText(u"zz"_s);
            FocusOn(e1);
            FocusOn(e2);
            QVERIFY(e2->text().isEmpty());
            Click(d, "CloseButton");
        });
        Formgsbmcx->AddButton->click();
        QCOMPARE(env.count(u"cl_bmb"_s, u"bmmc='办公' and pyzjh='bg' and fzr='李四' and tell='010-1' and bz='新设'"_s),
                 1);
        QCOMPARE(env.count(u"cl_bmb"_s, u"bmmc='后勤' and pyzjh=''"_s), 1);
        // The list that was filtered shows every department, and its count follows.
        QCOMPARE(ColumnOf(dbhouse->qgsbmcx, u"bmmc"_s), (QStringList{u"办公室"_s, u"车队"_s, u"办公"_s, u"后勤"_s}));
        QCOMPARE(Formgsbmcx->panelText(1), u"4"_s);
        // The search with both fields empty lists every department, the empty mnemonic too.
        Type(Formgsbmcx, "Edit2", QString());
        Formgsbmcx->QueryButton->click();
        QCOMPARE(Formgsbmcx->panelText(1), u"4"_s);
        EXPECT_NOTHING_UNEXPECTED(env);
    }

    void searchCombinesMnemonicAndName_data() {
        QTest::addColumn<QString>("mnemonic");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("both empty") << QString() << QString()
                                    << QStringList{u"办公室"_s, u"车队"_s, u"车管科"_s, u"财务"_s};
        QTest::newRow("name prefix only") << QString() << u"车"_s << QStringList{u"车队"_s, u"车管科"_s};
        QTest::newRow("mnemonic any case") << u"C"_s << QString() << QStringList{u"车队"_s, u"车管科"_s, u"财务"_s};
        QTest::newRow("both") << u"c"_s << u"财"_s << QStringList{u"财务"_s};
        QTest::newRow("both, no row meets both") << u"bg"_s << u"车"_s << QStringList{};
        QTest::newRow("percent is text") << QString() << u"%"_s << QStringList{};
    }
    void searchCombinesMnemonicAndName() {
        QFETCH(QString, mnemonic);
        QFETCH(QString, name);
        QFETCH(QStringList, found);
        TestEnv env;
        AddDepartment(env, u"bgs"_s, u"办公室"_s);
        AddDepartment(env, u"cd"_s, u"车队"_s);
        AddDepartment(env, u"cgk"_s, u"车管科"_s);
        AddDepartment(env, u"cw"_s, u"财务"_s);
        WindowRegistry::open(u"TFormgsbmcx"_s);
        Type(Formgsbmcx, "Edit1", mnemonic);
        Type(Formgsbmcx, "Edit2", name);
        Formgsbmcx->QueryButton->click();
        QCOMPARE(ColumnOf(dbhouse->qgsbmcx, u"bmmc"_s), found);
        QCOMPARE(Formgsbmcx->panelText(1), QString::number(found.size()));
        EXPECT_NOTHING_UNEXPECTED(env);
    }

    // A rename to another department's name is refused (deletes and look-ups go by
    // it); a delete removes the chosen row only, and the filter of the list stays.
    void renameThenDeleteByName() {
        TestEnv env;
        AddDepartment(env, u"bgs"_s, u"办公室"_s, u"王"_s);
        AddDepartment(env, u"cd"_s, u"车队"_s, u"赵"_s);
        AddDepartment(env, u"cw"_s, u"财务"_s);
        WindowRegistry::open(u"TFormgsbmcx"_s);
        Formgsbmcx->DBGrid1->clickRow(1);
        QCOMPARE(CurrentRowIid, 2);
        Modal::intercept(u"TFormxggsbm"_s, [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), u"修改部门信息"_s);
            QCOMPARE(TextOf(d, "Edit1"), u"车队"_s);
            QCOMPARE(TextOf(d, "Edit2"), u"cd"_s);
            QCOMPARE(TextOf(d, "Edit3"), u"赵"_s);
            auto* e1 = child<QLineEdit>(d, "Edit1");
            Activate(d);
            FocusOn(e1);
            e1->clear();
            Click(d, "SaveButton");
            QCOMPARE(env.prompts.last(), u"部门名称不能为空！"_s);
            QVERIFY(d->isVisible());
            e1->setText(u"办公室"_s);
            PressEnter(e1); // no Enter handling here
            QCOMPARE(QApplication::focusWidget(), e1);
            FocusOn(child<QLineEdit>(d, "Edit3"));
            QCOMPARE(TextOf(d, "Edit2"), u"cd"_s); // the mnemonic is not recomputed
            Click(d, "SaveButton");
            QCOMPARE(env.prompts.last(), u"存在相同部门名称的记录，不能保存！"_s);
            QVERIFY(d->isVisible());
            e1->setText(u"办公室二"_s);
            Click(d, "SaveButton");
            QCOMPARE(env.prompts.last(), u"修改成功！"_s);
            QVERIFY(!d->isVisible());
        });
        Formgsbmcx->ModifyButton->click();
        QCOMPARE(env.count(u"cl_bmb"_s, u"bmmc='办公室'"_s), 1);
        QCOMPARE(env.count(u"cl_bmb"_s, u"iid=2 and bmmc='办公室二' and pyzjh='cd' and fzr='赵'"_s), 1);
        QCOMPARE(dbhouse->qgsbmcx->FieldByName(u"iid"_s).AsInteger(), 2); // back on the changed row

        Type(Formgsbmcx, "Edit2", u"办"_s);
        Formgsbmcx->QueryButton->click();
        QCOMPARE(Formgsbmcx->panelText(1), u"2"_s);
        env.prompts.answer(Prompt::mrYes);
        Formgsbmcx->DeleteButton->click();
        QCOMPARE(env.prompts.shown().last().caption, u"询问"_s);
        QCOMPARE(env.prompts.last(), u"您确定要删除办公室记录吗？"_s);
        QCOMPARE(env.count(u"cl_bmb"_s), 2);
        QCOMPARE(env.count(u"cl_bmb"_s, u"iid=1"_s), 0);
        QCOMPARE(Formgsbmcx->panelText(1), u"1"_s); // the filter stays
        env.prompts.answer(Prompt::mrYes);
        Formgsbmcx->DeleteButton->click();
        QCOMPARE(env.prompts.last(), u"您确定要删除办公室二记录吗？"_s);
        QCOMPARE(env.count(u"cl_bmb"_s), 1);
        QCOMPARE(Formgsbmcx->panelText(1), u"0"_s);
        QVERIFY(dbhouse->qgsbmcx->Active());
        // Nothing to change or delete on an empty list: no question, no window.
        Formgsbmcx->ModifyButton->click();
        Formgsbmcx->DeleteButton->click();
        EXPECT_NOTHING_UNEXPECTED(env);
    }

    // The pick list's "新增" opens the add window and lists every department again.
    void pickListAddOpensTheAddWindowAndReloads() {
        TestEnv env;
        AddDepartment(env, u"bgs"_s, u"办公室"_s);
        AddDepartment(env, u"cd"_s, u"车队"_s);
        QWidget owner;
        QLineEdit field(&owner);
        Modal::intercept(u"TFormdcbm"_s, [&](QDialog* d) {
            auto* pick = static_cast<TFormdcbm*>(d);
            pick->Edit1->setText(u"车"_s);
            pick->spSkinButton1->click();
            QCOMPARE(pick->shared()->RecordCount(), 1);
            Modal::intercept(u"TFormxzgsbm"_s, [&](QDialog* a) {
                QCOMPARE(a->parentWidget(), d);
                Type(a, "Edit1", u"调度室"_s);
                Click(a, "SaveButton");
                Click(a, "CloseButton");
            });
            pick->BitBtn3->click();
            QCOMPARE(ColumnOf(pick->shared(), u"bmmc"_s), (QStringList{u"办公室"_s, u"车队"_s, u"调度室"_s}));
            pick->shared()->Last();
            pick->BitBtn1->click();
        });
        QVERIFY(PickDepartment(&owner, &field));
        QCOMPARE(field.text(), u"调度室"_s);
        QCOMPARE(env.count(u"cl_bmb"_s, u"bmmc='调度室'"_s), 1);
        EXPECT_NOTHING_UNEXPECTED(env);
    }
};

MARVOLT_TEST(DepartmentWindowsTest)
#include "departments_test.moc"
