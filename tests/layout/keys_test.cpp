// The keyboard as an office worker uses it, on a 1024×768 and a 1366×768
// screen: Tab goes from each field to the next as they stand, through the time
// picker beside a date and through the button of a field that nothing but that
// button fills (a unit, a picture path), then to the buttons below; Shift+Tab
// goes back the same way. Enter on a focused button clicks it, as Space does.
#include "dialogcases.h"
#include "keyboard.h"
#include "onscreen.h"
#include "support/registry.h"
#include "support/testenv.h"

#include "core/dbware.h"
#include "platform/ui/focuschain.h"
#include "platform/ui/seams.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Reads the focus through focused(), so a combo box answers with its own objectName and not that
// of its inner line edit. With no focus at all it gives "(nothing)", which then shows up in a
// failed comparison like any other name.
QString focusedName() {
    QWidget* w = focused();
    return w ? w->objectName() : u"(nothing)"_s;
}

// Presses `key` on whatever has the focus `n` times; the names focused after each press.
QStringList press(Qt::Key key, Qt::KeyboardModifiers mods, int n) {
    QStringList seen;
    for (int i = 0; i < n; ++i) {
        // The target is looked up anew for each press, because the press before has moved the
        // focus. It is the raw focus widget, not focused(): in an editable combo box the key has
        // to reach the line edit that really holds the focus.
        QTest::keyClick(QApplication::focusWidget(), key, mods);
        seen << focusedName();
    }
    return seen;
}

// The mode flag is a global that outlives any one dialog, so it is set before the constructor
// runs, whatever value was left in it.
QDialog* institutionAdd() {
    InstitutionEditMode = false;
    return new TFormxzddkh(nullptr);
}

