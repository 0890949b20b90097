// VIP guests through their windows: the list, the add and the modify window.
#include "people.h"

#include "core/dbware.h"
#include "core/pickdate.h"
#include "core/windowregistry.h"
#include "masterdata/gbcx.h"
#include "platform/db/clock.h"
#include "platform/ui/seams.h"

#include <QCheckBox>

using namespace Qt::StringLiterals;

namespace {
// Inserts the guest by SQL, past the checks of the add window, with the mnemonic as given and the
// flag '否'. Columns such as school, postcode or entry date are not set here; a test that needs
// them writes its own insert.
void AddGuest(TestEnv& env, const QString& py, const QString& name, const QString& tell = {},
              const QString& sjhm = {}) {
    env.exec(u"insert into cl_gbxxb(pyzjh,Xm,Tell,Sjhm,Sfty) values(:p,:n,:t,:s,'否')"_s,
             {{u"p"_s, py}, {u"n"_s, name}, {u"t"_s, tell}, {u"s"_s, sjhm}});
}
} // namespace

// The tests share no data: each creates a TestEnv, seeds guests and drives the windows through
// Formgbcx. Handlers for dialogs are registered before the click that opens them, and the checks
// on table and list come after that click. Unlike the employee list, this one keeps its filter
// after an add, so the expected rows depend on the search made beforehand.
class GuestWindowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every field reaches its column; the refusals in their order; the filtered list stays filtered.
    void addStoresEveryFieldAndRefusesInOrder() {
        TestEnv env;
        // The date picker is later confirmed untouched and must give 2024-05-06, so the test needs
        // a fixed today.
        Clock::pin(QDateTime(QDate(2024, 5, 6), QTime(9, 0)));
        // The search for "01" finds 0101 and not 0202, which leaves one guest in the list before
        // the add.
        AddGuest(env, u"wz"_s, u"王总"_s, u"0101"_s);
        AddGuest(env, u"lz"_s, u"李总"_s, u"0202"_s);
        // The only code name stored, so confirming the pick list as it opens can only give 总经理.
        env.exec(u"insert into cl_xtbmb(pyzjh,bmmc) values('zj','总经理')"_s);
        WindowRegistry::open(u"TFormgbcx"_s);
        Type(Formgbcx, "Edit2", u"01"_s);
        Formgbcx->QueryButton->click();
        QCOMPARE(Formgbcx->panelText(1), u"1"_s);

        Modal::intercept(u"TFormxzgb"_s, [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), u"新增贵宾"_s);
            auto* cb1 = child<QCheckBox>(d, "cb1");
            // The flag cannot be set while adding, so the new row is expected to hold '否'.
            QVERIFY(cb1 && cb1->isHidden());
            auto* sex = child<QComboBox>(d, "ComboBox1");
            QCOMPARE(sex->count(), 2);
            QCOMPARE(sex->itemText(0), u"男"_s);
            Activate(d);
            QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(d, "Edit1"));
            Click(d, "SaveButton");
            QCOMPARE(env.prompts.last(), u"姓名不能为空！"_s);
            Type(d, "Edit1", u"王总"_s);
            FocusOn(child<QLineEdit>(d, "Edit2"));
            QCOMPARE(TextOf(d, "Edit2"), u"wz"_s);
            // The entry date is no date and the name is already taken. With both faults present,
            // the message shows which check comes first.
            Type(d, "Edit16", u"明年"_s);
            Click(d, "SaveButton");
            QCOMPARE(env.prompts.last(), u"入职日期格式不对！"_s); // before the twin test
            // With a valid date the save gets past that check and reaches the comparison of names.
            Type(d, "Edit16", u"2020-01-02"_s);
            Click(d, "SaveButton");
            QCOMPARE(env.prompts.last(), u"存在相同姓名的，不能保存！"_s);
            QCOMPARE(env.count(u"cl_gbxxb"_s), 2);

            // The focus goes back first so that leaving the field again computes the mnemonic of
            // the new name: "wz" becomes "zz", as the stored row must show.
            FocusOn(child<QLineEdit>(d, "Edit1"));
            Type(d, "Edit1", u"赵总"_s);
            // 职务 from the code-name list.
            FocusOn(child<QLineEdit>(d, "Edit3"));
            auto* jobButton = child<QPushButton>(d, "Edit3Button");
            QVERIFY(jobButton->isVisible());
            // Must be registered before jobButton is clicked, since the pick list is answered
            // during that click.
            Modal::intercept(u"TFormdcpub"_s, [](QDialog* p) { Click(p, "BitBtn1"); });
            jobButton->click();
            QCOMPARE(TextOf(d, "Edit3"), u"总经理"_s);
            sex->setCurrentText(u"男"_s);
            // 出生日期 from the date picker: the focus moves on to 民族.
            FocusOn(child<QLineEdit>(d, "Edit5"));
            Modal::intercept(u"TBrDateForm"_s, [](QDialog* p) { static_cast<TBrDateForm*>(p)->OKBtn->click(); });
            child<QPushButton>(d, "Edit5Button")->click();
            QCOMPARE(TextOf(d, "Edit5"), u"2024-05-06"_s);
            // Asks the dialog for its own focus widget instead of the application, so the result
            // does not depend on which window is active after the picker has closed.
            QCOMPARE(d->focusWidget(), child<QLineEdit>(d, "Edit6"));
            // Each filled field gets a different text, so two swapped columns would show up in the
            // final count. Edit16 is emptied again, which also proves that a guest may be stored
            // without an entry date. Entry date and 备注 are Edit16 and Edit17 here, the reverse of
            // the employee window.
            const QList<QPair<const char*, QString>> typed = {
                {"Edit6", u"汉"_s},         {"Edit7", u"北京"_s},    {"Edit8", u"110"_s},   {"Edit9", u"硕士"_s},
                {"Edit10", u"北大"_s},      {"Edit11", u"0103"_s},   {"Edit12", u"139"_s},  {"Edit13", u"z@x.cn"_s},
                {"Edit14", u"长安街1号"_s}, {"Edit15", u"100000"_s}, {"Edit16", QString()}, {"Edit17", u"常客"_s}};
            for (const auto& [f, t] : typed)
                Type(d, f, t);
            PressEnter(child<QLineEdit>(d, "Edit17")); // Enter in 备注 saves
            QVERIFY(d->isVisible());
            // ComboBox1 belongs to this list: the sex is cleared for the next guest, whereas the
            // employee window keeps it.
            for (const char* f : {"Edit1", "Edit2", "Edit3", "Edit5", "Edit10", "Edit15", "Edit17", "ComboBox1"})
                QVERIFY2(TextOf(d, f).isEmpty(), f);
            QCOMPARE(d->focusWidget(), child<QLineEdit>(d, "Edit1"));
            Click(d, "CloseButton");
        });
        Formgbcx->AddButton->click();
        // All columns are tested in one condition, so the count drops to 0 if a single field lands
        // in the wrong place.
        QCOMPARE(env.count(u"cl_gbxxb"_s,
                           u"Xm='赵总' and pyzjh='zz' and Zw='总经理' and Xb='男' and Csrq='2024-05-06' and Mz='汉'"
                           " and Jg='北京' and Sfzh='110' and Xl='硕士' and byxx='北大' and Tell='0103' and Sjhm='139'"
                           " and email='z@x.cn' and Addr='长安街1号' and yzbm='100000' and rzrq='' and Bz='常客'"
                           " and Sfty='否'"_s),
                 1);
        // The list keeps its filter ("01" matches the new telephone 0103 as well).
        QCOMPARE(ColumnOf(dbhouse->qgbcx, u"xm"_s), (QStringList{u"王总"_s, u"赵总"_s}));
        // The count was 1 before the add and follows the new match.
        QCOMPARE(Formgbcx->panelText(1), u"2"_s);
        EXPECT_NOTHING_UNEXPECTED(env);
    }

    // A new guest the filter does not admit stays out of the filtered list.
    void addLeavesTheFilterInPlace() {
        TestEnv env;
        AddGuest(env, u"wz"_s, u"王总"_s, u"0101"_s);
        WindowRegistry::open(u"TFormgbcx"_s);
        // The filter is on the name this time; 李总 does not begin with 王, so the guest added below
        // must not appear.
        Type(Formgbcx, "Edit1", u"王"_s);
        Formgbcx->QueryButton->click();
        Modal::intercept(u"TFormxzgb"_s, [&](QDialog* d) {
            Type(d, "Edit1", u"李总"_s);
            Type(d, "Edit5", u"不详"_s); // the date of birth is never checked
            Click(d, "SaveButton");
        });
        Formgbcx->AddButton->click();
        // Checked in the table first: the guest was stored, so its absence from the list comes
        // from the filter and not from a failed save.
        QCOMPARE(env.count(u"cl_gbxxb"_s, u"Xm='李总' and Csrq='不详'"_s), 1);
        QCOMPARE(ColumnOf(dbhouse->qgbcx, u"xm"_s), QStringList{u"王总"_s});
        QCOMPARE(Formgbcx->panelText(1), u"1"_s);
        EXPECT_NOTHING_UNEXPECTED(env);
    }

    // The modify window shows what the list does not (school, postcode), keeps the flag,
    // checks the entry date, refuses another guest's name; a delete removes the chosen guest only.
    void modifyKeepsHiddenColumnsAndDeleteTakesTheChosenGuest() {
        TestEnv env;
        AddGuest(env, u"wz"_s, u"王总"_s);
        // Written directly because AddGuest has no parameters for these columns. This second guest
        // gets iid 2, and its set flag and postcode must come through the change untouched.
        env.exec(u"insert into cl_gbxxb(pyzjh,Xm,Xb,byxx,yzbm,rzrq,Sfty) "
                 "values('lz','李总','女','清华','200000','2019-09-01','是')"_s);
        WindowRegistry::open(u"TFormgbcx"_s);
        // Counted from 0, so this is the second guest, 李总.
        Formgbcx->DBGrid1->clickRow(1);
        Modal::intercept(u"TFormxggb"_s, [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), u"修改贵宾信息"_s);
            QCOMPARE(TextOf(d, "Edit1"), u"李总"_s);
            QCOMPARE(TextOf(d, "ComboBox1"), u"女"_s);
            QCOMPARE(TextOf(d, "Edit10"), u"清华"_s);
            QCOMPARE(TextOf(d, "Edit15"), u"200000"_s);
            QCOMPARE(TextOf(d, "Edit16"), u"2019-09-01"_s);
            QVERIFY(child<QCheckBox>(d, "cb1")->isChecked());
            // Unlike the employee modify window, which stores such text as typed, this one refuses
            // it.
            Type(d, "Edit16", u"去年"_s);
            Click(d, "SaveButton");
            QCOMPARE(env.prompts.last(), u"入职日期格式不对！"_s);
            QVERIFY(d->isVisible());
            // The date is now valid and the name belongs to guest 1, so the next save can only
            // fail on the name.
            Type(d, "Edit16", u"2019-09-02"_s);
            Type(d, "Edit1", u"王总"_s);
            Type(d, "Edit10", u"复旦"_s);
            Click(d, "SaveButton");
            QCOMPARE(env.prompts.last(), u"存在相同姓名的，不能保存！"_s);
            QVERIFY(d->isVisible());
            // Begins with the existing 王总 but is not equal to it, so it is accepted.
            Type(d, "Edit1", u"王总二"_s);
            Click(d, "SaveButton");
            QCOMPARE(env.prompts.last(), u"修改成功！"_s);
        });
        Formgbcx->ModifyButton->click();
        // The mnemonic is still "lz" although the name now starts with 王: a rename does not
        // recompute it. Postcode and flag are unchanged, while school and date hold the new
        // values.
        QCOMPARE(
            env.count(u"cl_gbxxb"_s,
                      u"iid=2 and Xm='王总二' and pyzjh='lz' and byxx='复旦' and yzbm='200000' and rzrq='2019-09-02'"
                      " and Sfty='是'"_s),
            1);
        // The delete below takes the current row, so the list must have returned to the changed
        // guest.
        QCOMPARE(dbhouse->qgbcx->FieldByName(u"iid"_s).AsInteger(), 2);
        // Queued before the click, because the question has to be answered while the click is
        // being handled.
        env.prompts.answer(Prompt::mrYes);
        Formgbcx->DeleteButton->click();
        QCOMPARE(env.prompts.last(), u"您确定要删除王总二记录吗？"_s);
        QCOMPARE(env.count(u"cl_gbxxb"_s), 1);
        QCOMPARE(env.count(u"cl_gbxxb"_s, u"iid=2"_s), 0);
        QCOMPARE(Formgbcx->panelText(1), u"1"_s);
        EXPECT_NOTHING_UNEXPECTED(env);
    }

    // Both fields have to match: 王 finds 王总 and 王工, "13" finds 王总 and 李总, and only 王总 meets both.
    // Results are expected in the order of insertion.
    void searchByNameAndTelephone_data() {
        QTest::addColumn<QString>("nameOrMnemonic");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("neither") << QString() << QString() << QStringList{u"王总"_s, u"王工"_s, u"李总"_s};
        // Typed in upper case against the stored "wz" and "wg", so the mnemonic search must ignore
        // case.
        QTest::newRow("mnemonic") << u"W"_s << QString() << QStringList{u"王总"_s, u"王工"_s};
        QTest::newRow("name") << u"李"_s << QString() << QStringList{u"李总"_s};
        QTest::newRow("telephone or mobile") << QString() << u"13"_s << QStringList{u"王总"_s, u"李总"_s};
        QTest::newRow("both") << u"王"_s << u"13"_s << QStringList{u"王总"_s};
        // The number 1301 contains "01", but not at its start, so nothing may be found.
        QTest::newRow("middle of a number is no prefix") << QString() << u"01"_s << QStringList{};
    }
    void searchByNameAndTelephone() {
        QFETCH(QString, nameOrMnemonic);
        QFETCH(QString, phone);
        QFETCH(QStringList, found);
        TestEnv env;
        // 王总 matches "13" by telephone only and 李总 by mobile only, while both numbers of 王工 start
        // differently. Each column is therefore needed for the expected result.
        AddGuest(env, u"wz"_s, u"王总"_s, u"1301"_s);
        AddGuest(env, u"wg"_s, u"王工"_s, u"0755"_s, u"1590"_s);
        AddGuest(env, u"lz"_s, u"李总"_s, QString(), u"1380"_s);
        WindowRegistry::open(u"TFormgbcx"_s);
        Type(Formgbcx, "Edit1", nameOrMnemonic);
        Type(Formgbcx, "Edit2", phone);
        Formgbcx->QueryButton->click();
        QCOMPARE(ColumnOf(dbhouse->qgbcx, u"xm"_s), found);
        QCOMPARE(Formgbcx->panelText(1), QString::number(found.size()));
        EXPECT_NOTHING_UNEXPECTED(env);
    }
};

MARVOLT_TEST(GuestWindowsTest)
#include "guests_test.moc"
