// The parts catalogue through its windows: the list, the add window (also
// behind the parts pick list) and the modify window.
#include "people.h"

#include "core/dbware.h"
#include "core/windowregistry.h"
#include "masterdata/dcpjxx.h"
#include "masterdata/pjcx.h"
#include "platform/ui/seams.h"

#include <QCheckBox>

using namespace Qt::StringLiterals;

namespace {
void AddPart(TestEnv& env, const QString& code, const QString& name, const QString& py, double price = 0,
             const QString& sfty = u"否"_s) {
    env.exec(u"insert into cl_pjb(pjbm,Pjmc,Pyzjh,Xhgg,Jldw,Dj,czy,bz,sfty) values(:c,:n,:p,'','个',:d,'x','',:s)"_s,
             {{u"c"_s, code}, {u"n"_s, name}, {u"p"_s, py}, {u"d"_s, price}, {u"s"_s, sfty}});
}
QLineEdit* E(QWidget* d, const char* name) {
    return child<QLineEdit>(d, name);
}
} // namespace

class PartWindowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Required fields, the price's keys and empty price, the operator stamped, twins by
    // code stored, the whole list shown after the add whatever its filter.
    void addStoresPriceAndOperatorAndShowsTheWholeList() {
        TestEnv env;
        env.loginAs(u"op7"_s);
        AddPart(env, u"P1"_s, u"机油"_s, u"jy"_s, 35.5);
        env.exec(u"insert into cl_xtbmb(pyzjh,bmmc) values('g','个')"_s);
        WindowRegistry::open(u"TFormpjcx"_s);
        Type(Formpjcx, "Edit1", u"无"_s);
        Formpjcx->QueryButton->click();
        QCOMPARE(Formpjcx->panelText(1), u"0"_s);

        Modal::intercept(u"TFormxzpj"_s, [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), u"新增配件信息"_s);
            QVERIFY(child<QCheckBox>(d, "cb1")->isHidden());
            Activate(d);
            QCOMPARE(QApplication::focusWidget(), E(d, "Edit1"));
            Click(d, "SaveButton");
            QCOMPARE(env.prompts.last(), u"配件编码不能为空！"_s);
            Type(d, "Edit1", u"P1"_s); // a code that exists is accepted
            PressEnter(E(d, "Edit1"));
            QCOMPARE(QApplication::focusWidget(), E(d, "Edit2"));
            Click(d, "SaveButton");
            QCOMPARE(env.prompts.last(), u"配件名称不能为空！"_s);
            QCOMPARE(QApplication::focusWidget(), E(d, "Edit2"));
            Type(d, "Edit2", u"机油滤芯"_s);
            PressEnter(E(d, "Edit2"));
            QCOMPARE(TextOf(d, "Edit3"), u"jylx"_s);
            // 计量单位 from the code-name list.
            FocusOn(E(d, "Edit5"));
            Modal::intercept(u"TFormdcpub"_s, [](QDialog* p) { Click(p, "BitBtn1"); });
            child<QPushButton>(d, "Edit5Button")->click();
            Activate(d);
            QCOMPARE(TextOf(d, "Edit5"), u"个"_s);
            // The price takes digits, "." and "-" only; Enter there moves to 备注.
            FocusOn(E(d, "Edit6"));
            QTest::keyClicks(E(d, "Edit6"), u"1a2.5元"_s.left(5));
            QCOMPARE(TextOf(d, "Edit6"), u"12.5"_s);
            PressEnter(E(d, "Edit6"));
            QCOMPARE(QApplication::focusWidget(), E(d, "Edit7"));
            PressEnter(E(d, "Edit7")); // nothing here
            QCOMPARE(env.count(u"cl_pjb"_s), 1);
            Click(d, "SaveButton");
            for (const char* f : {"Edit1", "Edit2", "Edit3", "Edit5", "Edit6"})
                QVERIFY2(TextOf(d, f).isEmpty(), f);
            QCOMPARE(QApplication::focusWidget(), E(d, "Edit1"));
            // An empty price is stored as 0; an empty name empties the mnemonic when left.
            Type(d, "Edit1", u"P2"_s);
            FocusOn(E(d, "Edit2"));
            Type(d, "Edit2", u"火花塞"_s);
            FocusOn(E(d, "Edit4"));
            QCOMPARE(TextOf(d, "Edit3"), u"hhs"_s);
            Click(d, "SaveButton");
            FocusOn(E(d, "Edit2"));
            Type(d, "Edit3", u"zz"_s);
            FocusOn(E(d, "Edit4"));
            QVERIFY(TextOf(d, "Edit3").isEmpty());
            Click(d, "CloseButton");
        });
        Formpjcx->AddButton->click();
        QCOMPARE(env.count(u"cl_pjb"_s, u"pjbm='P1' and Pjmc='机油滤芯' and Pyzjh='jylx' and Jldw='个' and Dj=12.5"
                                        " and czy='op7' and sfty='否'"_s),
                 1);
        QCOMPARE(env.count(u"cl_pjb"_s, u"pjbm='P2' and Dj=0 and typeof(Dj)='real'"_s), 1);
        QCOMPARE(ColumnOf(dbhouse->qpjcx, u"pjmc"_s), (QStringList{u"机油"_s, u"机油滤芯"_s, u"火花塞"_s}));
        QCOMPARE(ColumnOf(dbhouse->qpjcx, u"Dj"_s), (QStringList{u"35.5"_s, u"12.5"_s, u"0"_s}));
        QCOMPARE(Formpjcx->panelText(1), u"3"_s);
        EXPECT_NOTHING_UNEXPECTED(env);
    }

    // A price the key filter lets through but that is no number is refused with the
    // conversion message; nothing is written and the window keeps what was typed.
    void priceThatIsNoNumberWritesNothing_data() {
        QTest::addColumn<QString>("price");
        QTest::newRow("lone minus") << u"-"_s;
        QTest::newRow("two points") << u"1.2.3"_s;
        QTest::newRow("minus inside") << u"3-1"_s;
    }
    void priceThatIsNoNumberWritesNothing() {
        QFETCH(QString, price);
        TestEnv env;
        AddPart(env, u"P1"_s, u"机油"_s, u"jy"_s, 35.5);
        WindowRegistry::open(u"TFormpjcx"_s);
        Modal::intercept(u"TFormxzpj"_s, [&](QDialog* d) {
            Type(d, "Edit1", u"P9"_s);
            Type(d, "Edit2", u"刹车片"_s);
            QTest::keyClicks(E(d, "Edit6"), price);
            QCOMPARE(TextOf(d, "Edit6"), price);
            Click(d, "SaveButton");
            QCOMPARE(env.prompts.shown().last().kind, Prompt::Kind::Error);
            QVERIFY(env.prompts.last().contains(price));
            QCOMPARE(TextOf(d, "Edit1"), u"P9"_s);
            QCOMPARE(TextOf(d, "Edit6"), price);
        });
        Formpjcx->AddButton->click();
        QCOMPARE(env.count(u"cl_pjb"_s), 1);
        // The same in the modify window: the part keeps its price.
        Modal::intercept(u"TFormxgpj"_s, [&](QDialog* d) {
            Type(d, "Edit6", price);
            Click(d, "SaveButton");
            QCOMPARE(env.prompts.shown().last().kind, Prompt::Kind::Error);
        });
        Formpjcx->ModifyButton->click();
        QCOMPARE(env.count(u"cl_pjb"_s, u"Dj=35.5"_s), 1);
        EXPECT_NOTHING_UNEXPECTED(env);
    }

    // Two parts with one code: the modify window changes only the part it shows (its
    // code included), and "删除" takes every part of the code.
    void modifyChangesOnlyItsPartDeleteTakesOnlyTheChosenPart() {
        TestEnv env;
        env.loginAs(u"op8"_s);
        AddPart(env, u"P1"_s, u"机油"_s, u"jy"_s, 35.5);
        AddPart(env, u"P1"_s, u"机油滤芯"_s, u"jylx"_s, 20, u"是"_s);
        AddPart(env, u"P3"_s, u"雨刮"_s, u"yg"_s, 15);
        WindowRegistry::open(u"TFormpjcx"_s);
        Formpjcx->DBGrid1->clickRow(1);
        Modal::intercept(u"TFormxgpj"_s, [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), u"修改配件"_s);
            QCOMPARE(TextOf(d, "Edit1"), u"P1"_s);
            QCOMPARE(TextOf(d, "Edit2"), u"机油滤芯"_s);
            QCOMPARE(TextOf(d, "Edit6"), u"20"_s);
            QVERIFY(child<QCheckBox>(d, "cb1")->isChecked());
            Activate(d);
            // Enter moves only from the price.
            FocusOn(E(d, "Edit4"));
            PressEnter(E(d, "Edit4"));
            QCOMPARE(QApplication::focusWidget(), E(d, "Edit4"));
            FocusOn(E(d, "Edit6"));
            PressEnter(E(d, "Edit6"));
            QCOMPARE(QApplication::focusWidget(), E(d, "Edit7"));
            // The ">>>" of 计量单位 stays when the button itself loses the focus.
            FocusOn(E(d, "Edit5"));
            auto* unit = child<QPushButton>(d, "Edit5Button");
            FocusOn(unit);
            FocusOn(E(d, "Edit7"));
            QVERIFY(unit->isVisible());
            // Leaving the name recomputes the mnemonic here too.
            FocusOn(E(d, "Edit2"));
            Type(d, "Edit2", u"空滤"_s);
            FocusOn(E(d, "Edit6"));
            QCOMPARE(TextOf(d, "Edit3"), u"kl"_s);
            E(d, "Edit6")->clear();
            // The code names the part: this window never changes it.
            QVERIFY(E(d, "Edit1")->isReadOnly());
            Click(d, "SaveButton");
            QCOMPARE(env.prompts.last(), u"修改成功！"_s);
        });
        Formpjcx->ModifyButton->click();
        QCOMPARE(env.count(u"cl_pjb"_s, u"iid=2 and pjbm='P1' and Pjmc='空滤' and Pyzjh='kl' and Dj=0 and czy='op8'"
                                        " and sfty='是'"_s),
                 1);
        QCOMPARE(env.count(u"cl_pjb"_s, u"iid=1 and pjbm='P1' and Pjmc='机油' and Dj=35.5 and czy='x'"_s), 1);
        QCOMPARE(dbhouse->qpjcx->FieldByName(u"iid"_s).AsInteger(), 2);

        env.exec(u"update cl_pjb set pjbm='P3' where iid=1"_s);
        Formpjcx->QueryButton->click(); // both fields empty: every part
        Formpjcx->DBGrid1->clickRow(2);
        env.prompts.answer(Prompt::mrYes);
        Formpjcx->DeleteButton->click();
        QCOMPARE(env.prompts.last(), u"您确定要删除雨刮记录吗？"_s);
        // The part of the chosen row, not every part of its code.
        QCOMPARE(ColumnOf(dbhouse->qpjcx, u"pjmc"_s), (QStringList{u"机油"_s, u"空滤"_s}));
        QCOMPARE(Formpjcx->panelText(1), u"2"_s);
        EXPECT_NOTHING_UNEXPECTED(env);
    }

    void searchByNameAndWholeCode_data() {
        QTest::addColumn<QString>("nameOrMnemonic");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("neither") << QString() << QString() << QStringList{u"机油"_s, u"机滤"_s, u"雨刮"_s};
        QTest::newRow("mnemonic") << u"J"_s << QString() << QStringList{u"机油"_s, u"机滤"_s};
        QTest::newRow("name") << u"雨"_s << QString() << QStringList{u"雨刮"_s};
        QTest::newRow("whole code, not a prefix") << QString() << u"P1"_s << QStringList{u"机油"_s};
        QTest::newRow("code in any case") << QString() << u"p10"_s << QStringList{u"机滤"_s};
        QTest::newRow("both") << u"机"_s << u"P10"_s << QStringList{u"机滤"_s};
        QTest::newRow("both, none meets both") << u"雨"_s << u"P1"_s << QStringList{};
    }
    void searchByNameAndWholeCode() {
        QFETCH(QString, nameOrMnemonic);
        QFETCH(QString, code);
        QFETCH(QStringList, found);
        TestEnv env;
        AddPart(env, u"P1"_s, u"机油"_s, u"jy"_s);
        AddPart(env, u"P10"_s, u"机滤"_s, u"jl"_s);
        AddPart(env, u"Q1"_s, u"雨刮"_s, u"yg"_s);
        WindowRegistry::open(u"TFormpjcx"_s);
        Type(Formpjcx, "Edit1", nameOrMnemonic);
        Type(Formpjcx, "Edit2", code);
        Formpjcx->QueryButton->click();
        QCOMPARE(ColumnOf(dbhouse->qpjcx, u"pjmc"_s), found);
        QCOMPARE(Formpjcx->panelText(1), QString::number(found.size()));
        EXPECT_NOTHING_UNEXPECTED(env);
    }

    // The parts pick list's "新增" opens the add window; the list is reloaded on its last row.
    void pickListAddOpensTheAddWindowAndReloads() {
        TestEnv env;
        AddPart(env, u"P1"_s, u"机油"_s, u"jy"_s, 35.5);
        QWidget owner;
        QLineEdit code(&owner), name(&owner), price(&owner);
        Modal::intercept(u"TFormdcpjxx"_s, [&](QDialog* d) {
            auto* pick = static_cast<TFormdcpjxx*>(d);
            Modal::intercept(u"TFormxzpj"_s, [&](QDialog* a) {
                QCOMPARE(a->parentWidget(), d);
                Type(a, "Edit1", u"P5"_s);
                Type(a, "Edit2", u"刹车片"_s);
                Type(a, "Edit6", u"88"_s);
                Click(a, "SaveButton");
                Click(a, "CloseButton");
            });
            pick->BitBtn3->click();
            QCOMPARE(pick->shared()->RecordCount(), 2);
            QCOMPARE(pick->shared()->RecNo(), 2); // the new part is current
            pick->BitBtn1->click();
        });
        QVERIFY(PickPart(&owner, {{u"pjbm"_s, &code}, {u"pjmc"_s, &name}, {u"Dj"_s, &price}}));
        QCOMPARE(code.text(), u"P5"_s);
        QCOMPARE(name.text(), u"刹车片"_s);
        QCOMPARE(price.text(), u"88"_s);
        EXPECT_NOTHING_UNEXPECTED(env);
    }
};

MARVOLT_TEST(PartWindowsTest)
#include "parts_test.moc"