// A window and the names Tab reaches in it, one press each, from the first.
struct TabPath {
    // Also the name of the data row, so one window can be run by itself.
    const char* cls;
    // Gives a new dialog on each call; the caller owns it.
    std::function<QDialog*()> make;
    // Object names, not captions. The list may not be empty: the test sets the focus on the first
    // name itself and presses Tab only for the rest.
    QStringList names;
};
// The table is filled before main runs, when no widget can exist yet; the lambdas put off making
// each dialog until its row is tested.
const TabPath kPaths[] = {
    {"TFormxzcl",
     [] { return new TFormxzcl(nullptr); },
     {u"Edit1"_s, u"Edit2"_s, u"Edit4"_s, u"Edit5"_s, u"Edit9"_s, u"Edit10"_s, u"Edit11"_s, u"Edit13"_s, u"Edit14"_s,
      u"ComboBox1"_s, u"Edit20"_s, u"BitBtn10"_s, u"ezgbm"_s, u"Edit21"_s, u"Edit22"_s, u"Edit23"_s, u"BitBtn1"_s,
      u"SaveButton"_s, u"BitBtn13"_s}},
    {"TFormxznj",
     [] { return new TFormxznj(nullptr); },
     {u"Edit20"_s, u"BitBtn10"_s, u"ezgbm"_s, u"Edit1"_s, u"Edit9"_s, u"Edit2"_s, u"Edit3"_s, u"Edit4"_s, u"Edit5"_s,
      u"Edit6"_s, u"Edit7"_s, u"Edit8"_s, u"spSkinButton2"_s, u"spSkinButton1"_s}},
    {"TFormxgnj",
     [] { return new TFormxgnj(nullptr); },
     {u"Edit20"_s, u"BitBtn10"_s, u"ezgbm"_s, u"Edit1"_s, u"Edit9"_s, u"Edit2"_s, u"Edit3"_s, u"Edit4"_s, u"Edit5"_s,
      u"Edit6"_s, u"Edit7"_s, u"Edit8"_s, u"spSkinButton2"_s}},
    {"TFormxzbx",
     [] { return new TFormxzbx(nullptr); },
     {u"Edit20"_s, u"BitBtn10"_s, u"ezgbm"_s,  u"Edit1"_s,  u"Edit2"_s,  u"Edit3"_s,         u"Edit5"_s,
      u"Edit10"_s, u"Edit11"_s,   u"Edit12"_s, u"Edit13"_s, u"Edit14"_s, u"Edit15"_s,        u"Edit16"_s,
      u"Edit17"_s, u"Edit6"_s,    u"Edit7"_s,  u"Edit8"_s,  u"Edit9"_s,  u"spSkinButton2"_s, u"spSkinButton1"_s}},
    {"TFormxzwzjl",
     [] { return new TFormxzwzjl(nullptr); },
     {u"Edit20"_s, u"BitBtn10"_s, u"Edit1"_s, u"Edit2"_s, u"Edit3"_s, u"Edit4"_s, u"Edit5"_s, u"Edit6"_s, u"Edit7"_s,
      u"Edit8"_s, u"spSkinButton1"_s, u"spSkinButton2"_s}},
    {"TFormxzsg",
     [] { return new TFormxzsg(nullptr); },
     {u"Edit20"_s, u"BitBtn10"_s, u"Edit1"_s, u"Edit2"_s, u"Edit3"_s, u"Edit4"_s, u"Edit5"_s, u"Edit6"_s, u"Edit7"_s,
      u"Edit8"_s, u"Edit9"_s, u"Edit10"_s, u"Edit11"_s, u"Edit12"_s, u"Edit13"_s, u"Edit14"_s, u"spSkinButton2"_s,
      u"spSkinButton1"_s}},
    {"TFormccdj",
     [] { return new TFormccdj(nullptr); },
     {u"Edit20"_s,     u"BitBtn10"_s,    u"Edit1"_s,       u"Edit2"_s,       u"Edit3"_s, u"Edit4"_s,
      u"dtp1"_s,       u"ComboBox1"_s,   u"Edit5"_s,       u"Edit6"_s,       u"Edit7"_s, u"Edit8"_s,
      u"Edit13"_s,     u"Edit9"_s,       u"Edit10"_s,      u"Edit11"_s,      u"dtp2"_s,  u"Edit12"_s,
      u"SaveButton"_s, u"CloseButton"_s, u"PrintButton"_s, u"DesignButton"_s}},
    {"TFormccdjxg",
     [] { return new TFormccdjxg(nullptr); },
     {u"Edit1"_s, u"Edit2"_s, u"Edit3"_s, u"Edit4"_s, u"dtp1"_s, u"ComboBox1"_s, u"Edit5"_s, u"Edit6"_s, u"Edit7"_s,
      u"Edit8"_s, u"Edit13"_s, u"Edit9"_s, u"Edit10"_s, u"Edit11"_s, u"dtp2"_s, u"Edit12"_s, u"SaveButton"_s}},
    {"TFormhcdj",
     [] { return new TFormhcdj(nullptr); },
     {u"Edit20"_s, u"Edit1"_s,      u"Edit2"_s,       u"dtp1"_s,        u"Edit3"_s,  u"Edit4"_s,
      u"Edit5"_s,  u"Edit6"_s,      u"Edit7"_s,       u"Edit8"_s,       u"Edit9"_s,  u"Edit10"_s,
      u"Edit11"_s, u"Edit12"_s,     u"Edit13"_s,      u"Edit14"_s,      u"Edit15"_s, u"Edit16"_s,
      u"Edit17"_s, u"SaveButton"_s, u"CloseButton"_s, u"RefuelButton"_s}},
    {"TFormhcdjxg",
     [] { return new TFormhcdjxg(nullptr); },
     {u"Edit1"_s,  u"Edit2"_s,  u"dtp1"_s,   u"Edit3"_s,  u"Edit4"_s,      u"Edit5"_s,       u"Edit6"_s,
      u"Edit7"_s,  u"Edit8"_s,  u"Edit9"_s,  u"Edit10"_s, u"Edit11"_s,     u"Edit12"_s,      u"Edit13"_s,
      u"Edit14"_s, u"Edit15"_s, u"Edit16"_s, u"Edit17"_s, u"SaveButton"_s, u"CloseButton"_s, u"DeleteButton"_s}},
    {"TFormycsp",
     [] { return new TFormycsp(nullptr); },
     {u"Edit10"_s, u"Edit1"_s, u"Edit2"_s, u"dtp1"_s, u"Edit3"_s, u"Edit4"_s, u"Edit5"_s, u"Edit6"_s, u"Edit7"_s,
      u"Edit8"_s, u"Edit9"_s, u"cbb2"_s, u"Edit12"_s, u"Edit11"_s, u"SaveButton"_s, u"CloseButton"_s}},
    {"TFormxzbsj",
     [] { return new TFormxzbsj(nullptr); },
     {u"Edit1"_s, u"Edit2"_s, u"Edit3"_s, u"Edit4"_s, u"dtp1"_s, u"Edit5"_s, u"dtp2"_s, u"Edit6"_s, u"spSkinButton2"_s,
      u"spSkinButton1"_s}},
    {"TFormxgbsj",
     [] { return new TFormxgbsj(nullptr); },
     {u"Edit1"_s, u"Edit2"_s, u"Edit3"_s, u"Edit4"_s, u"dtp1"_s, u"Edit5"_s, u"dtp2"_s, u"Edit6"_s,
      u"spSkinButton2"_s}},
    {"TFormxzyk",
     [] { return new TFormxzyk(nullptr); },
     {u"Edit1"_s, u"Edit2"_s, u"Edit3"_s, u"Edit4"_s, u"Edit5"_s, u"Edit6"_s, u"SaveButton"_s, u"CloseButton"_s}},
    {"TFormxzddkh",
     institutionAdd,
     {u"Edit2"_s, u"cbzg"_s, u"Edit3"_s, u"Edit8"_s, u"Edit9"_s, u"Edit10"_s, u"Edit4"_s, u"Edit11"_s, u"Edit5"_s,
      u"Edit6"_s, u"Edit7"_s, u"Edit1"_s, u"SaveButton"_s, u"CloseButton"_s}},
};

// A button reached by Tab from a field and clicked by Enter.
struct EnterCase {
    const char* name;
    std::function<QDialog*()> make;
    std::function<void(TestEnv&, QDialog*)> arrange; // once the window is shown
    // The field that is given the focus directly, without a key.
    const char* from;
    // Must be exactly one Tab away from `from`.
    const char* button;
    // Runs right after Enter, with the dialog still open and its prompts not yet cleared.
    std::function<void(TestEnv&, QDialog*)> check;
};

// Sets the whole text at once, without key events, so textChanged is emitted but textEdited is
// not. `field` must name a QLineEdit of `d`.
void type(QDialog* d, const char* field, const QString& text) {
    d->findChild<QLineEdit*>(QLatin1String(field))->setText(text);
}
QString text(QDialog* d, const char* field) {
    return d->findChild<QLineEdit*>(QLatin1String(field))->text();
}

// The unit and the plate written here are the values unitAndPlate compares with; change them
// together.
void oneVehicle(TestEnv& env, QDialog*) {
    env.exec(u"insert into cl_cldab(Cphm,Sscd,dwmc,zgbm,Dqzt) values('京A1','一车队','一车队','交通局','可用')"_s);
}
// The unit's "选择" with one vehicle in the file: it is taken at once.
std::function<void(TestEnv&, QDialog*)> unitAndPlate(const char* plateField) {
    // The pointer is captured by value and outlives the call because the callers pass string
    // literals. A failing QCOMPARE leaves only this lambda, so the test goes on to close the
    // dialog.
    return [plateField](TestEnv&, QDialog* d) {
        QCOMPARE(text(d, "Edit20"), u"一车队"_s);
        QCOMPARE(text(d, plateField), u"京A1"_s);
    };
}

const EnterCase kEnter[] = {
    {"编辑单位资料: 保存", institutionAdd,
     [](TestEnv&, QDialog* d) {
         // The cast holds because this case's dialog comes from institutionAdd, which makes a
         // TFormxzddkh.
         auto* w = static_cast<TFormxzddkh*>(d);
         w->lblNodeCaption->setText(u"所有"_s);
         w->lblNodeIndex->setText(u"0"_s);
         w->lblParentIndex->setText(u"0"_s);
         type(d, "Edit2", u"一中"_s);
     },
     "Edit1", "SaveButton",
     [](TestEnv& env, QDialog*) {
         // Exactly one row and one prompt: an Enter that clicked the button twice would not pass
         // as a single save.
         QCOMPARE(env.count(u"jf_dwmcb"_s, u"dwmc='一中'"_s), 1);
         QCOMPARE(env.prompts.texts(), QStringList{u"新增成功！"_s});
     }},
    {"新增油卡: 保存 after the last field", [] { return new TFormxzyk(nullptr); },
     [](TestEnv&, QDialog* d) {
         type(d, "Edit1", u"Y001"_s);
         type(d, "Edit2", u"2024-05-20"_s);
         type(d, "Edit5", u"500"_s);
     },
     "Edit6", "SaveButton",
     [](TestEnv& env, QDialog* d) {
         // The "500" typed into Edit5 comes back as a balance of 500.0 on card Y001, together with
         // a single cl_ykczb row for the same card.
         QCOMPARE(env.scalar(u"select dqye from cl_ykxxb where ykbh='Y001'"_s).toDouble(), 500.0);
         QCOMPARE(env.count(u"cl_ykczb"_s, u"ykbh='Y001'"_s), 1);
         QCOMPARE(text(d, "Edit1"), QString()); // ready for the next card
     }},
    {"新增车辆信息: 选择 of the unit", [] { return new TFormxzcl(nullptr); },
     [](TestEnv& env, QDialog*) {
         env.exec(u"insert into jf_dwmcb(dwmc,zgbm,cls,dwdjh,lb,jiid) values('一中','教育局',5,'DW1','所有',0)"_s);
     },
     "Edit20", "BitBtn10",
     [](TestEnv&, QDialog* d) {
         QCOMPARE(text(d, "Edit20"), u"一中"_s);
         QCOMPARE(text(d, "ezgbm"), u"教育局"_s);
         // Tab from BitBtn10 would go to ezgbm, as this window's row in kPaths has it; Edit1 shows
         // that choosing the unit moved the focus, not the tab order.
         QCOMPARE(focusedName(), u"Edit1"_s);
     }},
    {"新增车辆信息: >>> of the picture path", [] { return new TFormxzcl(nullptr); },
     [](TestEnv&, QDialog*) { FileDialogs::queueAnswer(QStringLiteral(MARVOLT_TEST_DATA "/drivers_photo.jpg")); },
     "Edit23", "BitBtn1",
     [](TestEnv&, QDialog* d) {
         // Only the end of the path is compared, since the folder before it depends on where the
         // test data stands.
         QVERIFY(text(d, "Edit23").endsWith(u"drivers_photo.jpg"_s));
         QVERIFY(!static_cast<TFormxzcl*>(d)->shownPicture().isNull());
     }},
    {"新增年检: 选择 of the unit", [] { return new TFormxznj(nullptr); }, oneVehicle, "Edit20", "BitBtn10",
     unitAndPlate("Edit1")},
    {"新增保险: 选择 of the unit", [] { return new TFormxzbx(nullptr); }, oneVehicle, "Edit20", "BitBtn10",
     unitAndPlate("Edit1")},
    {"新增违章信息: 选择 of the unit", [] { return new TFormxzwzjl(nullptr); }, oneVehicle, "Edit20", "BitBtn10",
     unitAndPlate("Edit1")},
    {"新增事故: 选择 of the unit", [] { return new TFormxzsg(nullptr); }, oneVehicle, "Edit20", "BitBtn10",
     unitAndPlate("Edit2")},
    {"出车登记: 选择 of the unit", [] { return new TFormccdj(nullptr); }, oneVehicle, "Edit20", "BitBtn10",
     unitAndPlate("Edit1")},
    {"新增规费: 选择 of the unit", [] { return new TFormxzgf(nullptr); }, oneVehicle, "Edit20", "BitBtn10",
     unitAndPlate("Edit1")},
    {"新增其它项目: 选择 of the unit", [] { return new TFormxzqt(nullptr); }, oneVehicle, "Edit20", "BitBtn10",
     unitAndPlate("Edit1")},
    {"新增加油记录: 选择 of the unit", [] { return new TFormxzjyjl(nullptr); }, oneVehicle, "Edit20", "BitBtn10",
     unitAndPlate("Edit1")},
};
} // namespace

// OnScreen::inside() divides the slots between two kinds of run. Outside, onOfficeScreens starts
// one run per screen size and the Enter cases are tested, while tabPaths skips; inside such a run,
// only tabPaths does its work.
class KeysTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The paths below, on each screen, in a program of its own.
    void onOfficeScreens() {
        // Without this skip, a run started below would arrive here and start further runs of its
        // own.
        if (OnScreen::inside())
            QSKIP("inside one screen's run");
        for (const auto& [w, h] : {std::pair{1024, 768}, std::pair{1366, 768}}) {
            // An empty string means the run passed; otherwise the text becomes the failure
            // message, and the sizes after it are not tried.
            const QString failed = OnScreen::run("KeysTest", w, h);
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
        }
    }

    // Tab from each name lands on the next; Shift+Tab from each goes back to
    // the one before (a ">>>" shows only while its field has the focus, so
    // going back passes it over).
    void tabPaths_data() {
        // Only the index goes through the data table; the path, with its std::function, stays in
        // kPaths and needs no metatype.
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(kPaths)); ++i)
            QTest::newRow(kPaths[i].cls) << i;
    }
    void tabPaths() {
        if (!OnScreen::inside())
            QSKIP("run per screen by onOfficeScreens");
        QFETCH(int, row);
        const TabPath& p = kPaths[row];
        // Declared before the dialog, so that the dialog is destroyed first, while the environment
        // still exists.
        TestEnv env;
        env.loginAs(u"admin"_s);
        std::unique_ptr<QDialog> d(p.make());
        QVERIFY(makeActive(d.get()));
        // The frame counts, title bar included: on a 1024-pixel-wide screen, a frame starting at
        // x=100 and 950 wide ends at 1049 and fails.
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(d->frameGeometry()));
        QWidget* first = d->findChild<QWidget*>(p.names.first());
        QVERIFY(first);
        first->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QCOMPARE(focusedName(), p.names.first());
        // The first name already has the focus, so one press fewer than there are names: the 8
        // names of TFormxzyk take 7 presses, compared with Edit2 to CloseButton.
        QCOMPARE(press(Qt::Key_Tab, Qt::NoModifier, int(p.names.size()) - 1), p.names.mid(1));

        // Prepending turns the order round while pick buttons are left out: names A, B, C with B a
        // pick button give C, A.
        QStringList back;
        for (const QString& n : p.names)
            if (!FocusChain::isPickButton(d->findChild<QWidget*>(n)))
                back.prepend(n);
        // The Tab presses ended on the last name. If that is a pick button it is not in `back`,
        // and the focus is first put where the way back begins.
        if (back.first() != p.names.last())
            d->findChild<QWidget*>(back.first())->setFocus(Qt::TabFocusReason);
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so both are sent.
        QCOMPARE(press(Qt::Key_Backtab, Qt::ShiftModifier, int(back.size()) - 1), back.mid(1));
        // Closed before the last check, so that anything unexpected the closing brings is counted
        // too.
        d->close();
        QCOMPARE(env.unexpected(), QString());
    }

    // Tab from the field lands on its button, and Enter there does what a click does.
    void enterClicksTheFocusedButton_data() {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(kEnter)); ++i)
            QTest::newRow(kEnter[i].name) << i;
    }
    void enterClicksTheFocusedButton() {
        if (OnScreen::inside())
            QSKIP("once, outside the screens' runs");
        QFETCH(int, row);
        const EnterCase& c = kEnter[row];
        TestEnv env;
        env.loginAs(u"admin"_s);
        std::unique_ptr<QDialog> d(c.make());
        QVERIFY(makeActive(d.get()));
        // The dialog is already open when a case adds its rows, so the click has to find data that
        // was not there when the window was made.
        c.arrange(env, d.get());
        d->findChild<QWidget*>(QLatin1String(c.from))->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // This also guards the next step: if Tab lands elsewhere, the test ends here and Enter is
        // not sent to the wrong widget.
        QCOMPARE(press(Qt::Key_Tab, Qt::NoModifier, 1), QStringList{QLatin1String(c.button)});
        // The key is delivered before keyClick returns, so the button's handler has run by the
        // time the check looks at the result.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        c.check(env, d.get());
        d->close();
        // Comes after the check, which may compare the prompts, and after the close, so prompts
        // from closing are dropped as well.
        env.prompts.clear();
        QCOMPARE(env.unexpected(), QString());
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so the .moc include has to follow it;
// without that the meta-object code would be missing at link time.
MARVOLT_TEST(KeysTest)
#include "keys_test.moc"
